#include "other_session.h"
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/calendar/calendar_year.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/ui/time_card/time_card_window.h"

#include <QApplication>
#include <QScopeGuard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <future>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Types a text into an edit as a user does: the text, then leaving the edit.
void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Puts the focus into an edit of an active window, as a click into it does.
bool focusEdit(QWidget *window, QLineEdit *edit)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    edit->setFocus();
    edit->selectAll();
    return edit->hasFocus();
}

// The opener's list of employees.
class IdList : public ListNavigator
{
public:
    explicit IdList(QList<int> ids) : m_ids(std::move(ids)) {}
    bool previous() override { return m_at > 0 ? (--m_at, true) : false; }
    bool next() override { return m_at + 1 < m_ids.size() ? (++m_at, true) : false; }
    QVariant currentId() const override { return m_ids.value(m_at); }

private:
    QList<int> m_ids;
    qsizetype m_at = 0;
};

} // namespace

// The time card window offscreen: typing into days, the month arrows
// posting the row, calendar colours, the edit rules on the controls.
class TimeCardWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    std::unique_ptr<TTMRF3> openCard(int employee, int mode)
    {
        auto window = std::make_unique<TTMRF3>();
        window->KON_ID = employee;
        window->TRYB = mode;
        window->ROK = 2024;
        window->MC = 4;
        window->show();
        return window;
    }

