#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "platform/error.h"
#include "scripted_messages.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/time_card/time_card.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The time card's rules without its window: recalculation of a day on
// every edit, the month checks, the edit rules and the save.
class TimeCardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // A card opened in edit mode on an employee and month.
    std::unique_ptr<TimeCard> openCard(int employee, int year, int month, int mode = 2)
    {
        auto card = std::make_unique<TimeCard>(db());
        card->KON_ID = employee;
        card->TRYB = mode;
        card->ROK = year;
        card->MC = month;
        card->open();
        return card;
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
        m_fixture->parameter(51, u"0"_s);
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(17, QString());
        wPARAM.set(9, QString());
    }

    void cleanup()
    {
        setServerNowSource({});
        m_fixture.reset();
        m_database.reset();
    }

    void actualTime_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("nightStart"); // the employee's own window; 0: the program's 21-7
        QTest::addColumn<double>("nightEnd");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QList<double>>("expected"); // C1, C2, C3, C4
        QTest::newRow("two hours over a day plan") << u"0"_s << 0.0 << 0.0 << u"6-14"_s << u"6-16"_s
                                                  << QList<double>{10, 2, 0, 1};
        QTest::newRow("night shift as planned") << u"0"_s << 0.0 << 0.0 << u"22-6"_s << u"22-6"_s
                                                << QList<double>{8, 0, 0, 8};
        QTest::newRow("night shift without plan") << u"0"_s << 0.0 << 0.0 << u""_s << u"22-6"_s
                                                  << QList<double>{8, 0, 8, 8};
        QTest::newRow("day without plan") << u"0"_s << 0.0 << 0.0 << u""_s << u"6-16"_s
                                          << QList<double>{10, 0, 10, 1};
        QTest::newRow("overtime in the night") << u"0"_s << 22.0 << 6.0 << u"14-22"_s << u"14-23"_s
                                               << QList<double>{9, 0, 1, 1};
        QTest::newRow("overtime partly in the night") << u"4"_s << 22.0 << 6.0 << u"14-22"_s << u"14-1"_s
                                                      << QList<double>{11, 0, 3, 3};
        QTest::newRow("settled in the month") << u"1"_s << 0.0 << 0.0 << u"6-14"_s << u"6-16"_s
                                              << QList<double>{10, 0, 0, 1};
        QTest::newRow("a label keeps the hours") << u"0"_s << 0.0 << 0.0 << u"6-14"_s << u"UW"_s
                                                 << QList<double>{10, 2, 0, 0};
    }

    void actualTime()
    {
        QFETCH(QString, mode);
        QFETCH(double, nightStart);
        QFETCH(double, nightEnd);
        QFETCH(QString, planned);
        QFETCH(QString, actual);
        QFETCH(QList<double>, expected);
        m_fixture->parameter(51, mode);
        test::TimeFixture::Employee e;
        e.nightStart = nightStart;
        e.nightEnd = nightEnd;
        const int employee = m_fixture->employee(e);
        auto card = openCard(employee, 2024, 4);
        card->setPlanned(10, planned);
        card->setActual(10, u"6-16"_s); // the hours a label keeps
        card->setActual(10, actual);
        const TimeDay &day = card->month().day(10);
        QCOMPARE(day.C1, expected[0]);
        QCOMPARE(day.C2, expected[1]);
        QCOMPARE(day.C3, expected[2]);
        QCOMPARE(day.C4, expected[3]);
        QCOMPARE(card->month().TMR_C1, expected[0]);
        QCOMPARE(card->month().TMR_C4, expected[3]);
    }

    // The night part of the overtime is taken over every range worked after
    // the planned end, whether the ranges were typed or booked from the
    // reader's events (one employee each), and is stored so: a split day
    // gives what the same hours in one range give. Mode 0, the employee's
    // night 22 to 6.
    void overtimeNightOfRanges_data()
    {
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QList<double>>("expected"); // C1, C2, C3, C4
        QTest::newRow("one range") << u"7-15"_s << u"7-17"_s << true << QList<double>{10, 2, 0, 0};
        QTest::newRow("one range into the night") << u"7-15"_s << u"7-23:30"_s << true
                                                  << QList<double>{16.5, 7, 1.5, 1.5};
        QTest::newRow("two ranges") << u"7-15"_s << u"7-11+12-18"_s << true << QList<double>{10, 2, 0, 0};
        QTest::newRow("two ranges into the night") << u"7-15"_s << u"7-11+12-23:30"_s << true
                                                   << QList<double>{15.5, 6, 1.5, 1.5};
        QTest::newRow("three ranges") << u"7-15"_s << u"7-10+11-14+15-19"_s << true
                                      << QList<double>{10, 2, 0, 0};
        QTest::newRow("three ranges into the night") << u"7-15"_s << u"7-10+11-14+15-23"_s << true
                                                     << QList<double>{14, 5, 1, 1};
        QTest::newRow("second range past midnight") << u"14-22"_s << u"14-18+19-1"_s << true
                                                    << QList<double>{10, 0, 2, 3};
        // Typed only: the reader books a range that begins after midnight
        // into the next day.
        QTest::newRow("night shift, overtime in the morning") << u"22-6"_s << u"22-2+3-8"_s << false
                                                              << QList<double>{9, 1, 0, 7};
    }

    void overtimeNightOfRanges()
    {
        QFETCH(QString, planned);
        QFETCH(QString, actual);
        QFETCH(bool, booked);
        QFETCH(QList<double>, expected);
        m_fixture->parameter(66, u"1"_s);
        for (int p : {52, 53, 54, 55})
            m_fixture->parameter(p, u"0"_s); // no snapping onto the plan
        test::TimeFixture::Employee e;
        e.nightStart = 22;
        e.nightEnd = 6;
        const QDate day(2024, 4, 10);
        for (const bool book : {false, true}) {
            if (book && !booked)
                continue;
            e.surname = book ? u"Booked"_s : u"Typed"_s;
            const int employee = m_fixture->employee(e);
            auto card = openCard(employee, 2024, 4);
            card->setPlanned(10, planned);
            if (book) {
                // One reader event a range.
                card->post();
                QDateTime previousExit(day, QTime(0, 0));
                for (const QString &range : actual.split(u'+')) {
                    const QStringList times = range.split(u'-');
                    const auto time = [](const QString &text) {
                        const QStringList parts = text.split(u':');
                        return QTime(parts.at(0).toInt(), parts.size() > 1 ? parts.at(1).toInt() : 0);
                    };
                    QDateTime entry(previousExit.date(), time(times.at(0)));
                    if (entry < previousExit)
                        entry = entry.addDays(1);
                    QDateTime exit(entry.date(), time(times.at(1)));
                    if (exit <= entry)
                        exit = exit.addDays(1);
                    m_fixture->readerEvent(employee, entry, exit);
                    previousExit = exit;
                }
                card->bookReaderEvents();
            } else {
                card->setActual(10, actual);
                card->post();
            }
            for (const TimeRow &row : {card->month(), *TimeRowRepository(db()).find(employee, 2024, 4)}) {
                const TimeDay &d = row.day(10);
                QVERIFY2(!book || d.CG.contains(u'+') == actual.contains(u'+'), qPrintable(d.CG));
                QCOMPARE(d.C1, expected[0]);
                QCOMPARE(d.C2, expected[1]);
                QCOMPARE(d.C3, expected[2]);
                QCOMPARE(d.C4, expected[3]);
                QCOMPARE(row.TMR_C2, expected[1]);
                QCOMPARE(row.TMR_C3, expected[2]);
            }
        }
    }

    void plannedAndClearedTime()
    {
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2024, 4);
        card->setPlanned(3, u"7-15"_s);
        QCOMPARE(card->month().day(3).H, 8.0);
        QCOMPARE(card->month().TMR_HG, 8.0);
        card->setPlanned(3, u"R1"_s); // a scheme code leaves the hours
        QCOMPARE(card->month().day(3).H, 8.0);
        card->setPlanned(3, u"  "_s);
        QCOMPARE(card->month().day(3).H, 0.0);
        QCOMPARE(card->month().TMR_HG, 0.0);

        card->setActual(4, u"7-15"_s);
        card->setDayValue(4, DayField::C5, 2);
        card->setActual(4, QString());
        const TimeDay &day = card->month().day(4);
        QCOMPARE(day.C1 + day.C2 + day.C3 + day.C4 + day.C5, 0.0);
    }

    // Mode 3 leaves the day's overtime as it is.
    void fourMonthSettlementKeepsDayOvertime()
    {
        m_fixture->parameter(51, u"3"_s);
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2024, 4);
        card->setDayValue(5, DayField::C2, 1.5);
        card->setPlanned(5, u"6-14"_s);
        card->setActual(5, u"6-16"_s);
        QCOMPARE(card->month().day(5).C2, 1.5);
    }

    // The night window of the BREDMOR variant was 22 to 6 until 16 November 2020.
    void siteVariantNightWindow()
    {
        m_fixture->calendarYear(2020);
        wSYSTEM.set(17, u"BREDMOR"_s);
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2020, 11);
        card->setActual(15, u"14-23"_s);
        card->setActual(16, u"14-23"_s);
        QCOMPARE(card->month().day(15).C4, 1.0);
        QCOMPARE(card->month().day(16).C4, 2.0);
        // The night part of the overtime is counted in the same window.
        card->setPlanned(15, u"7-15"_s);
        card->setActual(15, u"7-23"_s);
        QCOMPARE(card->month().day(15).C4, 1.0);
        QCOMPARE(card->month().day(15).C2, 7.0);
        QCOMPARE(card->month().day(15).C3, 1.0);
        wSYSTEM.set(17, QString());
        card->setActual(15, u"14-23"_s);
        QCOMPARE(card->month().day(15).C4, 2.0);
    }

    // Typed absence hours count in the totals at once.
    void absenceHoursRecalculate()
    {
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2024, 4);
        card->setActual(2, u"7-15"_s);
        card->setDayValue(3, DayField::U, 8);
        QCOMPARE(card->month().TMR_WG, 16.0);
        QCOMPARE(card->month().TMR_WD, 2.0);
        card->setDayValue(4, DayField::Z, 4);
        QCOMPARE(card->month().TMR_WG, 20.0);
        card->setDayValue(3, DayField::U, 0);
        QCOMPARE(card->month().TMR_WG, 12.0);
    }

    void employeeAndNominalHours()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        db::execute(db(), u"UPDATE hkontrah SET KON_SD = 'Magazyn', KON_CRM1 = 7 WHERE KON_ID = :ID"_s,
                    {{u":ID"_s, employee}});
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, u"MAG"_s}, {u"SLO_NAZWA"_s, u"Magazyn"_s},
                   {u"SLO_PAR9"_s, u"1"_s}});
        const int contract = m_fixture->contract(employee, QDate(2023, 1, 1), {}, u"P"_s, 1, 2);
        db::execute(db(), u"UPDATE zumowy SET UMO_ZUS = '011021' WHERE UMO_ID = :ID"_s, {{u":ID"_s, contract}});

        auto card = openCard(employee, 2024, 4);
        QCOMPARE(card->caption(), u"TMR - Kowal Jan"_s);
        QVERIFY(card->employee().manager);
        QVERIFY(card->employee().disabled);
        // April 2024: 22 working days x 1/2 x 7 hours.
        QCOMPARE(card->calendarWorkingDays(), 22);
        QCOMPARE(card->nominalHours(), 77.0);

        db::execute(db(), u"UPDATE zumowy SET UMO_ZUS = '011020', UMO_WYMM = 0 WHERE UMO_ID = :ID"_s,
                    {{u":ID"_s, contract}});
        card->loadEmployee(employee);
        QVERIFY(!card->employee().disabled);
        QCOMPARE(card->nominalHours(), 154.0);
    }

    void plannedTotalsAboveTheNorm()
    {
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2024, 4);
        for (int d = 1; d <= 22; ++d)
            card->setDayValue(d, DayField::H, 8);
        QVERIFY(!card->checks().plannedHoursHigh);
        QVERIFY(!card->checks().plannedDaysHigh);
        card->setDayValue(23, DayField::H, 1);
        QVERIFY(card->checks().plannedHoursHigh);
        QVERIFY(card->checks().plannedDaysHigh);
    }

    // The previous month feeds the running week and the worked Sundays.
    void checksReadThePreviousMonth()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto card = openCard(employee, 2024, 3); // 1 March 2024 is a Friday
        card->setDayValue(3, DayField::H, 8);   // Sunday
        card->setDayValue(1, DayField::H, 8);
        QCOMPARE(card->checks().days[2], CheckMark::None);
        QCOMPARE(card->checks().days[0], CheckMark::None);

        TimeRow february = m_fixture->monthRow(employee, 2024, 2);
        for (int d : {11, 18, 25})
            february.day(d).H = 8; // three worked Sundays in a row
        for (int d : {26, 27, 28, 29})
            february.day(d).H = 11; // 44 hours since Monday
        m_fixture->save(february);
        card->post();
        card->loadMonth(2024, 3);
        QCOMPARE(card->checks().days[2], CheckMark::Orange); // the fourth Sunday
        QCOMPARE(card->checks().days[0], CheckMark::Orange); // 52 hours in the week
        QVERIFY(card->checks().bold[0]);
        QVERIFY(!card->checks().bold[1]);
    }

    void sundaysAndRest()
    {
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2024, 4); // 1 April 2024 is a Monday
        // Five worked Sundays in a row: only the fourth is marked.
        for (int d : {7, 14, 21, 28})
            card->setDayValue(d, DayField::H, 4);
        QCOMPARE(card->checks().days[27], CheckMark::Orange);
        QCOMPARE(card->checks().days[20], CheckMark::None);
        // 14-22 followed by 6-14: 8 hours of rest and an earlier start.
        card->setPlanned(9, u"14-22"_s);
        card->setPlanned(10, u"6-14"_s);
        card->setPlanned(11, u"6-14"_s);
        QCOMPARE(card->checks().days[8], CheckMark::None);
        QCOMPARE(card->checks().days[9], CheckMark::Orange);
        QCOMPARE(card->checks().days[10], CheckMark::None);
        // An empty day breaks the chain.
        card->setPlanned(16, u"14-22"_s);
        card->setPlanned(18, u"6-14"_s);
        QCOMPARE(card->checks().days[17], CheckMark::None);
    }

    void disabledAndManagerChecks()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        db::execute(db(), u"UPDATE hkontrah SET KON_SD = 'Biuro' WHERE KON_ID = :ID"_s, {{u":ID"_s, employee}});
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, u"B"_s}, {u"SLO_NAZWA"_s, u"Biuro"_s},
                   {u"SLO_PAR9"_s, u"1"_s}});
        const int contract = m_fixture->contract(employee, QDate(2020, 1, 1));
        db::execute(db(), u"UPDATE zumowy SET UMO_ZUS = '011011' WHERE UMO_ID = :ID"_s, {{u":ID"_s, contract}});
        auto card = openCard(employee, 2024, 4);
        // A manager without a free weekend: the last full weekend (27-28 April).
        for (int d = 1; d <= 30; ++d)
            if (QDate(2024, 4, d).dayOfWeek() == Qt::Saturday)
                card->setDayValue(d, DayField::H, 4);
        QCOMPARE(card->checks().days[26], CheckMark::Orange);
        QCOMPARE(card->checks().days[27], CheckMark::Orange);
        card->setDayValue(20, DayField::H, 0);
        QCOMPARE(card->checks().days[26], CheckMark::None);
        // Disabled: more than 8 hours a day, more than 40 in a week.
        card->setDayValue(2, DayField::H, 9);
        QCOMPARE(card->checks().days[1], CheckMark::Orange);
        for (int d : {8, 9, 10, 11, 12})
            card->setDayValue(d, DayField::H, 8);
        QCOMPARE(card->checks().days[11], CheckMark::None);
        card->setDayValue(13, DayField::H, 1);
        QCOMPARE(card->checks().days[12], CheckMark::Orange);
    }

    // One planned text used far more often than another marks its days yellow.
    void frequentPlannedText()
    {
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2024, 4);
        for (int d = 1; d <= 7; ++d)
            card->setPlanned(d + 7, u"7-15"_s);
        card->setPlanned(20, u"8-16"_s);
        QCOMPARE(card->checks().days[19], CheckMark::None);
        QCOMPARE(card->checks().days[8], CheckMark::Yellow);
        card->setPlanned(21, u"8-16"_s);
        QCOMPARE(card->checks().days[8], CheckMark::None);
    }

    void editRules_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("settlement");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QList<bool>>("editable"); // ActualDay, OvertimeDay, PlannedDay, MonthOvertime, YearVacation, DayActions, ScheduleActions
        QTest::newRow("writer, by day") << u"2"_s << u"0"_s << false
                                        << QList<bool>{true, true, true, false, true, true, true};
        QTest::newRow("writer, by month") << u"2"_s << u"1"_s << false
                                          << QList<bool>{true, false, true, true, true, true, true};
        QTest::newRow("writer, by hand") << u"2"_s << u"4"_s << false
                                         << QList<bool>{true, true, true, true, true, true, true};
        QTest::newRow("approved month") << u"2"_s << u"0"_s << true
                                        << QList<bool>{true, true, false, false, true, true, false};
        QTest::newRow("view-only user") << u"1"_s << u"4"_s << false
                                        << QList<bool>{false, false, false, false, false, false, false};
        // No access, no level or an unreadable one never give more than viewing.
        for (const QString &level : {u"0"_s, QString(), u"x"_s})
            QTest::addRow("level \"%s\"", qPrintable(level))
                << level << u"4"_s << false << QList<bool>{false, false, false, false, false, false, false};
    }

    void editRules()
    {
        QFETCH(QString, level);
        QFETCH(QString, settlement);
        QFETCH(bool, approved);
        QFETCH(QList<bool>, editable);
        m_fixture->parameter(51, settlement);
        wSYSTEM.set(0, level);
        const int employee = m_fixture->employee(u"Kowal"_s);
        if (approved) {
            TimeRow row = m_fixture->monthRow(employee, 2024, 4);
            row.TMR_NICK_ZATW = u"SZEF"_s;
            m_fixture->save(row);
        }
        auto card = openCard(employee, 2024, 4, 1);
        const QList<CardControl> controls{CardControl::ActualDay,     CardControl::OvertimeDay,
                                          CardControl::PlannedDay,    CardControl::MonthOvertime,
                                          CardControl::YearVacation,  CardControl::DayActions,
                                          CardControl::ScheduleActions};
        // View mode: nothing.
        for (CardControl control : controls)
            QVERIFY(!card->isEditable(control));
        card->edit();
        for (int i = 0; i < controls.size(); ++i)
            QVERIFY2(card->isEditable(controls[i]) == editable[i], qPrintable(QString::number(i)));
    }

    void level112StaysInViewMode()
    {
        wSYSTEM.set(0, u"112"_s);
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2024, 4, 1);
        card->edit();
        QCOMPARE(card->TRYB, 1);
        QVERIFY(!card->isEditable(CardControl::ActualDay));
    }

    // The save stamps the month with the server's time and the user's nick;
    // a change of month posts the pending edits.
    void postOnMonthChangeWithStamp()
    {
        const QDateTime server(QDate(2024, 5, 2), QTime(9, 30, 15));
        setServerNowSource([server] { return server; });
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto card = openCard(employee, 2024, 4);
        QVERIFY(!card->post());
        card->setPlanned(2, u"6-14"_s);
        card->setActual(2, u"6-16"_s);
        card->stepMonth(1);
        QCOMPARE(card->shownMonth(), 5);
        QVERIFY(!card->hasPendingChanges());
        std::optional<TimeRow> row = TimeRowRepository(db()).find(employee, 2024, 4);
        QVERIFY(row);
        QCOMPARE(row->day(2).CG, u"6-16"_s);
        QCOMPARE(row->day(2).C2, 2.0);
        QCOMPARE(row->TMR_C1, 10.0);
        QCOMPARE(row->TMR_DATA_ZMI, server);
        QCOMPARE(row->TMR_NICK_ZMI, u"ANNA"_s);
        card->stepMonth(-1);
        QCOMPARE(card->month().day(2).CG, u"6-16"_s);
        // January back to December of the year before.
        card->loadMonth(2024, 1);
        card->stepMonth(-1);
        QCOMPARE(card->shownYear(), 2023);
        QCOMPARE(card->shownMonth(), 12);
    }

    // Whichever way the save reaches the stored row, the day's overtime
    // follows the plan stored in it: a batch that wrote the schedule while
    // the card was open (into a month the card read without a row, or over
    // the plan it read) has the typed time evaluated again against that
    // schedule. An overtime figure typed by hand stays as typed.
    void saveDerivesAgainstTheStoredPlan_data()
    {
        QTest::addColumn<bool>("rowAtOpen");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QList<double>>("expected"); // day 10 C2, C3; TMR_C2, TMR_C3
        QTest::newRow("new row") << false << false << QList<double>{0, 8, 0, 10};
        QTest::newRow("row as read") << true << false << QList<double>{4, 0, 8, 2};
        QTest::newRow("row made by a batch") << false << true << QList<double>{0, 0, 0, 2};
        QTest::newRow("row changed by a batch") << true << true << QList<double>{0, 0, 0, 2};
    }

    void saveDerivesAgainstTheStoredPlan()
    {
        QFETCH(bool, rowAtOpen);
        QFETCH(bool, batch);
        QFETCH(QList<double>, expected);
        const int employee = m_fixture->employee(u"Kowal"_s);
        if (rowAtOpen)
            m_fixture->scheduledMonth(employee, 2024, 4, u"7-11"_s, 4);
        auto card = openCard(employee, 2024, 4);
        card->setActual(10, u"7-15"_s);
        card->setActual(11, u"7-15"_s);
        card->setDayValue(11, DayField::C3, 2);
        if (batch)
            m_fixture->scheduledMonth(employee, 2024, 4); // 7-15 on every working day
        QVERIFY(card->post());

        const TimeRow stored = *TimeRowRepository(db()).find(employee, 2024, 4);
        for (const TimeRow &row : {card->month(), stored}) {
            QCOMPARE(row.day(10).CG, u"7-15"_s);
            QCOMPARE(row.day(10).C1, 8.0);
            QCOMPARE(row.day(10).C2, expected[0]);
            QCOMPARE(row.day(10).C3, expected[1]);
            QCOMPARE(row.day(11).C3, 2.0);
            QCOMPARE(row.TMR_C2, expected[2]);
            QCOMPARE(row.TMR_C3, expected[3]);
        }
        if (batch)
            QCOMPARE(stored.day(12).HG, u"7-15"_s);
        // The same day typed again in a fresh card gives what was stored.
        auto fresh = openCard(employee, 2024, 4);
        fresh->setActual(10, u"7-15"_s);
        QCOMPARE(fresh->month().day(10).C2, expected[0]);
        QCOMPARE(fresh->month().day(10).C3, expected[1]);
    }

    // An absence label typed into a day counts no absence: the clerk is told
    // where absences are entered, and the text stays as typed. A work mark
    // is no absence label and says nothing.
    void absenceLabelTypedIntoADay()
    {
        m_fixture->standardAbsenceKinds();
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->scheduledMonth(employee, 2024, 4);
        auto card = openCard(employee, 2024, 4);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(AbsenceLabelTypedText(u"UW"_s));
            card->setActual(10, u" UW"_s);
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(card->month().day(10).CG, u" UW"_s);
        QCOMPARE(card->month().day(10).U, 0.0);
        card->setActual(11, u"KP"_s);
        QCOMPARE(card->month().day(11).CG, u"KP"_s);
    }

    // A vacation posted elsewhere (the absence editor's posting) onto a day
    // whose actual time the open card changed: whether the card saves first
    // or the vacation comes first, the month stores the same, the vacation
    // on its days and the card's other edits kept; the card that saved
    // second tells the day. March 2028 planned 7-15, "7-17" typed on the
    // 6th, "7-16" on the 3rd, a vacation 6-7 March.
    void absencePostedWhileTheCardIsOpen()
    {
        m_fixture->calendarYear(2028);
        m_fixture->standardAbsenceKinds();
        QList<TimeRow> rows;
        for (const bool cardFirst : {true, false}) {
            const int employee = m_fixture->employee(cardFirst ? u"Nowak"_s : u"Kowalska"_s);
            m_fixture->scheduledMonth(employee, 2028, 3);
            auto card = openCard(employee, 2028, 3);
            card->setActual(3, u"7-16"_s);
            card->setActual(6, u"7-17"_s);
            if (cardFirst)
                QVERIFY(card->post());
            m_fixture->absence(employee, test::TimeFixture::Vacation, QDate(2028, 3, 6), QDate(2028, 3, 7), 2, 16);
            QVERIFY(PostAbsencesAndSave(db(), employee, 2028, 3));
            if (!cardFirst) {
                test::ScriptedMessages messages;
                messages.expectInfo(AbsencePostedMeanwhileText({6}));
                QVERIFY(card->post());
                QCOMPARE(messages.pending(), 0);
                QCOMPARE(card->month().day(6).CG, u"UW"_s);
            }
            rows.append(*TimeRowRepository(db()).find(employee, 2028, 3));
        }
        for (const TimeRow &row : rows) {
            QCOMPARE(row.day(6).CG, u"UW"_s);
            QCOMPARE(row.day(6).C1, 0.0);
            QCOMPARE(row.day(6).C2, 0.0);
            QCOMPARE(row.day(6).U, 8.0);
            QCOMPARE(row.day(3).CG, u"7-16"_s);
            QCOMPARE(row.day(3).C1, 9.0);
            QCOMPARE(row.TMR_UD, 2.0);
        }
        QCOMPARE(rows[1].days, rows[0].days);
        QCOMPARE(rows[1].TMR_WG, rows[0].TMR_WG);
        QCOMPARE(rows[1].TMR_C1, rows[0].TMR_C1);
        QCOMPARE(rows[1].TMR_C2, rows[0].TMR_C2);
    }

    // A day's plan changed on the card after its actual time was typed: the
    // day is evaluated again against the new plan, so a plain save stores
    // what a save onto a month another workstation changed meanwhile stores
    // (which evaluates the day against the plan it writes). Planned 7-15,
    // "7-15" typed on Wednesday the 10th of April 2024.
    void planChangedAfterTheActualTime_data()
    {
        QTest::addColumn<QString>("planned"); // typed into HG; empty: H typed instead
        QTest::addColumn<double>("hours");    // H typed, when no HG is
        QTest::addColumn<double>("typedC2");  // C2 typed before the plan changed, -1: none
        QTest::addColumn<QList<double>>("expected"); // C1 to C5
        QTest::newRow("HG 7-13") << u"7-13"_s << 0.0 << -1.0 << QList<double>{8, 2, 0, 0, 0};
        QTest::newRow("HG 7-17") << u"7-17"_s << 0.0 << -1.0 << QList<double>{8, 0, 0, 0, 0};
        QTest::newRow("HG cleared") << u" "_s << 0.0 << -1.0 << QList<double>{8, 0, 8, 0, 0};
        QTest::newRow("H 4") << QString() << 4.0 << -1.0 << QList<double>{8, 4, 0, 0, 0};
        QTest::newRow("HG 7-13, C2 typed") << u"7-13"_s << 0.0 << 1.0 << QList<double>{8, 1, 0, 0, 0};
    }

    void planChangedAfterTheActualTime()
    {
        QFETCH(QString, planned);
        QFETCH(double, hours);
        QFETCH(double, typedC2);
        QFETCH(QList<double>, expected);
        QList<QList<double>> saved;
        for (const bool meanwhile : {false, true}) {
            const int employee = m_fixture->employee(meanwhile ? u"Nowak"_s : u"Kowal"_s);
            m_fixture->scheduledMonth(employee, 2024, 4);
            auto card = openCard(employee, 2024, 4);
            card->setActual(10, u"7-15"_s);
            if (typedC2 >= 0)
                card->setDayValue(10, DayField::C2, typedC2);
            if (planned.isEmpty())
                card->setDayValue(10, DayField::H, hours);
            else
                card->setPlanned(10, planned);
            if (meanwhile) {
                // Another workstation marks the 20th.
                TimeRowRepository rows(db());
                TimeRow other = *rows.find(employee, 2024, 4);
                other.day(20).CG = u"KP"_s;
                rows.save(other);
            }
            QVERIFY(card->post());
            const TimeDay day = TimeRowRepository(db()).find(employee, 2024, 4)->day(10);
            saved.append({day.C1, day.C2, day.C3, day.C4, day.C5});
            QCOMPARE(card->month().day(10).C2, day.C2);
        }
        QCOMPARE(saved[0], expected);
        QCOMPARE(saved[1], expected);
    }

    // Typed planned and actual texts: labels, marks and ranges of times of
    // day are taken; a range that is no pair of times of day is refused and
    // leaves the day as it was.
    void typedTimeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("hours"); // H of a day planned 6-14 after typing the text
        QTest::newRow("empty") << u""_s << true << 0.0;
        for (const QString &label : {u"KP"_s, u"PR"_s, u"w"_s, u"U"_s, u"D12"_s, u"R1"_s})
            QTest::newRow(qPrintable(u"label "_s + label)) << label << true << 8.0;
        QTest::newRow("whole day") << u"0-24"_s << true << 24.0;
        QTest::newRow("night") << u"22-6"_s << true << 8.0;
        QTest::newRow("minutes") << u"7:30-15:30"_s << true << 8.0;
        QTest::newRow("two ranges") << u"6-10+11-15"_s << true << 8.0;
        QTest::newRow("until midnight") << u"16-24:00"_s << true << 8.0;
        QTest::newRow("blanks around pieces") << u" 6-10 + 11 - 15 "_s << true << 8.0;
        QTest::newRow("range and label") << u"6-12+KP"_s << true << 6.0;
        QTest::newRow("hours past 24") << u"30-2"_s << false << 0.0;
        QTest::newRow("end past 24") << u"8-99"_s << false << 0.0;
        QTest::newRow("24:30") << u"22-24:30"_s << false << 0.0;
        QTest::newRow("minutes past 59") << u"7:75-15"_s << false << 0.0;
        QTest::newRow("huge hours") << u"2147483647-1"_s << false << 0.0;
        QTest::newRow("no start") << u"-5-3"_s << false << 0.0;
        QTest::newRow("no end") << u"7-"_s << false << 0.0;
        QTest::newRow("three times") << u"7-15-16"_s << false << 0.0;
        QTest::newRow("no minutes") << u"7:-15"_s << false << 0.0;
        QTest::newRow("decimal point") << u"7.5-15"_s << false << 0.0;
        QTest::newRow("bad second range") << u"6-10+11-35"_s << false << 0.0;
        QTest::newRow("label with a dash") << u"L-4"_s << false << 0.0;
    }

    void typedTimeTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, hours);
        auto card = openCard(m_fixture->employee(u"Kowal"_s), 2024, 4);
        card->setPlanned(2, u"6-14"_s);
        card->setActual(2, u"6-14"_s);
        card->post();
        QCOMPARE(TypedTimeTextError(text).has_value(), !taken);
        if (taken) {
            card->setPlanned(2, text);
            card->setActual(3, text);
            QCOMPARE(card->month().day(2).H, hours);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(tmr::Error, card->setPlanned(2, text));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, card->setActual(2, text));
        const TimeDay &day = card->month().day(2);
        QCOMPARE(day.HG, u"6-14"_s);
        QCOMPARE(day.CG, u"6-14"_s);
        QCOMPARE(day.H, 8.0);
        QCOMPARE(day.C1, 8.0);
        QVERIFY(!card->hasPendingChanges());
    }

    // A month or an employee that cannot be read (here the company's calendar
    // row holds a value that is no number) leaves the card on what it showed:
    // the next save writes its rows under their own keys, and no other
    // employee's or month's row is made from them.
    void failedLoadKeepsTheCard_data()
    {
        QTest::addColumn<bool>("stepping"); // to another employee, else to the next month
        QTest::newRow("next month") << false;
        QTest::newRow("next employee") << true;
    }

    void failedLoadKeepsTheCard()
    {
        QFETCH(bool, stepping);
        const int a = m_fixture->employee(u"Adamski"_s);
        const int b = m_fixture->employee(u"Bednarz"_s);
        m_fixture->scheduledMonth(a, 2024, 4);
        auto card = openCard(a, 2024, 4);
        card->setActual(2, u"6-16"_s); // posted before the move
        // The calendar row the move reads: May's, or April's read again for the other employee.
        db::execute(db(), u"UPDATE ztmr SET TMR_1H = :V WHERE TMR_IDN = :F AND TMR_ROK = 2024 AND TMR_MC = :MC"_s,
                    {{u":V"_s, u"NaN"_s}, {u":F"_s, m_fixture->companyId()}, {u":MC"_s, stepping ? 4 : 5}});
        if (stepping)
            QVERIFY_THROWS_EXCEPTION(tmr::Error, card->loadEmployee(b));
        else
            QVERIFY_THROWS_EXCEPTION(tmr::Error, card->loadMonth(2024, 5));
        QCOMPARE(card->KON_ID, a);
        QCOMPARE(card->caption(), u"TMR - Adamski Jan"_s);
        QCOMPARE(card->shownMonth(), 4);
        QCOMPARE(card->month().TMR_IDN, a);
        QCOMPARE(card->month().TMR_MC, 4);
        QCOMPARE(card->month().day(2).CG, u"6-16"_s);
        QCOMPARE(card->calendarWorkingDays(), 22);
        QVERIFY(card->isEditable(CardControl::ActualDay));

        card->setActual(3, u"7-16"_s);
        QVERIFY(card->post());
        TimeRowRepository rows(db());
        const std::optional<TimeRow> april = rows.find(a, 2024, 4);
        QVERIFY(april);
        QCOMPARE(april->day(2).CG, u"6-16"_s);
        QCOMPARE(april->day(3).CG, u"7-16"_s);
        QVERIFY(!rows.find(a, 2024, 5));
        QVERIFY(!rows.find(b, 2024, 4));
    }

    // A card that could not be opened edits and saves nothing; a month that
    // loads afterwards makes it a whole card again.
    void failedOpenSavesNothing()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->scheduledMonth(employee, 2024, 4);
        db::execute(db(), u"UPDATE ztmr SET TMR_1H = :V WHERE TMR_IDN = :F AND TMR_ROK = 2024 AND TMR_MC = 4"_s,
                    {{u":V"_s, u"NaN"_s}, {u":F"_s, m_fixture->companyId()}});
        TimeCard card(db());
        card.KON_ID = employee;
        card.TRYB = 2;
        card.ROK = 2024;
        card.MC = 4;
        QVERIFY_THROWS_EXCEPTION(tmr::Error, card.open());
        QCOMPARE(card.shownMonth(), 4);
        QVERIFY(!card.isEditable(CardControl::ActualDay));
        QVERIFY(!card.isEditable(CardControl::YearVacation));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, card.setActual(2, u"7-15"_s));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, card.setDayValue(2, DayField::U, 8));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, card.setYearVacation(DayField::C1, 26));
        QVERIFY(!card.post());
        QCOMPARE(TimeRowRepository(db()).find(employee, 2024, 4)->TMR_C1, 0.0);
        QVERIFY(!TimeRowRepository(db()).find(employee, 2024, 0));

        card.loadMonth(2024, 5);
        QCOMPARE(card.caption(), u"TMR - Kowal Jan"_s);
        QVERIFY(card.isEditable(CardControl::ActualDay));
    }

    void yearlyVacationBox()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto card = openCard(employee, 2024, 4);
        card->setYearVacation(DayField::C1, 26);
        card->setYearVacation(DayField::C2, 4);
        QCOMPARE(card->year().vacationToUse(), 30.0);
        std::optional<TimeRow> row = TimeRowRepository(db()).find(employee, 2024, 0);
        QVERIFY(row);
        QCOMPARE(row->vacationToUse(), 30.0);
        QVERIFY(!card->hasPendingChanges());
    }

    void steppingThroughTheOpenersList()
    {
        const int a = m_fixture->employee(u"Adamski"_s);
        const int b = m_fixture->employee(u"Bednarz"_s);
        wPARAM.set(9, u"SELECT KON_ID AS ID FROM hkontrah WHERE KON_TYP = 'P' ORDER BY KON_NAZWA1"_s);
        auto card = openCard(a, 2024, 4);
        card->loadStepListFromParam();
        QCOMPARE(card->stepList(), (QList<int>{a, b}));
        QCOMPARE(card->neighbour(1), std::optional<int>(b));
        QCOMPARE(card->neighbour(-1), std::nullopt);
        card->setPlanned(2, u"7-15"_s);
        card->loadEmployee(b);
        QCOMPARE(card->caption(), u"TMR - Bednarz Jan"_s);
        QCOMPARE(TimeRowRepository(db()).find(a, 2024, 4)->day(2).H, 8.0);
        wPARAM.set(9, u"SELECT nonsense"_s);
        card->loadStepListFromParam();
        QVERIFY(card->stepList().isEmpty());
    }
};

TMR_TEST_MAIN(TimeCardTest)
#include "test_time_card.moc"
