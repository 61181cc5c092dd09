/*
 * Tests the steps of the start gateway one at a time, without a window. Input comes from the
 * settings file, the command line, log.ini or a fixture database, and the results are read from
 * LoginFields, the wSYSTEM slots and the settings written back. The steps build on each other:
 * WriteBeforeLoginValues() sets the starting slots, InitialLoginFields() makes the fields, and
 * remembered logins or arguments are then laid over them. The settings file, wSYSTEM, the
 * parameter cache and the maker's service are shared state, so a test resets what it depends on.
 */
#include "test_main.h"
#include "login_fixture.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/login/login_gateway.h"
#include "foundation/login/login_setup.h"
#include "foundation/login/maker_service.h"
#include "foundation/text/polish_letters.h"
#include "foundation/records/records.h"
#include "foundation/data/system_parameters.h"
#include "platform/clock.h"
#include "platform/settings.h"

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

const QString bazaKey = QString::fromUtf16(rememberedLoginsKey);

// Writes the given names and removes nothing, so values from an earlier call in the same test stay
// in force.
void writeSettings(const QList<std::pair<QString, QString>> &values)
{
    SettingsFile file;
    for (const auto &[name, value] : values)
        file.setValue(bazaKey, name, value);
    file.sync();
}

// Opens the settings anew, to see what the tested code has stored. A name that is not there reads
// as an empty string, which the check for BAZA9 in rememberLogin() uses.
QString setting(const QString &name)
{
    const SettingsFile file;
    return file.value(bazaKey, name);
}

} // namespace

// The start gateway's rules: the before-login values, the remembered logins,
// the automatic login, and the login set-up with what it remembers.
class GatewayTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_screen;

    static MakerService service(const QStringList &hostNames, const QString &domain, const QString &mainHostName,
                                const QString &supportContact)
    {
        MakerService made;
        made.hostNames = hostNames;
        made.domain = domain;
        made.mainHostName = mainHostName;
        made.supportContact = supportContact;
        return made;
    }

