/*
 * Follows typed text from the key press to the stored column and back to the screen, on two paths:
 * a cell editor of the employment history grid, written when the cell is left, and the fields of
 * the employee card, written together by Zapisz(). The functions open the real windows over the
 * company and employee that init() inserts, type as a user would and mostly compare columns
 * through stored(). Refused text must leave its column unchanged and stay in its field, so the
 * value is read before typing too.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "employees/card/employee_card.h"
#include "employees/ui/card/employee_card_window.h"
#include "employees/ui/hr_records/employment_history_list.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/money.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// Typed text becomes a column's value in one way on both engines: through
// a grid's own cell editor and writer (the employment history list writes
// each cell at once) and through a card's binders (the employee card), the
// text stored as typed or refused with a warning naming the column's
// caption, the typed text kept for correction.
class TypedValuesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    int m_company = 0;
    int m_employee = 0;

    QSqlDatabase db() const { return m_fixture->db(); }

    // A stored value in one text on both engines: dates ISO, money with four
    // decimals, hours as a plain number, NULL as "NULL".
    QString stored(const QString &table, const QString &field, const QString &key, int id) const
    {
        // Table and column names cannot be bound as parameters, so they are joined into the
        // statement and only the id is bound; the names come from the test cases here.
        const QVariant v = db::selectValue(db(), u"SELECT "_s + field + u" FROM "_s + table + u" WHERE "_s + key
                                                     + u" = :ID"_s,
                                           {{u":ID"_s, id}});
        // NULL is answered first, so that the conversions below cannot turn it into a zero or an
        // empty text.
        if (v.isNull())
            return u"NULL"_s;
        // The catalogue's type picks the conversion, not the type of the variant, because database
        // engines can hand back the same column in different forms. The field therefore has to be
        // a column that the catalogue knows.
        const std::optional<db::Column> column = db::catalogue().column(table, field);
        switch (column->type) {
        case db::ColumnType::Date:
            return db::toDate(v).toString(Qt::ISODate);
        case db::ColumnType::Money:
            return Money::fromVariant(v).toText();
        case db::ColumnType::Double:
            // Prints without trailing zeros, so 22.5 stays 22.5 and 8.0 becomes 8; expected texts
            // must be written that way.
            return QString::number(v.toDouble());
        default:
            return v.toString();
        }
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        ResetSystemParameterCache();
        m_company = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Firma"_s}}).toInt();
        m_employee = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_NAZWA1"_s, u"Nowak"_s},
                                                     {u"KON_NAZWA2"_s, u"Jan"_s}, {u"KON_FIRMA"_s, m_company}})
                         .toInt();
        // Slot 9 takes the company's id as text, so it can be set only after the company row
        // exists.
        wSYSTEM.set(9, QString::number(m_company));
    }

    void cleanup()
    {
        // A failed check returns from its test function before the window is closed, so windows
        // may still be open here; they are hidden before the database goes away.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        m_fixture.reset();
        ResetSystemParameterCache();
        wSYSTEM.clear();
    }

    // expected: the stored value, or empty when the text is refused with
    // `refusal` (and the cell keeps NULL and the editor the text).
    void gridCellEditor_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty date") << u"ZUH_DATADO"_s << QString() << u"NULL"_s << QString();
        QTest::newRow("blank date") << u"ZUH_DATADO"_s << u"  "_s << u"NULL"_s << QString();
        QTest::newRow("Polish date") << u"ZUH_DATAOD"_s << u"15.03.1980"_s << u"1980-03-15"_s << QString();
        QTest::newRow("ISO date") << u"ZUH_DATAOD"_s << u"2026-12-01"_s << u"2026-12-01"_s << QString();
        QTest::newRow("leap day") << u"ZUH_DATAOD"_s << u"29.02.2028"_s << u"2028-02-29"_s << QString();
        QTest::newRow("no leap day") << u"ZUH_DATAOD"_s << u"29.02.2027"_s << QString()
                                     << u"Niepoprawna data w polu „Data od”: 29.02.2027"_s;
        QTest::newRow("date with junk") << u"ZUH_DATAOD"_s << u"2026-12-01o"_s << QString()
                                        << u"Niepoprawna data w polu „Data od”: 2026-12-01o"_s;
        QTest::newRow("money as shown") << u"ZUH_STAWKA"_s << u"4 500,50"_s << u"4500.5000"_s << QString();
        // Money keeps four decimals and a tie goes to the even digit: 4.12355 lies halfway between
        // 4.1235 and 4.1236 and becomes 4.1236, while 4.12345 in the next row becomes 4.1234. A
        // binary double holds neither value exactly, so passing the text through one could tip the
        // tie either way.
        QTest::newRow("money exact") << u"ZUH_STAWKA"_s << u"4,12355"_s << u"4.1236"_s << QString();
        QTest::newRow("money exact, ties to even") << u"ZUH_STAWKA"_s << u"4,12345"_s << u"4.1234"_s << QString();
        QTest::newRow("money large") << u"ZUH_FUNKCYJNY"_s << u"123456789,5678"_s << u"123456789.5678"_s
                                     << QString();
        QTest::newRow("money text") << u"ZUH_STAWKA"_s << u"abc"_s << QString()
                                    << u"Niepoprawna liczba w polu „Stawka”: abc"_s;
        // A tab inside the text of a one-line column is stored as a space.
        QTest::newRow("one-line text") << u"ZUH_STAN"_s << u"Francja\tXX"_s << u"Francja XX"_s << QString();
    }

    void gridCellEditor()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QString, refusal);
        const int contract = insertRow(db(), u"zumowy"_s, {{u"UMO_KON_ID"_s, m_employee}}).toInt();
        const int row = insertRow(db(), u"zumowyh"_s, {{u"ZUH_UMO_ID"_s, contract}}).toInt();
        TSYSF &list = PrepareEmploymentHistory(contract, u"Jan Nowak"_s);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTableView *view = list.DS->view();
        const QModelIndex cell = list.QS->index(0, list.DS->columnOf(field));
        // A refusal is checked against this value and not against a fixed NULL, because the
        // starting value differs by column.
        const QString initial = stored(u"zumowyh"_s, field, u"ZUH_ID"_s, row);
        view->setCurrentIndex(cell);
        // After edit() the open editor is the cell's index widget, which is how the test gets hold
        // of it.
        view->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
        QVERIFY(editor);
        // Typed over what the cell shows (a new row's money is 0).
        editor->selectAll();
        // insert() puts the text in directly, so the tab in "Francja\tXX" stays part of the text;
        // sent as a key it would leave the cell. With nothing to type the editor is left as it
        // opened, and the empty date of a new row must stay NULL.
        if (!typed.isEmpty())
            editor->insert(typed);
        {
            // Tab commits the cell and brings up any warning, so the script is kept around that
            // one key press.
            test::ScriptedMessages messages;
            if (!refusal.isEmpty())
                messages.expectWarning(refusal);
            QTest::keyClick(editor, Qt::Key_Tab);
        }
        if (refusal.isEmpty()) {
            QCOMPARE(stored(u"zumowyh"_s, field, u"ZUH_ID"_s, row), expected);
        } else {
            QCOMPARE(stored(u"zumowyh"_s, field, u"ZUH_ID"_s, row), initial);
            // The text stays in the cell's editor for correction; Escape drops it.
            QCOMPARE(view->indexWidget(cell), editor);
            // The editor must be the same object with the same text; one opened afresh would show
            // the stored value and the user would have to type everything again.
            QCOMPARE(editor->text(), typed);
            QTest::keyClick(editor, Qt::Key_Escape);
            QCOMPARE(stored(u"zumowyh"_s, field, u"ZUH_ID"_s, row), initial);
        }
        list.reject();
    }

    // An untouched editor writes nothing: a money value shown with two
    // decimals keeps its four. A text's editor takes no more than its width.
    void untouchedCellKeepsItsValue()
    {
        const int contract = insertRow(db(), u"zumowy"_s, {{u"UMO_KON_ID"_s, m_employee}}).toInt();
        const int row = insertRow(db(), u"zumowyh"_s, {{u"ZUH_UMO_ID"_s, contract},
                                                         {u"ZUH_STAWKA"_s, Money::fromText(u"4.1235").toVariant()}})
                            .toInt();
        TSYSF &list = PrepareEmploymentHistory(contract, u"Jan Nowak"_s);
        list.show();
        QTableView *view = list.DS->view();
        const QModelIndex cell = list.QS->index(0, list.DS->columnOf(u"ZUH_STAWKA"_s));
        QCOMPARE(cell.data().toString(), u"4,12"_s);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
        QVERIFY(editor);
        // The grid shows 4,12 but the editor opens with all four decimals. Filled from the shown
        // text, it could write 4.1200 over 4.1235 when the cell is merely passed through with Tab.
        QCOMPARE(editor->text(), u"4,1235"_s);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(stored(u"zumowyh"_s, u"ZUH_STAWKA"_s, u"ZUH_ID"_s, row), u"4.1235"_s);
        // Typing a text stops at its column's width.
        const QModelIndex position = list.QS->index(0, list.DS->columnOf(u"ZUH_STAN"_s));
        view->setCurrentIndex(position);
        view->edit(position);
        auto *text = qobject_cast<QLineEdit *>(view->indexWidget(position));
        QVERIFY(text);
        QCOMPARE(text->maxLength(), 100);
        QTest::keyClick(text, Qt::Key_Escape);
        list.reject();
    }

    // The same texts through the employee card's binders.
    void cardBinder_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty date") << u"EDataUr"_s << u"KON_DATAUR"_s << QString() << u"NULL"_s << QString();
        QTest::newRow("Polish date") << u"EDataUr"_s << u"KON_DATAUR"_s << u"15.03.1980"_s << u"1980-03-15"_s
                                     << QString();
        QTest::newRow("ISO date") << u"EDataUr"_s << u"KON_DATAUR"_s << u"1980-03-15"_s << u"1980-03-15"_s
                                  << QString();
        QTest::newRow("leap day") << u"EDataUr"_s << u"KON_DATAUR"_s << u"2028-02-29"_s << u"2028-02-29"_s
                                  << QString();
        QTest::newRow("date with junk") << u"EDataUr"_s << u"KON_DATAUR"_s << u"2026-12-01o"_s << QString()
                                        << u"Niepoprawna data w polu „Data ur.”: 2026-12-01o"_s;
        // Minutes are stored as a part of an hour: 22:30 is 22 + 30/60 = 22.5.
        QTest::newRow("hours and minutes") << u"ECrm3"_s << u"KON_CRM3"_s << u"22:30"_s << u"22.5"_s << QString();
        QTest::newRow("hours text") << u"ECrm1"_s << u"KON_CRM1"_s << u"abc"_s << QString()
                                    << u"Niepoprawna liczba w polu „Przeciętny wymiar czasu pracy na dobę”: abc"_s;
        // 75 is more than an hour has minutes, so the text is refused and not carried over into
        // 7:15.
        QTest::newRow("night hours caption") << u"ECrm4"_s << u"KON_CRM4"_s << u"6:75"_s << QString()
                                             << u"Niepoprawna liczba w polu „Godziny pracy nocnej”: 6:75"_s;
        QTest::newRow("money as shown") << u"EStawka"_s << u"KON_LIMIT"_s << u"4 500,50"_s << u"4500.5000"_s
                                        << QString();
    }

    void cardBinder()
    {
        QFETCH(QString, edit);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QString, refusal);
        TPRACOWF1 w;
        w.prepare(m_employee, 2);
        w.show();
        // The daily norm is open to typing under a settlement type other than the first.
        w.Rozliczenie->button(1)->click();
        auto *line = w.findChild<QLineEdit *>(edit);
        QVERIFY(line);
        const QString initial = stored(u"hkontrah"_s, field, u"KON_ID"_s, m_employee);
        line->setFocus();
        line->selectAll();
        // Typing no characters would leave the selected old text in place, so the empty case
        // removes it with Delete.
        if (!typed.isEmpty())
            QTest::keyClicks(line, typed);
        else
            QTest::keyClick(line, Qt::Key_Delete);
        {
            test::ScriptedMessages messages;
            if (!refusal.isEmpty())
                messages.expectWarning(refusal);
            // Unlike a grid cell, a card field is judged at the save and not when it is left:
            // refusedSaveKeepsEveryTypedField moves on from a bad field with no warning scripted
            // until this call.
            w.Zapisz();
        }
        if (refusal.isEmpty()) {
            QCOMPARE(stored(u"hkontrah"_s, field, u"KON_ID"_s, m_employee), expected);
        } else {
            QCOMPARE(stored(u"hkontrah"_s, field, u"KON_ID"_s, m_employee), initial);
            QCOMPARE(line->text(), typed);
        }
        w.Anuluj();
    }

    // A save refused for one field keeps every field typed with it: the
    // employee's and the new contract's, valid or not; corrected, all of
    // them are stored.
    void refusedSaveKeepsEveryTypedField()
    {
        TPRACOWF1 w;
        w.prepare(m_employee, 2);
        w.show();
        w.PT->setCurrentWidget(w.TSUmowy);
        // The new contract is opened before anything is typed, so that one save has to carry
        // fields of two tables: ELR belongs to the contract, the other five to the employee.
        w.BNowa->click();
        w.Rozliczenie->button(1)->click();
        const QString telephone = stored(u"hkontrah"_s, u"KON_TEL"_s, u"KON_ID"_s, m_employee);
        // Selecting everything first makes the keys replace what the field shows, which the second
        // pass needs to turn abc into 8.
        const auto type = [&w](const QString &name, const QString &text) {
            auto *line = w.findChild<QLineEdit *>(name);
            QVERIFY2(line, qPrintable(name));
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, text);
        };
        // The bad value is typed third, with good ones before and after it, so a save that kept
        // only the fields on one side of it would be noticed.
        const QList<std::pair<QString, QString>> typed = {
            {u"ETelefon"_s, u"600100200"_s}, {u"ENazwisko"_s, u"Nowakowski"_s}, {u"ECrm1"_s, u"abc"_s},
            {u"ECrm3"_s, u"22:00"_s},        {u"ECrm4"_s, u"06:00"_s},         {u"ELR"_s, u"12,5"_s}};
        for (const auto &[name, text] : typed)
            type(name, text);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Niepoprawna liczba w polu „Przeciętny wymiar czasu pracy na dobę”: abc"_s);
            w.Zapisz();
        }
        // Each field shows what was typed (the night hours as the hours they hold).
        const QStringList shown = {u"600100200"_s, u"Nowakowski"_s, u"abc"_s, u"22"_s, u"6"_s, u"12,50"_s};
        for (int i = 0; i < typed.size(); ++i)
            QCOMPARE(w.findChild<QLineEdit *>(typed.at(i).first)->text(), shown.at(i));
        // The telephone was valid, but one refused field keeps it out of the table too: the column
        // still holds what it held before typing.
        QCOMPARE(stored(u"hkontrah"_s, u"KON_TEL"_s, u"KON_ID"_s, m_employee), telephone);

        // Only the refused field is typed again; the others must reach the table from what the
        // card still holds.
        type(u"ECrm1"_s, u"8"_s);
        w.Zapisz();
        QCOMPARE(stored(u"hkontrah"_s, u"KON_TEL"_s, u"KON_ID"_s, m_employee), u"600100200"_s);
        QCOMPARE(stored(u"hkontrah"_s, u"KON_NAZWA1"_s, u"KON_ID"_s, m_employee), u"Nowakowski"_s);
        QCOMPARE(stored(u"hkontrah"_s, u"KON_CRM1"_s, u"KON_ID"_s, m_employee), u"8"_s);
        QCOMPARE(stored(u"hkontrah"_s, u"KON_CRM3"_s, u"KON_ID"_s, m_employee), u"22"_s);
        QCOMPARE(stored(u"hkontrah"_s, u"KON_CRM4"_s, u"KON_ID"_s, m_employee), u"6"_s);
        // The new contract's id is not known here, so the row is found by its value. A count of
        // exactly 1 also rules out a second such contract from the repeated save.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM zumowy WHERE UMO_KON_ID = :ID AND UMO_LR = 12.5"_s,
                                 {{u":ID"_s, m_employee}})
                     .toInt(),
                 1);
        w.Anuluj();
    }

    // An Alt letter no button of the card takes types nothing into the
    // focused field; one that a button takes still presses it.
    void altLetterWithoutButtonTypesNothing()
    {
        IgnoreUnboundAltLetters();
        TPRACOWF1 w;
        w.prepare(m_employee, 2);
        w.show();
        // A field on a hidden tab page cannot take the focus, so the page is switched before
        // setFocus().
        w.PT->setCurrentWidget(w.TSUmowy);
        w.ECrm3->setFocus();
        w.ECrm3->selectAll();
        QTest::keyClicks(w.ECrm3, u"22"_s);
        QTest::keyClick(w.ECrm3, Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(w.ECrm3->text(), u"22"_s);
        // The plain q shows that the field still has the focus and takes letters, so the unchanged
        // 22 after Alt+Q comes from the Alt press being ignored and not from the field refusing
        // input.
        QTest::keyClick(w.ECrm3, Qt::Key_Q);
        QCOMPARE(w.ECrm3->text(), u"22q"_s);
        w.Anuluj();
    }
};

// The class is defined in a .cpp, so the moc output has to be included after it. QtTest finds the
// private slots through that meta-object and pairs cardBinder with cardBinder_data by name, so the
// two must be renamed together.
TMR_TEST_MAIN(TypedValuesTest)
#include "test_typed_values.moc"
