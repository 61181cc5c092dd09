#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "timerecords/absences/year_vacation.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The yearly vacation balance: absences linked to their contracts and the
// days used counted from every contract or from the latest one.
class YearVacationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;
    int m_firstContract = 0;
    int m_secondContract = 0;
    QMap<QString, int> m_absences;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    int contractOf(const QString &absence) const
    {
        return db::selectValue(db(), u"SELECT UPR_UMO_ID FROM zprze WHERE UPR_ID = :ID"_s,
                               {{u":ID"_s, m_absences.value(absence)}})
            .toInt();
    }

    double balance()
    {
        TimeRow year = TimeRowRepository(db()).findOrCreate(m_employee, 2024, 0);
        UpdateYearVacationUsed(db(), year);
        const TimeRow stored = *TimeRowRepository(db()).find(m_employee, 2024, 0);
        if (stored.vacationToUse() != year.vacationToUse())
            qFatal("the yearly row was not saved");
        return stored.vacationToUse();
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->standardAbsenceKinds();
        m_employee = m_fixture->employee(u"Wiśniewski"_s);
        m_firstContract = m_fixture->contract(m_employee, QDate(2020, 1, 1), QDate(2024, 3, 31));
        m_secondContract = m_fixture->contract(m_employee, QDate(2024, 4, 1));
        // A civil-law contract never takes absences.
        m_fixture->contract(m_employee, QDate(2024, 5, 1), QDate(2024, 5, 31), u"Z"_s);

        using F = test::TimeFixture;
        m_absences = {
            {u"february"_s, m_fixture->absence(m_employee, F::Vacation, QDate(2024, 2, 12), QDate(2024, 2, 16), 5, 40)},
            {u"first day"_s, m_fixture->absence(m_employee, F::Vacation, QDate(2024, 4, 1), QDate(2024, 4, 1), 1, 8)},
            {u"may"_s, m_fixture->absence(m_employee, F::Vacation, QDate(2024, 5, 6), QDate(2024, 5, 7), 2, 16)},
            {u"occasional"_s,
             m_fixture->absence(m_employee, F::OccasionalLeave, QDate(2024, 6, 3), QDate(2024, 6, 3), 1, 8)},
            {u"sickness"_s, m_fixture->absence(m_employee, F::Sickness, QDate(2024, 6, 10), QDate(2024, 6, 12), 3, 0)},
            {u"last year"_s,
             m_fixture->absence(m_employee, F::Vacation, QDate(2023, 12, 27), QDate(2023, 12, 29), 3, 24)},
        };
        TimeRow year = TimeRow::create(m_employee, 2024, 0);
        year.day(1).C1 = 26;
        year.day(1).C2 = 4;
        year.day(1).C3 = 1;
        m_fixture->save(year);
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // Each absence of the year gets the employment contract that began
    // strictly before it; one starting on a contract's first day belongs to
    // the previous one. Other years stay unlinked.
    void contractLinks()
    {
        balance();
        QCOMPARE(contractOf(u"february"_s), m_firstContract);
        QCOMPARE(contractOf(u"first day"_s), m_firstContract);
        QCOMPARE(contractOf(u"may"_s), m_secondContract);
        QCOMPARE(contractOf(u"last year"_s), 0);
    }

    void daysUsed_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<double>("toUse");
        // Entitlement 26 + 4 + 1; vacation using it: 5 + 1 + 2 days in 2024.
        QTest::newRow("0: every contract") << u"0"_s << 23.0;
        QTest::newRow("1: the latest contract only") << u"1"_s << 29.0;
        QTest::newRow("read by the first character") << u"10"_s << 29.0;
        QTest::newRow("another value counts no days") << u"2"_s << 31.0;
    }

    void daysUsed()
    {
        QFETCH(QString, parameter);
        QFETCH(double, toUse);
        m_fixture->parameter(237, parameter);
        QCOMPARE(balance(), toUse);
    }

    // Without a kind that uses up the entitlement nothing is used.
    void noEntitlementKinds()
    {
        db::execute(db(), u"UPDATE zsklad SET ULW_S1 = 0"_s);
        QCOMPARE(balance(), 31.0);
    }

    // A failing contract relink is ignored without spoiling the rest of the
    // update's transaction (on PostgreSQL a failed statement would abort it).
    void relinkFailureIgnored()
    {
        db::executeDirect(db(), u"ALTER TABLE zumowy RENAME TO zumowy_gone"_s);
        m_fixture->parameter(237, u"0"_s);
        QCOMPARE(balance(), 23.0);
        QCOMPARE(contractOf(u"may"_s), 0);
    }

    // A yearly row made by the update gets every field defaulted.
    void newYearlyRow()
    {
        TimeRow year = TimeRow::create(m_employee, 2025, 0);
        UpdateYearVacationUsed(db(), year);
        QVERIFY(year.isStored());
        QCOMPARE(year.vacationToUse(), 0.0);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_ROK = 2025 AND TMR_1C2 IS NULL"_s).toInt(),
                 0);
    }
};

TMR_TEST_MAIN(YearVacationTest)
#include "test_year_vacation.moc"