private slots:
    void init()
    {
        // Without this a login remembered by one test would fill the fields of the next. The
        // maker's service is not reset here, so the tests that set it put it back themselves.
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
    }

    void beforeLoginValues()
    {
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
        // Slots 7 and 26 get old values to show that they are emptied, while slot 8 from init()
        // has to survive.
        wSYSTEM.set(7, u"stare"_s);
        wSYSTEM.set(26, u"opis"_s);
        WriteBeforeLoginValues();
        // Slot 19 starts as 30 blanks, the length of the three ten-character dates that
        // loginSetup() finds there after a login. Slot 24 is the date of the fixed clock.
        const QList<std::pair<int, QString>> expected{
            {0, u"0"_s}, {1, u"0"_s}, {2, u"DEMO"_s}, {3, u"(local)\\KO"_s}, {4, u"FIRMA"_s},
            {5, u"Wersja Demonstracyjna"_s}, {6, u"Użytkownik Demonstracyjny"_s}, {7, QString()},
            {9, u"0"_s}, {13, u"0"_s}, {15, u"1"_s}, {16, u"0"_s}, {19, QString(30, u' ')},
            {22, u"D"_s}, {24, u"2024-03-05"_s}, {25, u"0"_s}, {26, QString()}, {27, u"0.00"_s},
            {30, u"PLN"_s}, {42, u"0"_s}, {8, u"TMR"_s}};
        for (const auto &[slot, value] : expected)
            QCOMPARE(wSYSTEM[slot], value);
        // Compared apart from the list because it depends on the home folder of whoever runs the
        // test.
        QCOMPARE(wSYSTEM[18], QDir::homePath() + u"/KO"_s);
    }

    void rememberedLoginItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        // Fields before: SQL authentication, the configured defaults "sa" and
        // "start", "(local)\KO", "FIRMA".
        QTest::newRow("login full") << u"LOGIN"_s << u"1;kadry;tajne"_s << true << u"kadry"_s
                                    << u"tajne"_s << u"(local)\\KO"_s << u"FIRMA"_s;
        // A single item after the flag is the password, not the login: "0;x" leaves "sa" and
        // replaces "start" by "x".
        QTest::newRow("login, password only") << u"LOGIN"_s << u"0;x"_s << false << u"sa"_s << u"x"_s
                                              << u"(local)\\KO"_s << u"FIRMA"_s;
        // An empty item still counts: "1;" replaces the default password by an empty one.
        QTest::newRow("login, empty password") << u"LOGIN"_s << u"1;"_s << true << u"sa"_s << QString()
                                               << u"(local)\\KO"_s << u"FIRMA"_s;
        // Without a separator the whole value is ignored, so even the flag "1" does not switch to
        // Windows authentication.
        QTest::newRow("login without separator") << u"LOGIN"_s << u"1"_s << false << u"sa"_s
                                                 << u"start"_s << u"(local)\\KO"_s << u"FIRMA"_s;
        // The short form holds only server and database, so the authentication fields keep their
        // defaults.
        QTest::newRow("last login, short") << u"BAZAO"_s << u"srv;ARCH"_s << false << u"sa"_s
                                           << u"start"_s << u"srv"_s << u"ARCH"_s;
        // In the long form each item after the database is closed by its own semicolon: flag,
        // login, password.
        QTest::newRow("last login, long") << u"BAZAO"_s << u"srv;ARCH;1;ja;pw;"_s << true << u"ja"_s
                                          << u"pw"_s << u"srv"_s << u"ARCH"_s;
        // The flag is closed by a semicolon and is read, but "ja" is not, so login and password
        // stay at "sa" and "start".
        QTest::newRow("last login, items without ;") << u"BAZAO"_s << u"srv;ARCH;1;ja"_s << true
                                                     << u"sa"_s << u"start"_s << u"srv"_s << u"ARCH"_s;
        // A lone item is taken as the database, and the server stays as it was.
        QTest::newRow("last login, no server") << u"BAZAO"_s << u"ARCH"_s << false << u"sa"_s
                                               << u"start"_s << u"(local)\\KO"_s << u"ARCH"_s;
    }

    void rememberedLoginItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // The defaults are written together with the value under test, so that each row shows
        // which of them the value replaces and which it leaves.
        writeSettings({{QString::fromUtf16(defaultSqlLoginName), u"sa"_s},
                       {QString::fromUtf16(defaultSqlPasswordName), u"start"_s}, {name, value}});
        WriteBeforeLoginValues();
        LoginFields fields = InitialLoginFields();
        QList<RememberedConnection> remembered;
        ReadRememberedLogins(fields, remembered);
        QTEST(fields.windowsAuthentication, "windows");
        QTEST(fields.sqlLogin, "login");
        QTEST(fields.sqlPassword, "password");
        QTEST(fields.server, "server");
        QTEST(fields.database, "database");
        // LOGIN and BAZAO fill fields only; the list of connections is built from the numbered
        // BAZA names.
        QVERIFY(remembered.isEmpty());
    }

    void rememberedConnections()
    {
        // Seven names, of which BAZA1 to BAZA4 are connections: BAZAB has no number. BAZA4 repeats
        // BAZA1, so it counts among the four entries but is offered once, and the third item of
        // BAZA3 is ignored.
        writeSettings({{u"BAZA1"_s, u"srvA;FIRMA"_s}, {u"BAZA2"_s, u"srvB;TEST"_s},
                       {u"BAZA3"_s, u"srvA;ARCHIWUM;stare"_s}, {u"BAZA4"_s, u"srvA;FIRMA"_s},
                       {u"BAZAB"_s, u"srvC;INNA"_s}, {u"UŻYTKOWNIK"_s, u"EWA"_s}, {u"FIRMA"_s, u"x"_s}});
        // The 5 is there to be replaced: "x" is not a company id, so the slot must fall back to
        // "0" and not keep its old value.
        wSYSTEM.set(9, u"5"_s);
        LoginFields fields;
        QList<RememberedConnection> remembered;
        ReadRememberedLogins(fields, remembered);
        QCOMPARE(fields.user, u"EWA"_s);
        QCOMPARE(wSYSTEM[9], u"0"_s); // unreadable company id
        QCOMPARE(remembered.size(), 4);
        QCOMPARE(RememberedServers(remembered), (QStringList{u"srvA"_s, u"srvB"_s}));
        QCOMPARE(RememberedDatabases(remembered, u"srvA"_s), (QStringList{u"FIRMA"_s, u"ARCHIWUM"_s}));
        // Looking up the databases of a server minds letter case, unlike RememberLogin(), which
        // finds a remembered pair whatever its case.
        QCOMPARE(RememberedDatabases(remembered, u"SRVA"_s), QStringList());

        writeSettings({{u"FIRMA"_s, u"12"_s}});
        ReadRememberedLogins(fields, remembered);
        QCOMPARE(wSYSTEM[9], u"12"_s);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("service");

        // A user name in the arguments is what makes the login automatic. Here "windows" stays
        // true because commandLine() starts with it set.
        QTest::newRow("full") << QStringList{u"uz=ANNA"_s, u"pa=x"_s, u"se=srv:5432"_s, u"ba=PROBE"_s}
                              << true << u"ANNA"_s << u"srv:5432"_s << u"PROBE"_s << true << QString() << u"0"_s;
        // Keys are read in either letter case, and only the first equals sign separates: "BA=X=Y"
        // gives the database "X=Y".
        QTest::newRow("keys in capitals") << QStringList{u"UZ=ewa"_s, u"BA=X=Y"_s} << true << u"ewa"_s
                                          << u"(local)\\KO"_s << u"X=Y"_s << true << QString() << u"0"_s;
        // An empty user name empties the field and does not make the login automatic, yet the
        // server argument still applies.
        QTest::newRow("empty user") << QStringList{u"uz="_s, u"se=srv"_s} << false << QString() << u"srv"_s
                                    << u"FIRMA"_s << true << QString() << u"0"_s;
        // A database server login switches Windows authentication off. Without a user name, the
        // user remains the "DEMO" of the before-login values and the login is not automatic.
        QTest::newRow("SQL login") << QStringList{u"su=kadry"_s, u"sp=tajne"_s} << false << u"DEMO"_s
                                   << u"(local)\\KO"_s << u"FIRMA"_s << false << u"kadry"_s << u"0"_s;
        // The switch works in capitals and sets slot 16; the unknown word beside it is passed
        // over.
        QTest::newRow("service mode") << QStringList{u"/SERWIS"_s, u"inny"_s} << false << u"DEMO"_s
                                      << u"(local)\\KO"_s << u"FIRMA"_s << true << QString() << u"1"_s;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        WriteBeforeLoginValues();
        LoginFields fields = InitialLoginFields();
        // Starts as true so that the row with the server login can show the switch to false.
        fields.windowsAuthentication = true;
        QTEST(ApplyCommandLine(arguments, fields), "automatic");
        QTEST(fields.user, "user");
        QTEST(fields.server, "server");
        QTEST(fields.database, "database");
        QTEST(fields.windowsAuthentication, "windows");
        QTEST(fields.sqlLogin, "login");
        QTEST(wSYSTEM[16], "service");
    }

    void autoLoginFile()
    {
        LoginFields fields;
        QVERIFY(!ReadAutoLoginFile(m_screen.path(), fields));

        QFile file(m_screen.filePath(u"log.ini"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is read as Windows-1250, so the Polish letters come out right only if they are
        // decoded that way. The first line is the user, the second the password, and later lines
        // are ignored.
        file.write(toWindows1250(u"Łucja\r\nhasło\r\nreszta\r\n"));
        file.close();
        QVERIFY(ReadAutoLoginFile(m_screen.path(), fields));
        QCOMPARE(fields.user, u"Łucja"_s);
        QCOMPARE(fields.password, u"hasło"_s);

        QVERIFY(file.open(QIODevice::WriteOnly));
        // Opening for writing truncates the file, so one line without a line end is left: it gives
        // the user and must empty the password read before.
        file.write("ANNA");
        file.close();
        // The folder is accepted with a closing slash as well as without one, as above.
        QVERIFY(ReadAutoLoginFile(m_screen.path() + u'/', fields));
        QCOMPARE(fields.user, u"ANNA"_s);
        QCOMPARE(fields.password, QString());
    }

    void rememberLogin()
    {
        // The numbers have gaps and come out of order. "BAZA12x" is no number, otherwise the next
        // entry would be BAZA13 and not BAZA8.
        writeSettings({{u"BAZA3"_s, u"srvA;FIRMA"_s}, {u"BAZA7"_s, u"srvB;TEST"_s},
                       {u"BAZA12x"_s, u"srvC;X"_s}, {u"BAZAB"_s, u"b"_s}, {u"BAZA5"_s, u"srvA;FIRMA2"_s}});
        LoginFields fields;
        fields.windowsAuthentication = true;
        fields.sqlLogin = u"kadry"_s;
        fields.sqlPassword = u"tajne"_s;
        // User, company id, server and database are taken from the slots; only the authentication
        // items come from the fields passed in.
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(9, u"3"_s);
        wSYSTEM.set(3, u"srvD"_s);
        wSYSTEM.set(4, u"NOWA"_s);
        RememberLogin(fields);
        QCOMPARE(setting(u"UŻYTKOWNIK"_s), u"ANNA"_s);
        QCOMPARE(setting(u"FIRMA"_s), u"3"_s);
        QCOMPARE(setting(u"LOGIN"_s), u"1;kadry;tajne"_s);
        QCOMPARE(setting(u"BAZAO"_s), u"srvD;NOWA"_s);
        QCOMPARE(setting(u"BAZA8"_s), u"srvD;NOWA"_s); // after the highest number, 7

        // A remembered pair in other letter case is rewritten, not added; a
        // pair whose database only begins the same stays.
        wSYSTEM.set(3, u"SRVA"_s);
        wSYSTEM.set(4, u"firma"_s);
        wSYSTEM.set(9, u"x"_s);
        RememberLogin(fields);
        QCOMPARE(setting(u"BAZA3"_s), u"SRVA;firma"_s);
        QCOMPARE(setting(u"BAZA5"_s), u"srvA;FIRMA2"_s);
        // A pair wrongly taken as new would have become BAZA9, since BAZA8 was used above.
        QCOMPARE(setting(u"BAZA9"_s), QString());
        QCOMPARE(setting(u"FIRMA"_s), u"3"_s); // not a number: not written

        // The hosted service's host names are remembered by its main host name.
        setMakerService(service({u"db1.ko.example"_s}, u"KO.EXAMPLE"_s, u"DB.KO.EXAMPLE"_s, {}));
        // The host is recognised in any letter case, and the main host name is stored in small
        // letters: "DB.KO.EXAMPLE" becomes "db.ko.example".
        wSYSTEM.set(3, u"DB1.ko.example"_s);
        RememberLogin(fields);
        // Reset before the comparison, because a failing QCOMPARE leaves the function and the
        // service would stay set for the tests that follow.
        setMakerService({});
        QCOMPARE(setting(u"BAZAO"_s), u"db.ko.example;firma"_s);
    }

    // The maker's service comes from its settings group; without the group
    // it is empty, and a later read replaces what was in force.
    void makerServiceFromSettings()
    {
        setMakerService(service({u"stary.example"_s}, u"STARY"_s, u"stary.example"_s, u"stary"_s));
        LoadMakerService();
        QCOMPARE(makerService().hostNames, QStringList());
        QCOMPARE(makerService().domain, QString());
        QCOMPARE(makerService().mainHostName, QString());
        QCOMPARE(makerService().supportContact, QString());
        QVERIFY(!IsHostedServiceHost(u"stary.example"_s));

        {
            SettingsFile file;
            // Both semicolon and comma separate hosts, blanks are trimmed and empty items dropped,
            // so this text gives three names in their own letter case.
            file.setValue(makerServiceKey, u"Serwery", u"db1.ko.example; DB2.ko.example,,db3.ko.example;"_s);
            file.setValue(makerServiceKey, u"Domena", u" KO.EXAMPLE "_s);
            file.setValue(makerServiceKey, u"SerwerGlowny", u"db.ko.example"_s);
            file.setValue(makerServiceKey, u"Kontakt", u"www.ko.example, tel. 61 000 00 00"_s);
            QVERIFY(file.sync());
        }
        LoadMakerService();
        QCOMPARE(makerService().hostNames,
                 (QStringList{u"db1.ko.example"_s, u"DB2.ko.example"_s, u"db3.ko.example"_s}));
        QCOMPARE(makerService().domain, u"KO.EXAMPLE"_s);
        QCOMPARE(makerService().mainHostName, u"db.ko.example"_s);
        QCOMPARE(makerService().supportContact, u"www.ko.example, tel. 61 000 00 00"_s);
        QVERIFY(IsHostedServiceHost(u"db2.KO.example"_s));
        // This host is not in the list; it counts only because it lies under the domain, compared
        // without regard to case.
        QVERIFY(IsOnHostedServiceDomain(u"baza.ko.example"_s));
        setMakerService({});
    }

    void loginSetup()
    {
        test::LoginFixture fixture;
        const QString database = fixture.database(u"FIRMA"_s);
        const QSqlDatabase db = fixture.create(database);
        // The order matters: the fresh table numbers Alfa 1 and Beta 2, and the checks on slot 9
        // rely on these ids. The marks choose the unit for slots 10 to 12, and Alfa's currency of
        // two blanks is used further down as an unset one.
        const QList<std::tuple<QString, QString, QString, QString>> rows{
            {u"F"_s, u"Alfa"_s, u"  "_s, QString()}, {u"F"_s, u"Beta"_s, u"EUR"_s, QString()},
            {u"J"_s, u"U1"_s, QString(), u"R"_s}, {u"J"_s, u"U2"_s, QString(), u"RW"_s},
            {u"J"_s, u"U3"_s, QString(), u"M"_s}, {u"J"_s, u"U4"_s, QString(), u"RD"_s},
            {u"J"_s, u"U5"_s, QString(), u"R"_s}, {u"J"_s, u"U6"_s, QString(), u"MD"_s}};
        for (const auto &[type, name, currency, marks] : rows)
            db::execute(db, u"INSERT INTO hkontrah (KON_TYP, KON_SKROT, KON_WALUTA, KON_PROG) VALUES (:T, :S, :W, :P)"_s,
                        {{u":T"_s, type}, {u":S"_s, name}, {u":W"_s, currency}, {u":P"_s, marks}});
        // The three dates end up joined in slot 19, and parameter 145 is the number of decimals in
        // the price mask of slot 27.
        const QList<std::pair<int, QString>> parameters{
            {17, u"GASKOR"_s}, {21, u"K"_s}, {28, u"2023-12-31"_s}, {120, u"2024-01-31"_s},
            {121, u"2999-01-01"_s}, {145, u"3"_s}, {154, u"P154"_s}};
        for (const auto &[id, value] : parameters)
            db::execute(db, u"INSERT INTO sparametry (PAR_ID, PAR_WARTOSC) VALUES (:I, :V)"_s,
                        {{u":I"_s, id}, {u":V"_s, value}});

        TDANE dane;
        QVERIFY(dane.connectWith(fixture.settings(database)));
        // Parameters are cached, and these rows were written past the cache, so it has to be
        // emptied before they are read.
        ResetSystemParameterCache();
        // Of the three dates only 2999-01-01 lies after this day, and it is the one that brings up
        // the warning about the closed period.
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
        WriteBeforeLoginValues();
        wSYSTEM.set(9, u"2"_s);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Data komputera jest mniejsza od okresu zamkniętego.\r"
                                "Edycja dokumentów w ograniczonym zakresie"_s);
            UstawZapisz(LoginFields{});
        }
        QCOMPARE(wSYSTEM[9], u"2"_s);
        QCOMPARE(wSYSTEM[5], u"Beta"_s);
        QCOMPARE(wSYSTEM[30], u"EUR"_s);
        QCOMPARE(wSYSTEM[10], u"U4"_s); // "RD" wins over the first "R"
        // The same preference as for slot 10: "MD" of U6 wins over the earlier "M" of U3.
        QCOMPARE(wSYSTEM[11], u"U6"_s);
        QCOMPARE(wSYSTEM[12], u"U2"_s);
        QCOMPARE(wSYSTEM[17], u"GASKOR"_s);
        QCOMPARE(wSYSTEM[19], u"2023-12-312024-01-312999-01-01"_s);
        QCOMPARE(wSYSTEM[22], u"K"_s);
        QCOMPARE(wSYSTEM[27], u"0.000"_s);
        QCOMPARE(wSYSTEM[32], u"P154"_s);
        // The set-up also stores the login, with the company id it settled on.
        QCOMPARE(setting(u"FIRMA"_s), u"2"_s);

        // Another company id takes the first company; default parameters: no warning.
        db::execute(db, u"DELETE FROM sparametry"_s);
        db::execute(db, u"DELETE FROM hkontrah WHERE KON_TYP = 'J'"_s);
        ResetSystemParameterCache();
        // Puts the starting values back, so that "Beta" or "EUR" left from the first pass cannot
        // hide a slot that was not written.
        WriteBeforeLoginValues();
        wSYSTEM.set(9, u"99"_s);
        UstawZapisz(LoginFields{});
        QCOMPARE(wSYSTEM[9], u"1"_s);
        QCOMPARE(wSYSTEM[5], u"Alfa"_s);
        // Alfa's blank currency counts as none, so the "PLN" of the before-login values holds.
        QCOMPARE(wSYSTEM[30], u"PLN"_s);
        // With the units deleted, the three slots take fixed names.
        QCOMPARE(wSYSTEM[10], u"Produkcja"_s);
        QCOMPARE(wSYSTEM[11], u"Magazyn"_s);
        QCOMPARE(wSYSTEM[12], u"Dorvant"_s);
        // Without parameters each date defaults to 2000-01-01, which lies before the fixed clock,
        // hence no warning this time.
        QCOMPARE(wSYSTEM[19], u"2000-01-012000-01-012000-01-01"_s);
        QCOMPARE(wSYSTEM[27], u"0.00"_s);

        // No own company at all: no company id.
        db::execute(db, u"DELETE FROM hkontrah"_s);
        // Slot 9 still holds "1" from the pass before, so the "0" below must come from this call.
        UstawZapisz(LoginFields{});
        QCOMPARE(wSYSTEM[9], u"0"_s);
    }

    void priceMask_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("mask");
        QTest::newRow("3") << u"3"_s << u"0.000"_s;
        // Zero decimals falls back to the default of two, just as text that is not a number does.
        QTest::newRow("0") << u"0"_s << u"0.00"_s;
        QTest::newRow("not a number") << u"dwa"_s << u"0.00"_s;
        QTest::newRow("4 with blanks") << u" 4 "_s << u"0.0000"_s;
        // The number of decimals is capped at 15, so a wild parameter cannot make a mask of two
        // thousand million zeros.
        QTest::newRow("absurdly many") << u"2000000000"_s << QString(u"0."_s + QString(15, u'0'));
    }

    void priceMask()
    {
        QFETCH(QString, parameter);
        test::LoginFixture fixture;
        const QString database = fixture.database(u"FIRMA"_s);
        const QSqlDatabase db = fixture.create(database);
        db::execute(db, u"INSERT INTO sparametry (PAR_ID, PAR_WARTOSC) VALUES (145, :V)"_s, {{u":V"_s, parameter}});
        TDANE dane;
        QVERIFY(dane.connectWith(fixture.settings(database)));
        // Each row has its own database, but the cache is shared and could still hold parameter
        // 145 of the row before.
        ResetSystemParameterCache();
        UstawZapisz(LoginFields{});
        QTEST(wSYSTEM[27], "mask");
    }
};

TMR_TEST_MAIN(GatewayTest)
#include "test_gateway.moc"
