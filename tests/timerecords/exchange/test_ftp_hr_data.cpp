/*
 * Checks how employee master data and a company's calendar year travel between two installations
 * by FTP, from parsing the settings to the rows stored at the other end. init() gives each test a
 * fixed clock and a temporary folder; a test that needs a database opens it itself, through
 * headOffice() or openDatabase(). Parameters live in that database, so they have to be set after
 * it is opened and again after it is replaced. The transfer tests then run SendHrData() or
 * ReceiveHrData() against a server object of their own, with the expected message scripted
 * beforehand, and compare files and rows before and after.
 */
#include "ftp_test_server.h"
#include "mail_test_support.h"
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/row_insert.h"
#include "platform/clock.h"
#include "timerecords/exchange/ftp_transfer_settings.h"
#include "timerecords/exchange/hr_data_exchange.h"
#include "timerecords/rows/time_row_repository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The exchange of HR data ("tmr_pracownicy.txt"): the FTP settings of
// parameter 67, the file's bytes against a golden file, its reading, and
// both procedures through a loopback FTP server, from a head office's
// database to a site's. The workstation clock stands in May 2026; the head
// office's 2026 calendar has 1 and 6 January as holidays.
class FtpHrDataTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixedClock> m_clock;
    // The fixture is built on this database's connection, so it has to be released first;
    // openDatabase() and cleanup() both keep that order.
    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_local;

    QSqlDatabase db() const { return m_database->db(); }

    // A fresh database with the data module connected to it: the head
    // office's or a site's.
    void openDatabase()
    {
        // Both old objects go before the new database is made. With a plain assignment the new one
        // would be constructed while the old one still existed.
        m_fixture.reset();
        m_database.reset();
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
    }

    // Inserts a row of type "P", the type employees() selects, and returns its key. The row
    // belongs to whichever company the fixture reports at that moment, so the company has to be
    // created first.
    int employee(const QString &number, const QString &surname, const QString &name, const QString &unit,
                 const QString &shortName)
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"P"_s},
                          {u"KON_KONTO"_s, number},
                          {u"KON_NAZWA1"_s, surname},
                          {u"KON_NAZWA2"_s, name},
                          {u"KON_STAN"_s, unit},
                          {u"KON_SKROT"_s, shortName},
                          {u"KON_FIRMA"_s, m_fixture->companyId()}})
            .toInt();
    }

    // The head office: its company, the 2026 calendar and two employees.
    void headOffice()
    {
        // This replaces the database, so rows and parameters set up before headOffice() are gone.
        // Call useServer() after it.
        openDatabase();
        m_fixture->company(u"Centrala"_s);
        m_fixture->calendarYear(2026);
        m_fixture->markCalendarDay(QDate(2026, 1, 1), u"3"_s);
        m_fixture->markCalendarDay(QDate(2026, 1, 6), u"3"_s);
        employee(u"00017"_s, u"Żółkiewska"_s, u"Anna"_s, u"B 2"_s, u"ŻÓŁKIEWSKA A"_s);
        employee(u"00018"_s, u"Nowak"_s, u"Jan"_s, u"B 2"_s, u"NOWAK J"_s);
    }

    // An empty localFolder means the test's temporary folder, not an empty parameter 69. A test of
    // the empty parameter has to store it directly, as emptyFolderParameterIsTheScreenFolder()
    // does.
    void useServer(const QString &parameter67, const QString &localFolder = {})
    {
        m_fixture->parameter(67, parameter67);
        m_fixture->parameter(69, localFolder.isEmpty() ? m_local->path() : localFolder);
    }

    static QString serverParameter(const test::FtpTestServer &server, const QString &mode = u"1"_s,
                                   const QString &directory = u"wymiana"_s,
                                   const QString &user = QString::fromUtf16(test::FtpTestServer::User),
                                   const QString &password = QString::fromUtf16(test::FtpTestServer::Password))
    {
        return mode + u";127.0.0.1;"_s + QString::number(server.port()) + u';' + user + u';' + directory + u';'
            + password;
    }

    // A file that cannot be opened gives empty bytes, just as an empty file does, so isEmpty() on
    // the result accepts both. The test slot of the same name takes no argument and is a separate
    // overload.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The folder comes from the environment variable TMR_TEST_DATA. Without it the read gives
    // empty bytes and the comparison in fileBytes() fails.
    static QByteArray golden()
    {
        return readFile(qEnvironmentVariable("TMR_TEST_DATA") + u"/ftp/tmr_pracownicy_2026.bin"_s);
    }

    QList<TimeRow> calendar(int year) const { return TimeRowRepository(db()).findYear(m_fixture->companyId(), year); }

    // Holds the columns the exchange carries plus the company, which is the receiver's own. The
    // row key is left out, so a list comparison shows the order of the rows but not their keys.
    struct StoredEmployee
    {
        QString number, surname, name, unit, shortName;
        int company;
        bool operator==(const StoredEmployee &) const = default;
    };

    // Sorting by key makes two lists comparable: an updated row keeps its place and a newly
    // inserted one is expected behind the existing ones, which sendAndReceive() relies on.
    QList<StoredEmployee> employees() const
    {
        db::Query q(db(), u"SELECT KON_KONTO, KON_NAZWA1, KON_NAZWA2, KON_STAN, KON_SKROT, KON_FIRMA"_s
                          u" FROM hkontrah WHERE KON_TYP = 'P' ORDER BY KON_ID"_s);
        q.exec();
        QList<StoredEmployee> list;
        while (q.next()) {
            list << StoredEmployee{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toString(), q.value(5).toInt()};
        }
        return list;
    }

