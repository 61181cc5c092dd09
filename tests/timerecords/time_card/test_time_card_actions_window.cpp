/*
 * Drives the time card window through its buttons, edits and signals, and checks what it shows
 * against what it stores. Each test sets up June 2025 in the database, opens the window and
 * triggers an action. Windows that the card would open are replaced by ScopedOpener callbacks, and
 * its pop-up menu is answered by a callback too. These have to be in place before the click or
 * signal that needs them, and the absence opener before the window itself. The days array counts
 * from 0, so days[3] is the 4th.
 */
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/ui/window_openers.h"
#include "foundation/records/records.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/ui/time_card/time_card_window.h"
#include "timerecords/ui/window_openers.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The time card's action buttons offscreen: what they book is shown and
// saved, when they are offered, and the windows they open.
class TimeCardActionsWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Uses m_database's connection, so it is declared after it and released before it.
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // Mode 2 edits and mode 1 only views. The fields have to be filled before show(), as no later
    // call hands the window its employee or period.
    std::unique_ptr<TTMRF3> openCard(int employee, int mode)
    {
        auto window = std::make_unique<TTMRF3>();
        window->KON_ID = employee;
        window->TRYB = mode;
        window->ROK = 2025;
        window->MC = 6;
        window->show();
        return window;
    }

