/*
 * Tests the login work of TDANE on a database made for the test: Login() reaches the server, then
 * Baza() opens the database and checks the user. Input and results pass through global wSYSTEM
 * slots, so a test fills the slots, calls logIn() and reads them back. Users are prepared and
 * checked in snick over the LoginServer's own connection, apart from the one being tested. The
 * password form, the login descriptor and the connection string are plain text conversions and run
 * without a database.
 */
#include "test_main.h"
#include "login_server.h"
#include "scripted_messages.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/server_time.h"
#include "foundation/data/data_module.h"
#include "foundation/data/password.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"

using namespace Qt::StringLiterals;
using namespace tmr;

// The data module: reaching the server, selecting the database, the user
// check of the login, and the connection string the module library uses.
class DataModuleTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::LoginServer> m_server;
    // Declared after m_server and so destroyed before it; cleanup() keeps the same order.
    std::unique_ptr<TDANE> m_dane;

    // Adds a user with a password in its stored form and the given columns.
    void addUser(const QString &nick, const QString &storedPassword, QVariantMap columns = {})
    {
        // The nick and password arguments win over the same columns in the map.
        columns.insert(u"UZY_NICK"_s, nick);
        columns.insert(u"UZY_HASLO"_s, storedPassword);
        // Without a surname of its own the user gets one made from the nick: ANNA becomes "Pan
        // ANNA", which passwordCheck() expects in slot 6.
        if (!columns.contains(u"UZY_NAZWISKO"_s))
            columns.insert(u"UZY_NAZWISKO"_s, QString(u"Pan "_s + nick));
        insertRow(m_server->setup(), u"snick"_s, columns);
    }

    // The login button's database work: Login, then Baza when the server answered.
    bool logIn(const QString &nick, const QString &password, bool passwordChange = false)
    {
        // The slots and the request flag must be in place before Login() and Baza() run.
        m_server->writeLoginSlots(nick, password);
        m_dane->setPasswordChangeRequested(passwordChange);
        m_dane->Login();
        // A server that did not answer leaves nothing for Baza() to do, and the result is then
        // false.
        if (m_dane->Connected())
            m_dane->Baza();
        return m_dane->DatabaseOpen();
    }

    // Reads one column over the setup connection. The column name goes into the SQL text, the nick
    // is bound and has to be given as it is stored.
    QVariant userValue(const QString &nick, const QString &column)
    {
        return db::selectValue(m_server->setup(), u"SELECT "_s + column + u" FROM snick WHERE UZY_NICK = :N"_s,
                               {{u":N"_s, nick}});
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        // The code the module connection string carries; together with slot 20 it gives the
        // "3-TMR" seen in the session list.
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        m_dane = std::make_unique<TDANE>();
        // These tests never use m_server, so it stays null for them and the cost of building a
        // database is saved.
        if (test::withoutDatabase({"storedPasswordForm", "loginDescriptor", "connectionStringItems",
                                   "failedLoginOpensTheConnectionErrorDialog"}))
            return;
        m_server = std::make_unique<test::LoginServer>();
    }

    void cleanup()
    {
        // The installed function may refer to a local list of the test that has just ended, so it
        // must not stay.
        TDANE::setConnectionErrorOpener({});
        // The data module goes first, so its connections are closed before the database is
        // dropped.
        m_dane.reset();
        m_server.reset();
    }

    void storedPasswordForm()
    {
        // Every second character is a filler: of t#a!J(n)e* the positions 0, 2, 4, 6 and 8 remain,
        // giving taJne.
        QCOMPARE(PasswordFromStoredForm(u"t#a!J(n)e*"_s), u"taJne"_s);
        QCOMPARE(PasswordFromStoredForm(QString()), QString());
        for (const QString &password : {u"Zażółć1;"_s, u"a"_s, QString()}) {
            const QString stored = StoredFormOfPassword(password);
            // One filler for each character: the 8 of "Zażółć1;" are stored as 16, and an empty
            // password stays empty.
            QCOMPARE(stored.size(), password.size() * 2);
            QCOMPARE(PasswordFromStoredForm(stored), password);
            // The odd positions hold the fillers, which lie between "!" (33) and "y" (121). The
            // password's own characters are not bound to this range.
            for (qsizetype i = 1; i < stored.size(); i += 2)
                QVERIFY(stored.at(i).unicode() >= 33 && stored.at(i).unicode() <= 121);
        }
    }

    void emptyUserTableCreatesDemo()
    {
        // The database has no tables yet: Baza brings it up to the catalogue.
        m_server.reset();
        // The old server is released before this line, not replaced by the assignment: its
        // destructor would then run after the new constructor and close the setup connection by
        // the name both share.
        m_server = std::make_unique<test::LoginServer>(test::LoginServer::Tables::None);
        // No user "anna" exists, yet the login succeeds: with an empty user table it creates DEMO
        // and goes on as that user.
        QVERIFY(logIn(u"anna"_s, QString()));
        QCOMPARE(wSYSTEM[2], u"DEMO"_s);
        QCOMPARE(wSYSTEM[6], u"Użytkownik demonstracyjny"_s);
        QCOMPARE(wSYSTEM[7], QString());

        const QSqlDatabase db = m_server->setup();
        QCOMPARE(db::selectValue(db, u"SELECT COUNT(*) FROM snick"_s).toInt(), 1);
        QCOMPARE(userValue(u"DEMO"_s, u"UZY_U0"_s).toInt(), 1);
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(userValue(u"DEMO"_s, u"UZY_U"_s + QString::number(i)).toInt(), 2);
        // The other columns got their null-field defaults.
        QCOMPARE(userValue(u"DEMO"_s, u"UZY_U9"_s).toInt(), 0);
        // The empty password is stored as a value and not as NULL, while the date of the next
        // password change does stay NULL.
        QVERIFY(!userValue(u"DEMO"_s, u"UZY_HASLO"_s).isNull());
        QVERIFY(userValue(u"DEMO"_s, u"UZY_HASLO_TERMIN"_s).isNull());

        // The next login finds the user (nick in any letter case, empty password).
        m_dane->Close();
        QVERIFY(logIn(u"demo"_s, QString()));
        QCOMPARE(wSYSTEM[2], u"DEMO"_s);
    }

    // A database the program creates starts with the parameters of the
    // working-time module switched on (70 "TMR - czy modół występuje" "1"),
    // as the sample does; a database whose tables were there keeps its own.
    void aNewDatabaseStartsWithTheModuleOn()
    {
        m_server.reset();
        m_server = std::make_unique<test::LoginServer>(test::LoginServer::Tables::None);
        QVERIFY(logIn(u"anna"_s, QString()));
        // Asked through the program's own function first, then read from the table, so a value
        // that was merely cached would not pass.
        QCOMPARE(SystemParameter(70), u"1"_s);
        const QString stored = u"SELECT PAR_WARTOSC FROM sparametry WHERE PAR_ID = 70"_s;
        QCOMPARE(db::selectValue(m_server->setup(), stored).toString(), u"1"_s);
        QCOMPARE(db::selectValue(m_server->setup(), u"SELECT PAR_NAZWA FROM sparametry WHERE PAR_ID = 70"_s)
                     .toString(),
                 u"TMR - czy modół występuje"_s);

        // The next login changes nothing, even a value set to "0" since.
        m_dane->Close();
        // Changes the table directly, past the program's cache of parameters.
        db::execute(m_server->setup(), u"UPDATE sparametry SET PAR_WARTOSC = '0' WHERE PAR_ID = 70"_s);
        m_server->closeSetup();
        QVERIFY(logIn(u"demo"_s, QString()));
        // Without this the value remembered from the first login could hide what the table holds.
        ResetSystemParameterCache();
        QCOMPARE(SystemParameter(70), u"0"_s);
    }

    void anExistingDatabaseKeepsItsParameters()
    {
        // Brought up to the catalogue by another workstation: no row of 70.
        m_server->setup();
        m_server->closeSetup();
        QVERIFY(logIn(u"anna"_s, QString()));
        ResetSystemParameterCache();
        // A parameter without a row reads as "0", so the module counts as off in an older
        // database.
        QCOMPARE(SystemParameter(70), u"0"_s);
        // Neither the login nor the reading of parameter 70 added a row.
        QCOMPARE(db::selectValue(m_server->setup(), u"SELECT COUNT(*) FROM sparametry"_s).toInt(), 0);
    }

    void passwordCheck_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Two rows with the same password and different fillers: both must be accepted, so stored
        // forms cannot be compared as whole texts.
        QTest::newRow("fillers A") << u"t!a#j$n%e&"_s << u"tajne"_s << true;
        QTest::newRow("fillers B") << u"tyaxjyn5ey"_s << u"tajne"_s << true;
        QTest::newRow("other case") << u"t!a#j$n%e&"_s << u"TAJNE"_s << false;
        QTest::newRow("stored upper, typed lower") << u"T!A#j$n%e&"_s << u"tajne"_s << false;
        // A correct beginning is not enough; the length has to match too.
        QTest::newRow("too short") << u"t!a#j$n%e&"_s << u"tajn"_s << false;
        // An empty stored password lets in an empty typed one, as the next row shows, but not any
        // other.
        QTest::newRow("empty stored") << QString() << u"x"_s << false;
        QTest::newRow("empty both") << QString() << QString() << true;
    }

    void passwordCheck()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // The stored text goes in as given, without StoredFormOfPassword(), so that the fillers
        // are those of the data row.
        addUser(u"ANNA"_s, stored);
        test::ScriptedMessages messages;
        // For an accepted password no message is announced here.
        if (!accepted)
            messages.expectWarning(u"Błędne hasło."_s, u"Logowanie"_s);
        QCOMPARE(logIn(u"anna"_s, typed), accepted);
        // A refused user loses the server connection as well, not just the database.
        QCOMPARE(m_dane->Connected(), accepted);
        if (accepted) {
            QCOMPARE(wSYSTEM[2], u"ANNA"_s); // the stored form of the nick
            QCOMPARE(wSYSTEM[6], u"Pan ANNA"_s);
        } else {
            // The rejected password does not stay in its slot: a fixed text takes its place.
            QCOMPARE(wSYSTEM[7], u"&&&&&"_s);
            QCOMPARE(wSYSTEM[6], QString());
        }
    }

    void unknownNickListsTheUsers()
    {
        addUser(u"ZOFIA"_s, QString());
        addUser(u"ADAM"_s, QString());
        test::ScriptedMessages messages;
        // ZOFIA was added first but ADAM is listed first, so the nicks come sorted. Each one is
        // followed by a semicolon, the last one too.
        messages.expectWarning(u"Brak użytkownika w bazie.\r\nDostepni użytkownicy:\r\nADAM;ZOFIA;"_s, u"Logowanie"_s);
        QVERIFY(!logIn(u"ewa"_s, QString()));
        QVERIFY(!m_dane->Connected());
        // DEMO is created for an empty table only; with two users present the failed login adds
        // nobody.
        QCOMPARE(db::selectValue(m_server->setup(), u"SELECT COUNT(*) FROM snick"_s).toInt(), 2);
    }

    void nickWithAQuoteLogsIn()
    {
        // The quote and the comment signs have to reach the comparison as plain data. The second
        // user, OBrien, would be found instead if the quote were dropped on the way.
        addUser(u"O'Brien"_s, StoredFormOfPassword(u"x'; --"_s), {{u"UZY_TERMINARZ"_s, 1}});
        addUser(u"OBrien"_s, QString());
        QVERIFY(logIn(u"o'brien"_s, u"x'; --"_s));
        QCOMPARE(wSYSTEM[2], u"O'Brien"_s);
        // Slot 42 repeats the UZY_TERMINARZ given to O'Brien, another sign that his row was read.
        QCOMPARE(wSYSTEM[42], u"1"_s);
    }

    void exactNickWinsOverOtherCase()
    {
        // The two nicks differ in letter case alone. Their passwords differ too, so the login
        // succeeds only if the right row was chosen.
        addUser(u"ola"_s, StoredFormOfPassword(u"mala"_s));
        addUser(u"OLA"_s, StoredFormOfPassword(u"duza"_s));
        QVERIFY(logIn(u"OLA"_s, u"duza"_s));
        QCOMPARE(wSYSTEM[2], u"OLA"_s);
        m_dane->Close();
        QVERIFY(logIn(u"ola"_s, u"mala"_s));
        QCOMPARE(wSYSTEM[2], u"ola"_s);
    }

    void serviceModeOnlyAfterTheRightPassword()
    {
        addUser(u"KO"_s, StoredFormOfPassword(u"serwis"_s));
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Błędne hasło."_s, u"Logowanie"_s);
            // The wrong password comes first, while slot 16 is still empty; the nick alone must
            // not switch it on.
            QVERIFY(!logIn(u"ko"_s, u"zle"_s));
        }
        QCOMPARE(wSYSTEM[16], QString());
        // No Close() is needed before the second attempt, since a refusal has already closed the
        // connection.
        QVERIFY(logIn(u"ko"_s, u"serwis"_s));
        QCOMPARE(wSYSTEM[16], u"1"_s);
        QCOMPARE(wSYSTEM[2], u"KO"_s);
    }

    void periodicPasswordChange_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<qint64>("secondsLeft"); // 0: no date
        QTest::addColumn<bool>("requested");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("flagAfter");
        // Seconds in a day, the unit for secondsLeft below.
        const qint64 day = 86400;
        const QString ask3 = u"Za 3 dni należy zmienić hasło.\r\nCzy przełączyć na zmianę hasła ?"_s;
        // Whole days are counted: 3 days and 5 hours give 3. The 5 hours also leave room for the
        // time the test takes, which would otherwise push the count to 2.
        QTest::newRow("3 days, yes") << 1 << 3 * day + 5 * 3600 << true << ask3 << true << true;
        QTest::newRow("3 days, no") << 1 << 3 * day + 5 * 3600 << true << ask3 << false << false;
        // One hour short of 7 days is 601200 seconds, or 6.96 days, and is announced as 6.
        QTest::newRow("6 days 23 h") << 3 << 7 * day - 3600 << true
                                     << u"Za 6 dni należy zmienić hasło.\r\nCzy przełączyć na zmianę hasła ?"_s
                                     << false << false;
        // Still far off: no message appears, and the request flag is cleared.
        QTest::newRow("10 days") << 1 << 10 * day << true << QString() << false << false;
        // A past date leaves no choice: a warning replaces the question and the flag stays set. A
        // missing date is treated alike.
        QTest::newRow("past") << 1 << qint64(-60) << true << u"Wymagana zmiana hasła użytkownika"_s << false << true;
        QTest::newRow("no date") << 1 << qint64(0) << true << u"Wymagana zmiana hasła użytkownika"_s << false << true;
        // Under policy 2 a past date has no effect, though the user asked for the check.
        QTest::newRow("no periodic change") << 2 << qint64(-60) << true << QString() << false << false;
        // The date has passed, but without the flag nothing is checked and nothing is shown.
        QTest::newRow("flag not set") << 1 << qint64(-60) << false << QString() << false << false;
    }

    void periodicPasswordChange()
    {
        QFETCH(int, policy);
        QFETCH(qint64, secondsLeft);
        QFETCH(bool, requested);
        QFETCH(QString, message);
        QFETCH(bool, answer);
        QFETCH(bool, flagAfter);
        QVariantMap columns{{u"UZY_HASLO_TYP"_s, policy}};
        // Counted from the server's clock, so a difference between the two machines' clocks does
        // not shift the days. With 0 the column is left out and the user has no date.
        if (secondsLeft != 0)
            columns.insert(u"UZY_HASLO_TERMIN"_s, db::serverNow(m_server->setup()).addSecs(secondsLeft));
        addUser(u"JAN"_s, StoredFormOfPassword(u"a"_s), columns);

        test::ScriptedMessages messages;
        // The question starts with "Za"; other texts are warnings with nothing to answer.
        if (message.startsWith(u"Za"_s))
            messages.expectAsk(message, answer, u"Automatyczna zmiana hasła."_s);
        else if (!message.isEmpty())
            messages.expectWarning(message, u"Automatyczna zmiana hasła."_s);
        // The login succeeds in each case; the outcome shows in the flag.
        QVERIFY(logIn(u"JAN"_s, u"a"_s, requested));
        QCOMPARE(m_dane->passwordChangeRequested(), flagAfter);
    }

    void databaseThatDoesNotExistClosesTheConnection()
    {
        m_server->writeLoginSlots(u"DEMO"_s, QString());
        m_dane->Login();
        QVERIFY(m_dane->Connected());
        // Changed between the two steps, so the server is reached with a good name and the missing
        // database is met in Baza() alone.
        wSYSTEM.set(4, u"BRAK_TAKIEJ_BAZY"_s);
        m_dane->Baza();
        QVERIFY(!m_dane->Connected());
        // Asking for the connection after it was closed throws, it does not hand out a dead one.
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_dane->POLACZENIE());
        // Baza without a reached server does nothing.
        m_dane->Baza();
        QVERIFY(!m_dane->Connected());
    }

    void localServerFlag_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("flag");
        QTest::newRow("(local)\\KO") << u"(local)\\KO"_s << u"1"_s;
        // The comparison heeds letter case: LOCALHOST gives "0" where localhost gives "1". The
        // numeric address gives "0" as well.
        QTest::newRow("LOCALHOST") << u"LOCALHOST:1"_s << u"0"_s;
        QTest::newRow("localhost") << u"localhost:1"_s << u"1"_s;
        QTest::newRow("plain host") << u"127.0.0.1:1"_s << u"0"_s;
    }

    void localServerFlag()
    {
        QFETCH(QString, server);
        QFETCH(QString, flag);
        wSYSTEM.set(3, server);
        // The leading 0 keeps a failed connection from calling the error dialog.
        wSYSTEM.set(36, u"0;MSSQL;2;postgres;;"_s);
        m_dane->Login();
        // The flag comes from the server's name, so it is set even where the connection then
        // fails.
        QCOMPARE(wSYSTEM[15], flag);
        // Only the embedded engine answers here: nothing listens on port 1.
        QCOMPARE(m_dane->Connected(), server.startsWith(u"(local)"_s));
    }

    void failedLoginOpensTheConnectionErrorDialog()
    {
        QStringList opened;
        TDANE::setConnectionErrorOpener([&](const QString &text) { opened.append(text); });
        // Nothing is expected to listen on port 1, so the attempt fails.
        wSYSTEM.set(3, u"127.0.0.1:1"_s);
        wSYSTEM.set(36, u"0;MSSQL;2;postgres;;"_s); // listing databases: no dialog
        m_dane->Login();
        QVERIFY(opened.isEmpty());
        wSYSTEM.set(36, u"1;MSSQL;2;postgres;;"_s);
        m_dane->Login();
        // Exactly one entry: the attempt with "1" reported the server, and the earlier one with
        // "0" added nothing.
        QCOMPARE(opened, QStringList{u"Nazwa serwera : 127.0.0.1:1"_s});
        // Without a dialog installed a failed login shows nothing.
        TDANE::setConnectionErrorOpener({});
        m_dane->Login();
        QVERIFY(!m_dane->Connected());
    }

    void loginDescriptor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("os");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The first item "1" means a login, and the third one tells the way of signing in: 2 by
        // user and password, 1 by the operating system.
        QTest::newRow("sql") << u"1;MSSQL;2;sa;haslo;"_s << true << false << u"sa"_s << u"haslo"_s;
        QTest::newRow("windows") << u"0;MSSQL;1;;;"_s << false << true << QString() << QString();
        // An item counts once its semicolon is reached, so the password "haslo" without one is
        // read as empty.
        QTest::newRow("last item unended") << u"1;MSSQL;2;sa;haslo"_s << true << false << u"sa"_s << QString();
        QTest::newRow("empty") << QString() << false << false << QString() << QString();
    }

    void loginDescriptor()
    {
        QFETCH(QString, text);
        const LoginDescriptor d = LoginDescriptor::parse(text);
        QTEST(d.login, "login");
        QTEST(d.osAuthentication, "os");
        QTEST(d.user, "user");
        QTEST(d.password, "password");
    }

    void connectionStringItems()
    {
        ConnectionString c;
        c.settings.server = u"db.firma.pl:5433"_s;
        c.settings.user = u"jan"_s;
        // Chosen to need quoting in three ways: spaces at both ends, a semicolon and a quote.
        c.settings.password = u" a;b\"c "_s;
        c.settings.applicationName = u"3-TMR"_s;
        c.settings.database = u"FIRMA;2"_s;
        c.workstation = u"JAN (komputer)"_s;
        const QString text = c.toString();
        // The password is wrapped in quotes and the quote inside is doubled, so the semicolon in
        // it does not end the item.
        QVERIFY(text.startsWith(u"Provider=QPSQL;Data Source=db.firma.pl:5433;User ID=jan;Password=\" a;b\"\"c \";"_s));
        const std::optional<ConnectionString> back = ConnectionString::parse(text);
        QVERIFY(back);
        QCOMPARE(back->settings.server, c.settings.server);
        QCOMPARE(back->settings.password, c.settings.password);
        QCOMPARE(back->settings.database, c.settings.database);
        QCOMPARE(back->workstation, c.workstation);
        // The server sees the application name and the workstation as one text, joined by a bar.
        QCOMPARE(back->connectionSettings().applicationName, u"3-TMR|JAN (komputer)"_s);

        // The module library's string: the module code as application, the database appended.
        const QString module = ModuleConnectionString(u"Provider=QPSQL;Data Source=srv;Integrated Security=SSPI;"
                                                      "Workstation ID=JAN (pc);Application Name=3-TMR;"_s,
                                                      u"TMR"_s, u"FIRMA"_s);
        // The application name 3-TMR is replaced in its place by TMR and the database is added at
        // the end; the other items keep their order.
        QCOMPARE(module, u"Provider=QPSQL;Data Source=srv;Integrated Security=SSPI;Workstation ID=JAN (pc);"
                         "Application Name=TMR;Initial Catalog=FIRMA;"_s);
        const std::optional<ConnectionString> m = ConnectionString::parse(module);
        // Integrated Security=SSPI is read as signing in by the operating system, which goes
        // without a user name.
        QVERIFY(m && m->settings.osAuthentication);
        QCOMPARE(m->settings.user, QString());

        QVERIFY(!ConnectionString::parse(QString()));
        // A database alone does not make a connection string; provider and server are missing.
        QVERIFY(!ConnectionString::parse(u"Initial Catalog=FIRMA"_s));
        // "(local)" stands for the embedded engine and is refused with the PostgreSQL provider.
        QVERIFY(!ConnectionString::parse(u"Provider=QPSQL;Data Source=(local)"_s));
        // The embedded engine has one server name, so the one written in the string gives way to
        // "(local)".
        QCOMPARE(ConnectionString::parse(u"Provider=QSQLITE;Data Source=serwer"_s)->settings.server, u"(local)"_s);
    }

    void moduleLibraryConnectsThroughSlot45()
    {
        addUser(u"ANNA"_s, QString(), {{u"UZY_NAZWISKO"_s, u"Anna Nowak"_s}});
        QVERIFY(logIn(u"ANNA"_s, QString()));
        QVERIFY(m_dane->FdConnected());
        // Built as the program would hand it to a module: its own string with the module code of
        // slot 8 and the database of slot 4.
        const QString slot45 = ModuleConnectionString(m_dane->connectionString(), wSYSTEM[8], wSYSTEM[4]);

        TDANE library(u"ORB_TMR"_s);
        // Creating a second data module must not take the place of the program's own one.
        QCOMPARE(TDANE::current(), m_dane.get());
        // Unreadable text is refused with false, and the same object can still connect afterwards.
        QVERIFY(!library.ConnectFromString(u"nie jest to opis połączenia"_s));
        QVERIFY(library.ConnectFromString(slot45));
        QCOMPARE(library.UserFullName(u"anna"_s), u"Anna Nowak"_s);
        // For an unknown nick the nick itself comes back, so a caller has a text to show.
        QCOMPARE(library.UserFullName(u"NIKT"_s), u"NIKT"_s);

        // The checks below read pg_stat_activity, which PostgreSQL alone provides.
        if (library.settings().engine() == db::Engine::Postgres) {
            // The program, the nick and the computer reach the server's session list.
            const QString own = db::selectValue(m_dane->POLACZENIE(),
                                                u"SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()"_s)
                                    .toString();
            QCOMPARE(own, u"3-TMR|ANNA ("_s + computerName() + u')');
            const QString fd = db::selectValue(m_dane->FDPOLACZENIE(),
                                               u"SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()"_s)
                                   .toString();
            // The second connection marks itself with DLL in place of the 3 from slot 20, so the
            // two can be told apart on the server.
            QCOMPARE(fd, u"DLL-TMR|ANNA ("_s + computerName() + u')');
            const QString lib = db::selectValue(library.POLACZENIE(),
                                                u"SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()"_s)
                                    .toString();
            QCOMPARE(lib, u"TMR|ANNA ("_s + computerName() + u')');
        }
    }

    void listsTheServersDatabases()
    {
        // The kind "0" is the descriptor for listing databases, before a user is known.
        m_server->writeLoginSlots(u"DEMO"_s, QString(), u"0"_s);
        // Before Login() there is no server to ask, and the list is empty rather than an error.
        QVERIFY(m_dane->ListDatabases().isEmpty());
        m_dane->Login();
        QVERIFY(m_dane->ListDatabases().contains(m_server->database()));
    }
};

TMR_TEST_MAIN(DataModuleTest)
#include "test_data_module.moc"
