/*
 * Drives five small dialogs against a fresh test database, the way a caller and a user would. A
 * test sets the caller's fields on a window, shows it, types or clicks, then compares the window's
 * fields and the rows written to slownik. The date picker, memo editor, column and date
 * description windows are reached through functions that return references, so a value set in one
 * test can still be there in the next; the tests therefore set what they depend on and detach
 * pointers to their local objects before returning. The choice menu is built per call and answered
 * by a scripted modal handler. Expected error messages are announced before the action that raises
 * them.
 */
#include "test_main.h"
#include "test_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/ui/dialogs/choice_menu.h"
#include "foundation/ui/grid/column_description_window.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/dialogs/date_descriptions_window.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/windows/window_sizes.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The picker of ready texts the dictionaries register, scripted: it hands
// back `answer` and remembers what it was asked.
struct ScriptedTextPicker
{
    // Without a value the picker answers as if the user had chosen nothing.
    std::optional<QString> answer;
    QList<std::pair<int, QString>> asked;

    // The registered function captures this, so the object has to stay where it was built for as
    // long as the registration lasts; it is used as a local variable and not copied or moved.
    ScriptedTextPicker()
    {
        setDictionaryTextPicker([this](int kind, const QString &caption) {
            asked.append({kind, caption});
            return answer;
        });
    }
    // Registering an empty function takes the picker away again, which matters to the memo test
    // that starts by expecting no picker at all.
    ~ScriptedTextPicker() { setDictionaryTextPicker({}); }
};

// Limited to kind 600, so description rows that the tests add to the same table under kind 3000 do
// not show up in the grid. DS_OZN is a constant NULL column and no field of slownik.
const QString sampleList = u"SELECT SLO_ID AS [ID], NULL AS DS_OZN, SLO_KOD, SLO_NAZWA FROM slownik WHERE SLO_SLOWNIK = 600"_s;

} // namespace

// The choice menu, the date picker, the memo editor, the column
// descriptions (kind 3000) and the date descriptions (kind 109).
class SmallDialogsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;
    // Declared after the database and so destroyed before it, which keeps the order of cleanup()
    // even if a test ends without it.
    std::unique_ptr<TDANE> m_dane;

    // A QSqlDatabase is a handle to a shared connection, so returning it by value opens nothing
    // new. Usable between init() and cleanup(), while m_database is set.
    QSqlDatabase db() const { return m_database->db(); }

    // Inserts one slownik row and returns its key. Kind and code are put into the map last, so
    // they replace entries of the same name in `more`.
    int dictionaryRow(int kind, const QString &code, const QVariantMap &more = {})
    {
        QVariantMap values = more;
        values.insert(u"SLO_SLOWNIK"_s, kind);
        values.insert(u"SLO_KOD"_s, code);
        return insertRow(db(), u"slownik"_s, values).toInt();
    }

    // COUNT(*) yields one row even when nothing matches, so an unused kind gives 0.
    int rowCount(int kind)
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = :K"_s, {{u":K"_s, kind}}).toInt();
    }

    // Reads one row of the kind and code into a map keyed by upper-case column names. A null name
    // leaves the name out of the condition, while an empty but non-null one is still compared. No
    // match gives an empty map, and no order is set, so a test should pass a name when several
    // rows share the code.
    QVariantMap storedRow(int kind, const QString &code, const QString &name = {})
    {
        QString sql = u"SELECT * FROM slownik WHERE SLO_SLOWNIK = :K AND SLO_KOD = :KOD"_s;
        db::Bindings bindings{{u":K"_s, kind}, {u":KOD"_s, code}};
        if (!name.isNull()) {
            sql += u" AND SLO_NAZWA = :N"_s;
            bindings.append({u":N"_s, name});
        }
        db::Query query(db(), sql);
        query.bind(bindings).exec();
        QVariantMap row;
        if (query.next()) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i).toUpper(), record.value(i));
        }
        return row;
    }

    // Builds a shown and opened grid over sampleList. Its object name DS becomes part of the key
    // under which a column description is stored. Only SLO_NAZWA gets a column specification, so
    // SLO_KOD can serve as the column whose title stays its field name. Rows have to be inserted
    // before the call to be in the list.
    std::unique_ptr<DataGrid> makeGrid()
    {
        auto grid = std::make_unique<DataGrid>();
        grid->setObjectName(u"DS"_s);
        GridColumnSpec name;
        name.field = u"SLO_NAZWA"_s;
        name.caption = u"Nazwa"_s;
        name.width = 150;
        grid->setColumnSpecs({name});
        grid->setQuery(db(), sampleList);
        grid->resize(500, 300);
        grid->show();
        grid->open(u"[SLO_KOD]"_s);
        return grid;
    }

    // Makes a cell of the column current, since the description window works on the grid's current
    // column. It uses row 0, so the list needs at least one row.
    static void selectColumn(DataGrid &grid, const QString &field)
    {
        grid.view()->setCurrentIndex(grid.model()->index(0, grid.columnOf(field)));
    }