private slots:
    void init()
    {
        // Before the fixture writes: a row of a view-only level may have set "1".
        wSYSTEM.set(0, u"2"_s);
        // The database has to exist before db() can hand its connection to the fixture.
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2025);
        m_fixture->standardAbsenceKinds();
        m_fixture->parameter(51, u"0"_s);
        m_fixture->parameter(66, u"0"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(8, u"TMR"_s);
        // Empty selects work cards; readerEventsAndWorkCardsOpened also runs with the task hours
        // variant.
        wSYSTEM.set(17, QString());
        wPARAM.set(9, QString());
    }

    void cleanup()
    {
        // The menu answer refers to local variables of the test that set it, so it must not
        // outlive that test.
        setMenuRunner({});
        wSYSTEM.set(17, QString());
        m_fixture.reset();
        m_database.reset();
    }

    void bookedWorkCardsSavedAndShown()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->workCard(employee, QDate(2025, 6, 4), u"A"_s, 3, Money::fromDouble(30));
        m_fixture->workCard(employee, QDate(2025, 6, 4), u"D"_s, 5, Money::fromDouble(50));
        auto window = openCard(employee, 2);
        window->BKsiegujKartyPracy->click();
        QCOMPARE(window->days[3].CG->text(), u"KP"_s);
        QCOMPARE(window->totals.value(u"TMR_AG"_s)->text(), u"3"_s);
        // Booking only fills the card; this save is what lets the second window below find the
        // hours.
        QVERIFY(window->Zapisz());
        window->done(QDialog::Accepted);

        // A new window in view mode reads the stored month, so these values cannot come from the
        // first one. The two cards add up to 3 + 5 = 8 hours on the day.
        auto again = openCard(employee, 1);
        QCOMPARE(again->days[3].CG->text(), u"KP"_s);
        QCOMPARE(again->days[3].C1->text(), u"8"_s);
        QCOMPARE(again->totals.value(u"TMR_DG"_s)->text(), u"5"_s);
    }

    void groupButtonsByModeAndLevel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("enabled");
        // Booking needs both edit mode and level 2; each of the other rows takes away just one of
        // them.
        QTest::newRow("edit mode") << 2 << u"2"_s << true;
        QTest::newRow("view mode") << 1 << u"2"_s << false;
        QTest::newRow("level 1") << 2 << u"1"_s << false;
    }

    void groupButtonsByModeAndLevel()
    {
        QFETCH(int, mode);
        QFETCH(QString, level);
        QFETCH(bool, enabled);
        // Stays set in the global wSYSTEM after the test, which is why init puts level 2 back
        // first.
        wSYSTEM.set(0, level);
        auto window = openCard(m_fixture->employee(u"Kowal"_s), mode);
        for (QPushButton *button : {window->BPrzeniesHarmonogram, window->BKsiegujKartyPracy,
                                    window->BKsiegujPrzerwy, window->BKsiegujRCP, window->BGenerujHarmonogram})
            QVERIFY2(button->isEnabled() == enabled, qPrintable(button->objectName()));
    }

    void absencesOpenedAndShown()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->scheduledMonth(employee, 2025, 6);
        QList<int> opened;
        // Stands in for the absence window: it registers a vacation for the 3rd and posts it to
        // the database while the card is open. It is installed before the card opens, because
        // without an opener the button is hidden.
        ScopedOpener<void(QWidget *, int)> absences(
            employees::EmployeeAbsencesOpener, [&](QWidget *, int id) {
                opened.append(id);
                m_fixture->absence(id, test::TimeFixture::Vacation, QDate(2025, 6, 3), QDate(2025, 6, 3), 1, 8);
                PostAbsencesAndSave(db(), id, 2025, 6);
            });
        auto window = openCard(employee, 2);
        QVERIFY(window->BPrzerwy->isVisibleTo(window.get()));
        window->days[1].CG->setText(u"7-16"_s);
        // setText() does not emit editingFinished, the signal of a user leaving the edit, so it is
        // emitted by hand.
        emit window->days[1].CG->editingFinished();
        // The card saves the typed 7-16, calls the opener and then shows the month again from the
        // database. Both changes survive only in this order.
        window->BPrzerwy->click();
        QCOMPARE(opened, QList<int>{employee});
        QCOMPARE(window->days[2].CG->text(), u"UW"_s);
        QCOMPARE(window->days[2].U->text(), u"8"_s);
        // What was typed was posted before the list opened.
        QCOMPARE(window->days[1].CG->text(), u"7-16"_s);
        QCOMPARE(TimeRowRepository(db()).find(employee, 2025, 6)->day(2).CG, u"7-16"_s);
    }

    void absencesHiddenWithoutOpener()
    {
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 2);
        // No opener is installed in this test, so the button would lead nowhere and is not
        // offered.
        QVERIFY(!window->BPrzerwy->isVisibleTo(window.get()));
    }

    void readerEventsAndWorkCardsOpened_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("work cards") << QString();
        QTest::newRow("task hours") << QString::fromUtf16(TaskHoursVariant);
    }

    void readerEventsAndWorkCardsOpened()
    {
        QFETCH(QString, variant);
        wSYSTEM.set(17, variant);
        // The button for reader events is shown only with the reader module on.
        m_fixture->parameter(66, u"1"_s);
        const int employee = m_fixture->employee(u"Kowal"_s);
        QStringList calls;
        auto record = [&calls](const QString &what, int id, int year, int month) {
            calls.append(u"%1 %2 %3 %4"_s.arg(what).arg(id).arg(year).arg(month));
        };
        // All three openers write into one list, so the comparison at the end also catches a wrong
        // order, a second call or the wrong window.
        ScopedOpener<void(QWidget *, int, int, int)> events(
            OpenEmployeeEvents, [&](QWidget *, int id, int y, int m) { record(u"TTMRF10"_s, id, y, m); });
        ScopedOpener<void(QWidget *, int, int, int)> cards(
            OpenWorkCards, [&](QWidget *, int id, int y, int m) { record(u"TTMRF11"_s, id, y, m); });
        ScopedOpener<void(int, int, int)> report(
            OpenTaskHoursReportFor, [&](int id, int y, int m) { record(u"report"_s, id, y, m); });
        // View mode is enough here: opening these lists changes nothing on the card, unlike the
        // booking buttons.
        auto window = openCard(employee, 1);
        QVERIFY(window->BKartyRCP->isVisibleTo(window.get()));
        window->BKartyRCP->click();
        window->BKartyPracy->click();
        const QString id = QString::number(employee);
        // The second button opens either the work cards or the task hours report, depending on the
        // variant, for the card's employee and month.
        QCOMPARE(calls, (QStringList{u"TTMRF10 "_s + id + u" 2025 6"_s,
                                     (variant.isEmpty() ? u"TTMRF11 "_s : u"report "_s) + id + u" 2025 6"_s}));
    }

    void columnPopupInEditModeOnly()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->scheduledMonth(employee, 2025, 6);
        auto window = openCard(employee, 1);
        QStringList offered;
        // Runs in place of the user's choice: it notes the offered texts, cleared on each call so
        // that only the latest menu counts, and picks the schedule item if it is there.
        test::answerMenu([&](QMenu &menu) -> QAction * {
            offered.clear();
            for (const QAction *action : menu.actions())
                offered.append(action->text());
            return test::actionByText(menu, u"Przenieś harmonogram"_s);
        });
        emit window->days[1].C5->customContextMenuRequested(QPoint(2, 2));
        QVERIFY(!offered.isEmpty()); // the edit's own items
        QVERIFY(!offered.contains(u"Przenieś harmonogram"_s));

        // Switches the open window from viewing to editing; the same signal now has to bring the
        // card's two items, placed after the edit's own.
        window->Edytuj();
        emit window->days[1].C5->customContextMenuRequested(QPoint(2, 2));
        QCOMPARE(offered.mid(offered.size() - 2), (QStringList{u"Przenieś harmonogram"_s, u"Przenieś czas pracy"_s}));
        // Opened on a single day's edit, the item still fills the whole column: 8 for Monday the
        // 2nd, 0 for Sunday the 1st, and a total equal to the planned hours.
        QCOMPARE(window->days[1].C5->text(), u"8"_s);
        QCOMPARE(window->days[0].C5->text(), u"0"_s);
        QCOMPARE(window->totals.value(u"TMR_C5"_s)->text(), window->totals.value(u"TMR_HG"_s)->text());
    }
};

// As the class stands in this .cpp file, the .moc included below has to follow its definition.
TMR_TEST_MAIN(TimeCardActionsWindowTest)
#include "test_time_card_actions_window.moc"
