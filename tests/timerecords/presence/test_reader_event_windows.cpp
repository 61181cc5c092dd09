// The reader-event windows offscreen on 2025-06-10 (workstation clock
// 14:00, server time 14:05:09): the attendance report's rights (no right,
// read-only, editing with the stamp), its popup commands with a stand-in
// catalogue library (libORB_PRACOW.so, see catalogue_stub.c) and with the
// program's own picker when no library answers, the print's rows, titles
// and colours, the narrowing kept per window, the breaks list and one
// employee's events.

#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/server_now.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/print/report_preview.h"
#include "platform/clock.h"
#include "timerecords/ui/presence/attendance_report_window.h"
#include "timerecords/ui/presence/breaks_window.h"
#include "timerecords/ui/presence/employee_events_window.h"
#include "timerecords/ui/install_windows.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/period_dialogs.h"
#include "timerecords/ui/window_openers.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// The two clocks differ by 5 minutes 9 seconds so that a test can tell which one a value came
// from: the edit stamp is expected at 14:05:09, the print date at 14:00:00.
const QDateTime workstationTime(QDate(2025, 6, 10), QTime(14, 0));
const QDateTime serverTime(QDate(2025, 6, 10), QTime(14, 5, 9));

// Only for days of June 2025; tests that need May build the full QDateTime themselves.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 6, day), QTime(hour, minute));
}

} // namespace

// Qt Test runs init() before each test slot and cleanup() after it, so every slot starts with a
// new database object, cleared parameter records, the administrator logged in and the prompt
// answering 07:15. A slot that needs another user, hour or modal runner changes it in its own
// body.
class ReaderEventWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Built on the connection of m_database, so it has to be released first; cleanup() does this
    // explicitly.
    std::unique_ptr<test::TimeFixture> m_fixture;
    std::unique_ptr<FixedClock> m_clock;
    QString m_hour;          // what the date-and-hour prompt is answered with
    // Counts each TSYSF13 prompt the runner meets, even one it refuses. A test can thus show that
    // a command stopped before asking (0) or asked again on a second call (2).
    int m_prompts = 0;

    QSqlDatabase db() const { return m_database->db(); }

    // Replaces only slots 0 to 2 of wSYSTEM; the operator and program names set in init() stay.
    // The tests that change the user do it before opening the window, because they check the
    // rights the window ends up with.
    void logIn(const QString &nick, const QString &level, bool administrator)
    {
        wSYSTEM.set(0, level);
        wSYSTEM.set(1, administrator ? u"1"_s : u"0"_s);
        wSYSTEM.set(2, nick);
    }

    int employee(const QString &surname, const QString &name = u"Jan"_s)
    {
        test::TimeFixture::Employee e;
        e.surname = surname;
        e.name = name;
        return m_fixture->employee(e);
    }

    // The condition is pasted into the SQL as it stands, so variable values go through the
    // bindings. The condition "1 = 1" counts the whole table, which is how tests show that nothing
    // extra was written.
    int count(const QString &where, const db::Bindings &bindings = {})
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM zczytnik WHERE "_s + where, bindings).toInt();
    }

    // The column name is concatenated and only the key is bound. A NULL column comes back as an
    // invalid QDateTime, which the tests read as an event that is still open.
    QDateTime stored(int eventId, const QString &field)
    {
        return db::toDateTime(db::selectValue(db(), u"SELECT "_s + field + u" FROM zczytnik WHERE ZCZ_ID = :ID"_s,
                                              {{u":ID"_s, eventId}}));
    }

    // Events are processed after show() so that work the window has queued is done before the test
    // looks at it. The switch to the day view is skipped when the window has already closed itself
    // for lack of rights.
    std::unique_ptr<TTMRF5> showReport(bool dayView = false)
    {
        auto w = std::make_unique<TTMRF5>();
        w->show();
        QCoreApplication::processEvents();
        if (dayView && w->isVisible()) {
            // setChecked() does not emit clicked(), so the list is reloaded explicitly instead of
            // counting on a handler.
            w->RB2->setChecked(true);
            w->reload();
        }
        return w;
    }

    // Finds the row by the event's key, because row numbers may change with sorting and reloading.
    // An event not in the list gives -1.
    static int rowOf(TTMRF5 &w, int eventId)
    {
        return w.DS->model()->rowOfKey(eventId).value_or(-1);
    }

