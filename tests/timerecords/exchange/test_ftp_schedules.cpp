/*
 * Drives SendSchedules and ReceiveSchedules end to end against a real database, an FTP server
 * folder and a local folder, which init builds anew before each test and data row. Sending is
 * checked by reading the file back from the server folder and splitting it into fields. Receiving
 * goes the other way: a test composes a file, drops it in the server folder, scripts the answers
 * to the questions, and then compares the month and yearly rows with those read beforehand.
 * Parameter 16 decides the role under test: a unit name makes the program a site, a blank makes it
 * the head office.
 */
#include "ftp_test_server.h"
#include "mail_test_support.h"
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "foundation/text/progress.h"
#include "platform/clock.h"
#include "timerecords/exchange/schedule_exchange.h"
#include "timerecords/rows/time_row_repository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The exchange of schedules (tmrj_ and tmrs_ files of a unit and month):
// sending at a site against a golden file and at the head office, posting
// each kind of received file, which names a site is offered, and the
// failures, through a loopback FTP server. The workstation clock stands on
// 2025-07-01, the user is ANNA; the files are of June 2025.

namespace {

// Expected for three different faults in receiveFailures: a bad month in the file name, too many
// fields in a line, and a header day that cannot be read.
const QString conversionError = u"Błąd konwersji pliku"_s;

// The period dialogs answering as a user would.
class FixedPeriod : public BatchPeriodDialogs
{
public:
    // The empty unit means no choice was made, for which the head office sends a file for each
    // unit; headOfficeSendsEveryUnit later sets a unit to narrow this to one file.
    PeriodAndUnit answer{u"2025"_s, u"06"_s, {}};
    bool accept = true;
    QList<QStringList> unitLists;   // the units offered, per asking with units
    int plainAsks = 0;

    std::optional<PeriodDates> askDates(const QString &, const QString &) override { return std::nullopt; }
    // The offered units are recorded on each call, so a test can check both the list itself and
    // that a site is never asked this way.
    std::optional<PeriodAndUnit> askPeriodAndUnit(const QStringList &units) override
    {
        unitLists.append(units);
        return accept ? std::optional(answer) : std::nullopt;
    }
    // The unit is left empty even if the answer holds one, because this question is put to a site,
    // whose unit comes from parameter 16.
    std::optional<PeriodAndUnit> askPeriod() override
    {
        ++plainAsks;
        return accept ? std::optional(PeriodAndUnit{answer.year, answer.month, {}}) : std::nullopt;
    }
};

// One employee line of 306 fields, empty but for the given ones (1-based).
QStringList lineOf(const QString &number, const QMap<int, QString> &fields)
{
    // The line starts with every field present and empty, so a field that a test does not name is
    // still sent, as an empty text between two semicolons.
    QStringList line(ScheduleLineFields);
    line[0] = number;
    // Keys count from 1 as in the file layout while the list counts from 0, so key 28 fills index
    // 27. A key must lie between 1 and ScheduleLineFields.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        line[it.key() - 1] = it.value();
    return line;
}

// The field of day d's column (HG 0, H 1, CG 2, C1 3 ... C6 8), 1-based.
int dayField(int day, int column)
{
    // Each day takes nine fields after the 27 general ones. Day 1, column 0 gives 28; day 31,
    // column 8 gives 28 + 270 + 8 = 306, the last field of a line, so a day 32 would run past its
    // end.
    return 28 + (day - 1) * 9 + column;
}

// Builds a file as the exchange expects it: Windows-1250 text, a semicolon after each field
// including the last, and CR LF after each line. The header {B 2, 2, 2025-06-28, KIEROWNIK}
// becomes "B 2;2;2025-06-28;KIEROWNIK;".
QByteArray fileOf(const QStringList &header, const QList<QStringList> &lines)
{
    QByteArray bytes;
    for (const QStringList &fields : QList<QStringList>{header} + lines)
        bytes += toWindows1250(QString(fields.join(u';') + u';')) + "\r\n";
    return bytes;
}

// The figures a received line carries (the same for every kind).
const QMap<int, QString> receivedFigures{
    {2, u"Z2"_s},     {3, u"160"_s},   {4, u"20"_s},    {5, u"3,5"_s},  {11, u"19"_s},
    {12, u"152,5"_s}, {24, u"26"_s},   {25, u"4"_s},    {26, u"1"_s},   {27, u"31"_s},
    {dayField(1, 0), u"7-15"_s}, {dayField(1, 1), u"8"_s}, {dayField(1, 2), u"7-16"_s}, {dayField(1, 3), u"9"_s},
    {dayField(31, 0), u"8-16"_s}, {dayField(31, 1), u"8"_s},
};

} // namespace