private slots:
    // Clears the global settings first, because a test may have set an entry. The data module
    // connects with the settings of the new database, so the database has to exist before it.
    void init()
    {
        wSYSTEM.clear();
        m_database = std::make_unique<test::TestDatabase>();
        m_dane = std::make_unique<TDANE>();
        QVERIFY(m_dane->connectWith(m_database->settings()));
    }

    // Reverse order of init(): the data module still holds a connection to the database and has to
    // go first.
    void cleanup()
    {
        m_dane.reset();
        m_database.reset();
    }

    // ---------------------------------------------------------------- choice menu

    void choiceMenu_data()
    {
        // In `items` the first text is the question and the rest are pairs of caption and hint;
        // the last hint may be missing. `pressed` is a button index, or -1 to close the menu
        // without choosing. The memo heights fit 20 * (length / 50 + 1) with whole division: 49
        // characters give 20, 50 give 40, and 120 give 60.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("hints");
        QTest::addColumn<int>("memoHeight");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QString>("result");

        QTest::newRow("language version")
            << QStringList{u"Wybór wersji językowej"_s, u"Polski"_s, u"polski"_s, u"Angielski"_s, u"angielski"_s,
                           u"Niemiecki"_s, u"niemiecki"_s}
            << QStringList{u"Polski"_s, u"Angielski"_s, u"Niemiecki"_s}
            << QStringList{u"polski"_s, u"angielski"_s, u"niemiecki"_s} << 20 << 1 << u"Angielski"_s;
        QTest::newRow("last button without hint")
            << QStringList{u"Czy drukować ?"_s, u"Tak"_s, u"drukuj"_s, u"Nie"_s}
            << QStringList{u"Tak"_s, u"Nie"_s} << QStringList{u"drukuj"_s, QString()} << 20 << 1 << u"Nie"_s;
        QTest::newRow("closed without a button")
            << QStringList{u"Pytanie"_s, u"A"_s, u"a"_s} << QStringList{u"A"_s} << QStringList{u"a"_s} << 20 << -1
            << QString();
        QTest::newRow("49 characters") << QStringList{QString(49, u'x'), u"OK"_s} << QStringList{u"OK"_s}
                                       << QStringList{QString()} << 20 << 0 << u"OK"_s;
        QTest::newRow("50 characters") << QStringList{QString(50, u'x'), u"OK"_s} << QStringList{u"OK"_s}
                                       << QStringList{QString()} << 40 << 0 << u"OK"_s;
        QTest::newRow("120 characters") << QStringList{QString(120, u'x'), u"OK"_s} << QStringList{u"OK"_s}
                                        << QStringList{QString()} << 60 << 0 << u"OK"_s;
        QTest::newRow("nothing given") << QStringList{} << QStringList{} << QStringList{} << 20 << -1 << QString();
    }

    // The handler runs inside ShowChoiceMenu, in place of a user, and checks the menu before it
    // answers. The value returned is the caption of the pressed button, or an empty text when the
    // menu is closed.
    void choiceMenu()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, hints);
        QFETCH(int, memoHeight);
        QFETCH(int, pressed);
        QFETCH(QString, result);

        // A QPointer turns null when its widget is deleted, which lets the check at the end tell a
        // freed menu from one merely hidden.
        QPointer<TMenuF> shown;
        test::answerModal<TMenuF>([&](TMenuF &menu) {
            shown = &menu;
            // value(0) returns an empty text for the row without items, where at(0) would be out
            // of range.
            QCOMPARE(menu.memo()->toPlainText(), items.value(0));
            QVERIFY(menu.memo()->isReadOnly());
            QCOMPARE(menu.memo()->palette().color(QPalette::Base), QColor(0, 255, 0));
            QCOMPARE(menu.memo()->height(), memoHeight);
            // Compared before the loop, because a failed QCOMPARE leaves the handler and so keeps
            // at(i) within the list of buttons.
            QCOMPARE(menu.buttons().size(), captions.size());
            for (qsizetype i = 0; i < captions.size(); ++i) {
                QCOMPARE(menu.buttons().at(i)->text(), captions.at(i));
                QCOMPARE(menu.buttons().at(i)->toolTip(), hints.at(i));
                QCOMPARE(menu.buttons().at(i)->height(), TMenuF::ButtonHeight);
            }
            QCOMPARE(menu.width(), 306);
            // The memo and the buttons fill the window without gaps: the language row has 20 plus
            // three button heights, the row without items just 20.
            QCOMPARE(menu.height(), memoHeight + TMenuF::ButtonHeight * int(captions.size()));
            // A window not yet shown also counts as hidden, so it is shown first; otherwise the
            // isHidden() check below would prove nothing about the click or the close.
            menu.show();
            if (pressed >= 0)
                menu.buttons().at(pressed)->click();
            else
                menu.close();
            QVERIFY(menu.isHidden());
        });
        const QString answer = ShowChoiceMenu(items);
        // The handler refers to local variables of this test, so it is removed before they go out
        // of scope.
        setModalRunner({});
        QCOMPARE(answer, result);
        // Built and freed for each call.
        QVERIFY(shown.isNull());
    }

    // ---------------------------------------------------------------- date picker

    void datePickerStaysOnScreen_data()
    {
        // The window is 250 x 260 on a 1920 x 1080 screen. At x = 1670 it ends exactly at 1920 and
        // stays; at 1800 it would end at 2050 and is moved to 1920 - 250 - 5 = 1665, so the gap of
        // 5 is applied when it is moved. Below, 40 pixels stay free: 780 + 260 = 1040 still fits,
        // 900 is moved up to 780. The corner row applies both corrections.
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("position");
        const QSize size(250, 260);
        QTest::newRow("room enough") << QPoint(100, 100) << QPoint(100, 100);
        QTest::newRow("right edge") << QPoint(1800, 100) << QPoint(1920 - 250 - 5, 100);
        QTest::newRow("just fits right") << QPoint(1670, 100) << QPoint(1670, 100);
        QTest::newRow("bottom") << QPoint(100, 900) << QPoint(100, 1080 - 40 - 260);
        QTest::newRow("just fits bottom") << QPoint(100, 780) << QPoint(100, 780);
        QTest::newRow("corner") << QPoint(1900, 1070) << QPoint(1665, 780);
    }

    // Size and screen are passed in, so the calculation is tested without a real screen or mouse.
    void datePickerStaysOnScreen()
    {
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, position);
        QCOMPARE(datePickerPosition(mouse, QSize(250, 260), QRect(0, 0, 1920, 1080)), position);
    }

    // Follows one picker through its ways of choosing a day. The edit shows the candidate while
    // DATA keeps the caller's date until the window closes, so both are compared at each stage.
    void datePickerPicksAndAddsDays()
    {
        TDATAF &picker = DATAF();
        picker.DATA = QDate(2024, 3, 10);
        picker.show();
        QCOMPARE(picker.windowTitle(), u"Kalendarz"_s);
        QCOMPARE(picker.EDATA->text(), u"2024-03-10"_s);
        QCOMPARE(picker.kalendarz->selectedDate(), QDate(2024, 3, 10));
        QCOMPARE(picker.kalendarz->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);

        // The days are added to DATA and not to the date last shown: 10 March + 7 gives 17 March,
        // and the unreadable "x" counts as 0 and brings back 10 March.
        picker.EDNI->setText(u"7"_s);
        QCOMPARE(picker.EDATA->text(), u"2024-03-17"_s);
        picker.EDNI->setText(u"x"_s);
        QCOMPARE(picker.EDATA->text(), u"2024-03-10"_s);
        picker.EDNI->clear();

        // Emitting the signal stands in for a click, since the calendar's day cells are not
        // reachable as widgets of their own. DATA still holds 10 March afterwards; the OK button
        // hands the new day over.
        emit picker.kalendarz->clicked(QDate(2024, 3, 5));
        QCOMPARE(picker.EDATA->text(), u"2024-03-05"_s);
        QCOMPARE(picker.DATA, QDate(2024, 3, 10));
        picker.BOK->click();
        QVERIFY(picker.isHidden());
        QCOMPARE(picker.DATA, QDate(2024, 3, 5));

        // A double click on a day closes the window with that day.
        picker.show();
        emit picker.kalendarz->activated(QDate(2024, 4, 1));
        QVERIFY(picker.isHidden());
        QCOMPARE(picker.DATA, QDate(2024, 4, 1));

        // Closing from the system menu also takes the typed date.
        picker.show();
        picker.EDATA->setText(u"2024-12-24"_s);
        picker.close();
        QCOMPARE(picker.DATA, QDate(2024, 12, 24));
    }

    // Text that is no date is reported, yet the window closes and DATA keeps its former value.
    // This holds for the button as well as for close().
    void datePickerKeepsTheDateOnBadText()
    {
        test::ScriptedMessages messages;
        TDATAF &picker = DATAF();
        picker.DATA = QDate(2024, 3, 10);
        picker.show();
        // Has the right shape, but February 2024 ends on the 29th, so the calendar check has to
        // refuse it.
        picker.EDATA->setText(u"2024-02-30"_s);
        // Announced before the click because the message comes up while click() is still running.
        messages.expectError(u"„2024-02-30” nie jest poprawną datą."_s);
        picker.BOK->click();
        QVERIFY(picker.isHidden());
        QCOMPARE(picker.DATA, QDate(2024, 3, 10));

        picker.show();
        // An emptied edit still yields its input mask, so the message quotes the underscores and
        // dashes instead of nothing.
        picker.EDATA->clear();
        messages.expectError(u"„____-__-__” nie jest poprawną datą."_s);
        picker.close();
        QCOMPARE(picker.DATA, QDate(2024, 3, 10));
        // Zero pending messages proves that both announced errors were really shown.
        QCOMPARE(messages.pending(), 0);
    }

    // ---------------------------------------------------------------- memo editor

    void memoEditorInsertsReadyText()
    {
        // One editor is opened three times: without a picker, with one, and by a caller that asks
        // for no dictionary. Along the way the text passes from the row to the editor, back to the
        // row buffer, and by post() to the table.
        const int id = dictionaryRow(600, u"A"_s, {{u"SLO_TEXT"_s, u"Linia 1\nLinia 2"_s}});
        RecordBuffer row(u"slownik"_s);
        row.openKey(id);

        TSYSF34 &editor = SYSF34();
        QCOMPARE(editor.SLOWNIK, 0);
        // The editor keeps a plain pointer to this local buffer, so ZRODLO has to be reset before
        // the buffer is destroyed.
        editor.ZRODLO = &row;
        editor.POLE = u"SLO_TEXT"_s;
        // Mode 2 leaves the memo editable; memoEditorReadOnly uses 1 for the opposite.
        editor.TRYB = 2;
        editor.OPIS = u"Program szkolenia"_s;
        editor.SLOWNIK = 600;
        editor.SLOWNIKN = u"Teksty standardowe"_s;

        // Without a registered dictionary picker there is no "Tekst".
        editor.show();
        QCOMPARE(editor.windowTitle(), u"Program szkolenia"_s);
        QCOMPARE(editor.DBMemo1->toPlainText(), u"Linia 1\nLinia 2"_s);
        QVERIFY(editor.Panel1->isHidden());
        editor.close();
        // Closing resets the dictionary number, which is why it is assigned again before the next
        // show().
        QCOMPARE(editor.SLOWNIK, 0);

        // Registered only now, since the first opening had to run without a picker.
        ScriptedTextPicker picker;
        picker.answer = u" nowa"_s;
        editor.SLOWNIK = 600;
        editor.show();
        QVERIFY(editor.Panel1->isVisible());
        QVERIFY(editor.BTekst->isEnabled());
        QVERIFY(!editor.DBMemo1->isReadOnly());
        // textCursor() returns a copy, so the moved cursor has to be set back. The first line
        // takes positions 0 to 6 and the line break 7; the second line starts at 8, and 8 + 5
        // letters gives 13.
        QTextCursor cursor = editor.DBMemo1->textCursor();
        cursor.setPosition(13); // line 2, after "Linia"
        editor.DBMemo1->setTextCursor(cursor);
        editor.BTekst->click();
        QCOMPARE(picker.asked.size(), 1);
        QCOMPARE(picker.asked.at(0).first, 600);
        QCOMPARE(picker.asked.at(0).second, u"Teksty standardowe"_s);
        QCOMPARE(editor.DBMemo1->toPlainText(), u"Linia 1\nLinia nowa 2"_s);
        // The inserted text is in the buffer at once and the row is in edit mode, before the
        // window has been closed.
        QVERIFY(row.isEditing());
        QCOMPARE(row.text(u"SLO_TEXT"_s), u"Linia 1\nLinia nowa 2"_s);

        // Nothing chosen: nothing changes.
        picker.answer.reset();
        editor.BTekst->click();
        QCOMPARE(editor.DBMemo1->toPlainText(), u"Linia 1\nLinia nowa 2"_s);

        // What the user typed reaches the field when the window closes.
        editor.DBMemo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor.DBMemo1, u"!"_s);
        editor.close();
        QCOMPARE(editor.SLOWNIK, 0);
        QCOMPARE(row.text(u"SLO_TEXT"_s), u"Linia 1\nLinia nowa 2!"_s);
        // The caller posts and detaches.
        QVERIFY(row.post());
        editor.ZRODLO = nullptr;
        QCOMPARE(storedRow(600, u"A"_s).value(u"SLO_TEXT"_s).toString(), u"Linia 1\nLinia nowa 2!"_s);

        // SLOWNIK was reset: the next caller gets no "Tekst" unless it asks.
        editor.ZRODLO = &row;
        editor.OPIS.clear();
        editor.show();
        QCOMPARE(editor.windowTitle(), u"Dodatkowy opis pozycji"_s);
        QVERIFY(editor.Panel1->isHidden());
        editor.close();
        editor.ZRODLO = nullptr;
    }

    // In mode 1 the row must stay out of edit mode from opening to closing, even though a picker
    // with a ready answer is registered.
    void memoEditorReadOnly()
    {
        const int id = dictionaryRow(600, u"B"_s, {{u"SLO_TEXT"_s, u"Opis"_s}});
        RecordBuffer row(u"slownik"_s);
        row.openKey(id);
        ScriptedTextPicker picker;
        picker.answer = u"tekst"_s;

        TSYSF34 &editor = SYSF34();
        editor.ZRODLO = &row;
        editor.POLE = u"SLO_TEXT"_s;
        editor.TRYB = 1;
        editor.OPIS = u"Tekst"_s;
        editor.SLOWNIK = 600;
        editor.show();
        QVERIFY(editor.DBMemo1->isReadOnly());
        QVERIFY(!editor.BTekst->isEnabled());
        // Calls the handler directly, past the disabled button, to show that it checks the mode
        // itself: the picker is not asked.
        editor.TekstClick();
        QVERIFY(picker.asked.isEmpty());
        editor.close();
        QVERIFY(!row.isEditing());
        QCOMPARE(row.text(u"SLO_TEXT"_s), u"Opis"_s);
        editor.ZRODLO = nullptr;
    }

    // ---------------------------------------------------------------- column descriptions

    void columnDescriptionIsStoredAndApplied()
    {
        // A description is keyed by form name in SLO_KOD and by grid name plus version in
        // SLO_NAZWA, here SYSF and DS + 7 = DS7. SLO_PAR1 to SLO_PAR4 hold the field, title, group
        // heading and hint. The test writes one, then loads it into new grids under matching and
        // differing keys.
        dictionaryRow(600, u"01"_s, {{u"SLO_NAZWA"_s, u"Pierwszy"_s}});
        dictionaryRow(600, u"02"_s, {{u"SLO_NAZWA"_s, u"Drugi"_s}});
        QWidget form;
        form.setObjectName(u"SYSF"_s);
        auto grid = makeGrid();
        selectColumn(*grid, u"SLO_NAZWA"_s);

        TSYSF38 &window = SYSF38();
        // The window keeps plain pointers to the local form and grid; they are reset at the end of
        // the test.
        window.EKRAN = &form;
        window.DS = grid.get();
        window.WERSJA = u"7"_s;
        // Showing the window fills the edits from the grid's current column, so selectColumn() has
        // to come first.
        window.show();
        QCOMPARE(window.windowTitle(), u"Opis kolumny"_s);
        QCOMPARE(window.EPOLE->text(), u"SLO_NAZWA"_s);
        QCOMPARE(window.ETYTUL->text(), u"Nazwa"_s);
        QCOMPARE(window.ENAGLOWEK->text(), QString());
        QCOMPARE(window.EPODPOWIEDZ->text(), QString());

        window.ETYTUL->setText(u"Nazwa pozycji"_s);
        window.ENAGLOWEK->setText(u"Słownik"_s);
        window.EPODPOWIEDZ->setText(u"Pełna nazwa"_s);
        window.BAKTUALIZUJ->click();
        const int column = grid->columnOf(u"SLO_NAZWA"_s);
        QCOMPARE(grid->captionOf(column), u"Nazwa pozycji"_s);
        // The group heading is no part of the caption and is read from the model under its own
        // role.
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal, GridQueryModel::GroupHeaderRole).toString(),
                 u"Słownik"_s);
        QCOMPARE(columnHint(*grid, u"SLO_NAZWA"_s), u"Pełna nazwa"_s);
        QVariantMap stored = storedRow(ColumnDescriptionKind, u"SYSF"_s, u"DS7"_s);
        QCOMPARE(stored.value(u"SLO_PAR1"_s).toString(), u"SLO_NAZWA"_s);
        QCOMPARE(stored.value(u"SLO_PAR2"_s).toString(), u"Nazwa pozycji"_s);
        QCOMPARE(stored.value(u"SLO_PAR3"_s).toString(), u"Słownik"_s);
        QCOMPARE(stored.value(u"SLO_PAR4"_s).toString(), u"Pełna nazwa"_s);
        QCOMPARE(stored.value(u"SLO_LICZBA1"_s).toDouble(), 0.0); // empty fields defaulted

        // A second description of the same column replaces the first.
        window.ETYTUL->setText(u"Nazwa 2"_s);
        window.Aktualizuj();
        QCOMPARE(rowCount(ColumnDescriptionKind), 1);
        QCOMPARE(storedRow(ColumnDescriptionKind, u"SYSF"_s, u"DS7"_s).value(u"SLO_PAR2"_s).toString(), u"Nazwa 2"_s);

        // The code column keeps its own, undescribed title.
        QCOMPARE(grid->captionOf(grid->columnOf(u"SLO_KOD"_s)), u"SLO_KOD"_s);
        window.close();

        // Applied to a new grid of the same form, grid and version only.
        auto same = makeGrid();
        // A new grid starts with the caption "Nazwa" from makeGrid(), so "Nazwa 2" can only come
        // from the stored row.
        TSYSF38::LadujUstawienia(&form, same.get(), u"7"_s);
        QCOMPARE(same->captionOf(same->columnOf(u"SLO_NAZWA"_s)), u"Nazwa 2"_s);
        QCOMPARE(columnHint(*same, u"SLO_NAZWA"_s), u"Pełna nazwa"_s);
        // The description carries no width, so the specified 150 has to survive, scaled as usual.
        QCOMPARE(same->columnWidth(u"SLO_NAZWA"_s), ScaledWidth(150));

        // KONTRAHF differs from the stored SLO_KOD, so nothing matches although grid and version
        // are the same.
        QWidget other;
        other.setObjectName(u"KONTRAHF"_s);
        auto otherForm = makeGrid();
        TSYSF38::LadujUstawienia(&other, otherForm.get(), u"7"_s);
        QCOMPARE(otherForm->captionOf(otherForm->columnOf(u"SLO_NAZWA"_s)), u"Nazwa"_s);
        // Version 8 looks for DS8 while DS7 is stored, so the caption and hint stay as they were.
        auto otherVersion = makeGrid();
        TSYSF38::LadujUstawienia(&form, otherVersion.get(), u"8"_s);
        QCOMPARE(otherVersion->captionOf(otherVersion->columnOf(u"SLO_NAZWA"_s)), u"Nazwa"_s);
        QVERIFY(columnHint(*otherVersion, u"SLO_NAZWA"_s).isEmpty());
        window.DS = nullptr;
        window.EKRAN = nullptr;
    }

    // Saving and loading a description both go through the data module's shared query. While that
    // query is active they have to leave it alone, or the routine reading it would lose its
    // result.
    void columnDescriptionWaitsForTheSharedQuery()
    {
        dictionaryRow(600, u"01"_s, {{u"SLO_NAZWA"_s, u"Pierwszy"_s}});
        // The name is plain DS because this test uses an empty version, so no digit follows the
        // grid name.
        dictionaryRow(ColumnDescriptionKind, u"SYSF"_s,
                      {{u"SLO_NAZWA"_s, u"DS"_s}, {u"SLO_PAR1"_s, u"SLO_NAZWA"_s}, {u"SLO_PAR2"_s, u"Zapisana"_s}});
        QWidget form;
        form.setObjectName(u"SYSF"_s);
        auto grid = makeGrid();
        selectColumn(*grid, u"SLO_NAZWA"_s);
        TSYSF38 &window = SYSF38();
        window.EKRAN = &form;
        window.DS = grid.get();
        // The window may still hold the 7 of the previous test, which would change the key to DS7.
        window.WERSJA.clear();
        window.show();

        // Another routine still reads the shared query: both do nothing.
        QSqlQuery &q = dataModule().Q();
        // A SELECT that is executed and not finished leaves the query active, which is the state
        // both calls check.
        QVERIFY(q.exec(u"SELECT 1"_s));
        QVERIFY(q.isActive());
        window.ETYTUL->setText(u"Inna"_s);
        window.Aktualizuj();
        QCOMPARE(grid->captionOf(grid->columnOf(u"SLO_NAZWA"_s)), u"Nazwa"_s);
        QCOMPARE(storedRow(ColumnDescriptionKind, u"SYSF"_s).value(u"SLO_PAR2"_s).toString(), u"Zapisana"_s);
        TSYSF38::LadujUstawienia(&form, grid.get(), QString());
        QCOMPARE(grid->captionOf(grid->columnOf(u"SLO_NAZWA"_s)), u"Nazwa"_s);
        // finish() makes the query inactive and keeps the object usable. The same load that did
        // nothing before now applies "Zapisana".
        q.finish();

        TSYSF38::LadujUstawienia(&form, grid.get(), QString());
        QCOMPARE(grid->captionOf(grid->columnOf(u"SLO_NAZWA"_s)), u"Zapisana"_s);

        // The mark column is no field of the list: nothing to describe.
        selectColumn(*grid, u"DS_OZN"_s);
        QVERIFY(window.currentField().isEmpty());
        window.ETYTUL->setText(u"Znacznik"_s);
        window.Aktualizuj();
        // The one row is the one inserted at the start, so the update added none for DS_OZN.
        QCOMPARE(rowCount(ColumnDescriptionKind), 1);
        window.close();
        window.DS = nullptr;
        window.EKRAN = nullptr;
    }

    // ---------------------------------------------------------------- date descriptions

    void dateDescriptionDefaults_data()
    {
        // The text is a name followed by dates, separated by semicolons. An empty part keeps its
        // place: in "Katalog;Badania;;Szkolenie BHP" the third date stays third instead of moving
        // up to second.
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("name only") << u"Katalog Pracowników"_s << u"Katalog Pracowników"_s << QStringList{};
        QTest::newRow("empty third part") << u"Katalog;Badania;;Szkolenie BHP"_s << u"Katalog"_s
                                          << QStringList{u"Badania"_s, QString(), u"Szkolenie BHP"_s};
        QStringList many;
        QString text = u"K"_s;
        // Builds K;D1;D2 up to D12 but expects just D1 to D10, so surplus parts are dropped
        // without disturbing the first ten.
        for (int k = 1; k <= 12; ++k) {
            text += u";D"_s + QString::number(k);
            if (k <= 10)
                many << u"D"_s + QString::number(k);
        }
        QTest::newRow("beyond the tenth date") << text << u"K"_s << many;
    }

    // dates.value(k) gives an empty text past the end of the list, so the loop also checks that
    // slots without a given date are empty.
    void dateDescriptionDefaults()
    {
        QFETCH(QString, nazwa);
        QFETCH(QString, name);
        QFETCH(QStringList, dates);
        const DateDescriptionDefaults parsed = DateDescriptionDefaults::parse(nazwa);
        QCOMPARE(parsed.name, name);
        for (int k = 0; k < DateDescriptionCount; ++k)
            QCOMPARE(parsed.dates[k], dates.value(k));
    }

    // Date k is stored as bit k - 1: dates 1, 3 and 10 give 1 + 4 + 512 = 517. The array counts
    // from 0 while isDateMonitored counts from 1, hence monitored[k - 1].
    void monitoredDateBits()
    {
        std::array<bool, DateDescriptionCount> monitored{};
        monitored[0] = monitored[2] = monitored[9] = true;
        const int value = monitoredDatesValue(monitored);
        QCOMPARE(value, 1 + 4 + 512);
        for (int k = 1; k <= DateDescriptionCount; ++k)
            QCOMPARE(isDateMonitored(value, k), monitored[k - 1]);
        // Numbers outside 1 to 10 are not monitored. The value -1 has its bits set throughout, so
        // for 11 the range check must decide, not the bit.
        QVERIFY(!isDateMonitored(value, 0));
        QVERIFY(!isDateMonitored(-1, 11));
    }

    // Opens the same entry three times: created from defaults, edited, and cancelled. The caller
    // sets KOD before each show(), and NAZWA when it has defaults to offer.
    void dateDescriptionsEntry()
    {
        TSLOWNIKF2 &window = SLOWNIKF2();

        // A new entry from the caller's defaults, posted only by "Zapisz".
        window.KOD = u"KPR"_s;
        window.NAZWA = u"Katalog Pracowników;Badania;;Szkolenie BHP"_s;
        window.show();
        QCOMPARE(window.windowTitle(), u"Opis daty : Katalog Pracowników"_s);
        // show() uses up the defaults, so a later caller that sets none does not inherit these.
        QVERIFY(window.NAZWA.isEmpty());
        QCOMPARE(window.EOPIS[0]->text(), u"Badania"_s);
        QCOMPARE(window.EOPIS[1]->text(), QString());
        QCOMPARE(window.EOPIS[2]->text(), u"Szkolenie BHP"_s);
        // Showing the new entry must not write it, so closing without saving would leave no row
        // behind.
        QCOMPARE(rowCount(DateDescriptionKind), 0);
        window.EKONTROLA[0]->setChecked(true);
        window.EKONTROLA[2]->setChecked(true);
        window.BZAPISZ->click();
        QVERIFY(window.isHidden());
        QVariantMap stored = storedRow(DateDescriptionKind, u"KPR"_s);
        QCOMPARE(stored.value(u"SLO_NAZWA"_s).toString(), u"Katalog Pracowników"_s);
        QCOMPARE(stored.value(u"SLO_PAR1"_s).toString(), u"Badania"_s);
        QCOMPARE(stored.value(u"SLO_PAR2"_s).toString(), QString());
        QCOMPARE(stored.value(u"SLO_PAR3"_s).toString(), u"Szkolenie BHP"_s);
        // Boxes 1 and 3 give 1 + 4 = 5, the encoding tested in monitoredDateBits.
        QCOMPARE(stored.value(u"SLO_KOLOR"_s).toInt(), 5);

        // The stored entry wins over the defaults; edits and boxes are saved.
        window.KOD = u"KPR"_s;
        window.NAZWA = u"Inna nazwa;Inna data"_s;
        window.show();
        QCOMPARE(window.windowTitle(), u"Opis daty : Katalog Pracowników"_s);
        QVERIFY(window.EKONTROLA[0]->isChecked());
        QVERIFY(!window.EKONTROLA[1]->isChecked());
        QVERIFY(window.EKONTROLA[2]->isChecked());
        QCOMPARE(window.EOPIS[0]->text(), u"Badania"_s);
        QTest::keyClicks(window.EOPIS[1], u"Urlop"_s);
        window.EKONTROLA[0]->setChecked(false);
        window.Zapisz();
        stored = storedRow(DateDescriptionKind, u"KPR"_s);
        QCOMPARE(stored.value(u"SLO_PAR2"_s).toString(), u"Urlop"_s);
        // Box 1 is cleared and box 3 stays, so 5 becomes 4.
        QCOMPARE(stored.value(u"SLO_KOLOR"_s).toInt(), 4);
        QCOMPARE(rowCount(DateDescriptionKind), 1);

        // "Anuluj" drops what was typed.
        window.KOD = u"KPR"_s;
        window.show();
        QTest::keyClicks(window.EOPIS[3], u"Przeglad"_s);
        window.EKONTROLA[3]->setChecked(true);
        window.BANULUJ->click();
        QVERIFY(window.isHidden());
        stored = storedRow(DateDescriptionKind, u"KPR"_s);
        QCOMPARE(stored.value(u"SLO_PAR4"_s).toString(), QString());
        // Saving box 4 would have given 4 + 8 = 12; 4 shows that the change was dropped.
        QCOMPARE(stored.value(u"SLO_KOLOR"_s).toInt(), 4);
    }

    // Starts from no defaults and no stored row, so the entry consists of what is typed and
    // ticked.
    void dateDescriptionsTypedIntoAnEmptyEntry()
    {
        // Has to be set before show(), as the title is checked right after it. The title now
        // begins with the class name in brackets, unlike the titles in the previous test; init()
        // clears the entry for the next one.
        wSYSTEM.set(16, u"1"_s);
        TSLOWNIKF2 &window = SLOWNIKF2();
        window.KOD = u"KPD"_s;
        window.NAZWA.clear();
        window.show();
        QCOMPARE(window.windowTitle(), u"[TSLOWNIKF2] Opis daty : "_s);
        QTest::keyClicks(window.EOPIS[0], u"Waznosc umowy"_s);
        window.EKONTROLA[0]->setChecked(true);
        window.Zapisz();
        QVERIFY(window.isHidden());
        // The row belongs to the catalogue's descriptions, not to kind 0.
        const QVariantMap stored = storedRow(DateDescriptionKind, u"KPD"_s);
        QCOMPARE(stored.value(u"SLO_PAR1"_s).toString(), u"Waznosc umowy"_s);
        QCOMPARE(stored.value(u"SLO_KOLOR"_s).toInt(), 1);
        QCOMPARE(rowCount(0), 0);
    }
};

TMR_TEST_MAIN(SmallDialogsTest)
#include "test_small_dialogs.moc"
