/*
 * Checks the group schedule functions without a window. The first tests recalculate a single
 * TimeDay in memory; the others create ztmr rows for March 2024 with EnsureMonthRows or the
 * fixture, write days or cells into them, and read the result back through TimeRowRepository or
 * plain SQL. A row counts as approved once TMR_NICK_ZATW is filled, which the tests do by a direct
 * UPDATE. The last test runs the row creation from two threads.
 */
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "modulelib/group_schedule_actions.h"
#include "modulelib/group_schedules.h"
#include "platform/error.h"
#include "scripted_messages.h"
#include "timerecords/rows/time_row_repository.h"

#include <QMutex>

#include <thread>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;
using timerecords::NightWindow;
using timerecords::TimeDay;

// Lets a NightWindow travel through QTest's data columns and QFETCH. The macro has to stand
// outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(tmr::timerecords::NightWindow)

// The rules of the group schedules: the day recalculations and the month
// rows of the listed employees.
class GroupScheduleRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Uses the connection of m_database and must be gone before it, hence the order here and in
    // cleanup().
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->db(); }

    // The owners of the grid's rows in the grid's default order.
    QList<int> listed(const TypID &ids) const
    {
        // The query brings its own select and bindings and is wrapped so that the order can be
        // added outside. LISTPOS comes first, so the list's order beats the names; with an empty
        // list the names decide.
        const GroupScheduleQuery query = GroupScheduleListQuery(ids, 2024, 3);
        db::Query q(db(), u"SELECT TMR_IDN FROM ("_s + query.select + u") r ORDER BY LISTPOS, KON_NAZWA1, KON_NAZWA2"_s);
        q.bind(query.bindings).exec();
        QList<int> owners;
        while (q.next())
            owners.append(q.value(0).toInt());
        return owners;
    }

    // Gives 0 when the employee has no row in that month, which verifyPostsTheYear uses to show
    // that none was created.
    int rowId(int owner, int month = 3) const
    {
        return db::selectValue(db(), u"SELECT TMR_ID FROM ztmr WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = :M"_s,
                               {{u":I"_s, owner}, {u":M"_s, month}})
            .toInt();
    }

    int rows(int owner) const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                               {{u":I"_s, owner}})
            .toInt();
    }

