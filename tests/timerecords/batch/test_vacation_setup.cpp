/*
 * Runs SetUpYearVacation against a fresh database per test slot and reads back the row kept under
 * month 0 of 2025. Employees, contracts and the 2024 rows go in through the fixture first; the
 * expected question and its answer must be scripted before the call. The results are then compared
 * through figures(), where an empty list means no row and four zeros mean a row without carried
 * days.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "timerecords/batch/vacation_setup.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The yearly vacation set-up: the figures carried from the previous
// year's row, who gets a row, the question.
class VacationSetupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    // Fixed, so that the year set up is 2025 and the previous year is 2024 whatever the day the
    // test runs.
    const QDate m_today{2025, 1, 2};

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // Without a previous pair the employee still gets an open-ended contract but no 2024 row,
    // which is the case of nothing to carry over.
    int employeeWithPrevious(const QString &name, std::optional<std::pair<double, double>> previous)
    {
        const int id = m_fixture->employee(name);
        m_fixture->contract(id, QDate(2020, 1, 1));
        if (previous) {
            TimeRow row = TimeRow::create(id, 2024, 0);
            row.day(1).C1 = previous->first;
            row.day(1).C6 = previous->second;
            m_fixture->save(row);
        }
        return id;
    }

    QList<double> figures(int id)
    {
        const std::optional<TimeRow> row = TimeRowRepository(db()).find(id, 2025, 0);
        if (!row)
            return {};
        const TimeDay &d = row->day(1);
        return {d.C1, d.C2, d.C3, d.C6};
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
        // The fixture was built on the database's connection, so it goes first.
        m_fixture.reset();
        m_database.reset();
    }

    void figuresCarriedOver()
    {
        // 30 days left against a yearly 26 split into 26 in C2 and the remaining 4 in C3; C6 is
        // the sum, 26 + 26 + 4 = 56.
        const int more = employeeWithPrevious(u"A"_s, {{26, 30}});
        // A negative remainder is carried as 0, not deducted, so C6 stays 26.
        const int negative = employeeWithPrevious(u"B"_s, {{26, -2}});
        const int within = employeeWithPrevious(u"C"_s, {{20, 7}});
        // Halves go to the even neighbour: 26.5 becomes 26 and 3.5 becomes 4, which gives 30.
        const int halves = employeeWithPrevious(u"D"_s, {{26.5, 3.5}});
        const int none = employeeWithPrevious(u"E"_s, std::nullopt);
        m_fixture->contract(more, QDate(2024, 6, 1)); // a second contract: still one row
        // An existing row of the year is updated.
        TimeRow existing = TimeRow::create(within, 2025, 0);
        // A value the set-up has to overwrite: were the existing row skipped, C1 would still read
        // 99 instead of 20.
        existing.day(1).C1 = 99;
        m_fixture->save(existing);

        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(YearVacationQuestion(2025), true);
        QVERIFY(SetUpYearVacation(db(), m_today));
        QCOMPARE(figures(more), (QList<double>{26, 26, 4, 56}));
        QCOMPARE(figures(negative), (QList<double>{26, 0, 0, 26}));
        QCOMPARE(figures(within), (QList<double>{20, 7, 0, 27}));
        QCOMPARE(figures(halves), (QList<double>{26, 4, 0, 30}));
        QCOMPARE(figures(none), (QList<double>{0, 0, 0, 0}));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_ROK = 2025"_s).toInt(), 5);
    }

    // Ended contracts, other companies and a No change nothing.
    void whoGetsARow()
    {
        const int ended = m_fixture->employee(u"Odszedł"_s);
        // Ends the day before m_today, while the next contract ends on m_today itself: the last
        // day still counts as employed.
        m_fixture->contract(ended, QDate(2020, 1, 1), QDate(2024, 12, 31));
        const int lastDay = m_fixture->employee(u"Ostatni dzień"_s);
        m_fixture->contract(lastDay, QDate(2020, 1, 1), QDate(2025, 1, 2), u"Z"_s);
        const int elsewhere = m_fixture->employee(u"Obcy"_s);
        m_fixture->contract(elsewhere, QDate(2020, 1, 1));
        db::execute(db(), u"UPDATE hkontrah SET KON_FIRMA = :F WHERE KON_ID = :E"_s,
                    {{u":F"_s, m_fixture->companyId() + 1000}, {u":E"_s, elsewhere}});

        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(YearVacationQuestion(2025), false);
        QVERIFY(!SetUpYearVacation(db(), m_today));
        // Checked on the one employee who does qualify, so the missing row can only come from the
        // answer No.
        QVERIFY(figures(lastDay).isEmpty());

        messages.expectAskDefaultNo(YearVacationQuestion(2025), true);
        QVERIFY(SetUpYearVacation(db(), m_today));
        QVERIFY(figures(ended).isEmpty());
        QVERIFY(figures(elsewhere).isEmpty());
        QCOMPARE(figures(lastDay), (QList<double>{0, 0, 0, 0}));
    }

    void questionText()
    {
        QCOMPARE(YearVacationQuestion(2025), u"Procedura ustalenia urlopu na rok 2025\rCzy kontynuować operację ?"_s);
    }
};

TMR_TEST_MAIN(VacationSetupTest)
#include "test_vacation_setup.moc"
