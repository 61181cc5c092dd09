/*
 * Runs the batch procedures through the functions their actions call, against a fresh database for
 * each test. A scripted object answers the period dialogs and records what was proposed, while
 * scripted messages state the questions, warnings and summaries expected and supply the answers.
 * Each test sets up employees and rows, calls a procedure, then checks its return value, the
 * stored month rows and, for the verification, the shared line printer. Tests that depend on
 * today's date fix the clock first. Refused or cancelled runs must return false and leave the
 * stored rows as they were.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/print/line_printer.h"
#include "foundation/data/row_insert.h"
#include "platform/clock.h"
#include "timerecords/batch/batch_entry_points.h"
#include "timerecords/batch/booking.h"
#include "timerecords/batch/month_verification.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/batch/vacation_setup.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Answers the period dialogs in the user's place (nothing: cancelled) and
// keeps what they proposed.
class ScriptedPeriodDialogs : public BatchPeriodDialogs
{
public:
    // Left empty, these two make the dialog look cancelled; a test sets the one its procedure asks
    // for.
    std::optional<PeriodDates> dates;
    std::optional<PeriodAndUnit> period;
    QStringList proposedDates;
    QStringList offeredUnits;

    std::optional<PeriodDates> askDates(const QString &from, const QString &to) override
    {
        // Overwritten at each call, so it holds the latest proposal, and it is recorded even when
        // the answer is a cancel.
        proposedDates = {from, to};
        return dates;
    }

    std::optional<PeriodAndUnit> askPeriodAndUnit(const QStringList &units) override
    {
        offeredUnits = units;
        return period;
    }
};

// Builds the expected error with the rejected text in Polish quotation marks; an empty text gives
// just the pair of marks, as the empty verification row needs.
QString notADate(const QString &text)
{
    return u"„"_s + text + u"” nie jest poprawną datą."_s;
}

} // namespace

// The batch procedures as their actions start them: the period proposed,
// read from the dialogs' texts (errors told, nothing written), the unit
// choice, and the procedure run on what was chosen. 2024: 5 January is a
// Friday, March has 21 working days.
class BatchEntryPointsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Built on the database's connection, so it is created after m_database and released before
    // it.
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // Counts the employee's rows over all years and months, so a row written to the wrong month is
    // noticed too.
    int storedRows(int employee)
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = :E"_s, {{u":E"_s, employee}})
            .toInt();
    }

    // Lets the data-driven tests pick a procedure by name. A name that matches none of the three
    // falls through to the verification, so a misspelt one in a data row would run that instead of
    // failing.
    bool run(const QString &procedure, BatchPeriodDialogs &dialogs)
    {
        if (procedure == u"import"_s)
            return ImportReaderEvents(db(), dialogs);
        if (procedure == u"schedules"_s)
            return GenerateSchedules(db(), dialogs);
        if (procedure == u"booking"_s)
            return BookScheduleAsExecuted(db(), dialogs);
        return VerifyMonthRecords(db(), dialogs);
    }

private slots:
    void init()
    {
        // The order matters: db() reads m_database, and the fixture needs that connection.
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_employee = m_fixture->employee(u"Kowalski"_s);
        // Starts well before 2024 and so covers the months used by the tests, including the
        // vacation year 2025.
        m_fixture->contract(m_employee, QDate(2020, 1, 1));
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // The import proposes yesterday for both dates and imports the range
    // accepted, ending with its summary; a cancel imports nothing.
    void importOfYesterday()
    {
        // Saturday 6 January 2024, so yesterday is Friday the 5th.
        FixedClock clock(QDateTime(QDate(2024, 1, 6), QTime(9, 0)));
        // An event the day before the proposed range. It must stay out, which the summary's count
        // of one and the empty day 4 both show.
        m_fixture->readerEvent(m_employee, QDateTime(QDate(2024, 1, 4), QTime(7, 0)),
                               QDateTime(QDate(2024, 1, 4), QTime(15, 0)));
        m_fixture->readerEvent(m_employee, QDateTime(QDate(2024, 1, 5), QTime(7, 0)),
                               QDateTime(QDate(2024, 1, 5), QTime(15, 0)));
        ScriptedPeriodDialogs dialogs;
        // No dates are set yet, so this call is the cancel; the proposal is recorded all the same.
        QVERIFY(!ImportReaderEvents(db(), dialogs));
        QCOMPARE(dialogs.proposedDates, (QStringList{u"2024-01-05"_s, u"2024-01-05"_s}));
        QCOMPARE(storedRows(m_employee), 0);

        dialogs.dates = PeriodDates{u"2024-01-05"_s, u"2024-01-05"_s};
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Import do TMR za dni 2024-01-05 - 2024-01-05 zakończony.\n"
                                "Zaimportowano 1 zdarzenie dla 1 pracownika."_s);
            QVERIFY(ImportReaderEvents(db(), dialogs));
        }
        const TimeRow row = *TimeRowRepository(db()).find(m_employee, 2024, 1);
        QCOMPARE(row.day(4).CG, QString());
        QCOMPARE(row.day(5).CG, u"07:00-15:00"_s);
    }

    // Texts that are no date by position, or hold more after the day: an
    // error naming the text, and
    // nothing imported or printed.
    void unreadableDates_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("wrong");
        QTest::newRow("import, one-digit month") << u"import"_s << u"2024-1-5"_s << u"2024-01-05"_s << u"2024-1-5"_s;
        QTest::newRow("import, no such day") << u"import"_s << u"2024-01-05"_s << u"2024-02-30"_s << u"2024-02-30"_s;
        QTest::newRow("verification, empty") << u"verification"_s << QString() << u"2024-03-31"_s << QString();
        QTest::newRow("verification, letters") << u"verification"_s << u"2024-03-01"_s << u"abcd-03-31"_s
                                               << u"abcd-03-31"_s;
        // The first ten characters are a good date, so this row fails only if the text after the
        // day is looked at as well.
        QTest::newRow("verification, letter after the day") << u"verification"_s << u"2024-03-01o"_s
                                                            << u"2024-03-31"_s << u"2024-03-01o"_s;
    }

    void unreadableDates()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, wrong);
        // An event on 5 January gives the import something to write, so a row count of zero means
        // the import was refused and not that it found nothing.
        m_fixture->readerEvent(m_employee, QDateTime(QDate(2024, 1, 5), QTime(7, 0)),
                               QDateTime(QDate(2024, 1, 5), QTime(15, 0)));
        // A marker title on the shared printer: a verification that began printing would replace
        // it with its own.
        TDRUK::instance().Tytul = u"poprzedni"_s;
        ScriptedPeriodDialogs dialogs;
        dialogs.dates = PeriodDates{from, to};
        test::ScriptedMessages messages;
        messages.expectError(notADate(wrong));
        QVERIFY(!run(procedure, dialogs));
        QCOMPARE(storedRows(m_employee), 0);
        QCOMPARE(TDRUK::instance().Tytul, u"poprzedni"_s);
    }

    // The schedules and the booking offer every unit and the organisational
    // units, and run for the month and unit chosen; only the schedules ask
    // about every unit.
    void monthAndUnit()
    {
        // The dialog's unit list comes from these rows; the check on offeredUnits expects them in
        // this order after "Wszystkie".
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"Produkcja"_s}});
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"Magazyn"_s}});
        m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        test::TimeFixture::Employee other;
        other.surname = u"Magazynier"_s;
        other.unit = u"Magazyn"_s;
        // A second employee, in the unit not chosen first. The summary's count of one and the zero
        // rows below show that the unit filter works.
        const int store = m_fixture->employee(other);
        m_fixture->contract(store, QDate(2020, 1, 1));

        ScriptedPeriodDialogs dialogs;
        dialogs.period = PeriodAndUnit{u"2024"_s, u"03"_s, u"Produkcja"_s};
        {
            // The single expected message is the summary: with one unit chosen, the question about
            // every unit is not asked.
            test::ScriptedMessages messages;
            messages.expectInfo(u"Przygotowano harmonogram na 03.2024 dla 1 pracownika."_s);
            QVERIFY(GenerateSchedules(db(), dialogs));
        }
        QCOMPARE(dialogs.offeredUnits, (QStringList{u"Wszystkie"_s, u"Produkcja"_s, u"Magazyn"_s}));
        // March 2024 has 21 working days and the shift 7-15 lasts 8 hours, so the planned total is
        // 168.
        QCOMPARE(TimeRowRepository(db()).find(m_employee, 2024, 3)->TMR_HG, 21 * 8.0);
        QCOMPARE(storedRows(store), 0);

        test::ScriptedMessages messages;
        // The answer is no, so April's generation returns false.
        messages.expectAskDefaultNo(QString::fromUtf16(AllUnitsScheduleQuestion), false);
        dialogs.period = PeriodAndUnit{u"2024"_s, u"04"_s, u"Wszystkie"_s};
        QVERIFY(!GenerateSchedules(db(), dialogs));

        // The month is read without its blanks. The summary counts the
        // typed day replaced and the employee without a month row.
        {
            // Types 6-14 on Monday 4 March, where the plan says 7-15. This is the one day the
            // booking has to ask about.
            TimeRowRepository repository(db());
            TimeRow row = *repository.find(m_employee, 2024, 3);
            row.day(4).CG = u"6-14"_s;
            repository.save(row);
        }
        // The leading blank is deliberate: " 3" must be read as month 3, and the summary shows it
        // as 03.2024.
        dialogs.period = PeriodAndUnit{u"2024"_s, u" 3"_s, u"Wszystkie"_s};
        // Cleared so that the size check below measures what the booking offered and not what the
        // schedules left here.
        dialogs.offeredUnits.clear();
        messages.expectAskDefaultNo(ReplaceTypedDaysQuestion({1, 1}), true);
        // One employee is booked and one is passed over: the store employee got no March row,
        // since the schedules ran for "Produkcja" only and April was declined.
        messages.expectInfo(u"Przeniesiono harmonogram na wykonanie za 03.2024 dla 1 pracownika.\n"
                            "Zastąpiono wpisany czas pracy w 1 dniu.\n"
                            "Pominięto 1 pracownika bez wiersza miesiąca."_s);
        // The clock is not fixed here, so this relies on March 2024 being over on the machine's
        // date; for a month not yet ended the booking asks a further question.
        QVERIFY(BookScheduleAsExecuted(db(), dialogs));
        QCOMPARE(dialogs.offeredUnits.size(), 3);
        // Actual time now equals the plan, 21 days of 8 hours, with the typed day replaced and not
        // added on top.
        QCOMPARE(TimeRowRepository(db()).find(m_employee, 2024, 3)->TMR_C1, 21 * 8.0);
    }

    // An unreadable month or one outside 1 to 12 (the dialog offers "00" and
    // "13") warns, so does a year outside four digits; an unreadable year is
    // an error; a cancel says nothing; nothing is written in any case.
    void unreadablePeriod_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        // A text that cannot be a month and a number outside 1 to 12 give the same warning, so the
        // month rows share it.
        const QString monthError = QString::fromUtf16(PeriodMonthErrorText);
        QTest::newRow("schedules, month") << u"schedules"_s << u"2024"_s << u"x3"_s << monthError << QString();
        QTest::newRow("booking, empty month") << u"booking"_s << u"2024"_s << QString() << monthError << QString();
        QTest::newRow("schedules, month 13") << u"schedules"_s << u"2024"_s << u"13"_s << monthError << QString();
        QTest::newRow("booking, month 00") << u"booking"_s << u"2024"_s << u"00"_s << monthError << QString();
        const QString yearError = QString::fromUtf16(PeriodYearErrorText);
        QTest::newRow("schedules, year 0") << u"schedules"_s << u"0"_s << u"03"_s << yearError << QString();
        QTest::newRow("booking, year 99999") << u"booking"_s << u"99999"_s << u"03"_s << yearError << QString();
        // Years part ways: "0" and "99999" are numbers out of range and warn, while "20x4" is no
        // number at all and gives the error.
        QTest::newRow("schedules, year") << u"schedules"_s << u"20x4"_s << u"03"_s << QString()
                                         << u"„20x4” nie jest poprawną liczbą całkowitą."_s;
        // Year and month both empty stand for a cancelled dialog; neither message is expected.
        QTest::newRow("booking, cancelled") << u"booking"_s << QString() << QString() << QString() << QString();
    }

    void unreadablePeriod()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        // February is stored because no data row names it. A schedule written for March would
        // raise the row count to 2, and a change to the stored month would show in the comparison
        // of days.
        m_fixture->scheduledMonth(m_employee, 2024, 2);
        const TimeRow before = *TimeRowRepository(db()).find(m_employee, 2024, 2);

        ScriptedPeriodDialogs dialogs;
        // The period is set if either text is present, so the row with just the month empty still
        // counts as an accepted dialog.
        if (!year.isEmpty() || !month.isEmpty())
            dialogs.period = PeriodAndUnit{year, month, u"Wszystkie"_s};
        test::ScriptedMessages messages;
        // At most one of the two texts is filled in a data row; for the cancelled row nothing is
        // scripted.
        if (!warning.isEmpty())
            messages.expectWarning(warning);
        if (!error.isEmpty())
            messages.expectError(error);
        QVERIFY(!run(procedure, dialogs));
        QCOMPARE(storedRows(m_employee), 1);
        const TimeRow after = *TimeRowRepository(db()).find(m_employee, 2024, 2);
        QCOMPARE(static_cast<const TimeRowValues &>(after).days, static_cast<const TimeRowValues &>(before).days);
    }

    // Counts in the summaries take the Polish form of their number.
    void countForms_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << u"1 zdarzenie"_s;
        QTest::newRow("2") << 2 << u"2 zdarzenia"_s;
        QTest::newRow("5") << 5 << u"5 zdarzeń"_s;
        // 12 and 22 both end in 2 but take different forms: 12 to 14 go with the larger numbers,
        // while 22 follows 2.
        QTest::newRow("12") << 12 << u"12 zdarzeń"_s;
        QTest::newRow("22") << 22 << u"22 zdarzenia"_s;
        QTest::newRow("0") << 0 << u"0 zdarzeń"_s;
    }
    void countForms()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(CountText(count, u"zdarzenie"_s, u"zdarzenia"_s, u"zdarzeń"_s), text);
    }

    // The vacation set-up is for the workstation's current year.
    void vacationOfTheCurrentYear()
    {
        // Only the clock names the year here, as this procedure takes no dialogs. 2025 differs
        // from the fixture's calendar year, so a year taken from there would be noticed.
        FixedClock clock(QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(YearVacationQuestion(2025), true);
        messages.expectInfo(u"Ustalono urlop na rok 2025 dla 1 pracownika."_s);
        QVERIFY(SetUpYearVacation(db()));
        // The year's vacation is kept in a row with month 0, beside the rows of months 1 to 12.
        QVERIFY(TimeRowRepository(db()).find(m_employee, 2025, 0));
        QVERIFY(!TimeRowRepository(db()).find(m_employee, 2024, 0));
    }

    // On the 1st the verification proposes the whole previous month, and
    // prints to the shared line printer; a range over two months is refused.
    void verificationOfYesterdaysMonth()
    {
        // Yesterday is 31 March, so the proposed range is 1 to 31 March and not the April that has
        // just begun.
        FixedClock clock(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        m_fixture->scheduledMonth(m_employee, 2024, 3);
        ScriptedPeriodDialogs dialogs;
        dialogs.dates = PeriodDates{u"2024-03-01"_s, u"2024-03-31"_s};
        QVERIFY(VerifyMonthRecords(db(), dialogs));
        QCOMPARE(dialogs.proposedDates, (QStringList{u"2024-03-01"_s, u"2024-03-31"_s}));
        // The same shared instance the procedure prints to, so the title and the preview show what
        // this run left there.
        const TDRUK &druk = TDRUK::instance();
        QCOMPARE(druk.Tytul, VerificationTitle(2024, 3));
        QVERIFY(druk.preview().contains(u"Weryfikacja : 1 pracowników."_s));

        test::ScriptedMessages messages;
        messages.expectWarning(QString::fromUtf16(VerificationOneMonthText));
        // Both dates are readable and in order; the range is refused because it starts in February
        // and ends in March.
        dialogs.dates = PeriodDates{u"2024-02-20"_s, u"2024-03-05"_s};
        QVERIFY(!VerifyMonthRecords(db(), dialogs));
    }
};

TMR_TEST_MAIN(BatchEntryPointsTest)
#include "test_batch_entry_points.moc"