private slots:
    // Done once for the whole run: init() and cleanup() leave the module directory alone.
    void initTestCase()
    {
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    // The order matters: the records are cleared before the login fills them, the database exists
    // before the fixture that uses its connection, and both clocks are replaced before any window
    // is created.
    void init()
    {
        wSYSTEM.clear();
        wPARAM.clear();
        logIn(u"ADMIN"_s, u"4"_s, true);
        wSYSTEM.set(6, u"Anna Nowak"_s);
        wSYSTEM.set(23, u"ORB TMR"_s);
        m_clock = std::make_unique<FixedClock>(workstationTime);
        setServerNowSource([] { return serverTime; });
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company(u"Firma testowa"_s);
        m_hour = u"07:15"_s;
        m_prompts = 0;
        // The date-and-hour prompt: today's date as proposed, the hour typed.
        setModalRunner([this](QDialog &dialog) {
            // Any other dialog gets 0, the value of QDialog::Rejected, so an unexpected one is
            // cancelled instead of blocking the run.
            auto *prompt = qobject_cast<TSYSF13 *>(&dialog);
            if (!prompt)
                return 0;
            ++m_prompts;
            // These conditions act as a check on the prompt itself: with a different label, a
            // visible SDO or another proposed date it is cancelled, and the tests that expect a
            // written time fail. isVisibleTo() is used because the dialog is never shown here, so
            // isVisible() would be false in any case.
            if (prompt->LDO->text() != u"godzina:"_s || prompt->SDO->isVisibleTo(prompt)
                || prompt->EOD->text() != u"2025-06-10"_s)
                return 0;
            prompt->EDO->setText(m_hour);
            return int(TSYSF13::Yes);
        });
    }

    // The modal runner captures this test object and is removed first. The fixture then goes
    // before the database whose connection it uses.
    void cleanup()
    {
        setModalRunner({});
        setServerNowSource({});
        m_fixture.reset();
        m_database.reset();
        m_clock.reset();
    }

    void noRightClosesTheWindow()
    {
        // The dictionary row for TMRF5 names JAN only, so ANNA, who is no administrator, ends with
        // level 0.
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 10000}, {u"SLO_KOD"_s, u"TMRF5"_s}, {u"SLO_PAR1"_s, u"JAN;"_s}});
        // With an event in the table, a closed model cannot be mistaken for a list that is merely
        // empty.
        m_fixture->readerEvent(employee(u"Nowak"_s), at(10, 7));
        logIn(u"ANNA"_s, u"2"_s, false);
        // The message is expected before the window is opened, since it comes up while
        // showReport() is still running.
        test::ScriptedMessages messages;
        messages.expectInfo(u"Brak uprawnień"_s);
        auto w = showReport();
        // A second pass, for a close that was queued during the first one in showReport().
        QCoreApplication::processEvents();
        QVERIFY(!w->isVisible());
        QVERIFY(!w->DS->model()->isOpen());
        QCOMPARE(w->rightsLevel(), 0);
    }

    void readOnlyLevelHasNoCommands()
    {
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 10000}, {u"SLO_KOD"_s, u"TMRF5"_s}, {u"SLO_PAR1"_s, u"JAN;"_s}});
        m_fixture->readerEvent(employee(u"Nowak"_s), at(10, 7));
        logIn(u"JAN"_s, u"2"_s, false);
        auto w = showReport();
        QVERIFY(w->isVisible());
        QCOMPARE(w->rightsLevel(), 1);
        QCOMPARE(w->DS->model()->totalRowCount(), 1);
        QCOMPARE(w->LIlosc->text(), u"Ilość : 1"_s);
        QVERIFY(w->DS->isReadOnly());
        for (QAction *action : {w->AWejscie, w->AWyjscie, w->APrzepisz})
            QVERIFY(!action->isEnabled());
        // Called directly, because a disabled action only blocks the menu. The methods have to
        // refuse by themselves, and before the prompt: m_prompts stays 0 and the table keeps its
        // single event.
        w->UstawWejscie();
        w->UstawWyjscie();
        QCOMPARE(m_prompts, 0);
        QCOMPARE(count(u"1 = 1"_s), 1);
        // The model refuses the edit too, so the protection does not rest on the grid's read-only
        // flag alone.
        QVERIFY(!w->DS->model()->setData(w->DS->model()->index(0, w->DS->columnOf(u"ODG"_s)), u"2025-06-10 08:00:00"_s));
    }

    void editingStampsTheEvent()
    {
        const int id = m_fixture->readerEvent(employee(u"Nowak"_s), at(10, 7));
        auto w = showReport();
        QCOMPARE(w->rightsLevel(), 4);
        GridQueryModel *model = w->DS->model();
        QCOMPARE(model->data(model->index(0, w->DS->columnOf(u"ODG"_s))).toString(), u"07:00:00"_s);
        QCOMPARE(model->data(model->index(0, w->DS->columnOf(u"ODD"_s))).toString(), u"2025-06-10"_s);
        // An hour without seconds is accepted: 07:30 is stored as 07:30:00 on the event's own day.
        QVERIFY(model->setData(model->index(0, w->DS->columnOf(u"ODG"_s)), u"07:30"_s));
        QCOMPARE(stored(id, u"ZCZ_CZASOD"_s), at(10, 7, 30));
        // The edit stamp joins the server's time, not the workstation's, with the nick from slot 2
        // of wSYSTEM.
        QCOMPARE(db::selectValue(db(), u"SELECT ZCZ_NAZ10 FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, id}})
                     .toString(),
                 u"2025-06-10 14:05:09 - ADMIN"_s);
        // The employee's own columns are not edited here.
        QVERIFY(!model->setData(model->index(0, w->DS->columnOf(u"KON_NAZWA1"_s)), u"Kowal"_s));
    }

    // The day and the hour columns each change their part of the event's
    // time and keep the other; each takes the text it shows.
    void dayAndHourColumnsKeepTheOtherPart()
    {
        const int id = m_fixture->readerEvent(employee(u"Nowak"_s), at(10, 7));
        auto w = showReport();
        GridQueryModel *model = w->DS->model();
        const QModelIndex entryDay = model->index(0, w->DS->columnOf(u"ODD"_s));
        const QModelIndex entryHour = model->index(0, w->DS->columnOf(u"ODG"_s));
        const QModelIndex exitHour = model->index(0, w->DS->columnOf(u"DOG"_s));
        QCOMPARE(model->typedText(0, entryHour.column()), u"07:00:00"_s);
        // Writing back exactly the text offered for editing must succeed and leave 07:00 as it
        // was, so opening and confirming a cell changes nothing.
        QVERIFY(model->setData(entryHour, model->typedText(0, entryHour.column())));
        QCOMPARE(stored(id, u"ZCZ_CZASOD"_s), at(10, 7));
        QVERIFY(model->setData(entryHour, u"07:30:15"_s));
        QCOMPARE(stored(id, u"ZCZ_CZASOD"_s), QDateTime(QDate(2025, 6, 10), QTime(7, 30, 15)));
        QCOMPARE(model->data(entryHour).toString(), u"07:30:15"_s);
        QCOMPARE(model->typedText(0, entryDay.column()), u"2025-06-10"_s);
        // Only the day moves: 2025-06-10 07:30:15 becomes 2025-06-09 07:30:15, seconds included.
        QVERIFY(model->setData(entryDay, u"2025-06-09"_s));
        QCOMPARE(stored(id, u"ZCZ_CZASOD"_s), QDateTime(QDate(2025, 6, 9), QTime(7, 30, 15)));
        QCOMPARE(model->data(entryHour).toString(), u"07:30:15"_s);
        {
            test::ScriptedMessages messages;
            // Each column takes only its own part. A full date with an hour is refused in the hour
            // column, and an hour is refused in the day column; each refusal brings a warning and
            // returns false.
            messages.expectWarning(u"Niepoprawna godzina w polu „godzina”: 2025-06-10 08:00"_s);
            QVERIFY(!model->setData(entryHour, u"2025-06-10 08:00"_s));
            messages.expectWarning(u"Niepoprawna data w polu „data”: 7:30"_s);
            QVERIFY(!model->setData(entryDay, u"7:30"_s));
            // An open event's exit has no day for an hour.
            messages.expectWarning(u"Pole „godzina” nie ma jeszcze dnia: najpierw wpisz datę."_s);
            QVERIFY(!model->setData(exitHour, u"15:00"_s));
        }
        // After the three refusals the entry still holds its last accepted value and the exit is
        // still empty.
        QCOMPARE(stored(id, u"ZCZ_CZASOD"_s), QDateTime(QDate(2025, 6, 9), QTime(7, 30, 15)));
        QVERIFY(!stored(id, u"ZCZ_CZASDO"_s).isValid());
    }

    void entryForEmployeesChosenInTheCatalogue()
    {
        auto w = showReport();
        // A value left over from earlier use. It must not reach the library, or the record text
        // compared below would differ.
        wPARAM.set(30, u"42"_s);
        w->UstawWejscie();
        // The library was given a cleared record with the mode only.
        QCOMPARE(wSYSTEM[44], u"0=0;1=2;"_s);
        // Ordered by key, the rows come in the order they were inserted, so the final comparison
        // checks the employees and their sequence, 15 before 7. Each new event must be of type 1,
        // start at the prompted 07:15, have no exit and carry no edit stamp.
        db::Query events(db(), u"SELECT ZCZ_KON_ID, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_NAZ10 FROM zczytnik ORDER BY ZCZ_ID"_s);
        events.exec();
        QList<int> employees;
        while (events.next()) {
            employees.append(events.value(0).toInt());
            QCOMPARE(events.value(1).toInt(), 1);
            QCOMPARE(events.dateTimeValue(u"ZCZ_CZASOD"_s), at(10, 7, 15));
            QVERIFY(events.value(3).isNull());
            QCOMPARE(events.value(4).toString(), QString());
        }
        QCOMPARE(employees, (QList<int>{15, 7}));
    }

    // A library that leaves the mode in slot 1 has not chosen employee 2.
    void aModeLeftInItsSlotIsNoEmployee()
    {
        auto w = showReport();
        wSYSTEM.set(47, u"1"_s);
        w->UstawWejscie();
        QCOMPARE(count(u"ZCZ_KON_ID = 2"_s), 0);
        QCOMPARE(count(u"ZCZ_KON_ID IN (15, 33)"_s), 2);
        QCOMPARE(count(u"1 = 1"_s), 2);
    }

    // An employee whose shift is still open gets no second one and is named.
    void entrySkipsEmployeesWithAnOpenShift()
    {
        wSYSTEM.set(48, u"-99"_s);
        const int nowak = employee(u"Nowak"_s, u"Anna"_s);
        const int kowal = employee(u"Kowal"_s);
        const int wrona = employee(u"Wrona"_s, u"Ewa"_s);
        // Kowal and Wrona came in the evening before and have no exit yet. An open shift therefore
        // blocks a new entry on the next day as well.
        const int open = m_fixture->readerEvent(kowal, at(9, 22));
        m_fixture->readerEvent(wrona, at(9, 21));
        auto w = showReport();
        ScopedOpener<QList<int>(QWidget *, bool)> picker(
            employees::EmployeePickerOpener, [&](QWidget *, bool) { return QList<int>{nowak, kowal, wrona}; });
        test::ScriptedMessages messages;
        // One warning covers all the skipped employees, surname first, one per line; Nowak, chosen
        // in the same go, still gets an entry.
        messages.expectWarning(
            u"Pominięto pracowników z otwartą zmianą (brak możliwości otwarcia powtórnie):\nKowal Jan\nWrona Ewa"_s);
        w->UstawWejscie();
        QCOMPARE(count(u"ZCZ_KON_ID = :K AND ZCZ_CZASDO IS NULL"_s, {{u":K"_s, nowak}}), 1);
        QCOMPARE(count(u"ZCZ_KON_ID = :K"_s, {{u":K"_s, kowal}}), 1);
        QCOMPARE(count(u"ZCZ_KON_ID = :K"_s, {{u":K"_s, wrona}}), 1);
        QCOMPARE(stored(open, u"ZCZ_CZASOD"_s), at(9, 22));
    }

    void unreadableHourWritesNothing()
    {
        auto w = showReport();
        m_hour = u"25:00"_s;
        test::ScriptedMessages messages;
        messages.expectWarning(u"Bład konwersji daty"_s);
        w->UstawWejscie();
        QCOMPARE(count(u"1 = 1"_s), 0);
        QCOMPARE(wSYSTEM[44], QString());
    }

    // Marked rows take precedence over the current one. The first three events are marked and the
    // second is current, so the fourth must stay open, and the reload after the command must
    // return to the second.
    void exitOfMarkedRowsOrTheCurrentOne()
    {
        QList<int> ids;
        for (const QString &surname : {u"Adamski"_s, u"Bielski"_s, u"Cichy"_s, u"Dudek"_s})
            ids.append(m_fixture->readerEvent(employee(surname), at(10, 6)));
        auto w = showReport(true);
        QCOMPARE(w->DS->model()->totalRowCount(), 4);
        for (int i = 0; i < 3; ++i)
            w->DS->model()->setMarked(rowOf(*w, ids.at(i)), true);
        w->DS->setCurrentRow(rowOf(*w, ids.at(1)));
        m_hour = u"15:30"_s;
        w->UstawWyjscie();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(stored(ids.at(i), u"ZCZ_CZASDO"_s), at(10, 15, 30));
        QVERIFY(!stored(ids.at(3), u"ZCZ_CZASDO"_s).isValid());
        QCOMPARE(w->DS->currentKey().toInt(), ids.at(1));

        // No mark: the current row only.
        QCOMPARE(w->DS->model()->markedCount(), 0);
        // The marks are gone after the first command, so this one touches the fourth event alone:
        // it gets 16:00 while the first keeps its 15:30.
        w->DS->setCurrentRow(rowOf(*w, ids.at(3)));
        m_hour = u"16:00"_s;
        w->UstawWyjscie();
        QCOMPARE(stored(ids.at(3), u"ZCZ_CZASDO"_s), at(10, 16));
        QCOMPARE(stored(ids.at(0), u"ZCZ_CZASDO"_s), at(10, 15, 30));
        QCOMPARE(w->DS->currentKey().toInt(), ids.at(3));
    }

    void calendarPickReloadsTheDayView()
    {
        // Begun and ended on the 9th, so the day view for the 10th starts empty and a row can
        // appear only if the picked date is used.
        m_fixture->readerEvent(employee(u"Nowak"_s), at(9, 7), at(9, 15));
        auto w = showReport(true);
        QVERIFY(w->EOD->isReadOnly());
        QCOMPARE(w->EOD->text(), u"2025-06-10"_s);
        QCOMPARE(w->DS->model()->totalRowCount(), 0);
        // Replaces the runner from init() for the rest of this test, since here the dialog to
        // answer is the calendar. done() also sets the dialog's own result, for a caller that
        // reads it there.
        setModalRunner([](QDialog &dialog) {
            auto *picker = qobject_cast<TDATAF *>(&dialog);
            if (!picker)
                return 0;
            picker->EDATA->setText(u"2025-06-09"_s);
            picker->done(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        w->SEOD->click();
        QCOMPARE(w->EOD->text(), u"2025-06-09"_s);
        QCOMPARE(w->DS->model()->totalRowCount(), 1);
        // Shown again: today in every box.
        w->hide();
        w->show();
        QCoreApplication::processEvents();
        QCOMPARE(w->EOD->text(), u"2025-06-10"_s);
        QCOMPARE(w->DS->model()->totalRowCount(), 0);
    }

    // The old entry goes to the exit and the prompted hour becomes the new entry: 06:00 to 09:00
    // turns into an exit at 06:00 and an entry at 10:00, the former exit being overwritten. Only
    // the current row changes.
    void entryMovedToTheExit()
    {
        const int id = m_fixture->readerEvent(employee(u"Nowak"_s), at(10, 6), at(10, 9));
        const int other = m_fixture->readerEvent(employee(u"Kowal"_s), at(10, 7));
        auto w = showReport(true);
        w->DS->setCurrentRow(rowOf(*w, id));
        m_hour = u"10:00"_s;
        w->PrzepiszWejscie();
        QCOMPARE(stored(id, u"ZCZ_CZASDO"_s), at(10, 6));
        QCOMPARE(stored(id, u"ZCZ_CZASOD"_s), at(10, 10));
        QCOMPARE(stored(other, u"ZCZ_CZASOD"_s), at(10, 7));
        QVERIFY(!stored(other, u"ZCZ_CZASDO"_s).isValid());
    }

    void withoutTheLibraryTheProgramsPickerChooses()
    {
        wSYSTEM.set(48, u"-99"_s);
        auto w = showReport();
        // Records the flag passed to the picker on each call; a single true shows that it was
        // asked once, and for several employees.
        QList<bool> asked;
        {
            // The picker is registered only within this block, so the second call below finds
            // neither library nor picker. That call still shows the prompt, which makes two in
            // all, because the hour is asked before the employees.
            ScopedOpener<QList<int>(QWidget *, bool)> picker(
                employees::EmployeePickerOpener, [&](QWidget *, bool several) {
                    asked.append(several);
                    return QList<int>{21, 22};
                });
            w->UstawWejscie();
        }
        QCOMPARE(asked, (QList<bool>{true}));
        QCOMPARE(count(u"ZCZ_KON_ID IN (21, 22) AND ZCZ_TYP = 1"_s), 2);

        // Neither answers: nothing written.
        w->UstawWejscie();
        QCOMPARE(m_prompts, 2);
        QCOMPARE(count(u"1 = 1"_s), 2);
    }

    void printedRowsTitlesAndColours()
    {
        QList<int> ids;
        for (const QString &surname : {u"Adamski"_s, u"Bielski"_s, u"Cichy"_s})
            ids.append(m_fixture->readerEvent(employee(surname), at(10, 6)));
        auto w = showReport(true);
        // Builds a new print on each call and returns the surnames found on its first page, in a
        // fixed order.
        const auto printed = [&] {
            const QString texts = w->buildPrint().pageTexts(0).join(u'|');
            QStringList names;
            for (const QString &surname : {u"Adamski"_s, u"Bielski"_s, u"Cichy"_s})
                if (texts.contains(surname))
                    names.append(surname);
            return names;
        };
        // One marked row does not limit the print: all three are printed. From two marks on, only
        // the marked rows are, here Adamski and Cichy. Building the print leaves the marks as they
        // were.
        w->DS->model()->setMarked(rowOf(*w, ids.at(0)), true);
        QCOMPARE(printed(), (QStringList{u"Adamski"_s, u"Bielski"_s, u"Cichy"_s}));
        QCOMPARE(w->DS->model()->markedCount(), 1);
        w->DS->model()->setMarked(rowOf(*w, ids.at(2)), true);
        QCOMPARE(printed(), (QStringList{u"Adamski"_s, u"Cichy"_s}));

        const ReportDocument document = w->buildPrint();
        QCOMPARE(document.title, u"ORB - Pracownicy obecni w dniu : 2025-06-10"_s);
        const QString texts = document.pageTexts(0).join(u'\n');
        // The print date follows the workstation clock, 14:00:00, unlike the edit stamp, which
        // uses the server's.
        for (const QString &expected : {u"Operator : Anna Nowak"_s, u"Data wydruku : 2025-06-10 14:00:00"_s,
                                        u" Program : ORB TMR"_s, u"Wydrukowano w systemie ORB"_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected + u" in "_s + texts));

        qint64 during = 0;
        QString previewed;
        // The grid's colour is read while the preview is open: white at that moment and 0xC0DCC0
        // again once Drukuj() returns. Since during starts at 0, a preview that never opened would
        // fail the comparison.
        test::answerModal<ReportPreview>([&](ReportPreview &preview) {
            during = w->DS->appearance().color;
            previewed = preview.document().title;
            return 0;
        });
        w->Drukuj();
        QCOMPARE(previewed, document.title);
        QCOMPARE(during, qint64(0xFFFFFF));
        QCOMPARE(w->DS->appearance().color, qint64(0xC0DCC0));
    }

    void narrowingIsEachWindowsOwn()
    {
        // Each employee gets two events; the one made with the final argument 2 belongs to the
        // breaks list. Of the six rows, each window shows three.
        for (const QString &surname : {u"NOWAK"_s, u"Nowicka"_s, u"Kowalski"_s}) {
            const int id = employee(surname);
            m_fixture->readerEvent(id, at(10, 7));
            m_fixture->readerEvent(id, at(10, 10), {}, 0, 2);
        }
        auto report = showReport();
        TTMRF6 breaks;
        breaks.show();
        QCoreApplication::processEvents();
        QCOMPARE(breaks.DS->model()->totalRowCount(), 3);

        // The search ignores case and matches the start of the surname: "now" finds NOWAK and
        // Nowicka but not Kowalski.
        report->Edit1->setText(u"now"_s);
        report->Zawezenie();
        QCOMPARE(report->narrowing().column, u"KON_NAZWA1"_s);
        QCOMPARE(report->DS->model()->totalRowCount(), 2);
        QCOMPARE(report->LIlosc->text(), u"Ilość : 2"_s);
        // Showing the window again resets its date boxes to today, but the narrowing has to
        // survive.
        report->hide();
        report->show();
        QCoreApplication::processEvents();
        QCOMPARE(report->DS->model()->totalRowCount(), 2);
        QVERIFY(!breaks.narrowing().isActive());
        QCOMPARE(breaks.DS->model()->totalRowCount(), 3);

        // Sorted by the entry's hour: the narrowing is dropped.
        report->DS->titleClicked(report->DS->columnOf(u"ODG"_s));
        QCOMPARE(report->LKolumna->text(), u"kolumna : godzina"_s);
        report->Zawezenie();
        QVERIFY(!report->narrowing().isActive());
        QCOMPARE(report->DS->model()->totalRowCount(), 3);

        // The reset clears the narrowing and searches again.
        report->DS->titleClicked(report->DS->columnOf(u"KON_NAZWA1"_s));
        // Edit1 still holds "now", so once the list is sorted by surname again the same two rows
        // come back.
        report->Zawezenie();
        QCOMPARE(report->DS->model()->totalRowCount(), 2);
        // The reset brings back all three rows and then uses the text as a search, which makes
        // Kowalski the current row.
        report->Edit1->setText(u"Kow"_s);
        report->Zerowanie();
        QVERIFY(!report->narrowing().isActive());
        QCOMPARE(report->DS->model()->totalRowCount(), 3);
        QCOMPARE(report->DS->model()->value(report->DS->currentRow(), u"KON_NAZWA1"_s).toString(), u"Kowalski"_s);
    }

    void breaksListFiltersAndEdits()
    {
        const int id = employee(u"Nowak"_s);
        const int june = m_fixture->readerEvent(id, at(10, 10), at(10, 10, 20), 0, 2);
        // A break from May of the same year: hidden while the month box is checked, and listed
        // once only the year filter is left.
        m_fixture->readerEvent(id, QDateTime(QDate(2025, 5, 10), QTime(10, 0)), {}, 0, 2);
        // The kind of break is set by SQL. The grid shows the number 3 as its name, while the edit
        // below takes a number and stores it.
        db::execute(db(), u"UPDATE zczytnik SET ZCZ_ZMIANA = 3 WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, june}});
        TTMRF6 w;
        w.show();
        QCoreApplication::processEvents();
        QVERIFY(w.CBRok->isChecked() && w.CBMc->isChecked());
        QCOMPARE(w.EROK->value(), 2025);
        QCOMPARE(w.EMC->value(), 6);
        QCOMPARE(w.DS->model()->totalRowCount(), 1);
        GridQueryModel *model = w.DS->model();
        QCOMPARE(model->data(model->index(0, w.DS->columnOf(u"ZCZ_ZMIANA"_s))).toString(), u"Przerwa śniadaniowa"_s);
        QCOMPARE(model->data(model->index(0, w.DS->columnOf(u"ZCZ_CZASDO"_s))).toString(), u"10:20:00"_s);
        w.CBMc->click();
        QCOMPARE(model->totalRowCount(), 2);

        // Edited in place, without a stamp.
        w.CBMc->click();
        // The month filter is on again, so row 0 is certain to be the June break.
        QVERIFY(model->setData(model->index(0, w.DS->columnOf(u"ZCZ_ZMIANA"_s)), 1));
        QCOMPARE(db::selectValue(db(), u"SELECT ZCZ_ZMIANA FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, june}}).toInt(), 1);
        QCOMPARE(db::selectValue(db(), u"SELECT ZCZ_NAZ10 FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, june}}).toString(),
                 QString());
        // The exit shows its hour and takes one, keeping its day.
        const int exit = w.DS->columnOf(u"ZCZ_CZASDO"_s);
        QCOMPARE(model->typedText(0, exit), u"10:20:00"_s);
        // Only the hour changes: 10:20 becomes 10:25 on the same 10 June.
        QVERIFY(model->setData(model->index(0, exit), u"10:25"_s));
        QCOMPARE(stored(june, u"ZCZ_CZASDO"_s), at(10, 10, 25));
    }

    void oneEmployeesEventsThroughItsOpener()
    {
        const int id = employee(u"Nowak"_s, u"Anna"_s);
        m_fixture->readerEvent(id, at(2, 7), at(2, 15));
        m_fixture->readerEvent(id, at(2, 10), at(2, 10, 15), 0, 2);
        m_fixture->readerEvent(id, QDateTime(QDate(2025, 5, 31), QTime(22, 0)), at(1, 6));
        // Registers the windows' openers; runOpener() below depends on it.
        installWindows();
        QString caption;
        int rows = -1;
        QStringList printed;
        // Stands in for the dialog's event loop: it shows the window, collects its caption, row
        // count and print while it is up, then hides it. The results go to outer variables because
        // the window belongs to the opener.
        setModalRunner([&](QDialog &dialog) {
            auto *window = qobject_cast<TTMRF10 *>(&dialog);
            if (!window)
                return 0;
            window->show();
            caption = window->windowTitle();
            rows = window->DS->model()->totalRowCount();
            printed = window->buildPrint().pageTexts(0);
            window->hide();
            return 0;
        });
        // Shown over the window that asked for it (the time card).
        QWidget owner;
        QWidget *parent = nullptr;
        // Passing an empty runner to setModalRunner() hands back the one installed above. It is
        // captured before the new runner takes its place, so this one notes the dialog's parent
        // and then lets the first do its work.
        setModalRunner([&, run = setModalRunner({})](QDialog &dialog) {
            parent = dialog.parentWidget();
            return run(dialog);
        });
        QVERIFY(runOpener(OpenEmployeeEvents, &owner, id, 2025, 6));
        QCOMPARE(parent, &owner);
        QCOMPARE(caption, u"RCP - Nowak Anna okres : 2025 06"_s);
        QCOMPARE(rows, 2);
        const QString texts = printed.join(u'\n');
        QVERIFY(texts.contains(u"Obecność"_s));
        QVERIFY(texts.contains(u"Operator : Anna Nowak"_s));
        QVERIFY(texts.contains(u"RCP - Nowak Anna okres : 2025 06"_s));
    }
};

// The moc file included below is needed because a class with Q_OBJECT is defined in this source
// file, and it has to follow the class definition.
TMR_TEST_MAIN(ReaderEventWindowsTest)
#include "test_reader_event_windows.moc"
