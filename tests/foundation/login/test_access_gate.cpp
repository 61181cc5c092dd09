/*
 * Checks what Bramka() decides for rows of a user table. Each test writes its users, puts nick,
 * server and shown name into wSYSTEM, calls the gate and compares slots 0, 1 and 25, or the
 * warning expected on denial. wSYSTEM is global and outlives a test, so init() clears it before it
 * builds a fresh database and connects TDANE to it.
 */
#include "test_main.h"
#include "login_fixture.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/login/access_gate.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"

#include <tuple>

using namespace Qt::StringLiterals;
using namespace tmr;

// The access gate: the module level, administrator flag and restriction
// bits of the user, and who is turned away.
class AccessGateTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::LoginFixture> m_fixture;
    std::unique_ptr<TDANE> m_dane;
    QString m_database;

    // Adds a user without a password. The name becomes "Anna " plus the nick, the same text that
    // gateFor() puts in slot 6 and that denied() expects in its warning.
    void addUser(const QString &nick, const QVariantMap &columns)
    {
        QVariantMap row = columns;
        row.insert(u"UZY_NAZWISKO"_s, QString(u"Anna "_s + nick));
        m_fixture->addUser(m_database, nick, QString(), row);
        // A new row gets its null-field defaults: NULLs are written afterwards.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            // A column name cannot be a bound parameter, so it is joined into the statement; the
            // nick is bound.
            if (it.value().isNull())
                db::execute(m_fixture->connection(m_database),
                            u"UPDATE snick SET "_s + it.key() + u" = NULL WHERE UZY_NICK = :N"_s,
                            {{u":N"_s, nick}});
        }
    }

    // Fills the slots as a login would leave them, so that the gate can be tested without one.
    void gateFor(const QString &nick, const QString &server)
    {
        wSYSTEM.set(2, nick);
        wSYSTEM.set(3, server);
        wSYSTEM.set(6, u"Anna "_s + nick);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(8, u"TMR"_s);
        // The module number chooses the column that holds the level: "3" means UZY_U3, as
        // slotsOfTheUser() shows by switching to another number.
        wSYSTEM.set(20, u"3"_s);
        m_fixture = std::make_unique<test::LoginFixture>();
        m_database = m_fixture->database(u"FIRMA"_s);
        m_fixture->create(m_database);
        m_dane = std::make_unique<TDANE>();
        QVERIFY(m_dane->connectWith(m_fixture->settings(m_database)));
    }

    void cleanup()
    {
        // The connection goes before the fixture whose database it has open.
        m_dane.reset();
        m_fixture.reset();
    }

    void levels_data()
    {
        QTest::addColumn<QVariantMap>("columns");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("bits");

        QTest::newRow("administrator, levels 0")
            << QVariantMap{{u"UZY_U0"_s, 1}, {u"UZY_U3"_s, 0}, {u"UZY_U9"_s, 5}}
            << u"(local)\\KO"_s << u"4"_s << u"1"_s << u"5"_s;
        // UZY_U1 belongs to another module, so its 0 does not matter here.
        QTest::newRow("level 2") << QVariantMap{{u"UZY_U3"_s, 2}, {u"UZY_U1"_s, 0}}
                                 << u"(local)\\KO"_s << u"2"_s << u"0"_s << u"0"_s;
        // A level above 4 is passed on as it stands: 112 stays "112".
        QTest::newRow("typed 112") << QVariantMap{{u"UZY_U3"_s, 112}, {u"UZY_U9"_s, 262144}}
                                   << u"serwer.firma.pl"_s << u"112"_s << u"0"_s << u"262144"_s;
        // UZY_HASLO_TYP 4 limits the user to local servers. Each form here must pass, whatever its
        // letter case and with or without a port, and the level stays 3.
        for (const QString &server : {u"(local)\\KO"_s, u"(LOCAL)"_s, u"127.0.0.1:5432"_s,
                                      u"localhost"_s, u"10.0.0.5"_s, u"172.16.1.1"_s, u"192.168.1.10:5433"_s}) {
            QTest::addRow("local network only, %s", qPrintable(server))
                << QVariantMap{{u"UZY_U3"_s, 3}, {u"UZY_HASLO_TYP"_s, 4}} << server << u"3"_s
                << u"0"_s << u"0"_s;
        }
    }

    void levels()
    {
        QFETCH(QVariantMap, columns);
        QFETCH(QString, server);
        QFETCH(QString, level);
        QFETCH(QString, admin);
        QFETCH(QString, bits);
        addUser(u"ANNA"_s, columns);
        gateFor(u"ANNA"_s, server);
        QVERIFY(Bramka());
        QCOMPARE(wSYSTEM[0], level);
        QCOMPARE(wSYSTEM[1], admin);
        QCOMPARE(wSYSTEM[25], bits);
    }

    void denied_data()
    {
        QTest::addColumn<QVariantMap>("columns");
        QTest::addColumn<QString>("server");
        QTest::newRow("level 0") << QVariantMap{{u"UZY_U3"_s, 0}, {u"UZY_U1"_s, 4}} << u"(local)\\KO"_s;
        // The typed null makes addUser() write a real NULL over the column's default; the gate
        // must treat it like level 0.
        QTest::newRow("level NULL")
            << QVariantMap{{u"UZY_U3"_s, QVariant(QMetaType::fromType<int>())}} << u"(local)\\KO"_s;
        QTest::newRow("local network only, host name")
            << QVariantMap{{u"UZY_U3"_s, 2}, {u"UZY_HASLO_TYP"_s, 5}} << u"serwer.firma.invalid"_s;
        // The name begins like a private address but is a host name, so comparing only the
        // beginning of the text would wrongly let it in.
        QTest::newRow("local network only, private-looking name")
            << QVariantMap{{u"UZY_U3"_s, 2}, {u"UZY_HASLO_TYP"_s, 4}} << u"10.firma.invalid"_s;
        // The administrator flag does not lift the limit to local servers: the address is a public
        // one.
        QTest::newRow("local network only, administrator")
            << QVariantMap{{u"UZY_U0"_s, 1}, {u"UZY_HASLO_TYP"_s, 4}} << u"81.2.3.4"_s;
    }

    void denied()
    {
        QFETCH(QVariantMap, columns);
        QFETCH(QString, server);
        addUser(u"EWA"_s, columns);
        gateFor(u"EWA"_s, server);
        test::ScriptedMessages messages;
        messages.expectWarning(u"Brak dostępu do modułu dla użytkownika : Anna EWA"_s,
                               u"Weryfikacja dostępu."_s);
        QVERIFY(!Bramka());
        // A refusal must also leave level 0 behind for code that reads the slot later.
        QCOMPARE(wSYSTEM[0], u"0"_s);
        QVERIFY(messages.shown().constFirst().taskModal);
    }

    void slotsOfTheUser()
    {
        addUser(u"ANNA"_s, {{u"UZY_U0"_s, 0}, {u"UZY_U3"_s, 1}, {u"UZY_U9"_s, 12}});
        // With a single row, a nick typed in other letter case still finds its user;
        // nicksDifferingInCase() covers the case of two rows.
        gateFor(u"anna"_s, u"(local)\\KO"_s);
        QVERIFY(Bramka());
        QCOMPARE(wSYSTEM[0], u"1"_s);
        QCOMPARE(wSYSTEM[1], u"0"_s);
        QCOMPARE(wSYSTEM[25], u"12"_s);

        // Module number 0: level 4 for everyone, the row's flag and bits as they are.
        wSYSTEM.set(20, u"0"_s);
        QVERIFY(Bramka());
        QCOMPARE(wSYSTEM[0], u"4"_s);
        QCOMPARE(wSYSTEM[25], u"12"_s);

        // Another module reads its own column.
        wSYSTEM.set(20, u"1"_s);
        test::ScriptedMessages messages;
        messages.expectWarning(u"Brak dostępu do modułu dla użytkownika : Anna anna"_s);
        QVERIFY(!Bramka());
    }

    // Nicks differing only in letter case are two users: each gets the rights
    // of its own row, the row the login checked the password against.
    void nicksDifferingInCase()
    {
        addUser(u"ANNA"_s, {{u"UZY_U0"_s, 1}, {u"UZY_U3"_s, 0}, {u"UZY_U9"_s, 7}});
        addUser(u"anna"_s, {{u"UZY_U0"_s, 0}, {u"UZY_U3"_s, 1}, {u"UZY_U9"_s, 0}});
        // "ANNA" was added first and "anna" second, so taking simply the first or the last match
        // would fail one of the two passes.
        for (const auto &[nick, level, admin, bits] :
             {std::tuple{u"anna"_s, u"1"_s, u"0"_s, u"0"_s}, std::tuple{u"ANNA"_s, u"4"_s, u"1"_s, u"7"_s}}) {
            gateFor(nick, u"(local)\\KO"_s);
            QVERIFY(Bramka());
            QCOMPARE(wSYSTEM[0], level);
            QCOMPARE(wSYSTEM[1], admin);
            QCOMPARE(wSYSTEM[25], bits);
        }
    }

    void unknownUserDenied()
    {
        gateFor(u"NIKT"_s, u"(local)\\KO"_s);
        // Replaces the "Anna NIKT" set by gateFor(): with no row to read, the warning must take
        // its name from slot 6.
        wSYSTEM.set(6, u"Nikt"_s);
        test::ScriptedMessages messages;
        messages.expectWarning(u"Brak dostępu do modułu dla użytkownika : Nikt"_s);
        QVERIFY(!Bramka());
    }
};

TMR_TEST_MAIN(AccessGateTest)
#include "test_access_gate.moc"
