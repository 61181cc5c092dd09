#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/print/line_printer.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/batch/booking.h"
#include "timerecords/batch/month_verification.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/batch/vacation_setup.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// A month row holding a value its column cannot hold (a text in a number
// column, written by another program into a SQLite file): the batch
// procedures skip that employee's month with a message naming the
// employee, the month and the column, and go on with the others.
// March 2024: Friday the 1st.
class UnreadableMonthTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_spoilt = 0;
    int m_sound = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    QVariant storedValue(int employee, int month, const QString &column)
    {
        return db::selectValue(db(), u"SELECT "_s + column + u" FROM ztmr WHERE TMR_IDN = :E AND TMR_ROK = 2024"
                                                            " AND TMR_MC = :MC"_s,
                               {{u":E"_s, employee}, {u":MC"_s, month}});
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        if (m_database->settings().engine() != db::Engine::Sqlite)
            QSKIP("a number column of PostgreSQL holds no text");
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        m_spoilt = m_fixture->employee(u"Kowalski"_s);
        m_sound = m_fixture->employee(u"Nowak"_s);
        for (const int employee : {m_spoilt, m_sound}) {
            m_fixture->contract(employee, QDate(2020, 1, 1));
            m_fixture->scheduledMonth(employee, 2024, 3);
            m_fixture->monthRow(employee, 2024, 0);
            timerecords::TimeRow previousYear = m_fixture->monthRow(employee, 2023, 0);
            previousYear.day(1).C1 = 26;
            m_fixture->save(previousYear);
            m_fixture->readerEvent(employee, QDateTime(QDate(2024, 3, 5), QTime(7, 0)),
                                   QDateTime(QDate(2024, 3, 5), QTime(16, 0)));
        }
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    void monthSkippedOthersDone_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("written"); // a column the procedure writes into the sound row
        QTest::newRow("import") << u"import"_s << 3 << u"TMR_8H"_s << u"TMR_5CG"_s;
        QTest::newRow("schedules") << u"schedules"_s << 3 << u"TMR_8H"_s << u"TMR_HG"_s;
        QTest::newRow("booking") << u"booking"_s << 3 << u"TMR_31C4"_s << u"TMR_C1"_s;
        QTest::newRow("vacation set-up") << u"vacation"_s << 0 << u"TMR_1C3"_s << u"TMR_1C1"_s;
    }

    void monthSkippedOthersDone()
    {
        QFETCH(QString, procedure);
        QFETCH(int, month);
        QFETCH(QString, column);
        QFETCH(QString, written);
        db::execute(db(), u"UPDATE ztmr SET "_s + column + u" = 'x8' WHERE TMR_IDN = :E AND TMR_MC = :MC"_s,
                    {{u":E"_s, m_spoilt}, {u":MC"_s, month}});
        const QVariant soundBefore = storedValue(m_sound, month, written);

        const QString period = month == 0 ? u"roku 2024"_s : u"miesiącu 03.2024"_s;
        test::ScriptedMessages messages;
        if (procedure == u"vacation"_s)
            messages.expectAskDefaultNo(YearVacationQuestion(2024), true);
        messages.expectWarning(u"Niepoprawna wartość pola "_s + column + u" w "_s + period
                               + u" pracownika Kowalski Jan (nr "_s + QString::number(m_spoilt)
                               + u") (zapisana przez inny program?): „x8”.\n"
                                 "Ten miesiąc pominięto, pozostali pracownicy są przetwarzani dalej. Wartość należy"
                                 " poprawić i powtórzyć operację dla tego pracownika."_s);
        BatchSummary summary;
        if (procedure == u"import"_s)
            QVERIFY(ImportReaderEvents(db(), QDate(2024, 3, 5), QDate(2024, 3, 5), &summary));
        else if (procedure == u"schedules"_s)
            QVERIFY(GenerateSchedules(db(), 2024, 3, u"Produkcja"_s, &summary));
        else if (procedure == u"booking"_s)
            QVERIFY(BookScheduleAsExecuted(db(), 2024, 3, QString::fromUtf16(AllUnits), &summary));
        else
            QVERIFY(SetUpYearVacation(db(), QDate(2024, 1, 10), &summary));
        QCOMPARE(messages.pending(), 0);

        // The other employee is done; the unreadable month stays as stored.
        QCOMPARE(summary.employees, 1);
        QVERIFY2(storedValue(m_sound, month, written) != soundBefore, qPrintable(written));
        QCOMPARE(storedValue(m_spoilt, month, column).toString(), u"x8"_s);
        if (procedure == u"import"_s)
            QCOMPARE(summary.events, 1);
    }

    // "Weryfikacja TMR" names the unreadable month and goes on with the
    // others, instead of reading the value as 0.
    void verificationNamesTheMonth()
    {
        db::execute(db(), u"UPDATE ztmr SET TMR_8H = 'x8' WHERE TMR_IDN = :E AND TMR_MC = 3"_s,
                    {{u":E"_s, m_spoilt}});
        test::ScriptedMessages messages;
        messages.expectWarning(u"Niepoprawna wartość pola TMR_8H w miesiącu 03.2024 pracownika Kowalski Jan (nr "_s
                               + QString::number(m_spoilt)
                               + u") (zapisana przez inny program?): „x8”.\n"
                                 "Ten miesiąc pominięto, pozostali pracownicy są przetwarzani dalej. Wartość należy"
                                 " poprawić i powtórzyć operację dla tego pracownika."_s);
        TDRUK druk;
        QVERIFY(VerifyMonthRecords(db(), QDate(2024, 3, 1), QDate(2024, 3, 31), druk));
        QCOMPARE(messages.pending(), 0);
        QVERIFY(druk.preview().contains(u"Weryfikacja : 1 pracowników."_s));
    }
};

TMR_TEST_MAIN(UnreadableMonthTest)
#include "test_unreadable_month.moc"