// Qt Test runs all slots and data rows on one object, so whatever a test changes in these members
// must be rebuilt by init or released by cleanup.
class FtpSchedulesTest : public QObject
{
    Q_OBJECT

    // The titles the progress was started with, and whether it runs.
    class RecordingProgress : public NullProgress
    {
    public:
        QStringList titles;
        bool running = false;
        // Marks the progress as running until Stop is called, so a path that returns early without
        // stopping it, above all a failure, shows up in the tests.
        void Start(const QString &title, int, bool) override
        {
            titles.append(title);
            running = true;
        }
        void Stop() override { running = false; }
    };

    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<test::FtpTestServer> m_server;
    RecordingProgress m_progress;
    // What setProgress returned when the recording one was installed; cleanup puts it back so that
    // nothing keeps pointing at m_progress after the test.
    Progress *m_previousProgress = nullptr;

    // Valid only between the creation of m_database in init and its reset in cleanup.
    QSqlDatabase db() const { return m_database->db(); }

    // Returns the employee's database id, which row, june and yearly take; the number is what the
    // exchanged files carry instead.
    int employee(const QString &number, const QString &surname, const QString &unit)
    {
        test::TimeFixture::Employee e;
        e.number = number;
        e.surname = surname;
        e.unit = unit;
        return m_fixture->employee(e);
    }

    // Writes the connection as one semicolon-separated parameter: a leading 1, host, port, user,
    // folder, password. The port is known only once m_server exists. A second call replaces the
    // account, which sendFailures uses to switch to one that may not write.
    void useServer(const QString &user = QString::fromUtf16(test::FtpTestServer::User),
                   const QString &password = QString::fromUtf16(test::FtpTestServer::Password))
    {
        m_fixture->parameter(67, u"1;127.0.0.1;"_s + QString::number(m_server->port()) + u';' + user
                                     + u";wymiana;"_s + password);
        // The local folder for exchanged files; a fetched file is later looked for here under its
        // server name.
        m_fixture->parameter(69, m_local->path());
    }

    QString onServer(const QString &name) const { return m_server->path(u"wymiana/"_s + name); }

    QStringList serverFiles() const
    {
        // Lists plain files only, sorted by name, so results can be compared with a fixed list. A
        // folder on the server does not appear, which matters for the folder that receiveFailures
        // creates.
        return QDir(m_server->path(u"wymiana"_s)).entryList(QDir::Files, QDir::Name);
    }

