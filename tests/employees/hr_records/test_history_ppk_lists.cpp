#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "employees/ui/hr_records/employment_history_list.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/list_window.h"

#include <QAction>
#include <QApplication>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The employment history and PPK event lists driven offscreen through
// their public operations, on SQLite and PostgreSQL: rows typed in the
// grid belong to the contract or party of the call, the PPK list of the own
// company has its own key and columns, and "Kasuj" asks first.
class HistoryPpkListsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    int m_company = 0;
    int m_employee = 0;

    QSqlDatabase db() const { return m_fixture->db(); }

    int count(const QString &sql, int id) const
    {
        return db::selectValue(db(), sql, {{u":ID"_s, id}}).toInt();
    }

    static void show(TSYSF &list)
    {
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        ResetSystemParameterCache();
        m_company = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Firma"_s}}).toInt();
        m_employee = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_NAZWA1"_s, u"Nowak"_s}}).toInt();
        wSYSTEM.set(9, QString::number(m_company));
    }

    void cleanup()
    {
        // A failed check leaves its list open: the next test shows it afresh.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        m_fixture.reset();
        ResetSystemParameterCache();
    }

    void historyRowsBelongToTheContract()
    {
        const int contract = insertRow(db(), u"zumowy"_s, {{u"UMO_KON_ID"_s, m_employee}}).toInt();
        const int other = insertRow(db(), u"zumowy"_s, {{u"UMO_KON_ID"_s, m_employee}}).toInt();
        insertRow(db(), u"zumowyh"_s, {{u"ZUH_UMO_ID"_s, other}, {u"ZUH_STAN"_s, u"Magazynier"_s}});

        TSYSF &list = PrepareEmploymentHistory(contract, u"Jan  Nowak"_s);
        QCOMPARE(list.objectName(), u"PRACOW3"_s);
        QCOMPARE(list.TYTUL, u"Historia przebiegu zatrudnienia dla pracownika: Jan  Nowak"_s);
        show(list);
        for (QAction *a : {list.Action1, list.Action2, list.Action3, list.Action4, list.Action5, list.Action6})
            QVERIFY2(!a->isVisible(), qPrintable(a->text()));
        QVERIFY(!list.Sterowanie1->isVisible());
        QVERIFY(!list.Sterowanie2->isVisible());
        // Only the contract's rows; its key columns are hidden.
        QCOMPARE(list.QS->totalRowCount(), 0);
        QVERIFY(!list.DS->isColumnVisible(u"ID"_s));
        QVERIFY(!list.DS->isColumnVisible(u"ZUH_UMO_ID"_s));

        // A row typed in the grid is the contract's.
        QVERIFY(list.DS->insertRow());
        const int row = list.DS->currentRow();
        QVERIFY(list.QS->setData(list.QS->index(row, list.DS->columnOf(u"ZUH_STAN"_s)), u"Technolog"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM zumowyh WHERE ZUH_UMO_ID = :ID AND ZUH_STAN = 'Technolog'"_s, contract), 1);
        QCOMPARE(list.QS->totalRowCount(), 1);
        // The rate is money and editable; the contract column is not.
        const QModelIndex rate = list.QS->index(row, list.DS->columnOf(u"ZUH_STAWKA"_s));
        QVERIFY(list.QS->flags(rate) & Qt::ItemIsEditable);
        QVERIFY(!(list.QS->flags(list.QS->index(row, list.DS->columnOf(u"ZUH_UMO_ID"_s))) & Qt::ItemIsEditable));
        QVERIFY(list.QS->setData(rate, 4321.5));
        QCOMPARE(db::selectValue(db(), u"SELECT ZUH_STAWKA FROM zumowyh WHERE ZUH_UMO_ID = :ID"_s, {{u":ID"_s, contract}})
                     .toDouble(),
                 4321.5);
        list.reject();

        // The same list for the other contract shows its row only.
        TSYSF &again = PrepareEmploymentHistory(other, u"Jan  Nowak"_s);
        QCOMPARE(&again, &list);
        show(again);
        QCOMPARE(again.QS->totalRowCount(), 1);
        QCOMPARE(again.QS->value(0, u"ZUH_STAN"_s).toString(), u"Magazynier"_s);
        again.reject();
    }

    void ppkListOfTheCompanyAndOfAnEmployee()
    {
        // The own company: its key and the employer's basic rate alone.
        TSYSF &company = PreparePpkEvents(m_company, u"Firma"_s);
        QCOMPARE(company.objectName(), u"PLACE_F7F"_s);
        QCOMPARE(company.TYTUL, u"PPK Firma"_s);
        show(company);
        QVERIFY(company.DS->isColumnVisible(u"PPK_SZP"_s));
        for (const QString &field : {u"PPK_SPP"_s, u"PPK_SPD"_s, u"PPK_SZD"_s, u"PPK_RACH"_s, u"ID"_s, u"PPK_KON_ID"_s})
            QVERIFY2(!company.DS->isColumnVisible(field), qPrintable(field));
        QCOMPARE(company.DS->captionOf(company.DS->columnOf(u"PPK_NUMER"_s)), u"PPK Numer "_s);
        // "Nowy" appends a row of the company.
        QVERIFY(company.Action1->isVisible());
        company.Action1->trigger();
        QCOMPARE(count(u"SELECT COUNT(*) FROM ppk WHERE PPK_KON_ID = :ID"_s, m_company), 1);
        company.reject();

        // An employee: the employee's rates, the employer's additional one and the account.
        TSYSF &employee = PreparePpkEvents(m_employee, u"Nowak Jan"_s);
        QCOMPARE(employee.objectName(), u"PLACE_F7"_s);
        show(employee);
        QVERIFY(!employee.DS->isColumnVisible(u"PPK_SZP"_s));
        for (const QString &field : {u"PPK_SPP"_s, u"PPK_SPD"_s, u"PPK_SZD"_s, u"PPK_RACH"_s})
            QVERIFY2(employee.DS->isColumnVisible(field), qPrintable(field));
        QCOMPARE(employee.QS->totalRowCount(), 0);
        employee.Action1->trigger();
        QCOMPARE(employee.QS->totalRowCount(), 1);
        // The kind is shown by its name and stored as its number.
        const QModelIndex kind = employee.QS->index(0, employee.DS->columnOf(u"PPK_RODZAJ"_s));
        QCOMPARE(employee.QS->data(kind).toString(), u"REJESTRACJA"_s);
        QCOMPARE(employee.QS->columnSpec(kind.column()).pickList.storedValue(u"WZNOWIENIE CO 4 LATA"_s), u"3"_s);
        QVERIFY(employee.QS->setData(kind, u"3"_s));
        QCOMPARE(count(u"SELECT PPK_RODZAJ FROM ppk WHERE PPK_KON_ID = :ID"_s, m_employee), 3);
        QCOMPARE(employee.QS->data(kind).toString(), u"WZNOWIENIE CO 4 LATA"_s);
        for (QAction *a : {employee.Action2, employee.Action3, employee.Action4, employee.Action6, employee.Action7,
                           employee.Action8, employee.Action9, employee.Action11})
            QVERIFY2(!a->isVisible(), qPrintable(a->text()));
        employee.reject();
    }

    void deleteAsksFirst()
    {
        insertRow(db(), u"ppk"_s, {{u"PPK_KON_ID"_s, m_employee}, {u"PPK_RODZAJ"_s, 0}});
        TSYSF &list = PreparePpkEvents(m_employee, u"Nowak Jan"_s);
        show(list);
        QCOMPARE(list.QS->totalRowCount(), 1);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować zapis ?"_s, false, u"PPK zdarzenia"_s);
            list.Action5->trigger();
            QVERIFY(messages.shown().at(0).taskModal);
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM ppk WHERE PPK_KON_ID = :ID"_s, m_employee), 1);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować zapis ?"_s, true, u"PPK zdarzenia"_s);
            list.Action5->trigger();
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM ppk WHERE PPK_KON_ID = :ID"_s, m_employee), 0);
        QCOMPARE(list.QS->totalRowCount(), 0);
        list.reject();
    }
};

TMR_TEST_MAIN(HistoryPpkListsTest)
#include "test_history_ppk_lists.moc"
