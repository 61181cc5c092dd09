/*
 * Runs VerifyMonthRecords on a fresh database for each test and compares the printed report line
 * by line. A test stores employees, contracts and March 2024 rows, runs the check over a range of
 * dates and reads the findings back from the TDRUK preview. The employee helper writes a month
 * worked exactly as planned, so a finding comes from what a test changed afterwards or from a plan
 * that does not fit the norm, contract or calendar.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/print/line_printer.h"
#include "foundation/text/progress.h"
#include "timerecords/batch/month_verification.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// A progress whose user cancels at the given step.
class CancellingProgress : public NullProgress
{
public:
    explicit CancellingProgress(int cancelAt) : m_cancelAt(cancelAt) {}
    // The counter rises before the comparison: with 2, the first call answers false and the second
    // true.
    bool Postep() override { return ++m_steps >= m_cancelAt; }
    void Start(const QString &title, int count, bool cancellable) override
    {
        titles << title;
        counts << count;
        cancellables << cancellable;
    }
    QStringList titles;
    QList<int> counts;
    QList<bool> cancellables;

private:
    int m_cancelAt;
    int m_steps = 0;
};

} // namespace

// The month verification: its printed findings line by line, the days
// examined, the contract fraction and daily norm, the cancel.
// March 2024: Friday the 1st, 21 working days; the 10th is a Sunday.
class MonthVerificationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;

    // Dereferences m_database, so it can be called only between init and cleanup.
    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // An employee whose month plans `hours` a working day and works as planned.
    int employee(const QString &surname, double dailyNorm, int numerator, int denominator, double hours)
    {
        test::TimeFixture::Employee e;
        e.surname = surname;
        e.name = u"Jan"_s;
        e.dailyNorm = dailyNorm;
        const int id = m_fixture->employee(e);
        m_fixture->contract(id, QDate(2020, 1, 1), {}, u"P"_s, numerator, denominator);
        TimeRow row = m_fixture->scheduledMonth(id, 2024, 3, u"7-15"_s, hours);
        // Worked hours equal the planned ones on all 31 days, so no day is short or over until a
        // test changes it.
        for (int d = 1; d <= 31; ++d)
            row.day(d).C1 = row.day(d).H;
        RecalcMonthTotals(db(), row);
        m_fixture->save(row);
        return id;
    }

    // The report's own lines: after the header, up to the closing line.
    static QStringList reportLines(const TDRUK &druk)
    {
        QStringList lines;
        bool inside = false;
        // The title in Tytul starts with the same word but has no colon after it, so copying
        // begins at the line with the number of employees, which is kept.
        for (const QString &line : druk.preview()) {
            if (line.contains(u"Weryfikacja : "_s))
                inside = true;
            // Tested before the append, so the closing line itself is left out, also when other
            // text precedes it.
            if (line == druk.closingLine() || line.endsWith(druk.closingLine()))
                break;
            if (inside)
                lines << line;
        }
        return lines;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
    }

    void cleanup()
    {
        // The fixture was built on the database's connection, so it goes first.
        m_fixture.reset();
        m_database.reset();
    }

    void findings()
    {
        employee(u"Adamski"_s, 8, 1, 1, 8);  // as it should be
        const int half = employee(u"Borek"_s, 8, 1, 2, 4); // 1/2: 84 hours
        // 21 working days x 7.5 are 157.5, while 21 x 8 = 168 hours are planned.
        const int norm = employee(u"Cichy"_s, 7.5, 1, 1, 8); // expects 157
        TimeRow row = *TimeRowRepository(db()).find(half, 2024, 3);
        row.day(12).C1 = 2;   // short
        row.day(13).C1 = 6;   // over without overtime
        row.day(14).C1 = 6;   // over with overtime
        row.day(14).C2 = 2;
        row.day(5).C1 = 0;    // outside the examined days
        // The check also reads the row's month totals, so they are worked out again after the days
        // change and before the save.
        RecalcMonthTotals(db(), row);
        m_fixture->save(row);
        row = *TimeRowRepository(db()).find(norm, 2024, 3);
        row.day(15).C1 = 0;
        row.day(15).U = 8;    // absent: not short
        row.day(11).C1 = 0;
        RecalcMonthTotals(db(), row);
        m_fixture->save(row);
        // Month 0 is the row of the whole year; the -2 in it brings the finding of negative leave.
        TimeRow year = TimeRow::create(norm, 2024, 0);
        year.day(1).C6 = -2;
        m_fixture->save(year);

        TDRUK druk;
        // The 5th lies before the range and gets no finding of its own, yet it still lowers the
        // month's count of days worked.
        QVERIFY(VerifyMonthRecords(db(), QDate(2024, 3, 10), QDate(2024, 3, 15), druk));
        QCOMPARE(druk.Tytul, u"Weryfikacja kartotek czasu pracy za miesiąc : 03-2024"_s);
        const QStringList expected{
            u"Weryfikacja : 3 pracowników."_s,
            u"Czas pracy jest mniejszy niż czas nominalny w dniu 12 : Borek Jan"_s,
            u"Ilość godzin pracy jest większa od ilości godzin wg harmonogramu a nie wystepuja dopłaty do godzin "
            "nadliczbowych w dniu 13 : Borek Jan"_s,
            u"Ilość dni pracy jest < od ilości dni wg harmonogramu : Borek Jan"_s, // the 5th not worked
            u"Czas nominalny wg harmonogramu niezgodny z normatywem kalendarza zakładowego : Cichy Jan"_s,
            u"Czas pracy jest mniejszy niż czas nominalny w dniu 11 : Cichy Jan"_s,
            u"Ilość dni pracy jest < od ilości dni wg harmonogramu : Cichy Jan"_s,
            u"Ilość dni urlopu do wykorzystania jest ujemna : Cichy Jan"_s,
        };
        QCOMPARE(reportLines(druk), expected);
    }

    // The nominal hours are worked out exactly: 23 days x 5/7 x 7 hours are
    // 115, though doubles give 114.999...
    void nominalHoursExact()
    {
        // The calendar is kept in ztmr under the company's id; TMR_C1 is its number of working
        // days, raised here from 21 to 23.
        db::execute(db(), u"UPDATE ztmr SET TMR_C1 = 23 WHERE TMR_IDN = :F AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                    {{u":F"_s, m_fixture->companyId()}});
        // The plans differ by one hour around the limit. Cutting 114.999... down to 114 would swap
        // the outcome: Borek would pass and Adamski be reported.
        for (const auto &[surname, planned] : {std::pair{u"Adamski"_s, 115.0}, std::pair{u"Borek"_s, 114.0}}) {
            test::TimeFixture::Employee e;
            e.surname = surname;
            e.dailyNorm = 7;
            const int id = m_fixture->employee(e);
            m_fixture->contract(id, QDate(2020, 1, 1), {}, u"P"_s, 5, 7);
            TimeRow row = m_fixture->monthRow(id, 2024, 3);
            row.TMR_HG = planned;
            row.TMR_H = 23;
            row.TMR_WD = 23;
            m_fixture->save(row);
        }
        TDRUK druk;
        QVERIFY(VerifyMonthRecords(db(), QDate(2024, 3, 1), QDate(2024, 3, 31), druk));
        QCOMPARE(reportLines(druk),
                 (QStringList{u"Weryfikacja : 2 pracowników."_s,
                              u"Czas nominalny wg harmonogramu niezgodny z normatywem kalendarza zakładowego : Borek Jan"_s}));
    }

    // Without a calendar row every planned month is reported.
    void withoutCalendar()
    {
        // The same Adamski, with 21 x 8 = 168 hours, passes in findings(), where the calendar
        // exists.
        db::execute(db(), u"DELETE FROM ztmr WHERE TMR_IDN = :F"_s, {{u":F"_s, m_fixture->companyId()}});
        employee(u"Adamski"_s, 8, 1, 1, 8);
        TDRUK druk;
        QVERIFY(VerifyMonthRecords(db(), QDate(2024, 3, 1), QDate(2024, 3, 31), druk));
        QCOMPARE(reportLines(druk),
                 (QStringList{u"Weryfikacja : 1 pracowników."_s,
                              u"Czas nominalny wg harmonogramu niezgodny z normatywem kalendarza zakładowego : Adamski Jan"_s}));
    }

    void cancelled()
    {
        // Half a contract expects 84 hours against 168 planned, so a run to the end would report
        // both employees.
        employee(u"Adamski"_s, 8, 1, 2, 8);
        employee(u"Borek"_s, 8, 1, 2, 8);
        CancellingProgress progress(2);
        Progress *previous = setProgress(&progress);
        TDRUK druk;
        const bool done = VerifyMonthRecords(db(), QDate(2024, 3, 1), QDate(2024, 3, 31), druk);
        // Put back before the first check: a failing QVERIFY returns at once and would leave the
        // pointer on a destroyed local object.
        setProgress(previous);
        // A cancelled run still returns true; its report keeps Adamski's finding and ends with the
        // cancel text.
        QVERIFY(done);
        QCOMPARE(progress.titles, QStringList{VerificationTitle(2024, 3)});
        QCOMPARE(progress.cancellables, QList<bool>{true});
        QCOMPARE(reportLines(druk),
                 (QStringList{u"Weryfikacja : 2 pracowników."_s,
                              u"Czas nominalny wg harmonogramu niezgodny z normatywem kalendarza zakładowego : Adamski Jan"_s,
                              QString::fromUtf16(VerificationCancelledText)}));
    }

    void twoMonthsRefused()
    {
        test::ScriptedMessages messages;
        messages.expectWarning(QString::fromUtf16(VerificationOneMonthText));
        TDRUK druk;
        // The range touches February and March, so the call warns, returns false and prints
        // nothing, not even the number of employees.
        QVERIFY(!VerifyMonthRecords(db(), QDate(2024, 2, 20), QDate(2024, 3, 5), druk));
        QVERIFY(druk.preview().isEmpty());
    }
};

TMR_TEST_MAIN(MonthVerificationTest)
#include "test_month_verification.moc"