    void putOnServer(const QString &name, const QByteArray &bytes)
    {
        QFile file(onServer(name));
        // A failed QVERIFY leaves only this helper, not the calling test; the test is still marked
        // as failed.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty. Splitting that gives a single line, so the
        // line counts checked by the sending tests fail.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Month 0 asks for the yearly row. A row that does not exist comes back as a default one, so a
    // test that needs it to exist must check isStored as well.
    TimeRow row(int employeeId, int month)
    {
        return TimeRowRepository(db()).find(employeeId, 2025, month).value_or(TimeRow());
    }

    // A month row of June with figures in every group of the line.
    void june(int employeeId, double hours, const QString &scheme)
    {
        TimeRow m = m_fixture->monthRow(employeeId, 2025, 6);
        m.TMR_ZMIANA = scheme;
        m.TMR_HG = hours;
        m.TMR_H = 21;
        m.TMR_WG = 1.25;
        m.TMR_AW = Money::fromText(u"123.45");
        m.TMR_C = 20;
        m.TMR_C1 = 168;
        m.TMR_UD = 2;
        m.TMR_ZW = Money::fromText(u"10");
        m.day(1).HG = u"7-15"_s;
        m.day(1).H = 8;
        m.day(1).CG = u"7-15:30"_s;
        m.day(1).C1 = 8.5;
        m.day(30).HG = u"UW"_s;
        // Day 30 has no counterpart in receivedFigures, so receiving a file must clear what it
        // writes: HG falls back from UW to an empty text, and C6 from 8 to 0.
        m.day(30).C6 = 8;
        m_fixture->save(m);
    }

    // A yearly row with vacation figures and a proposal for `proposalMonth`.
    void yearly(int employeeId, int proposalMonth)
    {
        TimeRow y = m_fixture->monthRow(employeeId, 2025, 0);
        // The month this proposal is meant for. A site sends the proposal instead of the month
        // row's schedule only when it equals the month being sent.
        y.TMR_DEC2 = proposalMonth;
        y.TMR_ZMIANA = u"PROP"_s;
        y.TMR_HG = 170.5;
        y.TMR_H = 22;
        y.day(1).HG = u"6-14"_s;
        y.day(1).H = 8;
        // The yearly row keeps its vacation figures in the columns of day 1. They leave as fields
        // 24 to 27, and the last is the sum of the others: 26 + 3.5 + 1 = 30.5.
        y.day(1).C1 = 26;
        y.day(1).C2 = 3.5;
        y.day(1).C3 = 1;
        y.day(1).C6 = 30.5;
        m_fixture->save(y);
    }

    // The site "B 2": two employees of the unit and one of "C 1".
    struct Site
    {
        int proposal = 0, plain = 0, other = 0;
    };
    // Leaves the program set up as the site B 2; a test for the head office must blank parameter
    // 16 after this call, since the call itself sets it.
    Site site()
    {
        Site s;
        m_fixture->parameter(16, u"B 2"_s);
        // Number and surname order disagree here: Nowak comes before Żółkiewska by name but after
        // her by number. The sent file is expected in number order.
        s.proposal = employee(u"00017"_s, u"Żółkiewska"_s, u"B 2"_s);
        s.plain = employee(u"00018"_s, u"Nowak"_s, u"B 2"_s);
        s.other = employee(u"00019"_s, u"Kowal"_s, u"C 1"_s);
        june(s.proposal, 168, u"S1"_s);
        june(s.plain, 160, u"Ś2"_s);
        june(s.other, 150, u"S3"_s);
        yearly(s.proposal, 6);
        // This proposal is for May, so a file of June must ignore it and take the schedule from
        // the month row.
        yearly(s.plain, 5);
        return s;
    }

    // Expects a line without its CR. The closing semicolon makes split return one empty element
    // too many, so "a;b;" gives three parts, and the last is dropped to leave the true field
    // count.
    static QStringList fieldsOf(const QByteArray &line)
    {
        QStringList fields = fromWindows1250(line).split(u';');
        fields.removeLast();
        return fields;
    }

private slots:
    // The order matters: the server must be up before useServer reads its port, and the fixture
    // needs the open database before it can store the company or the parameters.
    void init()
    {
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 7, 1), QTime(10, 0)));
        m_local = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<test::FtpTestServer>();
        QVERIFY2(m_server->ok(), qPrintable(m_server->error));
        QVERIFY(QDir(m_server->root()).mkpath(u"wymiana"_s));
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company(u"Oddział"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        // The recorder is a plain member that outlives a single test, so titles from the previous
        // one would otherwise add up.
        m_progress = RecordingProgress();
        m_previousProgress = setProgress(&m_progress);
        useServer();
    }

    // Releases in reverse order of dependence: the fixture works on the database connection and so
    // goes before it.
    void cleanup()
    {
        setProgress(m_previousProgress);
        m_fixture.reset();
        m_database.reset();
        m_server.reset();
        m_local.reset();
        m_clock.reset();
    }

    // A name is built from prefix, year, two-digit month and unit, the unit stripped of blanks and
    // Polish letters, so " Łódź  1 " becomes Lodz1. Blanks cannot be recovered from a name, hence
    // a unit read back must be compared in its stripped form.
    void fileNames()
    {
        QCOMPARE(ScheduleFileName(u"tmrj_"_s, 2025, 6, u"B 2"_s), u"tmrj_202506_B2.txt"_s);
        QCOMPARE(ScheduleFileName(u"tmrs_"_s, 2024, 12, u" Łódź  1 "_s), u"tmrs_202412_Lodz1.txt"_s);
        QCOMPARE(ScheduleFileNameUnit(u"tmrs_202506_B20.txt"_s), u"B20"_s);
    }

    // Checks the whole file byte for byte against the stored one first, then field by field, so
    // that a difference can also be traced to the figure that caused it.
    void siteSendsItsUnit()
    {
        const Site s = site();
        FixedPeriod period;
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Wysłano poprawnie"_s);
            QVERIFY(SendSchedules(db(), period));
        }
        QCOMPARE(period.plainAsks, 1);
        QVERIFY(period.unitLists.isEmpty());
        QCOMPARE(serverFiles(), QStringList{u"tmrj_202506_B2.txt"_s});
        // The progress is started twice with the same title during one sending.
        QCOMPARE(m_progress.titles, QStringList(2, u"Wysyłanie harmonogramu"_s));
        QVERIFY(!m_progress.running);

        const QByteArray sent = readFile(onServer(u"tmrj_202506_B2.txt"_s));
        QCOMPARE(sent, readFile(qEnvironmentVariable("TMR_TEST_DATA") + u"/ftp/tmrj_202506_B2.bin"_s));
        const QList<QByteArray> lines = sent.split('\n');
        QCOMPARE(lines.size(), 4);   // header, two employees, nothing after the last CR LF
        QCOMPARE(lines[0], "B 2;1;2025-07-01;ANNA;\r");
        const QStringList first = fieldsOf(lines[1].chopped(1));
        const QStringList second = fieldsOf(lines[2].chopped(1));
        QCOMPARE(first.size(), ScheduleLineFields);
        QCOMPARE(second.size(), ScheduleLineFields);
        // The proposal of June from the yearly row, the other's own month.
        QCOMPARE(first.mid(0, 4), (QStringList{u"00017"_s, u"PROP"_s, u"170,5"_s, u"22"_s}));
        // Day 1 mixes two sources: HG and H come from the proposal in the yearly row, while CG and
        // C1 still come from the month row.
        QCOMPARE(first.mid(dayField(1, 0) - 1, 4), (QStringList{u"6-14"_s, u"8"_s, u"7-15:30"_s, u"8,5"_s}));
        QCOMPARE(second.mid(0, 4), (QStringList{u"00018"_s, u"Ś2"_s, u"160"_s, u"21"_s}));
        QCOMPARE(second.mid(dayField(1, 0) - 1, 4), (QStringList{u"7-15"_s, u"8"_s, u"7-15:30"_s, u"8,5"_s}));
        for (const QStringList &line : {first, second}) {
            // Fields 5 to 10. Decimals are written with a comma, and a zero in an existing row is
            // sent as 0, not as an empty field.
            QCOMPARE(line.mid(4, 6), (QStringList{u"1,25"_s, u"0"_s, u"0"_s, u"123,45"_s, u"0"_s, u"0"_s}));
            QCOMPARE(line.mid(10, 2), (QStringList{u"20"_s, u"168"_s}));
            QCOMPARE(line.mid(17, 6), (QStringList{u"2"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"10"_s}));
            QCOMPARE(line.mid(23, 4), (QStringList{u"26"_s, u"3,5"_s, u"1"_s, u"30,5"_s}));
        }
        // The file carried the proposal's 170,5 hours, yet the month row must still hold its own
        // 168.
        QCOMPARE(row(s.proposal, 6).TMR_HG, 168.0);   // sending changes nothing
    }

    void headOfficeSendsEveryUnit()
    {
        const Site s = site();
        // Neither a unit of blanks nor an empty one may be offered or produce a file, even where
        // the employee has a June row, as the next one does.
        employee(u"00020"_s, u"Bez"_s, u"  "_s);
        june(employee(u"00021"_s, u"Pusty"_s, QString()), 100, u"S4"_s);
        m_fixture->parameter(16, u" "_s);
        FixedPeriod period;
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Wysłano poprawnie"_s);
            QVERIFY(SendSchedules(db(), period));
        }
        QCOMPARE(period.unitLists, (QList<QStringList>{{u"B 2"_s, u"C 1"_s}}));
        QCOMPARE(serverFiles(), (QStringList{u"tmrs_202506_B2.txt"_s, u"tmrs_202506_C1.txt"_s}));
        const QList<QByteArray> b2 = readFile(onServer(u"tmrs_202506_B2.txt"_s)).split('\n');
        QCOMPARE(b2.size(), 4);
        QCOMPARE(b2[0], "B 2;2;2025-07-01;ANNA;\r");
        // Kind "2" carries the month rows' schedule, proposal or not.
        QCOMPARE(fieldsOf(b2[1].chopped(1)).mid(0, 4), (QStringList{u"00017"_s, u"S1"_s, u"168"_s, u"21"_s}));
        const QList<QByteArray> c1 = readFile(onServer(u"tmrs_202506_C1.txt"_s)).split('\n');
        QCOMPARE(c1.size(), 3);
        QCOMPARE(c1[0], "C 1;2;2025-07-01;ANNA;\r");
        // Without a yearly row the vacation fields are empty texts, unlike the zeros sent for
        // figures of a row that exists.
        QCOMPARE(fieldsOf(c1[1].chopped(1)).mid(23, 4), (QStringList(4, QString())));   // no yearly row
        Q_UNUSED(s);

        // One unit chosen: only its file.
        QDir(m_server->path(u"wymiana"_s)).removeRecursively();
        // The folder is emptied and made again so that the files of the first sending cannot pass
        // for results of the second.
        QVERIFY(QDir(m_server->root()).mkpath(u"wymiana"_s));
        period.answer.unit = u"C 1"_s;
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Wysłano poprawnie"_s);
            QVERIFY(SendSchedules(db(), period));
        }
        QCOMPARE(serverFiles(), QStringList{u"tmrs_202506_C1.txt"_s});
    }

    void sendFailures_data()
    {
        QTest::addColumn<QString>("unitParameter");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("message");
        const QString transfer = u"Błąd transmisji na serwer FTP"_s;
        QTest::newRow("site, last file refused") << u"B 2"_s << u"06"_s << true << transfer;
        // Two files would be due here, but a single error is scripted, so sending must stop at the
        // first refusal.
        QTest::newRow("head office, first of two refused") << u" "_s << u"06"_s << true << transfer;
        QTest::newRow("month 00") << u"B 2"_s << u"00"_s << false << u"Błąd okresu - miesiąc."_s;
        QTest::newRow("month 13") << u" "_s << u"13"_s << false << u"Błąd okresu - miesiąc."_s;
    }

    void sendFailures()
    {
        QFETCH(QString, unitParameter);
        QFETCH(QString, month);
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        site();
        m_fixture->parameter(16, unitParameter);
        if (readOnly)
            useServer(QString::fromUtf16(test::FtpTestServer::Reader),
                      QString::fromUtf16(test::FtpTestServer::ReaderPassword));
        FixedPeriod period;
        period.answer.month = month;
        {
            test::ScriptedMessages messages;
            // A refused transfer is reported as an error, a wrong month as a warning; both make
            // SendSchedules return false, leave the server folder without files and stop the
            // progress.
            if (readOnly)
                messages.expectError(message);
            else
                messages.expectWarning(message);
            QVERIFY(!SendSchedules(db(), period));
        }
        QVERIFY(serverFiles().isEmpty());
        QVERIFY(!m_progress.running);
    }

    void receivedKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("headOffice");
        QTest::newRow("1 at the head office") << u"1"_s << true;
        QTest::newRow("2 at the site") << u"2"_s << false;
        QTest::newRow("3 at the site") << u"3"_s << false;
        QTest::newRow("7 at the site") << u"7"_s << false;
    }

    // Posts the same figures under each kind to an employee with rows and to one without. Kind 1
    // puts the schedule into the yearly row as a proposal, the others into the month row. Kinds 1
    // and 3 also write the C and CG figures, kind 3 alone WG and AW, and kinds 2 and 3 set the
    // approval.
    void receivedKinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, headOffice);
        const Site s = site();
        if (headOffice)
            m_fixture->parameter(16, u" "_s);
        // The plain employee's June as approved before; the other one has no rows.
        TimeRow before = row(s.plain, 6);
        before.TMR_NICK_ZATW = u"STARY"_s;
        before.TMR_DATA_ZATW = QDateTime(QDate(2025, 5, 2), QTime(0, 0));
        // A value that equals none of the kinds received here, so it shows whether posting
        // replaced it with the kind or, for kind 7, left it alone.
        before.TMR_DEC1 = 9;
        m_fixture->save(before);
        // Read again after saving, so the expected values are those the database returns.
        before = row(s.plain, 6);
        const TimeRow yearBefore = row(s.plain, 0);
        // Has neither a month nor a yearly row, so posting must create both.
        const int fresh = employee(u"00030"_s, u"Nowy"_s, u"B 2"_s);

        const QString name = (headOffice ? u"tmrj_202506_B2.txt"_s : u"tmrs_202506_B2.txt"_s);
        putOnServer(name, fileOf({u"B 2"_s, kind, u"2025-06-28"_s, u"KIEROWNIK"_s},
                                 {lineOf(u"00018"_s, receivedFigures), lineOf(u"00030"_s, receivedFigures)}));
        {
            test::ScriptedMessages messages;
            messages.expectAskWithAbort(u"Czy pobrać plik z serwera : "_s + name, Answer::Yes);
            QVERIFY(ReceiveSchedules(db()));
        }
        QVERIFY(!serverFiles().contains(name));
        QCOMPARE(m_progress.titles, (QStringList{u"Sprawdzenie serwera FTP"_s, u"Odbiór harmonogramu"_s}));
        QVERIFY(!m_progress.running);

        const QDateTime day(QDate(2025, 6, 28), QTime(0, 0));
        for (const int id : {s.plain, fresh}) {
            const TimeRow m = row(id, 6);
            const TimeRow y = row(id, 0);
            // The conditional produces a temporary row, which the const reference keeps alive for
            // this pass of the loop. For the new employee it is an empty row, so "unchanged" means
            // still at the defaults.
            const TimeRow &old = id == s.plain ? before : TimeRow();
            const TimeRow &oldYear = id == s.plain ? yearBefore : TimeRow();
            QVERIFY(m.isStored());
            QVERIFY(y.isStored());
            // Fields 24 to 27 always go into the yearly row.
            QCOMPARE(y.vacationLimit(), 26.0);
            QCOMPARE(y.vacationCarriedOver(), 4.0);
            QCOMPARE(y.vacationCarriedOlder(), 1.0);
            QCOMPARE(y.vacationToUse(), 31.0);

            const TimeRow &scheduled = kind == u"1"_s ? y : m;
            const TimeRow &unscheduled = kind == u"1"_s ? m : y;
            QCOMPARE(scheduled.TMR_ZMIANA, u"Z2"_s);
            QCOMPARE(scheduled.TMR_HG, 160.0);
            QCOMPARE(scheduled.TMR_H, 20.0);
            QCOMPARE(scheduled.day(1).HG, u"7-15"_s);
            QCOMPARE(scheduled.day(31).HG, u"8-16"_s);
            QCOMPARE(scheduled.day(31).H, 8.0);
            QCOMPARE(scheduled.day(30).HG, QString());   // an empty field is written too
            const TimeRow &unscheduledOld = kind == u"1"_s ? old : oldYear;
            QCOMPARE(unscheduled.TMR_HG, unscheduledOld.TMR_HG);
            QCOMPARE(unscheduled.day(1).HG, unscheduledOld.day(1).HG);
            // Kind 1 moves the proposal month to June: the existing employee's 5 becomes 6. Other
            // kinds leave it as it was.
            QCOMPARE(y.TMR_DEC2, kind == u"1"_s ? 6.0 : oldYear.TMR_DEC2);

            const bool actual = kind == u"1"_s || kind == u"3"_s;
            QCOMPARE(m.TMR_C, actual ? 19 : old.TMR_C);
            QCOMPARE(m.TMR_C1, actual ? 152.5 : old.TMR_C1);
            QCOMPARE(m.day(1).CG, actual ? u"7-16"_s : old.day(1).CG);
            QCOMPARE(m.day(1).C1, actual ? 9.0 : old.day(1).C1);
            QCOMPARE(m.day(30).C6, actual ? 0.0 : old.day(30).C6);
            QCOMPARE(m.TMR_WG, kind == u"3"_s ? 3.5 : old.TMR_WG);
            // Field 8 is not among the received figures, so kind 3 replaces the earlier 123.45
            // with an empty amount.
            QCOMPARE(m.TMR_AW, kind == u"3"_s ? Money() : old.TMR_AW);

            const bool approves = kind == u"2"_s || kind == u"3"_s;
            QCOMPARE(m.TMR_DEC1, kind == u"7"_s ? old.TMR_DEC1 : kind.toDouble());
            // Kinds 1 and 7 do not merely leave the approval alone but clear it: STARY and its
            // date disappear, and the header's user and day are stored as the last change instead.
            QCOMPARE(m.TMR_NICK_ZATW, approves ? u"KIEROWNIK"_s : QString());
            QCOMPARE(m.TMR_DATA_ZATW, approves ? day : QDateTime());
            QCOMPARE(m.TMR_NICK_ZMI, approves ? old.TMR_NICK_ZMI : u"KIEROWNIK"_s);
            QCOMPARE(m.TMR_DATA_ZMI, approves ? old.TMR_DATA_ZMI : day);
        }
    }

    // At the head office a site's file changes only the employees of the
    // unit its name and header give; the others are reported and keep
    // their rows.
    void siteFileChangesOnlyItsUnit_data()
    {
        QTest::addColumn<QString>("headerUnit");
        QTest::addColumn<QStringList>("skipped");
        QTest::newRow("employee of another unit") << u"B 2"_s << QStringList{u"00019"_s};
        // An employee must match both the name and the header. With B2 in the name and C 1 in the
        // header, 00018 fails on the header and 00019 on the name, so both are skipped.
        QTest::newRow("header naming another unit") << u"C 1"_s << QStringList{u"00018"_s, u"00019"_s};
    }

    void siteFileChangesOnlyItsUnit()
    {
        QFETCH(QString, headerUnit);
        QFETCH(QStringList, skipped);
        const Site s = site();
        m_fixture->parameter(16, u" "_s);
        const TimeRow plainBefore = row(s.plain, 6);
        const TimeRow otherBefore = row(s.other, 6);
        const TimeRow otherYearBefore = row(s.other, 0);
        const QString name = u"tmrj_202506_B2.txt"_s;
        putOnServer(name, fileOf({headerUnit, u"1"_s, u"2025-06-28"_s, u"KIEROWNIK"_s},
                                 {lineOf(u"00018"_s, receivedFigures), lineOf(u"00019"_s, receivedFigures)}));
        {
            test::ScriptedMessages messages;
            messages.expectAskWithAbort(u"Czy pobrać plik z serwera : "_s + name, Answer::Yes)
                .expectWarning(u"Plik "_s + name + u" dotyczy jednostki "_s + headerUnit
                               + u". Pominięto pracowników innych jednostek o numerach: "_s + skipped.join(u", "_s)
                               + u'.');
            // Skipped employees cause a warning only; the receipt still counts as successful.
            QVERIFY(ReceiveSchedules(db()));
        }
        QVERIFY(row(s.other, 6) == otherBefore);
        QVERIFY(row(s.other, 0) == otherYearBefore);
        const bool plainTaken = !skipped.contains(u"00018"_s);
        QCOMPARE(row(s.plain, 6).TMR_C1, plainTaken ? 152.5 : plainBefore.TMR_C1);
        QCOMPARE(row(s.plain, 6).TMR_NICK_ZMI, plainTaken ? u"KIEROWNIK"_s : plainBefore.TMR_NICK_ZMI);
    }

    // Of five files two are offered: the month does not matter, but the prefix must be tmrs_ and
    // the unit must match in full, so B20 is not taken for B2.
    void offeredNamesAtSite()
    {
        site();
        // A header without employee lines is a valid file: it is posted without a message and
        // removed from the server.
        const QByteArray empty = fileOf({u"B 2"_s, u"2"_s, u"2025-06-28"_s, u"KIEROWNIK"_s}, {});
        for (const QString &name : {u"tmrs_202506_B2.txt"_s, u"tmrs_202507_B2.txt"_s, u"tmrs_202506_B20.txt"_s,
                                    u"tmrs_202506_A1.txt"_s, u"tmrj_202506_B2.txt"_s})
            putOnServer(name, empty);
        {
            test::ScriptedMessages messages;
            messages.expectAskWithAbort(u"Czy pobrać plik z serwera : tmrs_202506_B2.txt"_s, Answer::No)
                .expectAskWithAbort(u"Czy pobrać plik z serwera : tmrs_202507_B2.txt"_s, Answer::Yes);
            QVERIFY(ReceiveSchedules(db()));
        }
        // The refused file stays on the server for the next time, while the accepted one is gone
        // from there and remains as a local copy.
        QCOMPARE(serverFiles(), (QStringList{u"tmrj_202506_B2.txt"_s, u"tmrs_202506_A1.txt"_s,
                                             u"tmrs_202506_B2.txt"_s, u"tmrs_202506_B20.txt"_s}));
        QVERIFY(QFile::exists(m_local->filePath(u"tmrs_202507_B2.txt"_s)));

        // Abort ends everything.
        {
            test::ScriptedMessages messages;
            messages.expectAskWithAbort(u"Czy pobrać plik z serwera : tmrs_202506_B2.txt"_s, Answer::Abort);
            QVERIFY(!ReceiveSchedules(db()));
        }
        QVERIFY(!m_progress.running);
        QCOMPARE(serverFiles().size(), 4);
    }

    // Shows that a bad file is reported and passed over, that the files after it are still
    // offered, and that ReceiveSchedules returns true all the same.
    void receiveFailures()
    {
        const Site s = site();
        const TimeRow before = row(s.plain, 6);
        const QStringList header{u"B 2"_s, u"2"_s, u"2025-06-28"_s, u"KIEROWNIK"_s};
        QStringList tooLong = lineOf(u"00017"_s, receivedFigures);
        tooLong << u"1"_s;   // field 307: a day beyond 31
        QStringList badHeader = header;
        badHeader[2] = u"xx"_s;
        // Files in name order: a line too long after a good one; a header
        // day that is no date; a month 00; a name that cannot be fetched
        // (a folder); unknown employees only, posted and deleted silently.
        putOnServer(u"tmrs_202501_B2.txt"_s,
                    fileOf(header, {lineOf(u"00018"_s, receivedFigures), tooLong}));
        putOnServer(u"tmrs_202502_B2.txt"_s, fileOf(badHeader, {lineOf(u"00018"_s, receivedFigures)}));
        putOnServer(u"tmrs_202500_B2.txt"_s, fileOf(header, {}));
        QVERIFY(QDir(m_server->path(u"wymiana"_s)).mkdir(u"tmrs_202503_B2.txt"_s));
        // An employee without a number is not the one of a line without a number.
        db::execute(db(), u"UPDATE hkontrah SET KON_KONTO = '' WHERE KON_ID = :ID"_s, {{u":ID"_s, s.other}});
        putOnServer(u"tmrs_202504_B2.txt"_s,
                    fileOf(header, {lineOf(u"99999"_s, receivedFigures), lineOf(QString(), receivedFigures)}));
        const QString unreadable = m_local->filePath(u"tmrs_202503_B2.txt"_s);
        {
            test::ScriptedMessages messages;
            const auto offer = [&](const QString &name) {
                messages.expectAskWithAbort(u"Czy pobrać plik z serwera : "_s + name, Answer::Yes);
            };
            // Offers follow the name order, not the order in which the files were put on the
            // server, so the month 00 comes first.
            offer(u"tmrs_202500_B2.txt"_s);
            messages.expectError(conversionError);
            offer(u"tmrs_202501_B2.txt"_s);
            messages.expectError(conversionError);
            offer(u"tmrs_202502_B2.txt"_s);
            messages.expectError(conversionError);
            offer(u"tmrs_202503_B2.txt"_s);
            // One failed fetch gives two errors: first for the transfer, then for the local file
            // that was never written and so cannot be opened.
            messages.expectError(u"Błąd odbioru pliku z serwera FTP"_s)
                .expectError(u"Błąd otwarcia pliku : "_s + unreadable + u"\nProszę sprawdzić czy katalog istnieje"_s
                             + u"\ni czy mamy możliwość tworzenia plików w tym katalogu."_s
                             + u"\nUstawienie katalogu dla plików tymczasowych w parametrach programu"_s);
            offer(u"tmrs_202504_B2.txt"_s);
            QVERIFY(ReceiveSchedules(db()));
        }
        // Files that failed to convert are kept on the server. The one of April was posted and
        // deleted, and the folder standing in for March is not listed because serverFiles skips
        // folders.
        QCOMPARE(serverFiles(), (QStringList{u"tmrs_202500_B2.txt"_s, u"tmrs_202501_B2.txt"_s,
                                             u"tmrs_202502_B2.txt"_s}));
        // Nothing of a failed file was posted, not even its good first line.
        QVERIFY(row(s.plain, 6) == before);
        // The month comes from the file name, so a partly posted file would have left a row in
        // January or February.
        QVERIFY(!TimeRowRepository(db()).find(s.plain, 2025, 1));
        QVERIFY(!TimeRowRepository(db()).find(s.plain, 2025, 2));
        QVERIFY(!TimeRowRepository(db()).find(s.other, 2025, 4));
    }
};

// The test class with Q_OBJECT is declared in this source file and not in a header, so its moc
// output has to be included after it.
TMR_TEST_MAIN(FtpSchedulesTest)
#include "test_ftp_schedules.moc"
