#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/server_now.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/stale_events.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Scripted messages that note whether one came while a transaction was open.
class OutsideTransactionMessages : public test::ScriptedMessages
{
public:
    explicit OutsideTransactionMessages(const QSqlDatabase &db)
        : m_db(db)
    {
    }

    bool show(const Message &message) override
    {
        if (db::transactionDepth(m_db) > 0)
            shownInsideTransaction = true;
        return ScriptedMessages::show(message);
    }

    bool shownInsideTransaction = false;

private:
    QSqlDatabase m_db;
};

} // namespace

// ImportReaderEvents: ranges built from the events, snapping to the
// schedule, events over several days, midnight exits, the month's end,
// flags, overtime by mode, stale events closed on the way.
// January 2024: Monday the 1st; the server's time is fixed on 10 February.
class ReaderImportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;
    ServerClock m_previousClock;
    QDateTime m_now{QDate(2024, 2, 10), QTime(12, 0)};

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    static QDateTime at(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2024, 1, 1).addDays(day - 1), QTime(hour, minute));
    }

    void plan(int day, const QString &planned, double hours)
    {
        TimeRow row = m_fixture->monthRow(m_employee, 2024, 1);
        row.day(day).HG = planned;
        row.day(day).H = hours;
        m_fixture->save(row);
    }

    TimeRow stored(int employee = 0)
    {
        return *TimeRowRepository(db()).find(employee ? employee : m_employee, 2024, 1);
    }

    bool importJanuary(int from = 1, int to = 31)
    {
        return ImportReaderEvents(db(), QDate(2024, 1, from), QDate(2024, 1, to));
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Kowalski"_s);
        m_previousClock = setServerNowSource([this] { return m_now; });
    }

    void cleanup()
    {
        setServerNowSource(m_previousClock);
        m_fixture.reset();
        m_database.reset();
    }

    // One event against the entry day's schedule; each expected day as
    // "day|CG|C1|C4".
    // A day whose stored actual time the events would change is replaced
    // only after "Tak", asked outside any transaction; "Nie" writes nothing,
    // not even the closing of a stale event. A day already holding what
    // the events give asks nothing. Nowak's "8-16" typed on the 14th.
    void typedDayAsksBeforeReplacing()
    {
        plan(14, u"7-15"_s, 8);
        TimeRow row = stored();
        row.day(14).CG = u"8-16"_s;
        row.day(14).C1 = 8;
        m_fixture->save(row);
        m_fixture->readerEvent(m_employee, at(14, 7), at(14, 15));
        const int open = m_fixture->readerEvent(m_employee, at(20, 7)); // stale: the import closes it
        {
            OutsideTransactionMessages messages(db());
            messages.expectAskDefaultNo(ImportReplacesTypedDaysQuestion({1, 1}), false);
            QVERIFY(!importJanuary());
            QCOMPARE(messages.pending(), 0);
            QVERIFY(!messages.shownInsideTransaction);
        }
        QCOMPARE(stored().day(14).CG, u"8-16"_s);
        QCOMPARE(stored().day(20).CG, QString());
        QVERIFY(ReadReaderEvent(db(), open).isOpen());
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(ImportReplacesTypedDaysQuestion({1, 1}), true);
            QVERIFY(importJanuary());
        }
        QCOMPARE(stored().day(14).CG, u"7-15"_s);
        QCOMPARE(stored().day(14).C1, 8.0);
        QVERIFY(!ReadReaderEvent(db(), open).isOpen());
        // Imported again: the days hold what the events give.
        QVERIFY(importJanuary());
    }

    void oneEvent_data()
    {
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("exit");
        QTest::addColumn<QStringList>("days");

        QTest::newRow("night shift snapped to 22-6")
            << u"22-6"_s << at(1, 21, 50) << at(2, 6, 5) << QStringList{u"1|22-6|8|8"_s, u"2||0|0"_s};
        QTest::newRow("05:02 snaps to 6, exit to 14")
            << u"6-14"_s << at(3, 5, 2) << at(3, 14, 10) << QStringList{u"3|6-14|8|1"_s};
        QTest::newRow("05:00 stays")
            << u"6-14"_s << at(3, 5, 0) << at(3, 14, 0) << QStringList{u"3|05:00-14|9|2"_s};
        QTest::newRow("05:30 snaps, 15:00 stays past the zone")
            << u"6-14"_s << at(3, 5, 30) << at(3, 15, 0) << QStringList{u"3|6-15:00|9|1"_s};
        QTest::newRow("Monday to Wednesday split by days")
            << QString() << at(1, 22) << at(3, 6)
            << QStringList{u"1|22:00-24|2|2"_s, u"2|0-24|24|3"_s, u"3|0-06:00|6|6"_s};
        QTest::newRow("26 hours split by days")
            << QString() << at(1, 8) << at(2, 10) << QStringList{u"1|08:00-24|16|3"_s, u"2|0-10:00|10|7"_s};
        QTest::newRow("exactly 24 hours split by days")
            << QString() << at(1, 8) << at(2, 8) << QStringList{u"1|08:00-24|16|3"_s, u"2|0-08:00|8|7"_s};
        QTest::newRow("overnight under 24 hours stays on the entry day")
            << QString() << at(1, 14) << at(2, 10) << QStringList{u"1|14:00-10:00|20|10"_s, u"2||0|0"_s};
        QTest::newRow("exit at midnight")
            << QString() << at(1, 16) << at(2, 0) << QStringList{u"1|16:00-24:00|8|3"_s};
        QTest::newRow("exit snapped to a planned end of 0")
            << u"16-0"_s << at(1, 16) << at(2, 0, 10) << QStringList{u"1|16-24:00|8|3"_s};
        QTest::newRow("same-day exit snapped to a planned end of 0 counts nothing")
            << u"16-0"_s << at(6, 0) << at(6, 0, 40) << QStringList{u"6|00:00-0|0|0"_s};
        QTest::newRow("split ending at midnight")
            << QString() << at(1, 22) << at(3, 0) << QStringList{u"1|22:00-24|2|2"_s, u"2|0-24|24|3"_s, u"3||0|0"_s};
        QTest::newRow("exit snapped before the entry gives an empty range")
            << u"6-14"_s << at(4, 14, 50) << at(4, 14, 55) << QStringList{u"4|14:50-14:50|0|0"_s};
        QTest::newRow("across the month's end stops on day 31")
            << QString() << at(31, 8) << at(32, 19) << QStringList{u"31|08:00-24|16|3"_s, u"1||0|0"_s};
        QTest::newRow("exactly 36 hours split by days")
            << QString() << at(10, 7) << at(11, 19) << QStringList{u"10|07:00-24|17|3"_s, u"11|0-19:00|19|7"_s};
    }

    void oneEvent()
    {
        QFETCH(QString, planned);
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, exit);
        QFETCH(QStringList, days);

        if (!planned.isEmpty())
            plan(entry.date().day(), planned, 8);
        m_fixture->readerEvent(m_employee, entry, exit);
        QVERIFY(importJanuary(entry.date().day(), entry.date().day()));

        const TimeRow row = stored();
        for (const QString &expected : days) {
            const QStringList f = expected.split(u'|');
            const TimeDay &day = row.day(f[0].toInt());
            QCOMPARE(day.CG, f[1]);
            QCOMPARE(day.C1, f[2].toDouble());
            QCOMPARE(day.C4, f[3].toDouble());
        }
    }

    // Two events of a day without a schedule: both ranges, all overtime at
    // 100 % in mode 0; importing again rebuilds the day instead of adding.
    void twoEventsInOneDay()
    {
        m_fixture->readerEvent(m_employee, at(5, 7), at(5, 11));
        m_fixture->readerEvent(m_employee, at(5, 12), at(5, 15));
        QVERIFY(importJanuary(5, 5));
        QVERIFY(importJanuary(5, 5));
        const TimeRow row = stored();
        QCOMPARE(row.day(5).CG, u"07:00-11:00+12:00-15:00"_s);
        QCOMPARE(row.day(5).C1, 7.0);
        QCOMPARE(row.day(5).C2, 0.0);
        QCOMPARE(row.day(5).C3, 7.0);
        QCOMPARE(row.TMR_C1, 7.0);
        QCOMPARE(row.TMR_C, 1);
    }

    // An event split over days keeps a range the entry's day already had
    // from an earlier event, so no worked hours are lost.
    void splitKeepsEarlierRangeOfTheDay()
    {
        m_fixture->readerEvent(m_employee, at(15, 7), at(15, 11));
        m_fixture->readerEvent(m_employee, at(15, 22), at(17, 6));
        QVERIFY(importJanuary(15, 15));
        const TimeRow row = stored();
        QCOMPARE(row.day(15).CG, u"07:00-11:00+22:00-24"_s);
        QCOMPARE(row.day(15).C1, 6.0);
        QCOMPARE(row.day(16).CG, u"0-24"_s);
        QCOMPARE(row.day(17).CG, u"0-06:00"_s);
        QCOMPARE(row.TMR_C1, 36.0);
    }

    // Overtime in mode 0 on a planned day goes to C2; mode 2 clears both
    // and settles only in the quarter's last month.
    void overtimeByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("c2");
        QTest::newRow("in the day") << u"0"_s << 2.0;
        QTest::newRow("in the quarter") << u"2"_s << 0.0;
    }

    void overtimeByMode()
    {
        QFETCH(QString, mode);
        QFETCH(double, c2);
        m_fixture->parameter(51, mode);
        plan(8, u"7-15"_s, 8);
        m_fixture->readerEvent(m_employee, at(8, 7), at(8, 17));
        QVERIFY(importJanuary(8, 8));
        const TimeRow row = stored();
        QCOMPARE(row.day(8).CG, u"7-17:00"_s);
        QCOMPARE(row.day(8).C1, 10.0);
        QCOMPARE(row.day(8).C2, c2);
        QCOMPARE(row.day(8).C3, 0.0);
        QCOMPARE(row.TMR_C2, c2);
    }

    // An open event of the range is closed at its planned end and imported
    // with the flag; code 11 sets the second flag; a still open one is
    // skipped; the flags of a plain event are blank.
    void flagsAndStaleEvents()
    {
        plan(9, u"7-15"_s, 8);
        const int open = m_fixture->readerEvent(m_employee, at(9, 7));
        m_fixture->readerEvent(m_employee, at(10, 7), at(10, 15), 11);
        m_fixture->readerEvent(m_employee, at(11, 7), at(11, 15));
        m_now = at(9, 20); // under 15 hours: the event of the 9th stays open
        QVERIFY(importJanuary(9, 11));
        TimeRow row = stored();
        QCOMPARE(row.day(9).CG, QString());
        QCOMPARE(row.day(10).TYP, u" 1"_s);
        QCOMPARE(row.day(11).TYP, u"  "_s);

        m_now = at(10, 3, 1);
        QVERIFY(importJanuary(9, 11));
        row = stored();
        QCOMPARE(ReadReaderEvent(db(), open).ZCZ_BLAD, 100);
        QCOMPARE(row.day(9).CG, u"7-15"_s);
        QCOMPARE(row.day(9).C1, 8.0);
        QCOMPARE(row.day(9).TYP, u"1 "_s);
    }

    // Every employee of the range gets a stored month row, the last one
    // too, with its own night window; other months and kinds are not read.
    void employeesAndRows()
    {
        test::TimeFixture::Employee own;
        own.surname = u"Zielińska"_s;
        own.nightStart = 22;
        own.nightEnd = 6;
        const int second = m_fixture->employee(own);
        m_fixture->readerEvent(m_employee, at(12, 20), at(12, 23));
        m_fixture->readerEvent(second, at(12, 20), at(12, 23));
        m_fixture->readerEvent(second, at(12, 8), at(12, 9), 0, 2); // a break
        m_fixture->readerEvent(second, at(13, 8), at(13, 9));       // outside the range
        QVERIFY(importJanuary(12, 12));
        QCOMPARE(stored().day(12).C4, 2.0);
        const TimeRow last = stored(second);
        QCOMPARE(last.day(12).CG, u"20:00-23:00"_s);
        QCOMPARE(last.day(12).C4, 1.0);
        QCOMPARE(last.day(13).CG, QString());
        QCOMPARE(last.TMR_C1, 3.0);
    }

    // An event whose entry or exit is stored as a text that is no date-time
    // (the embedded engine keeps the text) is neither closed nor imported:
    // it stays as stored and is reported after the month is written; the
    // other events of the employee and of the others are imported.
    void unreadableEventSkipped_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        QTest::newRow("exit cut short") << u"ZCZ_CZASDO"_s << u"2024-01-05 15:3"_s << false;
        QTest::newRow("exit hour of one digit") << u"ZCZ_CZASDO"_s << u"2024-01-05 7:30:00"_s << false;
        QTest::newRow("entry hour of one digit") << u"ZCZ_CZASOD"_s << u"2024-01-05 7:30:00"_s << false;
        QTest::newRow("entry of an open event") << u"ZCZ_CZASOD"_s << u"2024-01-05 7:30"_s << true;
    }

    void unreadableEventSkipped()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, open);
        if (m_database->engine() != db::Engine::Sqlite)
            QSKIP("a date-time column of PostgreSQL holds no such text");

        const int bad = m_fixture->readerEvent(m_employee, at(5, 7, 30), open ? QDateTime() : at(5, 15, 30));
        // The column is one of the two named above, never user text.
        db::execute(db(), u"UPDATE zczytnik SET "_s + column + u" = :TEKST WHERE ZCZ_ID = :ID"_s,
                    {{u":TEKST"_s, text}, {u":ID"_s, bad}});
        m_fixture->readerEvent(m_employee, at(6, 7), at(6, 15));
        const int other = m_fixture->employee(u"Nowak"_s);
        m_fixture->readerEvent(other, at(5, 8), at(5, 16));

        OutsideTransactionMessages messages(db());
        messages.expectWarning(u"Pominięto zdarzenie czytnika nr %1 (%2): „%3” nie jest poprawną datą."_s.arg(
            QString::number(bad), column, text));
        QVERIFY(importJanuary(5, 6));
        QVERIFY(!messages.shownInsideTransaction);

        const db::Bindings id{{u":ID"_s, bad}};
        QCOMPARE(db::selectValue(db(), u"SELECT "_s + column + u" FROM zczytnik WHERE ZCZ_ID = :ID"_s, id).toString(),
                 text);
        QCOMPARE(db::selectValue(db(), u"SELECT ZCZ_BLAD FROM zczytnik WHERE ZCZ_ID = :ID"_s, id).toInt(), 0);
        if (open)
            QVERIFY(db::selectValue(db(), u"SELECT ZCZ_CZASDO FROM zczytnik WHERE ZCZ_ID = :ID"_s, id).isNull());
        const TimeRow row = stored();
        QCOMPARE(row.day(5).CG, QString());
        QCOMPARE(row.day(5).TYP, u"  "_s);
        QCOMPARE(row.day(6).CG, u"07:00-15:00"_s);
        QCOMPARE(row.TMR_C1, 8.0);
        QCOMPARE(stored(other).day(5).CG, u"08:00-16:00"_s);
    }

    // An exit before its entry, or more than 36 hours after it, books
    // nothing: the event is reported once the month is written and left as
    // stored; the employee's other events are booked.
    void impossibleExitSkipped_data()
    {
        QTest::addColumn<QDateTime>("exit");
        QTest::addColumn<QString>("reason");
        const QString before = u"jest wcześniejsze niż"_s;
        const QString late = u"jest o ponad 36 godzin późniejsze niż"_s;
        QTest::newRow("three days early") << at(2, 7) << before;
        QTest::newRow("a minute early on the same day") << at(5, 6, 59) << before;
        QTest::newRow("ten years late") << QDateTime(QDate(2034, 1, 5), QTime(15, 0)) << late;
        QTest::newRow("36 hours and a minute") << at(6, 19, 1) << late;
    }

    void impossibleExitSkipped()
    {
        QFETCH(QDateTime, exit);
        QFETCH(QString, reason);
        const int bad = m_fixture->readerEvent(m_employee, at(5, 7), exit);
        m_fixture->readerEvent(m_employee, at(8, 7), at(8, 15));

        OutsideTransactionMessages messages(db());
        messages.expectWarning(u"Pominięto zdarzenie czytnika nr %1: wyjście %2 %3 wejście 2024-01-05 07:00."_s.arg(
            QString::number(bad), exit.toString(u"yyyy-MM-dd hh:mm"_s), reason));
        QVERIFY(importJanuary(1, 31));
        QVERIFY(!messages.shownInsideTransaction);

        const TimeRow row = stored();
        for (int d = 1; d <= 31; ++d) {
            if (d != 8)
                QCOMPARE(row.day(d).CG, QString());
        }
        QCOMPARE(row.day(8).CG, u"07:00-15:00"_s);
        QCOMPARE(row.TMR_C1, 8.0);
        const ReaderEvent left = ReadReaderEvent(db(), bad);
        QCOMPARE(left.ZCZ_CZASDO, exit);
        QCOMPARE(left.ZCZ_BLAD, 0);
    }

    // Each reason for leaving an event as stored is counted and named in
    // the import's summary: an event still open, one unreadable (SQLite
    // keeps the text), an exit before the entry, exits past the limit.
    void skippedEventsCountedByReason()
    {
        const bool sqlite = m_database->engine() == db::Engine::Sqlite;
        m_now = at(20, 12); // the open event of the 20th stays open
        m_fixture->readerEvent(m_employee, at(2, 7), at(2, 15));
        const int early = m_fixture->readerEvent(m_employee, at(3, 7), at(3, 6));
        const int late = m_fixture->readerEvent(m_employee, at(4, 7), at(5, 23, 30)); // 40.5 hours
        const int later = m_fixture->readerEvent(m_employee, at(7, 7), at(9, 7));
        const int unreadable = m_fixture->readerEvent(m_employee, at(10, 7), at(10, 15));
        if (sqlite)
            db::execute(db(), u"UPDATE zczytnik SET ZCZ_CZASDO = '2024-01-10 15:3' WHERE ZCZ_ID = :ID"_s,
                        {{u":ID"_s, unreadable}});
        m_fixture->readerEvent(m_employee, at(20, 7));

        test::ScriptedMessages messages;
        const QString skipped = u"Pominięto zdarzenie czytnika nr %1: wyjście %2 jest %3 wejście %4."_s;
        messages.expectWarning(skipped.arg(QString::number(early), u"2024-01-03 06:00"_s, u"wcześniejsze niż"_s,
                                           u"2024-01-03 07:00"_s));
        messages.expectWarning(skipped.arg(QString::number(late), u"2024-01-05 23:30"_s,
                                           u"o ponad 36 godzin późniejsze niż"_s, u"2024-01-04 07:00"_s));
        messages.expectWarning(skipped.arg(QString::number(later), u"2024-01-09 07:00"_s,
                                           u"o ponad 36 godzin późniejsze niż"_s, u"2024-01-07 07:00"_s));
        if (sqlite)
            messages.expectWarning(u"Pominięto zdarzenie czytnika nr %1 (ZCZ_CZASDO): „2024-01-10 15:3” nie jest"
                                   " poprawną datą."_s.arg(unreadable));
        BatchSummary summary;
        QVERIFY(ImportReaderEvents(db(), QDate(2024, 1, 1), QDate(2024, 1, 31), &summary));
        QCOMPARE(summary.events, sqlite ? 1 : 2);
        QCOMPARE(summary.skippedEvents.open, 1);
        QCOMPARE(summary.skippedEvents.unreadable, sqlite ? 1 : 0);
        QCOMPARE(summary.skippedEvents.exitBeforeEntry, 1);
        QCOMPARE(summary.skippedEvents.tooLong, 2);
        QCOMPARE(ImportSummaryText(summary, QDate(2024, 1, 1), QDate(2024, 1, 31)),
                 u"Import do TMR za dni 2024-01-01 - 2024-01-31 zakończony.\n"_s
                     + (sqlite ? u"Zaimportowano 1 zdarzenie dla 1 pracownika.\nPominięto 5 zdarzeń:\n"
                                 "- otwarte (bez wyjścia): 1\n"
                                 "- z nieczytelną datą wejścia lub wyjścia: 1\n"_s
                               : u"Zaimportowano 2 zdarzenia dla 1 pracownika.\nPominięto 4 zdarzenia:\n"
                                 "- otwarte (bez wyjścia): 1\n"_s)
                     + u"- z wyjściem wcześniejszym niż wejście: 1\n"
                       "- z wyjściem o ponad 36 godzin późniejszym niż wejście: 2"_s);
    }

    void twoMonthsRefused()
    {
        m_fixture->readerEvent(m_employee, at(31, 7), at(31, 15));
        test::ScriptedMessages messages;
        messages.expectWarning(QString::fromUtf16(ImportOneMonthText));
        QVERIFY(!ImportReaderEvents(db(), QDate(2024, 1, 31), QDate(2024, 2, 1)));
        QVERIFY(!TimeRowRepository(db()).find(m_employee, 2024, 1));
    }
};

TMR_TEST_MAIN(ReaderImportTest)
#include "test_reader_import.moc"
