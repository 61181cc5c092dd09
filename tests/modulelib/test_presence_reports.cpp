/*
 * Checks the presence reports on two levels: DueAtWork and BreakHours as data tables, and the two
 * printed reports line by line on a TDRUK with fake services. init gives each test, and each row
 * of a data table, its own database, fixture and print object. The report tests store month rows
 * and reader events through the fixture, run a report, then read the preview through reportLines,
 * or the exported file, together with the calls recorded in m_services. Expected texts are written
 * out in full, so a change of label, column width or number format shows up here.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "../foundation/print/report_test_support.h"

#include "db/query.h"
#include "foundation/print/line_printer.h"
#include "foundation/text/progress.h"
#include "foundation/text/time_ranges.h"
#include "modulelib/presence_reports.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;

namespace {

// A progress that records its runs and steps.
class RecordingProgress : public NullProgress
{
public:
    void Start(const QString &title, int count, bool) override
    {
        titles << title;
        counts << count;
    }
    // presenceAtMoment expects all six steps while this answers false, so false must let a run go
    // on.
    bool Postep() override
    {
        ++steps;
        return false;
    }
    QStringList titles;
    QList<int> counts;
    int steps = 0;
};

const QString periodWarning = u"Błądnie wybrany okres analizy."_s;

// The first line is the sum of the other four: summary(1, 1, 1, 2) starts with 5. The leading
// blanks right-align the labels so that the colons stand in one column.
QStringList summary(int present, int vacation, int sick, int absent)
{
    return {u"Na zmianie powinno być wg harmonogramu : "_s + QString::number(present + vacation + sick + absent),
            u"                  Pracowników obecnych : "_s + QString::number(present),
            u"                Pracowników na urlopie : "_s + QString::number(vacation),
            u"             Pracowników na zwolnieniu : "_s + QString::number(sick),
            u"               Pracowników nieobecnych : "_s + QString::number(absent)};
}

const QString tableRule = QString(140, u'=');
// The cells are 4, 35 and seven times 13 characters wide; with ten bars that makes 140, the length
// of tableRule. monthlyTable checks every expected line against that length.
const QString tableHeader = u"| Lp | Nazwisko i Imię                   | Harmonogram | Czas pracy  | Godz. 50    | Godz. 100   "
                            "| Przerwy słu.| Przerwy pry.| Rzeczywisty |"_s;
const QString tableDashes = u"|----|-----------------------------------|-------------|-------------|-------------|"
                            "-------------|-------------|-------------|-------------|"_s;

// The year and month are fixed to March 2024; a moment outside that month has to be built by hand,
// as monthlyTable does.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

} // namespace

// The presence reports: the due rule and the break durations as tables,
// then both reports line by line on a fixture. The moment is Tuesday
// 2024-03-12; the month is March 2024.
class PresenceReportsTest : public QObject
{
    Q_OBJECT

    test::LineReportContext m_context;   // the system header's records and clock
    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    // m_druk is given the address of this member, so it is declared before m_druk and outlives it.
    test::FakeLinePrintServices m_services;
    std::unique_ptr<TDRUK> m_druk;

    // Valid only between init and cleanup, while m_database is set.
    QSqlDatabase db() const { return m_database->db(); }

    int employee(const QString &surname, const QString &name)
    {
        test::TimeFixture::Employee e;
        e.surname = surname;
        e.name = name;
        return m_fixture->employee(e);
    }

    // An employee whose March row holds the schedules of days 12 (and 11),
    // and the vacation or sick hours of day 12.
    int scheduled(const QString &surname, const QString &name, const QString &today, double vacation = 0,
                  double sickness = 0, const QString &yesterday = {})
    {
        const int id = employee(surname, name);
        timerecords::TimeRow row = m_fixture->monthRow(id, 2024, 3);
        row.day(11).HG = yesterday;
        row.day(12).HG = today;
        // Hours above zero mark the day as vacation or sick leave; presenceAtMoment passes 8 for
        // one or the other.
        row.day(12).U = vacation;
        row.day(12).Z = sickness;
        m_fixture->save(row);
        return id;
    }

    // Stores the event first, then sets its kind by the id that came back. Kind 0 is expected in
    // the service column; 1, 3, 7 and an empty QVariant are expected in the private one.
    void breakOf(int employeeId, const QDateTime &from, const QDateTime &to, const QVariant &kind)
    {
        const int id = m_fixture->readerEvent(employeeId, from, to, 0, 2);
        db::execute(db(), u"UPDATE zczytnik SET ZCZ_ZMIANA = :K WHERE ZCZ_ID = :ID"_s,
                    {{u":K"_s, kind}, {u":ID"_s, id}});
    }

    // The four totals appear in the table in this order, as the columns Harmonogram, Czas pracy,
    // Godz. 50 and Godz. 100.
    void monthTotals(int employeeId, double planned, double worked, double overtime50, double overtime100)
    {
        timerecords::TimeRow row = m_fixture->monthRow(employeeId, 2024, 3);
        row.TMR_HG = planned;
        row.TMR_C1 = worked;
        row.TMR_C2 = overtime50;
        row.TMR_C3 = overtime100;
        m_fixture->save(row);
    }

    // The report's own lines: what follows the system header's title line.
    QStringList reportLines() const
    {
        const QStringList &preview = m_druk->preview();
        // The title is read from m_druk at the time of the call, so this works only after a report
        // has set it. When a test runs two reports, the lines found are those under the later
        // title.
        const qsizetype title = preview.indexOf(u"&GWydruk : "_s + m_druk->Tytul);
        // Catches a missing title (-1) and a title on the first line (0), which leaves no room for
        // the header line before it. The substitute text then fails the caller's comparison with a
        // readable reason.
        if (title < 1 || preview.at(title - 1) != m_druk->systemHeaderLine())
            return {u"(no system header)"_s};
        return preview.mid(title + 1);
    }

    // Date and hour texts are both cut from the one QDateTime, so they cannot disagree with it:
    // at(12, 10) gives "2024-03-12" and "10:00".
    PresenceCounts moment(const QDateTime &when)
    {
        const QString hour = when.time().toString(u"hh:mm"_s);
        return WritePresenceAtMoment(db(), *m_druk, when, when.date().toString(u"yyyy-MM-dd"_s), hour);
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);   // the company's rows stay out of both reports
        // Clears the counters and the export file name left by the previous test; this happens
        // before the new TDRUK takes the address.
        m_services = {};
        m_druk = std::make_unique<TDRUK>(&m_services);
        m_druk->applySettings({});
    }

    // Releases in the reverse order of init: the fixture works on the connection that m_database
    // owns, so the database goes last.
    void cleanup()
    {
        m_druk.reset();
        m_fixture.reset();
        m_database.reset();
    }

    // Yesterday's schedule matters only where it runs past midnight, today's only from its own
    // start. At 05:00 a "22-6" of yesterday is still running, while the same text for today begins
    // 17 hours later.
    void dueAtWork_data()
    {
        QTest::addColumn<QString>("yesterday");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("due");
        QTest::newRow("night shift carried over") << u"22-6"_s << QString() << u"05:00"_s << true;
        QTest::newRow("start of the shift") << QString() << u"14-22"_s << u"14:00"_s << true;
        QTest::newRow("after its end") << QString() << u"14-22"_s << u"22:01"_s << false;
        // Today's night shift ends on the next date, so for today it is taken up to midnight and
        // 23:30 falls inside it.
        QTest::newRow("tonight's shift runs to midnight") << QString() << u"22-6"_s << u"23:30"_s << true;
        QTest::newRow("night after night") << u"22-6"_s << u"22-6"_s << u"05:00"_s << true;
        QTest::newRow("tonight's shift not begun") << QString() << u"22-6"_s << u"05:00"_s << false;
        QTest::newRow("a minute early") << QString() << u"7:30-15:30"_s << u"07:29"_s << false;
        QTest::newRow("on the minute") << QString() << u"7:30-15:30"_s << u"07:30"_s << true;
        // Only the first start counts with several ranges: 23:00 is due although the last range
        // ended at 18.
        QTest::newRow("several ranges: first start to midnight") << QString() << u"6-14+15-18"_s << u"23:00"_s
                                                                 << true;
        QTest::newRow("a code") << QString() << u"U"_s << u"10:00"_s << false;
        QTest::newRow("midnight without schedules") << QString() << QString() << u"00:00"_s << false;
        // Midnight belongs to the new day, so a shift running at that moment is found in
        // yesterday's schedule.
        QTest::newRow("midnight in yesterday's night shift") << u"22-6"_s << QString() << u"00:00"_s << true;
        QTest::newRow("midnight at today's start") << QString() << u"0-8"_s << u"00:00"_s << true;
        QTest::newRow("yesterday's day shift") << u"6-14"_s << QString() << u"05:00"_s << false;
        // A plain "0" is no range and must not be read as a shift.
        QTest::newRow("day 1: no previous day") << u"0"_s << QString() << u"05:00"_s << false;
    }

    void dueAtWork()
    {
        QFETCH(QString, yesterday);
        QFETCH(QString, today);
        QFETCH(QString, moment);
        QFETCH(bool, due);
        QCOMPARE(DueAtWork(yesterday, today, TimeToHours(moment)), due);
    }

    void breakHours_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<double>("hours");
        QTest::newRow("past midnight") << at(5, 23) << at(6, 0, 30) << 1.5;
        QTest::newRow("end before start") << at(5, 10) << at(5, 9) << 0.0;
        QTest::newRow("rounded to 0.05") << at(5, 10, 7) << at(5, 10, 31) << 0.4;
        // A break without an end counts up to midnight only when it starts late enough: from 06:00
        // it is 24 - 6 = 18 hours, from 04:00 or 05:00 nothing.
        QTest::newRow("open from 04:00") << at(5, 4) << QDateTime() << 0.0;
        QTest::newRow("open from 05:00") << at(5, 5) << QDateTime() << 0.0;
        QTest::newRow("open from 06:00") << at(5, 6) << QDateTime() << 18.0;
    }

    void breakHours()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(double, hours);
        // Compared in whole thousandths of an hour, 0.4 as 400, so that floating-point noise does
        // not fail a row.
        QCOMPARE(qRound(BreakHours(from, to) * 1000), qRound(hours * 1000));
    }

    // Who is due at 10:00, who of them is away, present or missing; the
    // vacation counts before a presence event; an event that ended before
    // the moment is no presence.
    void presenceAtMoment()
    {
        const int adamczyk = scheduled(u"Adamczyk"_s, u"Ewa"_s, u"6-14"_s);
        // An event without an end, begun five minutes before the shift, still counts as presence
        // at 10:00.
        m_fixture->readerEvent(adamczyk, at(12, 5, 55));
        scheduled(u"Bąk"_s, u"Piotr"_s, u"6-14"_s);
        const int cieslak = scheduled(u"Cieślak"_s, u"Anna"_s, u"6-14"_s, 8);
        m_fixture->readerEvent(cieslak, at(12, 6), at(12, 14));
        scheduled(u"Dudek"_s, u"Jan"_s, u"6-14"_s, 0, 8);
        const int luczak = scheduled(u"Łuczak"_s, u"Marek"_s, u"6-14"_s);
        m_fixture->readerEvent(luczak, at(12, 6), at(12, 9, 30));
        // Not due at 10:00, so he is in none of the sums, yet he is one of the six progress steps
        // below.
        scheduled(u"Żak"_s, u"Tomasz"_s, u"14-22"_s);
        RecordingProgress progress;
        Progress *previous = setProgress(&progress);

        const PresenceCounts counts = moment(at(12, 10));
        // Put back before the first check: a failing QCOMPARE leaves the function at once, and the
        // recorder lives on this stack frame.
        setProgress(previous);

        QCOMPARE(m_druk->Tytul, u"Raport obecności w pracy w dniu : 2024-03-12 o godzinie : 10:00"_s);
        // Only the two missing employees are listed by name; those present, on vacation or sick
        // appear just in the sums.
        QCOMPARE(reportLines(), QStringList({QString(), u"Bąk Piotr - pracownik nieobecny"_s,
                                             u"Łuczak Marek - pracownik nieobecny"_s, QString(), QString()})
                                    + summary(1, 1, 1, 2));
        QCOMPARE(counts.due(), 5);
        QCOMPARE(progress.titles, QStringList{u"Analiza danych ..."_s});
        QCOMPARE(progress.counts, QList<int>{6});
        QCOMPARE(progress.steps, 6);
        QCOMPARE(m_services.progressMaxima, QList<int>{1});
        QCOMPARE(m_services.progressStops, 1);
        QCOMPARE(m_services.askedTitles, QStringList());
        // The report has no closing line; the caller shows the preview.
        QVERIFY(EndPresenceAtMoment(*m_druk));
        QCOMPARE(m_services.windowsShown, 0);
    }

    // Yesterday's night shift carries over within the month; on day 1 the
    // previous month's last day is not read.
    void carryOverFromThePreviousDay()
    {
        const int nowak = employee(u"Nowak"_s, u"Jan"_s);
        timerecords::TimeRow february = m_fixture->monthRow(nowak, 2024, 2);
        february.day(29).HG = u"22-6"_s;
        m_fixture->save(february);
        timerecords::TimeRow march = m_fixture->monthRow(nowak, 2024, 3);
        march.day(12).HG = u"22-6"_s;
        m_fixture->save(march);

        // At 05:00 on 1 March the shift of 29 February would still be running if it were read, so
        // a count of 1 here would mean that the month boundary was crossed.
        QCOMPARE(moment(at(1, 5)).due(), 0);
        // On day 13 the "22-6" of day 12 applies, and without any reader event the employee counts
        // as absent.
        const PresenceCounts counts = moment(at(13, 5));
        QCOMPARE(counts.absent, 1);
        QCOMPARE(reportLines().mid(0, 2), QStringList({QString(), u"Nowak Jan - pracownik nieobecny"_s}));
    }

    // Direct output: the report goes to the file, which is closed when the
    // report ends; nothing is left for a window.
    void directOutputIsClosed()
    {
        scheduled(u"Bąk"_s, u"Piotr"_s, u"6-14"_s);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"obecnosc.txt"_s);
        m_services.exportFileName = path;
        m_druk->TypWydruku = drBW;
        m_druk->Bufor = true;

        moment(at(12, 10));
        QVERIFY(m_druk->outputOpen());
        // The report itself leaves the output open; this call closes it. The answer is false for
        // direct output and true in presenceAtMoment, where a preview is left to show.
        QVERIFY(!EndPresenceAtMoment(*m_druk));
        QVERIFY(!m_druk->outputOpen());
        QCOMPARE(m_services.windowsShown, 0);
        const QByteArray written = test::readAll(path);
        // The searched texts are plain ASCII and leave out the surname, so the check does not
        // depend on the file's encoding. It does fix the line ends as CR LF.
        QVERIFY(written.contains("Piotr - pracownik nieobecny\r\n"));
        QVERIFY(written.contains("nieobecnych : 1\r\n"));
        QVERIFY(m_druk->preview().isEmpty());
    }

    // March 2024: the table line by line. Kowalski has a service break, a
    // private one past midnight, one recorded backwards, and breaks that
    // started before and after the month; Nowak an open private break.
    void monthlyTable()
    {
        const int kowalski = employee(u"Kowalski"_s, u"Jan"_s);
        const int nowak = employee(u"Nowak"_s, u"Anna"_s);
        monthTotals(kowalski, 168, 170, 2, 0);
        monthTotals(nowak, 160, 160, 0, 0);
        breakOf(kowalski, at(4, 10), at(4, 11, 30), 0);
        breakOf(kowalski, at(5, 23), at(6, 0, 30), 1);
        breakOf(kowalski, at(8, 10), at(8, 9), 1);
        // A break belongs to the month in which it starts. If this one were counted, the service
        // column would show 3,50 instead of 1,50.
        breakOf(kowalski, QDateTime(QDate(2024, 2, 29), QTime(23, 0)), at(1, 1), 0);
        // Starts exactly at the end of the month, which fixes that bound as exclusive.
        breakOf(kowalski, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), QDateTime(QDate(2024, 4, 1), QTime(2, 0)), 1);
        breakOf(nowak, at(7, 6), QDateTime(), 3);
        m_fixture->readerEvent(nowak, at(7, 6), at(7, 14)); // presence, not a break

        QVERIFY(PrintMonthlyPresence(db(), *m_druk, u"2024"_s, u"03"_s));

        QCOMPARE(m_druk->Tytul, u"Raport obecności w pracy."_s);
        // The last column is the worked time less the private breaks only: 170 - 1.5 = 168.5 for
        // Kowalski, whose service break is not taken off, and 160 - 18 = 142 for Nowak.
        const QStringList expected{
            tableRule, tableHeader, tableDashes,
            u"|0001|Kowalski Jan                       |   168       |   170,00    |     2,00    |     0,00    "
            "|    1,50     |    1,50     |  168,50     |"_s,
            u"|0002|Nowak Anna                         |   160       |   160,00    |     0,00    |     0,00    "
            "|    0,00     |   18,00     |  142,00     |"_s,
            tableRule};
        QCOMPARE(reportLines(), expected);
        for (const QString &line : expected)
            QCOMPARE(line.size(), 140);
        // Unlike the report at a moment, this one shows the window itself.
        QCOMPARE(m_services.windowsShown, 1);
        QCOMPARE(m_services.progressMaxima, QList<int>{1});
    }

    // Blanks inside names are removed, a long name is cut, a break of no
    // kind is private, a schedule in fractions prints as its number.
    void namesAndKinds()
    {
        // Without blanks the names make 13 + 1 + 24 characters; the cell holds 35, so the last
        // three letters are dropped.
        const int id = employee(u"Kowalska Nowak"_s, u"Anna Maria Konstancja Zofia"_s);
        monthTotals(id, 167.5, 100, 0, 0);
        breakOf(id, at(4, 10), at(4, 12), QVariant());
        breakOf(id, at(5, 10), at(5, 11), 7);

        QVERIFY(PrintMonthlyPresence(db(), *m_druk, u"2024"_s, u"3"_s));
        // The breaks of 2 and 1 hours add up to 3, leaving 97 of 100. Index 3 is the first row
        // after rule, header and dashes; value() gives an empty string if it is missing, so the
        // comparison fails without a crash.
        QCOMPARE(reportLines().value(3),
                 u"|0001|KowalskaNowak AnnaMariaKonstancjaZo|   167,5     |   100,00    |     0,00    |     0,00    "
                 "|    0,00     |    3,00     |   97,00     |"_s);
    }

    // A period that is no year and month is refused before anything is
    // printed; month 13 prints an empty table.
    void period_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::newRow("month 00") << u"2024"_s << u"00"_s;
        QTest::newRow("year abc") << u"abc"_s << u"03"_s;
        QTest::newRow("year empty") << QString() << u"03"_s;
        QTest::newRow("year 0") << u"0"_s << u"03"_s;
    }

    void period()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        const int id = employee(u"Kowalski"_s, u"Jan"_s);
        // With totals stored for March, an empty preview can only come from the refusal and not
        // from a lack of data.
        monthTotals(id, 168, 170, 0, 0);
        test::ScriptedMessages messages;
        messages.expectWarning(periodWarning);
        QVERIFY(!PrintMonthlyPresence(db(), *m_druk, year, month));
        // Nothing pending means that the scripted warning was really shown.
        QCOMPARE(messages.pending(), 0);
        QVERIFY(m_druk->preview().isEmpty());
        QVERIFY(m_services.progressMaxima.isEmpty());
        QCOMPARE(m_services.windowsShown, 0);
    }

    // The month row of March must not appear: the call succeeds and prints the frame alone.
    void month13()
    {
        const int id = employee(u"Kowalski"_s, u"Jan"_s);
        monthTotals(id, 168, 170, 0, 0);
        QVERIFY(PrintMonthlyPresence(db(), *m_druk, u"2024"_s, u"13"_s));
        QCOMPARE(reportLines(), QStringList({tableRule, tableHeader, tableDashes, tableRule}));
    }
};

TMR_TEST_MAIN(PresenceReportsTest)
#include "test_presence_reports.moc"
