#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/ui/pay/payroll_component_windows.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The absence-kind dictionary on the time fixture's kinds (1 "UW", 3 "UO",
// 5 "L4", 8 "NN", all 'D') and one pay component of kind 'A': the list,
// the component window's defaults and rules, the save's refusals and the
// delete's checks.
class AbsenceKindsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    int kindId(int number)
    {
        return db::selectValue(db(), u"SELECT ULW_ID FROM zsklad WHERE ULW_OZN = 'D' AND ULW_KOD = :K"_s,
                               {{u":K"_s, number}})
            .toInt();
    }

    // The component window shown by the list, driven while it is modal.
    void whileOpen(TPLACEF10 &list, QAction *action, const std::function<void(TPLACEF11 &)> &step)
    {
        QTimer::singleShot(0, [&] {
            TPLACEF11 &w = list.componentWindow();
            step(w);
            if (w.isVisible())
                w.Anuluj();
        });
        action->trigger();
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->standardAbsenceKinds();
        insertRow(db(), u"zsklad"_s, {{u"ULW_OZN"_s, u"A"_s}, {u"ULW_KOD"_s, 1}, {u"ULW_NAZWA"_s, u"Płaca"_s}});
        wSYSTEM.set(2, u"ADAM"_s);
        wSYSTEM.set(8, u"TMR"_s);
    }

    void cleanup()
    {
        wSYSTEM.set(2, {});
        wSYSTEM.set(8, {});
        m_fixture.reset();
        m_database.reset();
    }

    // Only absence kinds, ordered by number, with kind, number, name and
    // function shown.
    void listShowsAbsenceKinds()
    {
        TPLACEF10 w;
        w.show();
        QCOMPARE(w.LIlosc->text(), u"Ilość : 4"_s);
        QList<int> numbers;
        for (int row = 0; row < w.DS->model()->totalRowCount(); ++row) {
            QCOMPARE(w.DS->model()->value(row, u"ULW_OZN"_s).toString().trimmed(), u"D"_s);
            numbers.append(w.DS->model()->value(row, u"ULW_KOD"_s).toInt());
        }
        QCOMPARE(numbers, (QList<int>{1, 3, 5, 8}));
        QCOMPARE(w.DS->fieldsInDisplayOrder(true),
                 (QStringList{u"ULW_OZN"_s, u"ULW_KOD"_s, u"ULW_NAZWA"_s, u"ULW_FUNKCJA"_s}));
        w.hide();
    }

    // "Nowa": a kind 'D' visible on screen and in print, every other flag
    // cleared; "Wyłączone z podst.choro." follows "Urlop"; after saving,
    // the list stands on the new kind, stamped with the user.
    void newKind()
    {
        FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        TPLACEF10 list;
        list.show();
        whileOpen(list, list.ANowa, [&](TPLACEF11 &w) {
            QCOMPARE(w.windowTitle(), u"Parametr : nowy"_s);
            RecordBuffer &qs = *w.QS;
            QCOMPARE(qs.text(u"ULW_OZN"_s).trimmed(), u"D"_s);
            QVERIFY(w.CEkran->isChecked());
            QVERIFY(w.CWydruk->isChecked());
            for (QCheckBox *box : {w.CZasilek, w.CUrlop, w.CRozliczenie, w.CWylaczone})
                QVERIFY(!box->isChecked());
            QVERIFY(w.EOzn->isReadOnly());
            QVERIFY(w.CWylaczone->isHidden());
            w.CUrlop->click();
            QVERIFY(!w.CWylaczone->isHidden());
            w.CUrlop->click();
            QVERIFY(w.CWylaczone->isHidden());
            qs.setValue(u"ULW_KOD"_s, 12);
            qs.setValue(u"ULW_NAZWA"_s, u"Opieka"_s);
            w.actionZapisz()->trigger();
            QVERIFY(!w.isVisible());
        });
        const int id = kindId(12);
        QVERIFY(id != 0);
        QCOMPARE(list.DS->currentKey().toInt(), id);
        db::Query q(db(), u"SELECT * FROM zsklad WHERE ULW_ID = :ID"_s);
        q.bind(u":ID"_s, id).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"ULW_NICK_ZMI"_s).toString(), u"ADAM"_s);
        QCOMPARE(q.dateTimeValue(u"ULW_DATA_ZMI"_s), QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        QCOMPARE(q.value(u"ULW_ELP"_s).toInt(), 1);
        QCOMPARE(q.value(u"ULW_SU"_s).toInt(), 0);

        // An existing kind's caption; its "Urlop" shows the extra box.
        db::execute(db(), u"UPDATE zsklad SET ULW_SU = 1 WHERE ULW_ID = :ID"_s, {{u":ID"_s, id}});
        list.UstawQS(id);
        whileOpen(list, list.AEdytuj, [&](TPLACEF11 &w) {
            QCOMPARE(w.windowTitle(), u"Parametr : D12 Opieka"_s);
            QVERIFY(!w.CWylaczone->isHidden());
        });
        list.hide();
    }

    // The save names the missing number and name; a number in use is
    // refused on insert and on edit; the row stays in editing.
    void saveRefusals()
    {
        TPLACEF10 list;
        list.show();
        const QString refused = u"\rBrak możliwości zapisu."_s;
        whileOpen(list, list.ANowa, [&](TPLACEF11 &w) {
            RecordBuffer &qs = *w.QS;
            const auto refusedWith = [&](const QString &text) {
                test::ScriptedMessages messages;
                messages.expectInfo(text);
                QVERIFY(!w.ZAPISZ(false));
                QVERIFY(qs.isEditing());
            };
            refusedWith(u"Błędne pola „Numer”, „Nazwa”"_s + refused);
            qs.setValue(u"ULW_NAZWA"_s, u"Opieka"_s);
            refusedWith(u"Błędne pole „Numer”"_s + refused);
            qs.setValue(u"ULW_NAZWA"_s, QString());
            qs.setValue(u"ULW_KOD"_s, 12);
            refusedWith(u"Błędne pole „Nazwa”"_s + refused);
            qs.setValue(u"ULW_NAZWA"_s, u"Opieka"_s);
            qs.setValue(u"ULW_KOD"_s, 5);
            refusedWith(u"Składnik istnieje w bazie."_s + refused);
            qs.cancel();
        });
        list.UstawQS(kindId(3));
        whileOpen(list, list.AEdytuj, [&](TPLACEF11 &w) {
            w.QS->edit();
            w.QS->setValue(u"ULW_KOD"_s, 5);
            test::ScriptedMessages messages;
            messages.expectInfo(u"Składnik istnieje w bazie."_s + refused);
            QVERIFY(!w.ZAPISZ(false));
            QVERIFY(w.QS->isEditing());
            w.QS->cancel();
        });
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM zsklad WHERE ULW_KOD = 5"_s).toInt(), 1);
        list.hide();
    }

    // A kind that payroll amounts or absences use is not deleted; an unused
    // one is, after the question.
    void deleteChecks()
    {
        const int employee = m_fixture->employee(u"Nowak"_s);
        m_fixture->absence(employee, test::TimeFixture::Vacation, {2024, 5, 6}, {2024, 5, 6}, 1, 8);
        insertRow(db(), u"zlistas"_s, {{u"ULS_ULW_OZN"_s, u"D"_s}, {u"ULS_ULW_KOD"_s, 3}});
        TPLACEF10 list;
        list.show();
        const auto remove = [&](int number, const QString &name, const QString &refusal) {
            list.UstawQS(kindId(number));
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować parametr : "_s + name, true);
            if (!refusal.isEmpty())
                messages.expectInfo(refusal);
            list.AKasuj->trigger();
        };
        remove(3, u"UO"_s, u"Składnik występuje w liście płac. Brak możliwości kasowania."_s);
        remove(1, u"UW"_s, u"Składnik występuje w przerwach. Brak możliwości kasowania."_s);
        remove(8, u"NN"_s, {});
        QVERIFY(kindId(3) != 0);
        QVERIFY(kindId(1) != 0);
        QCOMPARE(kindId(8), 0);
        list.hide();
    }
};

TMR_TEST_MAIN(AbsenceKindsTest)
#include "test_absence_kinds.moc"