private slots:
    void init()
    {
        // No employees yet: each test adds the ones it needs, so row counts start from a known
        // state.
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // Each row gives the day before, the text typed as the actual day, and the hours expected
    // after. C1 takes the hours worked, C2 and C3 the overtime, C4 the hours inside the night
    // window.
    void actualDay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("planned");
        QTest::addColumn<QList<double>>("before"); // C1, C2, C3
        QTest::addColumn<NightWindow>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<double>>("after"); // C1, C2, C3, C4
        const NightWindow program = NightWindow::fromHours(21, 7);
        // "6-18" is 12 hours, 4 more than the planned 8, split into 2 and 2. Of the window from 21
        // to 7 the day touches only 6 to 7, so C4 is 1.
        QTest::newRow("mode 0") << 0 << 8.0 << QList<double>{0, 0, 0} << program << u"6-18"_s
                                << QList<double>{12, 2, 2, 1};
        // Without a plan all 12 hours go to C3 and none to C2.
        QTest::newRow("mode 0, no plan") << 0 << 0.0 << QList<double>{0, 0, 0} << program << u"6-18"_s
                                         << QList<double>{12, 0, 12, 1};
        // Mode 4 does not split: the 4 hours over the plan all go to C2.
        QTest::newRow("mode 4") << 4 << 8.0 << QList<double>{0, 0, 0} << program << u"6-18"_s
                                << QList<double>{12, 4, 0, 1};
        QTest::newRow("mode 1") << 1 << 8.0 << QList<double>{0, 0, 0} << program << u"6-18"_s
                                << QList<double>{12, 0, 0, 1};
        // The overtime already in the day, 3 and 1, stays although the typed hours would give 4.
        QTest::newRow("mode 3 keeps overtime") << 3 << 8.0 << QList<double>{0, 3, 1} << program << u"6-18"_s
                                               << QList<double>{12, 3, 1, 1};
        // A shift across midnight: 20 to 6 is 10 hours, of which 22 to 6 are night, so C4 is 8.
        // With the common window from 21 it would be 9.
        QTest::newRow("own window 22 to 6") << 0 << 0.0 << QList<double>{0, 0, 0}
                                            << timerecords::EmployeeNightWindow(22, 6, program) << u"20-6"_s
                                            << QList<double>{10, 0, 10, 8};
        // "UW" is no range of hours, so the 8 hours already in C1 are kept.
        QTest::newRow("a code keeps C1") << 0 << 8.0 << QList<double>{8, 0, 0} << program << u"UW"_s
                                         << QList<double>{8, 0, 0, 0};
        // A text of blanks counts as empty and sets all four values to 0.
        QTest::newRow("blank clears") << 0 << 8.0 << QList<double>{12, 2, 2} << program << u" "_s
                                      << QList<double>{0, 0, 0, 0};
    }

    void actualDay()
    {
        QFETCH(int, mode);
        QFETCH(double, planned);
        QFETCH(QList<double>, before);
        QFETCH(NightWindow, window);
        QFETCH(QString, typed);
        QFETCH(QList<double>, after);
        TimeDay day;
        day.H = planned;
        day.C1 = before[0];
        day.C2 = before[1];
        day.C3 = before[2];
        day.CG = typed;
        RecalcActualDay(day, window, mode);
        // The inner parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE((QList<double>{day.C1, day.C2, day.C3, day.C4}), after);
    }

    void plannedDay()
    {
        const NightWindow window = NightWindow::fromHours(21, 7);
        TimeDay day;
        // A value that "7-15" must replace. The same day is then used for all three steps, so each
        // one starts from the H the step before it left.
        day.H = 5;
        day.HG = u"7-15"_s;
        RecalcPlannedDay(day, window);
        QCOMPARE(day.H, 8.0);
        // A text that is no range of hours leaves H at 8; only the blank text further down sets it
        // to 0.
        day.HG = u"w"_s;
        RecalcPlannedDay(day, window);
        QCOMPARE(day.H, 8.0);
        day.HG = u"  "_s;
        RecalcPlannedDay(day, window);
        QCOMPARE(day.H, 0.0);
    }

    // A typed day recomputes the day, then the month totals, and stamps the row.
    void typedDaysUpdateTheRow()
    {
        const int employee = m_fixture->employee(u"Nowak"_s);
        EnsureMonthRows(db(), {employee}, 2024, 3);
        const NightWindow window = NightWindow::fromHours(21, 7);
        // The plan has to be written first: the overtime of the actual day is measured against
        // these 8 hours. Without them all 12 hours would land in C3, as in the "no plan" case
        // above.
        QVERIFY(WriteGroupScheduleDay(db(), employee, 2024, 3, 5, DayText::Planned, u"7-15"_s, window, 0, u"ANNA"_s));
        QVERIFY(WriteGroupScheduleDay(db(), employee, 2024, 3, 5, DayText::Actual, u"6-18"_s, window, 0, u"ANNA"_s));
        const timerecords::TimeRow row = *timerecords::TimeRowRepository(db()).find(employee, 2024, 3);
        QCOMPARE(row.day(5).C1, 12.0);
        QCOMPARE(row.TMR_C1, 12.0);
        QCOMPARE(row.TMR_C2, 2.0);
        QCOMPARE(row.TMR_C3, 2.0);
        QCOMPARE(row.TMR_C4, 1.0);
        QCOMPARE(row.TMR_HG, 8.0);
        // TMR_H and TMR_C come to 1 for the one day filled in, whereas TMR_HG and TMR_C1 add up
        // hours.
        QCOMPARE(row.TMR_H, 1.0);
        QCOMPARE(row.TMR_C, 1.0);
        QCOMPARE(row.TMR_NICK_ZMI, u"ANNA"_s);
    }

    void approvedRowRefusesEdits()
    {
        const int employee = m_fixture->employee(u"Nowak"_s);
        EnsureMonthRows(db(), {employee}, 2024, 3);
        db::execute(db(), u"UPDATE ztmr SET TMR_NICK_ZATW = 'SZEF' WHERE TMR_IDN = :I"_s, {{u":I"_s, employee}});
        test::ScriptedMessages messages;
        // Announced before the call, as the warning is raised inside it; pending() then shows that
        // it really came.
        messages.expectWarning(u"Harmonogram zatwierdzony , brak możliwości poprawy."_s);
        QVERIFY(!WriteGroupScheduleDay(db(), employee, 2024, 3, 5, DayText::Actual, u"6-18"_s,
                                       NightWindow::fromHours(21, 7), 0, u"ANNA"_s));
        QCOMPARE(messages.pending(), 0);
        const timerecords::TimeRow row = *timerecords::TimeRowRepository(db()).find(employee, 2024, 3);
        QCOMPARE(row.day(5).CG, QString());
        QCOMPARE(row.TMR_C1, 0.0);
    }

    // One row for a listed employee without one; none for an id that is
    // no party, for 0, or for the company (whose calendar lives in ztmr).
    void monthRowsOfTheList()
    {
        const int withRow = m_fixture->employee(u"Adamski"_s);
        const int withoutRow = m_fixture->employee(u"Bielski"_s);
        m_fixture->scheduledMonth(withRow, 2024, 3);
        // Gives the company rows in ztmr for 2023 but none for March 2024, so the count of 0 below
        // shows that no row was made for it.
        m_fixture->calendarYear(2023);
        const int company = m_fixture->companyId();
        const TypID list{withRow, 0, 99999, company, withoutRow};
        // The result is the number of rows created: only withoutRow lacked one.
        QCOMPARE(EnsureMonthRows(db(), list, 2024, 3), 1);
        QCOMPARE(rows(withRow), 1);
        QCOMPARE(rows(withoutRow), 1);
        QCOMPARE(rows(99999), 0);
        QCOMPARE(rows(0), 0);
        QCOMPARE(rows(company), 0);
        // A repeated call finds both rows in place and adds nothing.
        QCOMPARE(EnsureMonthRows(db(), list, 2024, 3), 0);
    }

    // The grid lists the employees of the list in its order, and without a
    // list every employee's row of the month by name; never the calendar.
    void gridListsEmployeesOnly()
    {
        const int withRow = m_fixture->employee(u"Cichy"_s);
        const int withoutRow = m_fixture->employee(u"Adamski"_s);
        const int other = m_fixture->employee(u"Bielski"_s);
        m_fixture->scheduledMonth(withRow, 2024, 3);
        m_fixture->scheduledMonth(other, 2024, 3);
        // Here the calendar is of the same year as the grid, so the company does have a row for
        // March 2024 that the query must leave out.
        m_fixture->calendarYear(2024);
        const int company = m_fixture->companyId();
        const TypID list{withRow, 0, 99999, company, withoutRow};
        EnsureMonthRows(db(), list, 2024, 3);
        QCOMPARE(listed(list), (QList<int>{withRow, withoutRow}));
        // By name this is Adamski, Bielski, Cichy. The employee "other", missing from the list
        // above, appears now because he has a row in the month.
        QCOMPARE(listed({}), (QList<int>{withoutRow, other, withRow}));
        QCOMPARE(ParseDayField(u"TMR_12C1"_s)->day, 12);
        QCOMPARE(ParseDayField(u"TMR_5HG"_s)->suffix, u"HG"_s);
        // TMR_C1 is a month total: no day number follows the prefix, so nothing is parsed.
        QVERIFY(!ParseDayField(u"TMR_C1"_s));
    }

    // Hours typed into a day recompute the totals; the month's own fields
    // and the employee's are written; an approved row refuses them all.
    void cellWrites()
    {
        const int employee = m_fixture->employee(u"Nowak"_s);
        EnsureMonthRows(db(), {employee}, 2024, 3);
        // The night window, the settlement mode and the nick that is stamped on a changed row.
        const GroupScheduleEdit edit{NightWindow::fromHours(21, 7), 0, u"ANNA"_s};
        QVERIFY(WriteGroupScheduleCell(db(), rowId(employee), u"TMR_3H"_s, 7.5, edit));
        QVERIFY(WriteGroupScheduleCell(db(), rowId(employee), u"TMR_UD"_s, 2, edit));
        QVERIFY(WriteGroupScheduleCell(db(), rowId(employee), u"TMR_ZMIANA"_s, u"A"_s, edit));
        // This field belongs to the employee, so it is written to hkontrah and not to ztmr, though
        // the row is still named by its ztmr id.
        QVERIFY(WriteGroupScheduleCell(db(), rowId(employee), u"KON_CENA"_s, u"R"_s, edit));
        timerecords::TimeRow row = *timerecords::TimeRowRepository(db()).find(employee, 2024, 3);
        QCOMPARE(row.TMR_HG, 7.5);
        QCOMPARE(row.TMR_H, 1.0);
        QCOMPARE(row.TMR_UD, 2.0);
        QCOMPARE(row.TMR_ZMIANA, u"A"_s);
        QCOMPARE(row.TMR_NICK_ZMI, u"ANNA"_s);
        const QString settlement = u"SELECT KON_CENA FROM hkontrah WHERE KON_ID = :I"_s;
        QCOMPARE(db::selectValue(db(), settlement, {{u":I"_s, employee}}).toString(), u"R"_s);

        // A field that may not be edited throws, while an approved or missing row makes the
        // function return false.
        QVERIFY_THROWS_EXCEPTION(Error, WriteGroupScheduleCell(db(), rowId(employee), u"TMR_IDN"_s, 5, edit));
        db::execute(db(), u"UPDATE ztmr SET TMR_NICK_ZATW = 'SZEF' WHERE TMR_IDN = :I"_s, {{u":I"_s, employee}});
        test::ScriptedMessages messages;
        // One warning for each of the two refused writes below; approval blocks the employee's
        // field as well as the day.
        messages.expectWarning(u"Harmonogram zatwierdzony , brak możliwości poprawy."_s);
        messages.expectWarning(u"Harmonogram zatwierdzony , brak możliwości poprawy."_s);
        QVERIFY(!WriteGroupScheduleCell(db(), rowId(employee), u"KON_CENA"_s, u"K"_s, edit));
        QVERIFY(!WriteGroupScheduleCell(db(), rowId(employee), u"TMR_3H"_s, 8, edit));
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(db::selectValue(db(), settlement, {{u":I"_s, employee}}).toString(), u"R"_s);
        QCOMPARE(timerecords::TimeRowRepository(db()).find(employee, 2024, 3)->TMR_HG, 7.5);
        // No ztmr row has this id, so there is nothing to write.
        QVERIFY(!WriteGroupScheduleCell(db(), 999999, u"TMR_3H"_s, 8, edit));
    }

    // "Weryfikuj" posts the absences of every month of the year that has a
    // row (approved ones too) and creates no rows.
    void verifyPostsTheYear()
    {
        m_fixture->standardAbsenceKinds();
        const int employee = m_fixture->employee(u"Nowak"_s);
        m_fixture->contract(employee, QDate(2020, 1, 1));
        // March is the only month with a row. The absence in May further down therefore has
        // nowhere to go and must not cause a row to be made.
        m_fixture->scheduledMonth(employee, 2024, 3);
        db::execute(db(), u"UPDATE ztmr SET TMR_NICK_ZATW = 'SZEF' WHERE TMR_IDN = :I"_s, {{u":I"_s, employee}});
        m_fixture->absence(employee, test::TimeFixture::Vacation, QDate(2024, 3, 7), QDate(2024, 3, 8), 2, 16);
        m_fixture->absence(employee, test::TimeFixture::Vacation, QDate(2024, 5, 7), QDate(2024, 5, 8), 2, 16);
        VerifyGroupSchedules(db(), {{employee, u"Nowak"_s, u"Jan"_s}}, 2024);
        const timerecords::TimeRow march = *timerecords::TimeRowRepository(db()).find(employee, 2024, 3);
        QCOMPARE(march.day(7).CG, u"UW"_s);
        // Two days, the 7th and the 8th, posted although the row is approved: verifying is not
        // held back as typed edits are.
        QCOMPARE(march.TMR_UD, 2.0);
        QCOMPARE(rows(employee), 1);
        QCOMPARE(rowId(employee, 5), 0);
    }

    // Two workstations creating the same list's rows at once.
    void concurrentCreationLeavesOneRowPerKey()
    {
        TypID list;
        for (int i = 0; i < 20; ++i)
            list.append(m_fixture->employee(u"P"_s + QString::number(i)));
        // Only the name is handed to the threads. A Qt database connection may be used only in the
        // thread that made it, so each worker asks for its own.
        const QString connectionName = m_database->database().connectionName();
        QMutex mutex;
        QStringList errors;
        const auto worker = [&] {
            // An exception leaving a std::thread would end the whole program, so it is kept as
            // text and reported after the joins.
            try {
                EnsureMonthRows(db::connection(connectionName), list, 2024, 3);
            } catch (const std::exception &e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
            // Must run in the worker itself, before the thread ends, to close the connection it
            // opened.
            db::closeThreadConnections();
        };
        std::thread first(worker);
        std::thread second(worker);
        // Both threads must be finished before errors is read without the lock.
        first.join();
        second.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // One row for each of the 20 employees; a key created by both threads would push the count
        // above 20. No calendar is set up here, so no other rows are counted.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_ROK = 2024 AND TMR_MC = 3"_s).toInt(),
                 20);
    }
};

TMR_TEST_MAIN(GroupScheduleRulesTest)
#include "test_group_schedule_rules.moc"