private slots:
    void init()
    {
        // SendHrData() and ReceiveHrData() are given no year; the tests expect them to work on
        // 2026, the year of this clock.
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 5, 15), QTime(10, 0)));
        m_local = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
        m_local.reset();
        m_clock.reset();
    }

    void settings_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");   // 0: not a number
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("password");
        // Five separators are split off and the rest is the password, so "pa;ss" keeps its
        // semicolon. The empty third part gives the default port 21.
        QTest::newRow("passive, defaults") << u"1;ftp.local;;user;;pa;ss"_s << true << u"ftp.local"_s << 21
                                           << u"user"_s << QString() << u"pa;ss"_s;
        QTest::newRow("active") << u"0;127.0.0.1;2121;jan;dane/tmr;tajne"_s << false << u"127.0.0.1"_s << 2121
                                << u"jan"_s << u"dane/tmr"_s << u"tajne"_s;
        QTest::newRow("empty") << QString() << true << QString() << 21 << QString() << QString() << QString();
        // A lone "0" without a separator is not taken as the active mode: the result equals that
        // of an empty value, passive on port 21.
        QTest::newRow("no separator") << u"0"_s << true << QString() << 21 << QString() << QString() << QString();
        QTest::newRow("mode other than 0") << u"x;h;21;u;d;"_s << true << u"h"_s << 21 << u"u"_s << u"d"_s
                                           << QString();
        QTest::newRow("port not a number") << u"1;host;x21;u;;p"_s << true << u"host"_s << 0 << u"u"_s << QString()
                                           << u"p"_s;
        // 70000 is above 65535, the highest TCP port, and is treated like text that is no number:
        // there are no client settings at all rather than a default port.
        QTest::newRow("port out of range") << u"1;host;70000;u;;p"_s << true << u"host"_s << 0 << u"u"_s
                                           << QString() << u"p"_s;
    }

    void settings()
    {
        QFETCH(QString, value);
        QFETCH(bool, passive);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, directory);
        QFETCH(QString, password);
        const FtpTransferSettings s = ParseFtpParameter(value);
        // The directory is read even when the port is wrong, so it is compared before the early
        // return. Host, user and password are not compared for the rows with port 0, as there is
        // no client to hold them.
        QCOMPARE(s.directory, directory);
        const std::optional<FtpSettings> client = s.clientSettings();
        QCOMPARE(client.has_value(), port != 0);
        if (!client)
            return;
        QCOMPARE(client->passive, passive);
        QCOMPARE(client->host, host);
        QCOMPARE(client->port, port);
        QCOMPARE(client->user, user);
        QCOMPARE(client->password, password);
    }

    // The file's bytes: golden file, 396 fields in line 1, Windows-1250, CR LF.
    void fileBytes()
    {
        headOffice();
        const std::optional<QByteArray> bytes = WriteHrDataFile(db(), m_fixture->companyId(), 2026);
        QVERIFY(bytes);
        QCOMPARE(*bytes, golden());

        const QList<QByteArray> lines = bytes->split('\n');
        QCOMPARE(lines.size(), 4);   // three lines and nothing after the last CR LF
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 3; ++i)
            QVERIFY(lines.at(i).endsWith('\r'));
        // 12 months of 33 fields, each closed by a semicolon: 31 day types, the working days and
        // the hours.
        QCOMPARE(lines.at(0).count(';'), 396);
        // January 2026 starts on a Thursday: "3" for the 1st, "1" for Friday, "2;2" for the
        // weekend, "1", then "3" for the 6th. Its 22 weekdays less two holidays give 20 days and
        // 160 hours. February fills its fields 29 to 31 with 100, which keeps every month at 33
        // fields.
        QVERIFY(lines.at(0).startsWith("3;1;2;2;1;3;1;1;1;2;2;1;1;1;1;1;2;2;1;1;1;1;1;2;2;1;1;1;1;1;2;20;160;"
                                       "2;1;1;1;1;1;2;2;1;1;1;1;1;2;2;1;1;1;1;1;2;2;1;1;1;1;1;2;100;100;100;20;160;"));
        // The escapes are the Windows-1250 bytes of Ż, ó, ł, Ó and Ł. The carriage return is still
        // there because the split was on the line feed alone.
        QCOMPARE(lines.at(1), QByteArray("00017;\xAF\xF3\xB3kiewska;Anna;B 2;\xAF\xD3\xA3KIEWSKA A;\r"));

        // A calendar without rows gives an empty line 1; a fraction a decimal comma.
        TimeRowRepository rows(db());
        // The dereference needs the June row to exist; headOffice() has created the whole year.
        // June has 22 working days, hence the ";22;167,5;" looked for below.
        TimeRow june = *rows.find(m_fixture->companyId(), 2026, 6);
        june.TMR_H = 167.5;
        rows.save(june);
        QVERIFY(WriteHrDataFile(db(), m_fixture->companyId(), 2026)->contains(";22;167,5;"));
        QVERIFY(WriteHrDataFile(db(), m_fixture->companyId(), 2027)->startsWith("\r\n00017;"));
    }

    void readFile()
    {
        // A bare LF ends a line, missing fields are empty, the text after the
        // last ";" of line 1 is ignored, "," and "." both read as decimals.
        QByteArray first;
        // 31 day types, then "20,5" and "167.5", make a full first month. "3;2;" starts a second
        // month that breaks off after two days, so it has no working days or hours, and "rest" has
        // no closing semicolon and is dropped.
        for (int d = 1; d <= 31; ++d)
            first += "1;";
        first += "20,5;167.5;3;2;rest";
        const auto file = ReadHrDataFile(first + "\n00017;\xAF\xF3\xB3kiewska\r\n\r\n;Bez;numeru;B 2;X;\n");
        QVERIFY(file);
        QCOMPARE(file->months.size(), 2);
        QCOMPARE(file->months.at(0).dayTypes.size(), 31);
        QCOMPARE(*file->months.at(0).workingDays, 20.5);
        QCOMPARE(*file->months.at(0).hours, 167.5);
        QCOMPARE(file->months.at(1).dayTypes, (QStringList{u"3"_s, u"2"_s}));
        QVERIFY(!file->months.at(1).workingDays);
        // Three employee lines give four entries: the blank line counts as one, and so does the
        // empty text after the last line feed. The reader keeps lines without a number, so index 2
        // is the ";Bez" line.
        QCOMPARE(file->employees.size(), 4);
        QCOMPARE(file->employees.at(0).number, u"00017"_s);
        QCOMPARE(file->employees.at(0).surname, u"Żółkiewska"_s);
        QCOMPARE(file->employees.at(0).unit, QString());
        QCOMPARE(file->employees.at(2).unit, u"B 2"_s);

        // Numbers that do not convert, and more than twelve months.
        QVERIFY(!ReadHrDataFile(QByteArray(first).replace("167.5", "abc")));
        QByteArray thirteen;
        // 429 fields are one month too many and the whole file is refused. Each field is two bytes
        // long, so the left 12 * 33 * 2 = 792 bytes are exactly 396 fields, the largest calendar
        // accepted.
        for (int i = 0; i < 13 * 33; ++i)
            thirteen += "1;";
        QVERIFY(!ReadHrDataFile(thirteen));
        QVERIFY(ReadHrDataFile(thirteen.left(12 * 33 * 2)));
    }

    // Sent by the head office, received by a site of unit "B 2".
    void sendAndReceive()
    {
        test::FtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        QVERIFY(QDir(server.root()).mkpath(u"wymiana"_s));

        headOffice();
        // Three employees beyond the two of headOffice(), each for one rule of the receiver:
        // another unit, no number, and no unit.
        employee(u"00019"_s, u"Kowal"_s, u"Ewa"_s, u"C 1"_s, u"KOWAL E"_s);
        employee(QString(), u"Bez"_s, u"Numeru"_s, u"B 2"_s, u"BEZ NUMERU"_s);
        employee(u"00020"_s, u"Pusty"_s, u"Adam"_s, QString(), u"PUSTY A"_s);
        useServer(serverParameter(server));
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Wysłano poprawnie"_s);
            QVERIFY(SendHrData(db()));
        }
        const QByteArray sent = readFile(server.path(u"wymiana/tmr_pracownicy.txt"_s));
        // The sender leaves its local copy behind, identical to the uploaded file.
        QCOMPARE(sent, readFile(m_local->filePath(u"tmr_pracownicy.txt"_s)));
        // Just the calendar line can be compared with the golden file, since this head office has
        // more employees than the golden one.
        QVERIFY(sent.startsWith(golden().left(golden().indexOf('\n'))));
        // Has to be read now: openDatabase() below discards the head office's rows.
        const QList<TimeRow> sentCalendar = calendar(2026);

        // The site: another company id, its own 2026 calendar with other holidays.
        openDatabase();
        // Creating another company first moves the site's id away from that of a first company in
        // a fresh database, so an id copied from the sender would show up in the comparison.
        m_fixture->company(u"Inna"_s);
        m_fixture->company(u"Oddział"_s);
        m_fixture->calendarYear(2026);
        m_fixture->markCalendarDay(QDate(2026, 5, 1), u"3"_s);
        m_fixture->markCalendarDay(QDate(2026, 8, 14), u"3"_s);
        const int site = m_fixture->companyId();
        // Same number as a head office employee but an outdated name: the receiver has to find the
        // row by number and update it instead of adding a second one.
        const int updated = employee(u"00017"_s, u"Stara"_s, u"Nazwa"_s, u"B 2"_s, u"STARA N"_s);
        employee(u"00019"_s, u"Kowal"_s, u"Ewa"_s, u"C 1"_s, u"KOWAL E"_s);
        // An explicit NULL in a column the file does not carry; the count after the transfer shows
        // that updating a row fills such columns too.
        db::execute(db(), u"UPDATE hkontrah SET KON_TEL = NULL WHERE KON_ID = :ID"_s, {{u":ID"_s, updated}});
        const QList<TimeRow> before = calendar(2026);
        m_fixture->parameter(16, u"B 2"_s);
        useServer(serverParameter(server, u"0"_s));   // active mode
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Odebrano poprawnie"_s);
            QVERIFY(ReceiveHrData(db()));
        }

        const QList<TimeRow> after = calendar(2026);
        QCOMPARE(after.size(), 12);
        // Day types and the month's two totals come from the file, while the hours of each day and
        // the change stamp stay the site's. So 1 January ends as type "3" with its 8 hours still
        // in place.
        for (int m = 0; m < 12; ++m) {
            for (int d = 1; d <= 31; ++d) {
                QCOMPARE(after[m].day(d).HG, sentCalendar[m].day(d).HG);
                QCOMPARE(after[m].day(d).H, before[m].day(d).H);   // the site's day hours stay
            }
            QCOMPARE(after[m].TMR_C1, sentCalendar[m].TMR_C1);
            QCOMPARE(after[m].TMR_H, sentCalendar[m].TMR_H);
            QCOMPARE(after[m].TMR_DATA_ZMI, before[m].TMR_DATA_ZMI);
            QCOMPARE(after[m].TMR_NICK_ZMI, before[m].TMR_NICK_ZMI);
        }
        QCOMPARE(after[0].day(1).HG, u"3"_s);
        QCOMPARE(after[0].day(1).H, 8.0);     // a working day at the site before
        QCOMPARE(after[4].day(1).HG, u"1"_s); // the site's own holiday is gone

        // 00017 is renamed in place, 00019 of the other unit is neither changed nor removed, and
        // 00018 is added under the site's company. The line without a number is left out although
        // its unit matches, and so is 00020, which has no unit.
        const QList<StoredEmployee> expected{
            {u"00017"_s, u"Żółkiewska"_s, u"Anna"_s, u"B 2"_s, u"ŻÓŁKIEWSKA A"_s, site},
            {u"00019"_s, u"Kowal"_s, u"Ewa"_s, u"C 1"_s, u"KOWAL E"_s, site},
            {u"00018"_s, u"Nowak"_s, u"Jan"_s, u"B 2"_s, u"NOWAK J"_s, site},
        };
        QCOMPARE(employees(), expected);
        // Empty fields of the rows taken over are defaulted, not left NULL.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hkontrah WHERE KON_TYP = 'P' AND KON_TEL IS NULL"_s).toInt(),
                 0);

        // A site without a unit takes only the lines without one.
        m_fixture->parameter(16, u" "_s);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Odebrano poprawnie"_s);
            QVERIFY(ReceiveHrData(db()));
        }
        const StoredEmployee withoutUnit{u"00020"_s, u"Pusty"_s, u"Adam"_s, QString(), u"PUSTY A"_s, site};
        // The same file is received again, and nobody is removed: the three earlier rows stay
        // although their units no longer match the parameter.
        QCOMPARE(employees(), expected + QList<StoredEmployee>{withoutUnit});
    }

    // Without parameter 69 the file goes to the screen folder, created when
    // missing, never to the folder the program was started in; so it does
    // when the screen folder is blank.
    void emptyFolderParameterIsTheScreenFolder()
    {
        test::FtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        QVERIFY(QDir(server.root()).mkpath(u"wymiana"_s));
        headOffice();
        const QString screen = m_local->filePath(u"KO"_s);
        // With a second argument RegistrySetting() stores the value; with the key alone it reads
        // it.
        RegistrySetting(RegScreenDirectory, screen);
        m_fixture->parameter(67, serverParameter(server));
        // An empty and a blank parameter 69 have to count as the same. The blank one is still
        // stored when SendHrData() runs below.
        for (const QString &folder : {QString(), u" "_s}) {
            m_fixture->parameter(69, folder);
            QCOMPARE(LoadFtpTransferSettings().localFolder, screen);
        }
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Wysłano poprawnie"_s);
            QVERIFY(SendHrData(db()));
        }
        QCOMPARE(readFile(QDir(screen).filePath(u"tmr_pracownicy.txt"_s)),
                 readFile(server.path(u"wymiana/tmr_pracownicy.txt"_s)));
        QVERIFY(!QFile::exists(QDir::current().filePath(u"tmr_pracownicy.txt"_s)));

        // A blank screen folder is its default, "KO" in the user's home
        // folder, made owner-only on a fresh account.
        const QByteArray home = qgetenv("HOME");
        // Points the home folder at a path inside the temporary folder that does not exist yet, so
        // the default folder is created there and not in the real home. The scope guard puts the
        // old value back even when a failing check leaves the test early.
        qputenv("HOME", m_local->filePath(u"dom"_s).toUtf8());
        const auto restoreHome = qScopeGuard([&home] { qputenv("HOME", home); });
        const QString fallback = m_local->filePath(u"dom/KO"_s);
        RegistrySetting(RegScreenDirectory, u" "_s);
        QCOMPARE(RegistrySetting(RegScreenDirectory), QString());
        m_fixture->parameter(69, QString());
        // Loading the settings is enough to create the folder: nothing has been sent since the
        // home folder changed, yet it exists on the next line.
        QCOMPARE(LoadFtpTransferSettings().localFolder, fallback);
        QVERIFY(QFileInfo(fallback).isDir());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        // The mask leaves out the owner's bits, so a group or other permission of any kind fails
        // the comparison.
        QCOMPARE(QFile::permissions(fallback) & others, QFile::Permissions());
    }

    void senderErrors()
    {
        test::FtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        headOffice();

        // A port that is not a number: told before any connection.
        useServer(u"1;127.0.0.1;x21;jan;;p"_s);
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Port serwera FTP w parametrach programu jest błędny:\n„x21” nie jest poprawną liczbą całkowitą."_s);
            QVERIFY(!SendHrData(db()));
            messages.expectError(u"Port serwera FTP w parametrach programu jest błędny:\n„x21” nie jest poprawną liczbą całkowitą."_s);
            QVERIFY(!ReceiveHrData(db()));
        }

        // A local folder that does not exist.
        const QString missing = m_local->filePath(u"brak"_s);
        // A folder named in the parameter is not created when missing, unlike the screen folder
        // used as the default; the sender reports the error instead.
        useServer(serverParameter(server), missing);
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Błąd otwarcia pliku : "_s + missing + u"/tmr_pracownicy.txt\n"_s
                                 + u"Proszę sprawdzić czy katalog istnieje\n"_s
                                 + u"i czy mamy możliwość tworzenia plików w tym katalogu.\n"_s
                                 + u"Ustawienie katalogu dla plików tymczasowych w parametrach programu"_s);
            QVERIFY(!SendHrData(db()));
        }

        // A calendar that starts with February: nothing is sent.
        db::execute(db(), u"DELETE FROM ztmr WHERE TMR_IDN = :ID AND TMR_ROK = 2026 AND TMR_MC = 1"_s,
                    {{u":ID"_s, m_fixture->companyId()}});
        // With an empty directory an upload would land in the server's root, so the check that the
        // root is empty covers this attempt. The call also sets the local folder back to the
        // existing temporary one.
        useServer(serverParameter(server, u"1"_s, QString()));
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Błąd kalendarza rocznego dla firmy.\nMenu Slowniki/Kalndarz"_s);
            QVERIFY(!SendHrData(db()));
        }
        QVERIFY(QDir(server.root()).isEmpty());
        QVERIFY(readFile(m_local->filePath(u"tmr_pracownicy.txt"_s)).isEmpty());
    }

    void transferFailures_data()
    {
        QTest::addColumn<bool>("send");
        QTest::addColumn<QString>("what");   // which setting is wrong
        QTest::addColumn<QString>("message");
        // Shared by an unreachable server, a refused login and blank settings: the user sees the
        // same message for these three.
        const QString connection = u"Błąd połaczenia z serwerem FTP"_s;
        const QString directory = u"Błąd ustalenia katalogu na serwerze FTP"_s;
        QTest::newRow("send, no server") << true << u"no server"_s << connection;
        QTest::newRow("send, wrong password") << true << u"password"_s << connection;
        QTest::newRow("send, empty settings") << true << u"empty"_s << connection;
        QTest::newRow("send, missing directory") << true << u"directory"_s << directory;
        // This user gets through the login and the change of directory, so the failure comes from
        // the upload itself.
        QTest::newRow("send, read-only user") << true << u"reader"_s << u"Błąd transmisji na serwer FTP"_s;
        QTest::newRow("receive, no server") << false << u"no server"_s << connection;
        QTest::newRow("receive, wrong password") << false << u"password"_s << connection;
        QTest::newRow("receive, missing directory") << false << u"directory"_s << directory;
        QTest::newRow("receive, no file") << false << u"no file"_s << u"Błąd transmisji z serwera FTP"_s;
    }

    void transferFailures()
    {
        QFETCH(bool, send);
        QFETCH(QString, what);
        QFETCH(QString, message);
        test::FtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        QVERIFY(QDir(server.root()).mkpath(u"wymiana"_s));
        headOffice();
        m_fixture->parameter(16, u"B 2"_s);

        // Starts from settings that work and spoils one of them. "no file" matches no branch: its
        // settings stay correct and the server simply has nothing to deliver.
        QString parameter = serverParameter(server);
        if (what == u"no server"_s)
            parameter.replace(QString::number(server.port()), QString::number(test::unusedPort()));
        else if (what == u"password"_s)
            parameter = serverParameter(server, u"1"_s, u"wymiana"_s, QString::fromUtf16(test::FtpTestServer::User),
                                        u"zle"_s);
        else if (what == u"empty"_s)
            parameter = u" "_s;
        else if (what == u"directory"_s)
            parameter = serverParameter(server, u"1"_s, u"brak"_s);
        else if (what == u"reader"_s)
            parameter = serverParameter(server, u"1"_s, u"wymiana"_s, QString::fromUtf16(test::FtpTestServer::Reader),
                                        QString::fromUtf16(test::FtpTestServer::ReaderPassword));
        useServer(parameter);

        const QList<TimeRow> before = calendar(2026);
        const QList<StoredEmployee> employeesBefore = employees();
        {
            test::ScriptedMessages messages;
            messages.expectError(message);
            QVERIFY(!(send ? SendHrData(db()) : ReceiveHrData(db())));
        }
        QVERIFY(!QFile::exists(server.path(u"wymiana/tmr_pracownicy.txt"_s)));
        // A failed receipt may leave neither a local file nor changed rows. The local file is not
        // checked for sending, where a copy stays behind even after a success.
        if (!send) {
            QVERIFY(!QFile::exists(m_local->filePath(u"tmr_pracownicy.txt"_s)));
            QVERIFY(calendar(2026) == before);
            QCOMPARE(employees(), employeesBefore);
        }
    }

    // A received file that fails part-way changes nothing.
    void conversionError()
    {
        test::FtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        QVERIFY(QDir(server.root()).mkpath(u"wymiana"_s));
        headOffice();
        QByteArray bytes = *WriteHrDataFile(db(), m_fixture->companyId(), 2026);
        // July's hours: the 7th month's 33rd field.
        QList<QByteArray> lines = bytes.split('\n');
        // Fields count from 0: six full months take 6 * 33 = 198, and 32 more reach the last field
        // of July, index 230. July 2026 has 23 working days of 8 hours, hence 184.
        QList<QByteArray> fields = lines[0].split(';');
        QCOMPARE(fields[6 * 33 + 32], QByteArray("184"));
        fields[6 * 33 + 32] = "abc";
        lines[0] = fields.join(';');
        // The changed first name makes the file differ from the stored employee, so an employee
        // written despite the error would be noticed.
        bytes = lines.join('\n').replace("Anna", "Maria");
        QFile file(server.path(u"wymiana/tmr_pracownicy.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        TimeRowRepository rows(db());
        TimeRow january = *rows.find(m_fixture->companyId(), 2026, 1);
        // The file still has "3" for this day. Without the difference, a receiver that stored
        // January before failing on July would leave the same rows and pass unnoticed.
        january.day(1).HG = u"1"_s;
        rows.save(january);
        m_fixture->parameter(16, u"B 2"_s);
        useServer(serverParameter(server));
        // Taken after January was changed, so the comparison below is with the state the receiver
        // actually found.
        const QList<TimeRow> before = calendar(2026);
        const QList<StoredEmployee> employeesBefore = employees();
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Błąd konwersji pliku"_s);
            QVERIFY(!ReceiveHrData(db()));
        }
        QVERIFY(calendar(2026) == before);
        QCOMPARE(employees(), employeesBefore);
    }
};

TMR_TEST_MAIN(FtpHrDataTest)
#include "test_ftp_hr_data.moc"