private slots:
    void init()
    {
        // Before the fixture writes: a row of a view-only level may have set "1".
        wSYSTEM.set(0, u"2"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_fixture->markCalendarDay(QDate(2024, 4, 1), QString::fromUtf16(day_type::Holiday));
        m_fixture->parameter(51, u"0"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(8, u"TMR"_s);
        wPARAM.set(9, QString());
    }

    void cleanup()
    {
        db::closeConnection(u"other"_s);
        m_fixture.reset();
        m_database.reset();
    }

    void typeChangeMonthAndReopen()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto window = openCard(employee, 2);
        QCOMPARE(window->windowTitle(), u"TMR - Kowal Jan"_s);
        QCOMPARE(window->EMC->currentText(), u"Kwiecień"_s);
        TTMRF3::DayControls &day = window->days[1];
        type(day.A, u"6-14"_s);
        QCOMPARE(day.B->text(), u"8"_s);
        type(day.CG, u"6-16"_s);
        QCOMPARE(day.C1->text(), u"10"_s);
        QCOMPARE(day.C2->text(), u"2"_s);
        QCOMPARE(day.C4->text(), u"1"_s);
        QCOMPARE(window->totals.value(u"TMR_C1"_s)->text(), u"10"_s);
        QCOMPARE(window->totals.value(u"TMR_C2"_s)->text(), u"2"_s);
        QVERIFY(day.C1->font().bold());

        window->S2Click();
        QCOMPARE(window->EMC->currentText(), u"Maj"_s);
        QCOMPARE(window->days[1].CG->text(), QString());
        std::optional<TimeRow> stored = TimeRowRepository(db()).find(employee, 2024, 4);
        QVERIFY(stored);
        QCOMPARE(stored->day(2).CG, u"6-16"_s);
        QCOMPARE(stored->TMR_NICK_ZMI, u"ANNA"_s);

        // Choosing the month in the combo shows it again.
        window->EMC->setCurrentIndex(3);
        QCOMPARE(window->days[1].CG->text(), u"6-16"_s);
        QCOMPARE(window->days[1].C2->text(), u"2"_s);

        // Closing posts too; a new card shows what was typed.
        type(window->days[2].U, u"8"_s);
        QCOMPARE(window->totals.value(u"TMR_WG"_s)->text(), u"18"_s);
        window->done(QDialog::Accepted);
        QVERIFY(!window->isVisible());
        auto again = openCard(employee, 1);
        QCOMPARE(again->days[2].U->text(), u"8"_s);
        QCOMPARE(again->totals.value(u"TMR_WG"_s)->text(), u"18"_s);
    }

    // A text typed into an edit that still has the focus is posted by the
    // month arrow (which takes no focus), by Esc and by the close button.
    void typedTextPostedWithFocusStillInEdit_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("editName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("S2, actual time") << u"S2"_s << u"CG2"_s << u"6-16"_s << 4 << u"TMR_2C1"_s << QVariant(10.0);
        QTest::newRow("S1, hours") << u"S1"_s << u"U3"_s << u"8"_s << 4 << u"TMR_WG"_s << QVariant(8.0);
        QTest::newRow("Enter and Esc, planned time") << u"Enter Esc"_s << u"A5"_s << u"7-15"_s << 4 << u"TMR_5H"_s
                                                     << QVariant(8.0);
        QTest::newRow("Enter and Esc, month overtime") << u"Enter Esc"_s << u"TMR_C2"_s << u"3,5"_s << 4
                                                       << u"TMR_C2"_s << QVariant(3.5);
        QTest::newRow("close button, actual time")
            << u"close"_s << u"CG2"_s << u"6-16"_s << 4 << u"TMR_2CG"_s << QVariant(u"6-16"_s);
        QTest::newRow("close button, yearly limit")
            << u"close"_s << u"TMR_1C1"_s << u"26"_s << 0 << u"TMR_1C1"_s << QVariant(26.0);
    }

    void typedTextPostedWithFocusStillInEdit()
    {
        QFETCH(QString, action);
        QFETCH(QString, editName);
        QFETCH(QString, text);
        QFETCH(int, month);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        m_fixture->parameter(51, u"2"_s); // the month overtime is typed by hand
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto window = openCard(employee, 2);
        auto *edit = window->findChild<QLineEdit *>(editName);
        QVERIFY(edit);
        QVERIFY(!edit->isReadOnly());
        QVERIFY(focusEdit(window.get(), edit));
        QTest::keyClicks(edit, text);

        if (action == u"S1"_s || action == u"S2"_s) {
            QToolButton *arrow = action == u"S1"_s ? window->S1 : window->S2;
            QTest::mouseClick(arrow, Qt::LeftButton);
            QCOMPARE(window->EMC->currentText(), action == u"S1"_s ? u"Marzec"_s : u"Maj"_s);
            QVERIFY(edit->hasFocus()); // the arrow left the focus where it was
        } else if (action == u"Esc"_s || action == u"Enter Esc"_s) {
            // In a day edit or a box Escape first drops the typing: the text
            // is taken with Enter before Escape.
            if (action == u"Enter Esc"_s)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!window->isVisible());
        } else {
            QVERIFY(window->close());
        }
        const std::optional<TimeRow> stored = TimeRowRepository(db()).find(employee, 2024, month);
        QVERIFY(stored);
        QCOMPARE(stored->value(column), expected);

        // The edit leaving the focus afterwards adds nothing to post.
        window->BZapisz->setFocus();
        QVERIFY(!window->card().hasPendingChanges());
    }

    // A vacation saved in the absence register (its posting) while the card
    // is open with "7-17" typed on the day: "Zapisz" keeps the vacation and
    // tells the day, and the month stores what saving the card first and
    // the vacation after stores. April 2024 planned 7-15, the vacation on
    // Wednesday 10th and Thursday 11th.
    void vacationPostedWhileTheCardIsOpen()
    {
        m_fixture->standardAbsenceKinds();
        QList<TimeRow> rows;
        for (const bool cardFirst : {true, false}) {
            const int employee = m_fixture->employee(cardFirst ? u"Nowak"_s : u"Kowalska"_s);
            m_fixture->scheduledMonth(employee, 2024, 4);
            auto window = openCard(employee, 2);
            auto *day10 = window->findChild<QLineEdit *>(u"CG10"_s);
            QVERIFY(day10);
            type(day10, u"7-17"_s);
            if (cardFirst)
                QTest::mouseClick(window->BZapisz, Qt::LeftButton);
            m_fixture->absence(employee, test::TimeFixture::Vacation, QDate(2024, 4, 10), QDate(2024, 4, 11), 2, 16);
            QVERIFY(PostAbsencesAndSave(db(), employee, 2024, 4));
            if (!cardFirst) {
                test::ScriptedMessages messages;
                messages.expectInfo(AbsencePostedMeanwhileText({10}));
                QTest::mouseClick(window->BZapisz, Qt::LeftButton);
                QCOMPARE(messages.pending(), 0);
                QCOMPARE(day10->text(), u"UW"_s);
            }
            QVERIFY(!window->card().hasPendingChanges());
            rows.append(*TimeRowRepository(db()).find(employee, 2024, 4));
        }
        for (const TimeRow &row : rows) {
            QCOMPARE(row.day(10).CG, u"UW"_s);
            QCOMPARE(row.day(10).C1, 0.0);
            QCOMPARE(row.day(10).U, 8.0);
        }
        QCOMPARE(rows[1].days, rows[0].days);
        QCOMPARE(rows[1].TMR_WG, rows[0].TMR_WG);
        QCOMPARE(rows[1].TMR_UG, rows[0].TMR_UG);
    }

    // Enter in an edit nobody typed into keeps the stored value, also one
    // with more decimals than the edit shows; a read-only edit never
    // changes the month, and Enter clicks no button.
    void enterWithoutTypingKeepsStoredValues()
    {
        m_fixture->parameter(51, u"2"_s);
        const int employee = m_fixture->employee(u"Kowal"_s);
        TimeRow row = TimeRow::create(employee, 2024, 4);
        row.day(2).CG = u"7:20-15:00"_s;
        row.day(2).C1 = 7.667;
        row.TMR_C1 = 7.667;
        row.TMR_C2 = 1.8999999;
        TimeRowRepository(db()).save(row);

        auto window = openCard(employee, 1);
        QLineEdit *overtime = window->totals.value(u"TMR_C2"_s);
        QLineEdit *worked = window->days[1].C1;
        QCOMPARE(overtime->text(), u"1,9"_s);
        QCOMPARE(worked->text(), u"7,67"_s);
        QVERIFY(overtime->isReadOnly());
        QVERIFY(focusEdit(window.get(), overtime));
        QTest::keyClick(overtime, Qt::Key_Return);
        QVERIFY(!window->card().hasPendingChanges());

        window->Edytuj();
        QSignalSpy copied(window->BPrzeniesHarmonogram, &QPushButton::clicked);
        for (QLineEdit *edit : {overtime, worked}) {
            QVERIFY(focusEdit(window.get(), edit));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        QVERIFY(!window->card().hasPendingChanges());
        QCOMPARE(copied.count(), 0); // Enter clicks no button of the card
        window->done(QDialog::Accepted);
        const TimeRow stored = *TimeRowRepository(db()).find(employee, 2024, 4);
        QCOMPARE(stored.day(2).C1, 7.667);
        QCOMPARE(stored.TMR_C1, 7.667);
        QCOMPARE(stored.TMR_C2, 1.8999999);
        QCOMPARE(stored.TMR_NICK_ZMI, QString());
    }

    // A text the card does not take (a range that is no pair of times of
    // day, a number box holding no digit) is refused with its message when
    // the edit is left and stays in its edit unwritten; the card is neither
    // saved nor left while it is there, and takes the corrected text.
    void refusedTextStaysInItsEdit_data()
    {
        QTest::addColumn<QString>("editName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("column"); // of the month row; empty: the yearly row's TMR_1C1
        QTest::addColumn<QVariant>("expected");
        const QString range = u"” nie jest poprawnym czasem pracy. Zakres godzin wpisuje się jako 7-15 lub "
                              "7:30-15:30 (godziny od 0 do 24, minuty od 0 do 59)."_s;
        QTest::newRow("planned hours past 24") << u"A3"_s << u"30-2"_s << u"„30-2"_s + range << u"22-2"_s
                                               << u"TMR_3H"_s << QVariant(4.0);
        QTest::newRow("actual range without start") << u"CG3"_s << u"-5-3"_s << u"„-5-3"_s + range << u"5-13"_s
                                                    << u"TMR_3C1"_s << QVariant(8.0);
        QTest::newRow("day hours comma") << u"U3"_s << u","_s << u"„,” nie jest poprawną liczbą."_s << u"8"_s
                                         << u"TMR_3U"_s << QVariant(8.0);
        QTest::newRow("month overtime point") << u"TMR_C2"_s << u"."_s << u"„.” nie jest poprawną liczbą."_s
                                              << u"3,5"_s << u"TMR_C2"_s << QVariant(3.5);
        QTest::newRow("yearly limit comma") << u"TMR_1C1"_s << u","_s << u"„,” nie jest poprawną liczbą."_s
                                            << u"26"_s << QString() << QVariant(26.0);
    }

    void refusedTextStaysInItsEdit()
    {
        QFETCH(QString, editName);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, corrected);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        m_fixture->parameter(51, u"2"_s); // the month overtime is typed by hand
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto window = openCard(employee, 2);
        auto *edit = window->findChild<QLineEdit *>(editName);
        QVERIFY(edit);
        test::ScriptedMessages messages;

        // Typed and left with Enter, as a user does (through the edit's validator).
        messages.expectError(message);
        QVERIFY(focusEdit(window.get(), edit));
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(edit->text(), text);
        QVERIFY(!window->card().hasPendingChanges());
        QVERIFY(!TimeRowRepository(db()).find(employee, 2024, 0)); // the yearly box wrote nothing

        // Another day typed meanwhile is taken; the refused text stays.
        type(window->days[9].A, u"7-15"_s);
        QCOMPARE(edit->text(), text);
        // Neither the next month nor closing leaves it behind.
        messages.expectError(message);
        window->S2Click();
        QCOMPARE(window->EMC->currentText(), u"Kwiecień"_s);
        messages.expectError(message);
        window->BZapisz->setFocus(); // the message comes back with the focus in the edit
        window->done(QDialog::Accepted);
        QVERIFY(window->isVisible());
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), text);
        QVERIFY(!TimeRowRepository(db()).find(employee, 2024, 4));
        QCOMPARE(messages.pending(), 0);

        edit->selectAll();
        QTest::keyClicks(edit, corrected);
        QTest::keyClick(edit, Qt::Key_Return);
        window->done(QDialog::Accepted);
        QVERIFY(!window->isVisible());
        const std::optional<TimeRow> stored = TimeRowRepository(db()).find(employee, 2024, column.isEmpty() ? 0 : 4);
        QVERIFY(stored);
        QCOMPARE(stored->value(column.isEmpty() ? u"TMR_1C1"_s : column), expected);
        QCOMPARE(TimeRowRepository(db()).find(employee, 2024, 4)->day(10).H, 8.0);
    }

    // A month or an employee that cannot be read leaves the window on the
    // period and employee it showed, and the opener's list on that employee;
    // what is typed next is saved into that employee's month.
    void failedLoadKeepsPeriodAndEmployee_data()
    {
        QTest::addColumn<QString>("move");
        QTest::newRow("month arrow") << u"S2"_s;
        QTest::newRow("month combo") << u"EMC"_s;
        QTest::newRow("year spin") << u"EROK"_s;
        QTest::newRow("next employee") << u"Nastepny"_s;
    }

    void failedLoadKeepsPeriodAndEmployee()
    {
        QFETCH(QString, move);
        const int a = m_fixture->employee(u"Adamski"_s);
        const int b = m_fixture->employee(u"Bednarz"_s);
        m_fixture->calendarYear(2025);
        IdList list({a, b});
        auto window = std::make_unique<TTMRF3>();
        window->KON_ID = a;
        window->TRYB = 2;
        window->ROK = 2024;
        window->MC = 4;
        window->ZS_Przewin = &list;
        window->show();
        type(window->days[1].CG, u"6-16"_s);
        // The calendar row the move reads holds a value that is no number.
        const int year = move == u"EROK"_s ? 2025 : 2024;
        const int month = move == u"Nastepny"_s ? 4 : move == u"EROK"_s ? 4 : 5;
        db::execute(db(), u"UPDATE ztmr SET TMR_1H = :V WHERE TMR_IDN = :F AND TMR_ROK = :ROK AND TMR_MC = :MC"_s,
                    {{u":V"_s, u"NaN"_s}, {u":F"_s, m_fixture->companyId()}, {u":ROK"_s, year}, {u":MC"_s, month}});

        test::ScriptedMessages messages;
        messages.expectError(
            UnreadableTimeRow(db(), m_fixture->companyId(), year, month, u"TMR_1H"_s,
                              db::engineOf(db()) == db::Engine::Postgres ? u"nan"_s : u"NaN"_s)
                .message());
        if (move == u"S2"_s)
            window->S2Click();
        else if (move == u"EMC"_s)
            window->EMC->setCurrentIndex(4);
        else if (move == u"EROK"_s)
            window->EROK->setValue(2025);
        else
            window->Nastepny();
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(window->windowTitle(), u"TMR - Adamski Jan"_s);
        QCOMPARE(window->EROK->value(), 2024);
        QCOMPARE(window->EMC->currentText(), u"Kwiecień"_s);
        QCOMPARE(list.currentId(), QVariant(a));
        QCOMPARE(window->days[1].CG->text(), u"6-16"_s);

        type(window->days[2].CG, u"7-16"_s);
        window->done(QDialog::Accepted);
        TimeRowRepository rows(db());
        const std::optional<TimeRow> april = rows.find(a, 2024, 4);
        QVERIFY(april);
        QCOMPARE(april->day(2).CG, u"6-16"_s);
        QCOMPARE(april->day(3).CG, u"7-16"_s);
        QVERIFY(!rows.find(a, 2024, 5));
        QVERIFY(!rows.find(a, 2025, 4));
        QVERIFY(!rows.find(b, 2024, 4));
    }

    void calendarColours()
    {
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 1);
        const QPalette palette = window->palette();
        // 1 April 2024 a holiday, 2 April a working day, 6 April a Saturday.
        QCOMPARE(window->days[0].A->palette().color(QPalette::Base), QColor(0, 128, 0));
        QCOMPARE(window->days[1].A->palette().color(QPalette::Base), palette.color(QPalette::Button));
        QCOMPARE(window->days[5].A->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(window->days[5].E->palette().color(QPalette::Window), QColor(255, 0, 0));
        // 31 April does not exist.
        QCOMPARE(window->days[30].A->palette().color(QPalette::Base), QColor(192, 192, 192));
    }

    void checksColourTheHours()
    {
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 2);
        type(window->days[8].A, u"14-22"_s);
        type(window->days[9].A, u"6-14"_s);
        QCOMPARE(window->days[9].B->palette().color(QPalette::Base), TTMRF3::checkColor());
        QVERIFY(window->days[9].B->font().bold());
        QVERIFY(window->days[8].B->palette().color(QPalette::Base) != TTMRF3::checkColor());
        type(window->days[9].CG, u"0-14"_s);
        QCOMPARE(window->days[9].C1->palette().color(QPalette::Base), TTMRF3::highValueColor());
    }

    void viewOnlyUserEditsNothing_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("read") << u"1"_s;
        QTest::newRow("no access") << u"0"_s;
    }

    void viewOnlyUserEditsNothing()
    {
        QFETCH(QString, level);
        wSYSTEM.set(0, level);
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 1);
        window->Edytuj();
        QVERIFY(window->days[1].A->isReadOnly());
        QVERIFY(window->days[1].CG->isReadOnly());
        QVERIFY(window->days[1].U->isReadOnly());
        QVERIFY(window->E1C1->isReadOnly());
        QVERIFY(!window->BUrlop->isEnabled());
        QVERIFY(!window->BGenerujHarmonogram->isEnabled());
        // Typing into a read-only day changes nothing.
        type(window->days[1].CG, u"6-16"_s);
        QCOMPARE(window->card().month().day(2).CG, QString());
    }

    void editModeAndSettlement()
    {
        m_fixture->parameter(51, u"1"_s);
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 1);
        QVERIFY(window->days[1].CG->isReadOnly());
        QVERIFY(window->E1C1->isReadOnly());
        window->Edytuj();
        QVERIFY(!window->days[1].CG->isReadOnly());
        QVERIFY(!window->E1C1->isReadOnly());
        QVERIFY(!window->days[1].C2->isEnabled()); // overtime settled in the month
        QVERIFY(!window->totals.value(u"TMR_C2"_s)->isReadOnly());
        QCOMPARE(window->L1C2->text(), u"Zaległy 2023"_s);
    }

    void buttonsByParametersAndModule()
    {
        m_fixture->parameter(66, u"0"_s);
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 2);
        QVERIFY(window->BPrzeniesHarmonogram->isVisibleTo(window.get()));
        QVERIFY(!window->BKsiegujRCP->isVisibleTo(window.get()));
        QVERIFY(!window->BKartyRCP->isVisibleTo(window.get()));
        QVERIFY(window->BZatwierdz->isVisibleTo(window.get()));
        QVERIFY(!window->BPoprzedni->isVisibleTo(window.get()));
        window->done(0);

        m_fixture->parameter(66, u"1"_s);
        wSYSTEM.set(8, u"TMR_SKLEP"_s);
        auto shop = openCard(m_fixture->employee(u"Nowak"_s), 2);
        for (QPushButton *hidden : {shop->BPrzeniesHarmonogram, shop->BKsiegujKartyPracy, shop->BKsiegujPrzerwy,
                                    shop->BKsiegujRCP, shop->BKartyPracy, shop->BKartyRCP, shop->BPrzerwy,
                                    shop->BZatwierdz})
            QVERIFY2(!hidden->isVisibleTo(shop.get()), qPrintable(hidden->objectName()));
        QVERIFY(shop->BGenerujHarmonogram->isVisibleTo(shop.get()));
    }

    // The buttons are offered for every list the opener's SQL gives, also
    // an empty one, and never for a missing or unreadable list; they stay
    // enabled, and at either end or in an empty list the card keeps its
    // employee.
    void steppingButtonsFollowTheList_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("afterNext");
        QTest::addColumn<QString>("afterPrevious");
        const QString bednarz = u"TMR - Bednarz Jan"_s;
        QTest::newRow("no list") << QString() << false << bednarz << bednarz;
        QTest::newRow("unreadable list") << u"SELECT nonsense"_s << false << bednarz << bednarz;
        QTest::newRow("empty list") << u"SELECT KON_ID AS ID FROM hkontrah WHERE KON_ID < 0"_s << true << bednarz
                                    << bednarz;
        // Callers write the suite's bracketed alias; it works on both engines.
        QTest::newRow("last of the list")
            << u"SELECT KON_ID AS [ID] FROM hkontrah WHERE KON_TYP = 'P' ORDER BY KON_NAZWA1"_s << true << bednarz
            << u"TMR - Adamski Jan"_s;
    }

    void steppingButtonsFollowTheList()
    {
        QFETCH(QString, sql);
        QFETCH(bool, offered);
        QFETCH(QString, afterNext);
        QFETCH(QString, afterPrevious);
        m_fixture->employee(u"Adamski"_s);
        const int employee = m_fixture->employee(u"Bednarz"_s);
        wPARAM.set(9, sql);
        auto window = openCard(employee, 2);
        for (QPushButton *button : {window->BPoprzedni, window->BNastepny}) {
            QCOMPARE(button->isVisibleTo(window.get()), offered);
            QVERIFY(button->isEnabled());
        }
        type(window->days[1].A, u"7-15"_s);
        window->Nastepny();
        QCOMPARE(window->windowTitle(), afterNext);
        QCOMPARE(window->days[1].A->text(), u"7-15"_s);
        window->Poprzedni();
        QCOMPARE(window->windowTitle(), afterPrevious);
    }

    void steppingThroughEmployees()
    {
        const int a = m_fixture->employee(u"Adamski"_s);
        const int b = m_fixture->employee(u"Bednarz"_s);
        IdList list({a, b});
        auto window = std::make_unique<TTMRF3>();
        window->KON_ID = a;
        window->TRYB = 2;
        window->ROK = 2024;
        window->MC = 4;
        window->ZS_Przewin = &list;
        window->show();
        QVERIFY(window->BNastepny->isVisibleTo(window.get()));
        type(window->days[1].A, u"7-15"_s);
        window->Nastepny();
        QCOMPARE(window->windowTitle(), u"TMR - Bednarz Jan"_s);
        QCOMPARE(window->days[1].A->text(), QString());
        QCOMPARE(TimeRowRepository(db()).find(a, 2024, 4)->day(2).H, 8.0);
        window->Poprzedni();
        QCOMPARE(window->days[1].A->text(), u"7-15"_s);
    }

    // The server ended the program's session while the card was open (a
    // restart, an administrator): the card saves through the connection the
    // program opens anew, and closes.
    void saveAfterTheSessionEnded()
    {
        if (m_database->engine() != db::Engine::Postgres)
            QSKIP("an embedded database has no session to end");
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto window = openCard(employee, 2);
        type(window->days[9].CG, u"7-15"_s);
        const QVariant pid = db::selectValue(db(), u"SELECT pg_backend_pid()"_s);
        QSqlDatabase other = db::openConnection(u"other"_s, m_database->settings());
        db::selectValue(other, u"SELECT pg_terminate_backend(:PID)"_s, {{u":PID"_s, pid}});
        window->done(QDialog::Accepted);
        QVERIFY(!window->isVisible());
        QVERIFY(db::selectValue(db(), u"SELECT pg_backend_pid()"_s) != pid);
        QCOMPARE(TimeRowRepository(db()).find(employee, 2024, 4)->day(10).CG, u"7-15"_s);
    }

    // A save that fails tells why; closing then asks whether to drop what
    // was typed, and Enter keeps the card open with it: saved once the
    // data is free, or dropped on Yes.
    void closingAfterAFailedSave()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto window = openCard(employee, 2);
        type(window->days[9].CG, u"7-15"_s);
        // Another workstation holds the month rows (on a thread of its own,
        // as no transaction of this one stays open while a message waits);
        // this one waits briefly.
        const bool postgres = m_database->engine() == db::Engine::Postgres;
        std::promise<void> held;
        std::promise<void> release;
        auto holding = std::make_unique<test::OtherSession>(
            m_database->dane().connectionName(), [&](const QSqlDatabase &other) {
                std::optional<db::Transaction> transaction;
                {
                    const auto told = qScopeGuard([&] { held.set_value(); });
                    transaction.emplace(other);
                    if (postgres)
                        QSqlQuery(other).exec(u"LOCK TABLE ztmr IN EXCLUSIVE MODE"_s);
                    else
                        db::execute(other, u"UPDATE ztmr SET TMR_C6 = 0 WHERE TMR_IDN = -1"_s);
                }
                release.get_future().wait();
            });
        bool letGo = false;
        const auto letHoldingGo = [&] {
            if (!std::exchange(letGo, true))
                release.set_value();
            holding.reset();
        };
        const auto endHolding = qScopeGuard(letHoldingGo);
        held.get_future().wait();
        QSqlQuery wait(db());
        QVERIFY(wait.exec(postgres ? u"SET lock_timeout = '50ms'"_s : u"PRAGMA busy_timeout = 50"_s));
        const QString failed = u"Nie można zapisać karty czasu pracy.\n"_s + QString::fromUtf16(db::DatabaseBusyText);
        {
            test::ScriptedMessages messages;
            messages.expectError(failed);
            messages.expectAskDefaultNo(QString::fromUtf16(CloseWithoutSavingText), false);
            window->done(QDialog::Accepted);
            QCOMPARE(messages.pending(), 0);
            QVERIFY(messages.shown().last().defaultNo);
            QVERIFY(messages.shown().last().deliberate);
        }
        QVERIFY(window->isVisible());
        QCOMPARE(window->days[9].CG->text(), u"7-15"_s);
        QVERIFY(window->card().hasPendingChanges());

        // Dropped only when the clerk says so.
        type(window->days[10].CG, u"7-16"_s);
        {
            test::ScriptedMessages messages;
            messages.expectError(failed);
            messages.expectAskDefaultNo(QString::fromUtf16(CloseWithoutSavingText), true);
            window->done(QDialog::Accepted);
        }
        QVERIFY(!window->isVisible());
        letHoldingGo();
        QVERIFY(!TimeRowRepository(db()).find(employee, 2024, 4));

        // Once the rows are free, a card saves and closes at once.
        auto again = openCard(employee, 2);
        type(again->days[9].CG, u"7-15"_s);
        again->done(QDialog::Accepted);
        QVERIFY(!again->isVisible());
        QCOMPARE(TimeRowRepository(db()).find(employee, 2024, 4)->day(10).CG, u"7-15"_s);
    }

    // The yearly row written by another workstation since the card read it:
    // the card refuses to write over it (a typed figure or the box's button),
    // reads it again and shows what is stored, so "Zapisz" has nothing
    // pending; typed again, the figure is written.
    void refusedYearlyFigureShowsTheStoredRow_data()
    {
        QTest::addColumn<bool>("button"); // the box's button instead of a typed limit
        QTest::newRow("limit typed") << false;
        QTest::newRow("button") << true;
    }

    void refusedYearlyFigureShowsTheStoredRow()
    {
        QFETCH(bool, button);
        const int employee = m_fixture->employee(u"Kowal"_s);
        TimeRow year = TimeRow::create(employee, 2024, 0);
        year.day(1).C1 = 24;
        TimeRowRepository(db()).save(year);
        auto window = openCard(employee, 2);
        QCOMPARE(window->E1C1->text(), u"24"_s);
        QSqlDatabase other = db::openConnection(u"other"_s, m_database->settings());
        db::execute(other, u"UPDATE ztmr SET TMR_1C1 = 26, TMR_1C6 = 26 WHERE TMR_IDN = :ID AND TMR_MC = 0"_s,
                    {{u":ID"_s, employee}});

        const QString changed = MonthChangedMeanwhile(db(), employee, 2024, 0).message();
        {
            test::ScriptedMessages messages;
            messages.expectError(changed);
            if (button)
                QTest::mouseClick(window->BUrlop, Qt::LeftButton);
            else
                type(window->E1C1, u"20"_s);
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(window->E1C1->text(), u"26"_s);
        QCOMPARE(window->E1C6->text(), u"26"_s);
        QCOMPARE(window->card().year().vacationLimit(), 26.0);
        QVERIFY(!window->card().hasPendingChanges());
        QVERIFY(window->Zapisz());
        QCOMPARE(TimeRowRepository(db()).find(employee, 2024, 0)->vacationLimit(), 26.0);

        // Repeated on the row read again, it is written.
        type(window->E1C1, u"20"_s);
        QCOMPARE(window->E1C6->text(), u"20"_s);
        const TimeRow stored = *TimeRowRepository(db()).find(employee, 2024, 0);
        QCOMPARE(stored.vacationLimit(), 20.0);
        QCOMPARE(stored.vacationToUse(), 20.0);
    }

    // C1 typed on a day whose plan then changes stays as typed, and the
    // day's overtime is what it holds above the new plan (not what the
    // ranges hold); a save onto a month another workstation changed
    // meanwhile stores the same. Wednesday the 10th of April 2024, the
    // employee's night hours 22 to 6.
    void planChangedKeepsTheTypedHoursOvertime_data()
    {
        QTest::addColumn<QString>("planned");  // HG before
        QTest::addColumn<QString>("actual");   // CG
        QTest::addColumn<QString>("replanned"); // HG typed after C1; empty: H 7 typed instead
        QTest::addColumn<QList<double>>("expected"); // C1, C2, C3, C4
        QTest::newRow("HG 7-13") << u"7-15"_s << u"7-17"_s << u"7-13"_s << QList<double>{9, 3, 0, 0};
        QTest::newRow("HG cleared") << u"7-15"_s << u"7-17"_s << u" "_s << QList<double>{9, 0, 9, 0};
        QTest::newRow("H 7") << u"7-15"_s << u"7-17"_s << QString() << QList<double>{9, 2, 0, 0};
        QTest::newRow("overtime at night") << u"14-22"_s << u"14-24"_s << u"14-20"_s << QList<double>{9, 1, 2, 2};
    }

    void planChangedKeepsTheTypedHoursOvertime()
    {
        QFETCH(QString, planned);
        QFETCH(QString, actual);
        QFETCH(QString, replanned);
        QFETCH(QList<double>, expected);
        for (const bool meanwhile : {false, true}) {
            test::TimeFixture::Employee person;
            person.surname = meanwhile ? u"Nowak"_s : u"Kowal"_s;
            person.nightStart = 22;
            person.nightEnd = 6;
            const int employee = m_fixture->employee(person);
            auto window = openCard(employee, 2);
            TTMRF3::DayControls &day = window->days[9];
            type(day.A, planned);
            type(day.CG, actual);
            type(day.C1, u"9"_s);
            if (replanned.isEmpty())
                type(day.B, u"7"_s);
            else
                type(day.A, replanned);
            QCOMPARE(day.C1->text(), formatHours(expected[0]));
            QCOMPARE(day.C2->text(), formatHours(expected[1]));
            QCOMPARE(day.C3->text(), formatHours(expected[2]));
            QCOMPARE(day.C4->text(), formatHours(expected[3]));
            QCOMPARE(window->totals.value(u"TMR_C2"_s)->text(), formatHours(expected[1]));
            if (meanwhile) {
                // Another workstation marks the 20th.
                TimeRow marked = TimeRow::create(employee, 2024, 4);
                marked.day(20).CG = u"KP"_s;
                TimeRowRepository(db::openConnection(u"other"_s, m_database->settings())).save(marked);
            }
            QVERIFY(window->Zapisz());
            const TimeRow stored = *TimeRowRepository(db()).find(employee, 2024, 4);
            QCOMPARE((QList<double>{stored.day(10).C1, stored.day(10).C2, stored.day(10).C3, stored.day(10).C4}),
                     expected);
            QCOMPARE(stored.TMR_C2, expected[1]);
            QCOMPARE(stored.TMR_C3, expected[2]);
            if (meanwhile)
                QCOMPARE(stored.day(20).CG, u"KP"_s);
        }
    }
};

TMR_TEST_MAIN(TimeCardWindowTest)
#include "test_time_card_window.moc"
