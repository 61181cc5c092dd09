#include "test_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "modulelib/group_schedules.h"
#include "scripted_messages.h"
#include "timerecords/time_row_repository.h"

#include <QMutex>

#include <thread>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;
using timerecords::NightWindow;
using timerecords::TimeDay;

Q_DECLARE_METATYPE(tmr::timerecords::NightWindow)

// The rules of the group schedules: the day recalculations and the month
// rows of the listed employees.
class GroupScheduleRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->db(); }

    int rows(int owner) const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                               {{u":I"_s, owner}})
            .toInt();
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    void actualDay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("planned");
        QTest::addColumn<QList<double>>("before"); // C1, C2, C3
        QTest::addColumn<NightWindow>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<double>>("after"); // C1, C2, C3, C4
        const NightWindow program = NightWindow::fromHours(21, 7);
        QTest::newRow("mode 0") << 0 << 8.0 << QList<double>{0, 0, 0} << program << u"6-18"_s
                                << QList<double>{12, 2, 2, 1};
        QTest::newRow("mode 0, no plan") << 0 << 0.0 << QList<double>{0, 0, 0} << program << u"6-18"_s
                                         << QList<double>{12, 0, 12, 1};
        QTest::newRow("mode 4") << 4 << 8.0 << QList<double>{0, 0, 0} << program << u"6-18"_s
                                << QList<double>{12, 4, 0, 1};
        QTest::newRow("mode 1") << 1 << 8.0 << QList<double>{0, 0, 0} << program << u"6-18"_s
                                << QList<double>{12, 0, 0, 1};
        QTest::newRow("mode 3 keeps overtime") << 3 << 8.0 << QList<double>{0, 3, 1} << program << u"6-18"_s
                                               << QList<double>{12, 3, 1, 1};
        QTest::newRow("own window 22 to 6") << 0 << 0.0 << QList<double>{0, 0, 0}
                                            << timerecords::EmployeeNightWindow(22, 6, program) << u"20-6"_s
                                            << QList<double>{10, 0, 10, 8};
        QTest::newRow("a code keeps C1") << 0 << 8.0 << QList<double>{8, 0, 0} << program << u"UW"_s
                                         << QList<double>{8, 0, 0, 0};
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
        QCOMPARE((QList<double>{day.C1, day.C2, day.C3, day.C4}), after);
    }

    void plannedDay()
    {
        const NightWindow window = NightWindow::fromHours(21, 7);
        TimeDay day;
        day.H = 5;
        day.HG = u"7-15"_s;
        RecalcPlannedDay(day, window);
        QCOMPARE(day.H, 8.0);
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
        QVERIFY(WriteGroupScheduleDay(db(), employee, 2024, 3, 5, DayText::Planned, u"7-15"_s, window, 0, u"ANNA"_s));
        QVERIFY(WriteGroupScheduleDay(db(), employee, 2024, 3, 5, DayText::Actual, u"6-18"_s, window, 0, u"ANNA"_s));
        const timerecords::TimeRow row = *timerecords::TimeRowRepository(db()).find(employee, 2024, 3);
        QCOMPARE(row.day(5).C1, 12.0);
        QCOMPARE(row.TMR_C1, 12.0);
        QCOMPARE(row.TMR_C2, 2.0);
        QCOMPARE(row.TMR_C3, 2.0);
        QCOMPARE(row.TMR_C4, 1.0);
        QCOMPARE(row.TMR_HG, 8.0);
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
        m_fixture->calendarYear(2023);
        const int company = m_fixture->companyId();
        const TypID list{withRow, 0, 99999, company, withoutRow};
        QCOMPARE(EnsureMonthRows(db(), list, 2024, 3), 1);
        QCOMPARE(rows(withRow), 1);
        QCOMPARE(rows(withoutRow), 1);
        QCOMPARE(rows(99999), 0);
        QCOMPARE(rows(0), 0);
        QCOMPARE(rows(company), 0);
        QCOMPARE(EnsureMonthRows(db(), list, 2024, 3), 0);
    }

    // Two workstations creating the same list's rows at once.
    void concurrentCreationLeavesOneRowPerKey()
    {
        TypID list;
        for (int i = 0; i < 20; ++i)
            list.append(m_fixture->employee(u"P"_s + QString::number(i)));
        const QString connectionName = m_database->database().connectionName();
        QMutex mutex;
        QStringList errors;
        const auto worker = [&] {
            try {
                EnsureMonthRows(db::connection(connectionName), list, 2024, 3);
            } catch (const std::exception &e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
            db::closeThreadConnections();
        };
        std::thread first(worker);
        std::thread second(worker);
        first.join();
        second.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_ROK = 2024 AND TMR_MC = 3"_s).toInt(),
                 20);
    }
};

TMR_TEST_MAIN(GroupScheduleRulesTest)
#include "test_group_schedule_rules.moc"
