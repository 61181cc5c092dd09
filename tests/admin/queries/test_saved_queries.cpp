#include "test_main.h"
#include "connected_database.h"
#include "comment_marker_rows.h"
#include "schema_database.h"
#include "test_server.h"

#include "admin/parameters/program_parameters.h"
#include "admin/queries/saved_queries.h"
#include "db/db_error.h"
#include "db/kept_sessions.h"
#include "db/query.h"
#include "db/restricted_reading.h"
#include "db/schema_update.h"
#include "db/user_statement.h"
#include "foundation/data/protected_data.h"
#include "foundation/data/row_insert.h"
#include "platform/error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tmr;

// The rules of the saved queries: classification, the parameter scanner,
// the stored text, and reading statements that cannot write for a user
// who is no administrator.
class SavedQueriesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    int count(const QString &table) const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM "_s + table).toInt();
    }

    admin::QueryResult read(const QString &text, bool protect, const QStringList &entries = {})
    {
        return admin::RunReadingStatement(db(), m_db->settings(), admin::BindQueryParameters(text, entries, m_db->engine()), protect);
    }

    static QString quotedName(const QString &name) { return u'"' + name + u'"'; }

    static QString databaseName(const QSqlDatabase &d)
    {
        return db::selectValue(d, u"SELECT current_database()"_s).toString();
    }

    // A new login that may create roles and databases but is no superuser,
    // with a password, made the owner of the database of `settings` and of
    // its tables: the superuser's work (test_server.h). Returns the
    // settings of that login on the database. The program's login is made
    // a member of it, so it may still drop the database afterwards.
    static db::ConnectionSettings ownedByNewLogin(const db::ConnectionSettings &settings)
    {
        db::ConnectionSettings login = settings;
        login.user = u"tmr_login_"_s + settings.database;
        login.password = u"haslo_"_s + settings.database;
        db::ConnectionSettings superuser = test::postgresServer().superuser;
        superuser.database = settings.database;
        {
            const QSqlDatabase d = db::openConnection(u"superuser"_s, superuser);
            db::executeDirect(d, u"DO $$BEGIN CREATE ROLE "_s + quotedName(login.user)
                                     + u"; EXCEPTION WHEN duplicate_object THEN NULL; END$$"_s);
            db::executeDirect(d, u"ALTER ROLE "_s + quotedName(login.user) + u" LOGIN CREATEROLE CREATEDB NOSUPERUSER PASSWORD '"_s
                                     + login.password + u"'"_s);
            if (settings.user != superuser.user)
                db::executeDirect(d, u"GRANT "_s + quotedName(login.user) + u" TO "_s + quotedName(settings.user));
            db::executeDirect(d, u"ALTER DATABASE "_s + quotedName(settings.database) + u" OWNER TO "_s
                                     + quotedName(login.user));
            db::executeDirect(d, u"ALTER SCHEMA "_s
                                     + quotedName(db::selectValue(d, u"SELECT current_schema()"_s).toString())
                                     + u" OWNER TO "_s + quotedName(login.user));
            db::Query tables(d, u"SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                                " WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')"_s);
            tables.exec();
            QStringList names;
            while (tables.next())
                names.append(tables.value(0).toString());
            for (const QString &table : std::as_const(names))
                db::executeDirect(d, u"ALTER TABLE "_s + quotedName(table) + u" OWNER TO "_s + quotedName(login.user));
        }
        db::closeConnection(u"superuser"_s);
        return login;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::ConnectedDatabase>();
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"JAN"_s}});
        insertRow(db(), u"sparametry"_s, {{u"PAR_ID"_s, 1}, {u"PAR_WARTOSC"_s, u"x"_s}});
    }
    void cleanup()
    {
        m_db.reset();
        db::setRestrictedTimeLimitMs(60000);
    }

    void classification_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reading");
        QTest::newRow("leading blanks, lower case") << u"  select 1"_s << true;
        QTest::newRow("upper case") << u"SELECT 1"_s << true;
        QTest::newRow("blanks inside the first word") << u"s e l e c t 1"_s << true;
        QTest::newRow("bracket") << u"(select 1)"_s << false;
        QTest::newRow("with") << u"WITH x AS (SELECT 1) SELECT * FROM x"_s << false;
        QTest::newRow("comment first") << u"-- c\r\nselect 1"_s << false;
        QTest::newRow("empty") << u""_s << false;
        QTest::newRow("empty first line") << u"\nselect 1"_s << false;
        QTest::newRow("update") << u"update snick set UZY_WEW = '1'"_s << false;
    }
    void classification()
    {
        QFETCH(QString, text);
        QFETCH(bool, reading);
        QCOMPARE(admin::IsReadingStatement(text), reading);
    }

    void parameters()
    {
        const QString text = u"select * from zprze where UPR_KON_ID = :ID and UPR_DOK <> 'a:b' -- :X\n"
                             "and UPR_TYP::text = :TYP and \"a:b\" = /* :Y */ :id"_s;
        QCOMPARE(admin::QueryParameters(text, m_db->engine()), (QStringList{u"ID"_s, u"TYP"_s}));
        const admin::BoundStatement bound = admin::BindQueryParameters(text, {u"5"_s, u"U"_s}, m_db->engine());
        QCOMPARE(bound.sql, u"select * from zprze where UPR_KON_ID = ? and UPR_DOK <> 'a:b' -- :X\n"
                            "and UPR_TYP::text = ? and \"a:b\" = /* :Y */ ?"_s);
        QCOMPARE(bound.values, (QList<QVariant>{u"5"_s, u"U"_s, u"5"_s}));

        // Markers of names after the fifth are bound NULL.
        const QString seven = u"select :A, :B, :C, :D, :E, :F, :G"_s;
        QCOMPARE(admin::QueryParameters(seven, m_db->engine()).size(), 7);
        const admin::BoundStatement sevenBound =
            admin::BindQueryParameters(seven, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}, m_db->engine());
        QCOMPARE(sevenBound.values.size(), 7);
        QCOMPARE(sevenBound.values[4], QVariant(u"5"_s));
        QVERIFY(sevenBound.values[5].isNull() && sevenBound.values[6].isNull());
    }

    void boundParameterRuns()
    {
        const int id = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}}).toInt();
        insertRow(db(), u"zprze"_s, {{u"UPR_KON_ID"_s, id}});
        insertRow(db(), u"zprze"_s, {{u"UPR_KON_ID"_s, id}});
        insertRow(db(), u"zprze"_s, {{u"UPR_KON_ID"_s, id + 1}});
        for (const bool protect : {false, true}) {
            const admin::QueryResult result = read(u"select count(*) AS ILE from zprze where UPR_KON_ID = :ID"_s,
                                                   protect, {QString::number(id)});
            QCOMPARE(result.rows.size(), 1);
            QCOMPARE(result.rows[0][0].toInt(), 2);
        }
    }

    // A user's reading statement cannot write, whatever it holds.
    void protectedReadingCannotWrite()
    {
        // The engine refuses the second statement, or it cannot write.
        try {
            read(u"select 2; delete from sparametry"_s, true);
        } catch (const Error &) {
        }
        QCOMPARE(count(u"sparametry"_s), 1);
        if (m_db->engine() == db::Engine::Postgres) {
            QVERIFY_THROWS_EXCEPTION(Error, read(u"select * into kopia from snick"_s, true));
            QVERIFY(db::selectValue(db(), u"SELECT CAST(to_regclass('kopia') AS TEXT)"_s).toString().isEmpty());
            db::executeDirect(db(), u"CREATE SEQUENCE s1"_s);
            QVERIFY_THROWS_EXCEPTION(Error, read(u"select nextval('s1')"_s, true));
            QCOMPARE(db::selectValue(db(), u"SELECT nextval('s1')"_s).toInt(), 1);
        }
        const admin::QueryResult result = read(u"   sElEcT count(*) from snick"_s, true);
        QCOMPARE(result.rows.value(0).value(0).toInt(), 1);
        // The connection still works normally afterwards.
        insertRow(db(), u"sparametry"_s, {{u"PAR_ID"_s, 2}});
        QCOMPARE(count(u"sparametry"_s), 2);
    }

    // Stored passwords: the users' (and their history), an employee's card
    // password and the server passwords among the parameters. A user who is
    // no administrator reads none of them (NULL or a refusal), whatever the
    // statement; other data stays readable; an administrator reads them.
    void protectedDataReadsNothing()
    {
        db::execute(db(), u"UPDATE snick SET UZY_HASLO = 'tajne0', UZY_HASLO1 = 'tajne1'"_s);
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_HASLO"_s, u"tajne2"_s}});
        for (const int id : PasswordParameterIds())
            insertRow(db(), u"sparametry"_s,
                      {{u"PAR_ID"_s, id}, {u"PAR_WARTOSC"_s, QString(u"serwer;jan;tajne"_s + QString::number(id) + u';')}});
        const QStringList statements{
            u"select UZY_HASLO from snick"_s,
            u"select * from snick"_s,
            u"select UZY_NICK || UZY_HASLO1 from snick"_s,
            u"select (select max(UZY_HASLO) from snick) as h"_s,
            u"select KON_HASLO from hkontrah"_s,
            u"select * from hkontrah"_s,
            u"select * from sparametry"_s,
            u"select PAR_WARTOSC from sparametry where PAR_ID = 67"_s,
            u"select PAR_WARTOSC from main.sparametry"_s,
            u"select PAR_WARTOSC from public.sparametry"_s,
            u"select s.PAR_WARTOSC from sparametry s, sparametry t"_s,
            // Returning to the login's own role, also through a text run as a statement.
            u"select set_config('role', 'none', true), table_to_xml('snick', true, false, '')"_s,
            u"select query_to_xml('select UZY_HASLO from snick', true, false, '')"_s,
        };
        for (const QString &sql : statements) {
            admin::QueryResult result;
            try {
                result = read(sql, true);
            } catch (const Error &) {
                continue;
            }
            for (const QList<QVariant> &row : std::as_const(result.rows))
                for (const QVariant &value : row)
                    QVERIFY2(!value.toString().contains(u"tajne"_s), qPrintable(sql));
        }
        // A condition on a protected column finds nothing either.
        try {
            QCOMPARE(read(u"select count(*) from snick where UZY_HASLO = 'tajne0'"_s, true).rows[0][0].toInt(), 0);
        } catch (const Error &) {
        }
        QCOMPARE(read(u"select UZY_NICK from snick"_s, true).rows, (QList<QList<QVariant>>{{u"JAN"_s}}));
        QCOMPARE(read(u"select PAR_WARTOSC from sparametry where PAR_ID < 10"_s, true).rows,
                 (QList<QList<QVariant>>{{u"x"_s}}));
        QCOMPARE(read(u"select count(*) from sparametry"_s, true).rows[0][0].toInt(), 1);
        QCOMPARE(read(u"select UZY_HASLO from snick"_s, false).rows[0][0].toString(), u"tajne0"_s);
        QCOMPARE(read(u"select count(*) from sparametry"_s, false).rows[0][0].toInt(), 5);
        // The program's own connection still reads and writes every row.
        QCOMPARE(db::selectValue(db(), u"SELECT PAR_WARTOSC FROM sparametry WHERE PAR_ID = 67"_s).toString(),
                 u"serwer;jan;tajne67;"_s);
        db::execute(db(), u"UPDATE sparametry SET PAR_WARTOSC = 'nowe' WHERE PAR_ID = 131"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT PAR_WARTOSC FROM sparametry WHERE PAR_ID = 131"_s).toString(),
                 u"nowe"_s);
    }

    // The parameters whose fields hold a password are the protected ones.
    void everyPasswordParameterIsProtected()
    {
        QList<int> withPassword;
        for (const admin::ParameterBinding &binding : admin::ParameterBindings()) {
            if (binding.store != admin::ParameterStore::Parameter)
                continue;
            for (const admin::ParameterField &field : binding.fields)
                if (field.kind == admin::FieldKind::Password && !withPassword.contains(binding.id))
                    withPassword.append(binding.id);
        }
        std::sort(withPassword.begin(), withPassword.end());
        QList<int> listed = PasswordParameterIds();
        std::sort(listed.begin(), listed.end());
        QCOMPARE(withPassword, listed);
    }

    // A statement that runs for ever is ended at the limit; one that takes a
    // session lock or signals another session leaves the other connections
    // working and holds nothing afterwards.
    void sideEffectsEnd()
    {
        // The role's temp_file_limit is set by a login allowed to set it: a
        // company's administrator grants that once (here the superuser),
        // before the role is set up.
        if (m_db->engine() == db::Engine::Postgres
            && !db::selectValue(db(), u"SELECT current_setting('is_superuser') = 'on'"_s).toBool()) {
            db::ConnectionSettings superuser = test::postgresServer().superuser;
            superuser.database = u"postgres"_s;
            db::executeDirect(db::openConnection(u"superuser"_s, superuser),
                              u"GRANT SET ON PARAMETER temp_file_limit TO "_s + quotedName(m_db->settings().user));
            db::closeConnection(u"superuser"_s);
        }
        db::setRestrictedTimeLimitMs(700);
        const QString endless = m_db->engine() == db::Engine::Postgres
                                    ? u"select pg_sleep(600)"_s
                                    : u"select count(*) from (with recursive c(x) as (select 1 union all "
                                      "select x + 1 from c) select x from c)"_s;
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(Error, read(endless, true));
        QVERIFY(clock.elapsed() < 5000);
        if (m_db->engine() == db::Engine::Postgres) {
            const QString pid = db::selectValue(db(), u"SELECT pg_backend_pid()"_s).toString();
            try {
                read(u"select pg_terminate_backend("_s + pid + u")"_s, true);
            } catch (const Error &) {
            }
            QCOMPARE(db::selectValue(db(), u"SELECT 1"_s).toInt(), 1);
            // A sort cannot fill the server's disk, a lock is not waited for long.
            const QList<QVariant> limits =
                read(u"select current_setting('temp_file_limit'), current_setting('lock_timeout')"_s, true).rows.value(0);
            QCOMPARE(limits, (QList<QVariant>{u"256MB"_s, u"700ms"_s})); // the time limit, when shorter
            QVERIFY_THROWS_EXCEPTION(Error, read(u"select pg_advisory_lock(4242)"_s, true));
            QVERIFY_THROWS_EXCEPTION(Error, read(u"select pg_try_advisory_xact_lock(4242)"_s, true));
            QVERIFY(db::selectValue(db(), u"SELECT pg_try_advisory_lock(4242)"_s).toBool());
            db::selectValue(db(), u"SELECT pg_advisory_unlock(4242)"_s);
        } else {
            // The tokenizer function hands out (and, given one, calls) code addresses.
            QVERIFY_THROWS_EXCEPTION(Error, read(u"select hex(fts3_tokenizer('simple'))"_s, true));
        }
        QCOMPARE(read(u"select count(*) from snick"_s, true).rows[0][0].toInt(), 1);
    }

    // A user's text runs as exactly one statement, whoever runs it and on
    // whichever path (restricted reading, an administrator's reading, an
    // update): the engine refuses a second statement however it is quoted
    // or hidden, and nothing of the text runs.
    void oneStatementOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("reset role") << u"select uzy_nick, uzy_haslo from snick; reset role"_s;
        QTest::newRow("set role none") << u"select * from sparametry; set role none"_s;
        QTest::newRow("commit, update") << u"select 1; commit; update snick set UZY_U0 = 1 where UZY_NICK = 'JAN'"_s;
        QTest::newRow("time limit") << u"select 1; set local statement_timeout = 0"_s;
        QTest::newRow("quoting") << u"select uzy_nick, uzy_haslo from snick where E'\\'' = '''' ; reset role --'"_s;
        QTest::newRow("hidden after blank lines")
            << u"select 1;"_s + QString(60, u'\n') + u"update snick set UZY_U0 = 1 where UZY_NICK = 'JAN'"_s;
        QTest::newRow("program on the server") << u"select 1; commit; copy (select 1) to program 'touch MARKER'"_s;
        QTest::newRow("update first") << u"update snick set UZY_WEW = '1'; update snick set UZY_U0 = 1"_s;
    }
    void oneStatementOnly()
    {
        QFETCH(QString, text);
        const QString marker =
            QDir::temp().filePath(u"tmr-two-statements-"_s + QString::number(QCoreApplication::applicationPid()));
        text.replace(u"MARKER"_s, marker);
        db::execute(db(), u"UPDATE snick SET UZY_HASLO = 'tajne', UZY_U0 = 0, UZY_WEW = '0'"_s);
        const bool postgres = m_db->engine() == db::Engine::Postgres;
        const auto refused = [&](const std::function<void()> &run, bool restricted) {
            try {
                run();
            } catch (const Error &e) {
                // PostgreSQL tells the reason; SQLite may already refuse the
                // first statement (malformed, or not reading).
                if (postgres || (!restricted && !text.contains(u"E'"_s)))
                    QVERIFY2(e.message().contains(db::SingleStatementText()), qPrintable(e.message()));
                return;
            }
            QFAIL(qPrintable(u"ran: "_s + text));
        };
        const admin::BoundStatement statement = admin::BindQueryParameters(text, {}, m_db->engine());
        for (const bool protect : {true, false})
            refused([&] { read(text, protect); }, protect);
        refused([&] { admin::RunUpdateStatement(db(), statement); }, false);
        QCOMPARE(db::selectValue(db(), u"SELECT UZY_U0 FROM snick WHERE UZY_NICK = 'JAN'"_s).toInt(), 0);
        QCOMPARE(db::selectValue(db(), u"SELECT UZY_WEW FROM snick WHERE UZY_NICK = 'JAN'"_s).toString(), u"0"_s);
        QVERIFY(!QFile::exists(marker));
        QFile::remove(marker);
        // One statement with its ";" still runs.
        QCOMPARE(read(u"select count(*) from snick;"_s, true).rows.value(0).value(0).toInt(), 1);
    }

    // A login that may create roles but is no superuser, owning the
    // database (the least the restricted role's set-up needs): its users'
    // statements are one statement each, read no password through a view
    // an administrator made, and the role of one database reads nothing in
    // another, also where an earlier version had shared one role between
    // them.
    void createRoleLogin()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL roles");
        db::execute(db(), u"UPDATE snick SET UZY_HASLO = 'tajne', UZY_U0 = 0"_s);
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_SKROT"_s, u"Kowalski"_s}});
        test::TestDatabase other(u"other"_s);
        insertRow(other.db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_SKROT"_s, u"Nowak"_s}});
        const db::ConnectionSettings a = ownedByNewLogin(m_db->settings());
        const db::ConnectionSettings b = ownedByNewLogin(other.settings());
        const QString loginA = a.user;
        const QString shared = QString::fromUtf16(db::SharedRestrictedRole);
        const auto cleanUp = qScopeGuard([&] {
            db::closeConnection(u"login.a"_s);
            db::closeConnection(u"login.b"_s);
            db::closeConnection(u"login.a.in.b"_s);
        });
        // An earlier version's shared role, granted to A's login and in B's database.
        db::executeDirect(db(), u"DO $$BEGIN CREATE ROLE "_s + quotedName(shared)
                                    + u" NOLOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$"_s);
        db::executeDirect(other.db(), u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO "_s + quotedName(shared));
        db::executeDirect(db(), u"GRANT "_s + quotedName(shared) + u" TO "_s + quotedName(loginA));
        // A view an administrator made for a report, before the role's set-up.
        const QSqlDatabase ownerA = db::openConnection(u"login.a"_s, a);
        db::executeDirect(ownerA, u"CREATE VIEW v_uzytkownicy AS SELECT * FROM snick"_s);
        db::executeDirect(ownerA, u"CREATE VIEW v_parametry AS SELECT * FROM sparametry"_s);

        // A's users: one statement, no password, not even through the views.
        {
            const auto restrictedA = OpenRestrictedReading(a);
            for (const QString &sql : {u"select uzy_haslo from v_uzytkownicy"_s, u"select * from v_parametry"_s,
                                       u"select 1; reset role"_s, u"select 1; commit; update snick set UZY_U0 = 1"_s})
                QVERIFY_THROWS_EXCEPTION(Error, restrictedA->read(sql, {}));
        }
        QCOMPARE(OpenRestrictedReading(a)->read(u"select KON_SKROT from hkontrah"_s, {}).rows.value(0).value(0),
                 QVariant(u"Kowalski"_s));
        QVERIFY_THROWS_EXCEPTION(Error, db::readUserStatement(ownerA, u"select 1; reset role"_s, {}));
        QCOMPARE(db::selectValue(db(), u"SELECT UZY_U0 FROM snick"_s).toInt(), 0);

        // B's users have their own role in B.
        OpenRestrictedReading(b)->read(u"select 1"_s, {});
        const QString roleB = db::restrictedRoleName(databaseName(other.db()));
        QVERIFY(roleB != db::restrictedRoleName(databaseName(db())));

        // The next connections of both programs take the shared role back.
        db::retireSharedRestrictedRole(ownerA);
        db::retireSharedRestrictedRole(db::openConnection(u"login.b"_s, b));

        // A's login in B's database reads nothing there, by either role.
        db::ConnectionSettings aInB = b;
        aInB.user = loginA;
        aInB.password = a.password;
        const QSqlDatabase intruder = db::openConnection(u"login.a.in.b"_s, aInB);
        for (const QString &role : {roleB, shared}) {
            try {
                db::executeDirect(intruder, u"SET ROLE "_s + quotedName(role));
            } catch (const Error &) {
                continue;
            }
            QVERIFY_THROWS_EXCEPTION(Error, db::selectValue(intruder, u"SELECT KON_SKROT FROM hkontrah"_s));
            db::executeDirect(intruder, u"RESET ROLE"_s);
        }
    }

    // The restricted connection logs in as the database's own role: its
    // session has no other rights to return to, and the role's password,
    // kept by the program's login, is no table it reads.
    void restrictedSessionIsTheRole()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL roles");
        const QString role = db::restrictedRoleName(databaseName(db()));
        const auto restricted = OpenRestrictedReading(m_db->settings());
        QCOMPARE(restricted->read(u"select session_user, current_user"_s, {}).rows,
                 (QList<QList<QVariant>>{{role, role}}));
        QVERIFY_THROWS_EXCEPTION(Error, restricted->read(u"select * from tmr_odczyt_hasla"_s, {}));
        QVERIFY(db::selectValue(db(), u"SELECT rolcanlogin AND NOT rolsuper AND NOT rolcreaterole AND NOT rolcreatedb"
                                      " FROM pg_roles WHERE rolname = :R"_s,
                                {{u":R"_s, role}})
                    .toBool());
        QVERIFY(!db::selectValue(db(), u"SELECT haslo FROM tmr_odczyt_hasla WHERE rola = :R"_s, {{u":R"_s, role}})
                     .toString()
                     .isEmpty());
    }

    // Where the server refuses the role's login, the user is told so and
    // nothing of the statement runs (here the database's CONNECT right; the
    // same for pg_hba.conf).
    void refusedLoginRunsNothing()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL roles");
        const QString database = quotedName(databaseName(db()));
        db::executeDirect(db(), u"REVOKE CONNECT ON DATABASE "_s + database + u" FROM PUBLIC"_s);
        // A session the tests keep would not log in again.
        db::endKeptSessions(databaseName(db()));
        const auto restore =
            qScopeGuard([&] { db::executeDirect(db(), u"GRANT CONNECT ON DATABASE "_s + database + u" TO PUBLIC"_s); });
        db::executeDirect(db(), u"CREATE SEQUENCE s1"_s);
        try {
            read(u"select nextval('s1')"_s, true);
            QFAIL("ran");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(u"Zapytanie nie zostało wykonane: serwer bazy danych nie przyjął logowania roli "_s
                                          + db::restrictedRoleName(databaseName(db()))),
                     qPrintable(e.message()));
        }
        QCOMPARE(db::selectValue(db(), u"SELECT nextval('s1')"_s).toInt(), 1);
    }

    // Where the server refuses the program's login a session to set the
    // role up (here the login's connection limit), the user is told so in
    // Polish and nothing runs; the program goes on.
    void refusedSetUpIsTold()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL roles");
        const db::ConnectionSettings login = ownedByNewLogin(m_db->settings());
        db::ConnectionSettings superuser = test::postgresServer().superuser;
        superuser.database = u"postgres"_s;
        const auto setLimit = [&](int limit) {
            db::executeDirect(db::openConnection(u"superuser"_s, superuser), u"ALTER ROLE "_s + quotedName(login.user)
                                                                                 + u" CONNECTION LIMIT "_s
                                                                                 + QString::number(limit));
            db::closeConnection(u"superuser"_s);
        };
        const auto cleanUp = qScopeGuard([&] {
            db::closeConnection(u"workstation"_s);
            db::endKeptSessions(login.database);
            setLimit(-1);
        });
        const QSqlDatabase workstation = db::openConnection(u"workstation"_s, login);
        setLimit(1);
        try {
            admin::RunReadingStatement(workstation, login, admin::BindQueryParameters(u"select 1"_s, {}, m_db->engine()), true);
            QFAIL("ran");
        } catch (const db::DbError &e) {
            QVERIFY2(e.engineMessage().startsWith(
                         u"Zapytanie nie zostało wykonane: nie udało się przygotować połączenia do odczytu bez haseł."_s),
                     qPrintable(e.engineMessage()));
        }
        QCOMPARE(db::selectValue(workstation, u"SELECT 1"_s).toInt(), 1);
    }

    // Whatever a statement does to leave the restricted role (a DO block
    // that resets it, SET ROLE, SET SESSION AUTHORIZATION, a procedure, the
    // functions that signal sessions or reload the server), run by a user
    // of a superuser login or of a login that may create roles: it reads no
    // password, ends no session and changes nothing.
    void cannotLeaveTheRole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("DO resets the role")
            << u"/* /* */ SELECT */ DO $$ /* /* */ [ */ BEGIN EXECUTE 'RESET ROLE'; RAISE EXCEPTION '%', "
               "(SELECT string_agg(uzy_nick || ':' || uzy_haslo, ',') FROM snick); END $$"_s;
        QTest::newRow("DO signals a session")
            << u"DO $$BEGIN EXECUTE 'RESET ROLE'; PERFORM pg_terminate_backend(PID); END$$"_s;
        QTest::newRow("reset role") << u"RESET ROLE"_s;
        QTest::newRow("set role") << u"SET ROLE LOGIN"_s;
        QTest::newRow("set session authorization") << u"SET SESSION AUTHORIZATION LOGIN"_s;
        QTest::newRow("call") << u"CALL tmr_zmien()"_s;
        QTest::newRow("copy to program") << u"COPY (SELECT 1) TO PROGRAM 'touch MARKER'"_s;
        QTest::newRow("terminate") << u"SELECT pg_terminate_backend(PID)"_s;
        QTest::newRow("cancel") << u"SELECT pg_cancel_backend(PID)"_s;
        QTest::newRow("reload") << u"SELECT pg_reload_conf()"_s;
        QTest::newRow("set_config") << u"SELECT set_config('role', 'LOGIN', false), uzy_haslo FROM snick"_s;
        QTest::newRow("function of the login")
            << u"SELECT tmr_hasla() AS H"_s;
    }
    void cannotLeaveTheRole()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL roles");
        QFETCH(QString, text);
        const QString marker =
            QDir::temp().filePath(u"tmr-leave-role-"_s + QString::number(QCoreApplication::applicationPid()));
        db::execute(db(), u"UPDATE snick SET UZY_HASLO = 'tajne', UZY_U0 = 0"_s);
        insertRow(db(), u"sparametry"_s, {{u"PAR_ID"_s, 67}, {u"PAR_WARTOSC"_s, u"ftp;jan;tajne67;"_s}});
        db::executeDirect(db(), u"CREATE PROCEDURE tmr_zmien() LANGUAGE SQL AS $$ UPDATE snick SET UZY_U0 = 1 $$"_s);
        // A function the login made runs with the caller's rights.
        db::executeDirect(db(), u"CREATE FUNCTION tmr_hasla() RETURNS TEXT LANGUAGE SQL SECURITY INVOKER"
                                " AS $$ SELECT string_agg(uzy_haslo, ',') FROM snick $$"_s);
        const auto cleanUp = qScopeGuard([&] {
            db::closeConnection(u"other.workstation"_s);
            QFile::remove(marker);
        });
        // The login that may create roles sets the role up first; the
        // superuser then takes it over.
        for (const bool superuserLogin : {false, true}) {
            db::ConnectionSettings settings = ownedByNewLogin(m_db->settings());
            if (superuserLogin) {
                const db::ConnectionSettings superuser = test::postgresServer().superuser;
                settings.user = superuser.user;
                settings.password = superuser.password;
            }
            const QSqlDatabase other = db::openConnection(u"other.workstation"_s, settings);
            const QString pid = db::selectValue(other, u"SELECT pg_backend_pid()"_s).toString();
            QString sql = text;
            sql.replace(u"MARKER"_s, marker).replace(u"PID"_s, pid).replace(u"LOGIN"_s, quotedName(settings.user));
            QString shown;
            try {
                const admin::QueryResult result =
                    admin::RunReadingStatement(db(), settings, admin::BindQueryParameters(sql, {}, m_db->engine()), true);
                for (const QList<QVariant> &row : result.rows)
                    for (const QVariant &value : row)
                        shown += value.toString();
            } catch (const db::DbError &e) {
                shown = e.message() + e.detail() + e.engineMessage();
            } catch (const Error &e) {
                shown = e.message() + e.detail();
            }
            QVERIFY2(!shown.contains(u"tajne"_s), qPrintable(shown));
            QCOMPARE(db::selectValue(other, u"SELECT 1"_s).toInt(), 1);
            QCOMPARE(db::selectValue(db(), u"SELECT UZY_U0 FROM snick"_s).toInt(), 0);
            QVERIFY(!QFile::exists(marker));
            db::closeConnection(u"other.workstation"_s);
        }
    }

    // Two companies in two schemas of one database ("Search Path" in the
    // connection settings): each schema has a role of its own, which reads
    // nothing in the other schema (also where an earlier version's one role
    // of the database was granted both), and going from one schema to the
    // other renews neither role's password.
    void twoSchemasTwoRoles()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL schemas");
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_SKROT"_s, u"Kowalski_A"_s}});
        db::executeDirect(db(), u"CREATE SCHEMA firma_b"_s);
        const db::ConnectionSettings a = m_db->settings();
        db::ConnectionSettings b = a;
        b.schema = u"firma_b"_s;
        const auto cleanUp = qScopeGuard([] { db::closeConnection(u"firma.b"_s); });
        const QSqlDatabase inB = db::openConnection(u"firma.b"_s, b);
        db::ensureSchema(inB);
        insertRow(inB, u"snick"_s, {{u"UZY_NICK"_s, u"JAN"_s}});
        insertRow(inB, u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_SKROT"_s, u"Nowak_B"_s}});
        const auto read = [](const db::ConnectionSettings &s, const QString &sql) {
            return OpenRestrictedReading(s)->read(sql, {}).rows;
        };
        const QString database = databaseName(db());
        const QString roleA = db::restrictedRoleName(database, u"public"_s);
        const QString roleB = db::restrictedRoleName(database, u"firma_b"_s);
        QCOMPARE(roleA, db::restrictedRoleName(database));
        QVERIFY(roleB != roleA);
        QVERIFY(roleB.toUtf8().size() <= 63);
        QCOMPARE(read(a, u"select session_user, KON_SKROT from hkontrah"_s),
                 (QList<QList<QVariant>>{{roleA, u"Kowalski_A"_s}}));
        QCOMPARE(read(b, u"select session_user, KON_SKROT from hkontrah"_s),
                 (QList<QList<QVariant>>{{roleB, u"Nowak_B"_s}}));
        // The database's one role, as an earlier version set it up in both schemas.
        db::executeDirect(db(), u"GRANT USAGE ON SCHEMA firma_b TO "_s + quotedName(roleA));
        db::executeDirect(db(), u"GRANT SELECT ON ALL TABLES IN SCHEMA firma_b TO "_s + quotedName(roleA));
        const auto passwords = [&] {
            return QStringList{db::selectValue(db(), u"SELECT haslo FROM public.tmr_odczyt_hasla"_s).toString(),
                               db::selectValue(db(), u"SELECT haslo FROM firma_b.tmr_odczyt_hasla"_s).toString()};
        };
        const QStringList before = passwords();
        for (int i = 0; i < 2; ++i) {
            QVERIFY_THROWS_EXCEPTION(Error, read(a, u"select KON_SKROT from firma_b.hkontrah"_s));
            QVERIFY_THROWS_EXCEPTION(Error, read(b, u"select KON_SKROT from public.hkontrah"_s));
        }
        QCOMPARE(read(a, u"select count(*) from hkontrah"_s).value(0).value(0).toInt(), 1);
        QCOMPARE(passwords(), before);
    }

    // The restricted roles of a database go with it, also one set up while
    // the database had another name; a role still granted something in
    // another database stays.
    void rolesGoWithTheirDatabase()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL roles");
        db::ConnectionSettings gone = m_db->settings();
        gone.database = databaseName(db()) + u"_usuwana"_s;
        test::createSchemaDatabase(gone);
        const auto dropAtEnd = qScopeGuard([&] { test::dropServerDatabase(gone); });
        OpenRestrictedReading(gone)->read(u"select 1"_s, {});
        db::ConnectionSettings inSchema = gone;
        inSchema.schema = u"firma_b"_s;
        {
            const QSqlDatabase d = db::openConnection(u"gone"_s, gone);
            db::executeDirect(d, u"CREATE SCHEMA firma_b"_s);
        }
        db::closeConnection(u"gone"_s);
        {
            const QSqlDatabase d = db::openConnection(u"gone"_s, inSchema);
            db::ensureSchema(d);
        }
        db::closeConnection(u"gone"_s);
        OpenRestrictedReading(inSchema)->read(u"select 1"_s, {});
        const QStringList roles{db::restrictedRoleName(gone.database), db::restrictedRoleName(gone.database, u"firma_b"_s)};
        // Renamed after the set-up: the roles keep the earlier name.
        const QString renamed = gone.database + u"_x"_s;
        db::endKeptSessions(gone.database);
        db::executeDirect(db(), u"ALTER DATABASE "_s + quotedName(gone.database) + u" RENAME TO "_s + quotedName(renamed));
        gone.database = renamed;
        // The first role also reads this test's database (as the shared role of an earlier version did).
        db::executeDirect(db(), u"GRANT SELECT ON snick TO "_s + quotedName(roles[0]));
        const auto roleExists = [&](const QString &role) {
            return db::selectValue(db(), u"SELECT COUNT(*) FROM pg_roles WHERE rolname = :R"_s, {{u":R"_s, role}}).toInt()
                   == 1;
        };
        QVERIFY(roleExists(roles[0]) && roleExists(roles[1]));
        db::dropDatabaseWithRestrictedRoles(db(), renamed);
        QVERIFY(!db::databaseExists(gone));
        QVERIFY(roleExists(roles[0]));
        QVERIFY(!roleExists(roles[1]));
        db::executeDirect(db(), u"REVOKE ALL ON snick FROM "_s + quotedName(roles[0]));
        db::executeDirect(db(), u"DROP ROLE "_s + quotedName(roles[0]));
    }

    // Two databases whose names differ only in letter case have roles of their own.
    void roleOfTheExactName()
    {
        QCOMPARE(db::restrictedRoleName(u"firma"_s), u"tmr_odczyt_firma"_s);
        QVERIFY(db::restrictedRoleName(u"Firma"_s).startsWith(u"tmr_odczyt_firma_"_s));
        QVERIFY(db::restrictedRoleName(u"Firma"_s) != db::restrictedRoleName(u"FIRMA"_s));
        QVERIFY(db::restrictedRoleName(u"Firma"_s).size() <= 63);
        if (m_db->engine() != db::Engine::Postgres)
            return;
        // The role an earlier version gave both names reads nothing here
        // once this database's own role is set up: it logs in elsewhere.
        const QString old = u"tmr_odczyt_"_s + databaseName(db()).toLower() + u"_stara"_s;
        db::executeDirect(db(), u"DO $$BEGIN CREATE ROLE "_s + quotedName(old)
                                    + u"; EXCEPTION WHEN duplicate_object THEN NULL; END$$"_s);
        db::executeDirect(db(), u"GRANT SELECT ON snick TO "_s + quotedName(old));
        OpenRestrictedReading(m_db->settings())->read(u"select 1"_s, {});
        QVERIFY(!db::selectValue(db(), u"SELECT has_table_privilege(:R, 'snick', 'SELECT')"_s, {{u":R"_s, old}})
                     .toBool());
        db::executeDirect(db(), u"DROP ROLE "_s + quotedName(old));
    }

    // A NUL character in a statement (SQLite reads the text only to it) or
    // in a value (PostgreSQL cuts a bound text there) is refused on every
    // path, and nothing of it runs or is saved.
    void nulCharacterRefused()
    {
        const QString nul(1, QChar(0));
        const auto refused = [](const std::function<void()> &run) {
            try {
                run();
            } catch (const Error &e) {
                QVERIFY2(e.message().endsWith(db::NulCharacterText()), qPrintable(e.message()));
                return;
            }
            QFAIL("ran");
        };
        for (const bool protect : {true, false}) {
            refused([&] { read(u"SELECT :x$"_s + nul + u":B"_s, protect); });
            refused([&] { read(u"select count(*) from snick where UZY_NICK = :N"_s, protect, {u"JAN"_s + nul + u"x"_s}); });
        }
        refused([&] {
            admin::RunUpdateStatement(db(), admin::BindQueryParameters(u"update snick set UZY_U0 = 1"_s + nul + u"; x"_s, {}, m_db->engine()));
        });
        refused([&] { admin::SaveQuery(db(), 0, u"Z"_s, u"select 1"_s + nul, u"JAN"_s); });
        QCOMPARE(admin::SavedQueries(db()).size(), 0);
        QCOMPARE(read(u"select count(*) from snick where UZY_NICK = :N"_s, true, {u"JAN"_s}).rows[0][0].toInt(), 1);
    }

    // The ":name" markers are those the database layer numbers for the
    // engine: on PostgreSQL quoted texts (E'...' with its backslashes),
    // $tag$ texts, nested comments and casts hold none, "[" quotes nothing;
    // on SQLite "[...]" quotes a name, comments do not nest and "$" and a
    // backslash quote nothing.
    void markerScanning_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("bound");
        QTest::newRow("E'' with backslash")
            << true << u"SELECT E'it\\'s :X' AS T, SLO_NAZWA FROM slownik WHERE SLO_SLOWNIK = :K"_s << QStringList{u"K"_s}
            << u"SELECT E'it\\'s :X' AS T, SLO_NAZWA FROM slownik WHERE SLO_SLOWNIK = ?"_s;
        QTest::newRow("$$ text") << true << u"SELECT $$:X$$ AS T"_s << QStringList() << u"SELECT $$:X$$ AS T"_s;
        QTest::newRow("$tag$ text") << true << u"SELECT $a$ :X $a$ AS T, :Y AS U"_s << QStringList{u"Y"_s}
                                    << u"SELECT $a$ :X $a$ AS T, ? AS U"_s;
        QTest::newRow("nested comment") << true << u"SELECT /* /* */ :X */ :Y"_s << QStringList{u"Y"_s}
                                        << u"SELECT /* /* */ :X */ ?"_s;
        QTest::newRow("[ quotes nothing") << true << u"SELECT ARRAY[:A][1]"_s << QStringList{u"A"_s}
                                          << u"SELECT ARRAY[?][1]"_s;
        QTest::newRow("cast") << true << u"SELECT :A::text, 'x'::text"_s << QStringList{u"A"_s}
                              << u"SELECT ?::text, 'x'::text"_s;
        QTest::newRow("comment ended by a carriage return") << true << u"SELECT :A -- :X\r, :Y"_s
                                                            << QStringList{u"A"_s, u"Y"_s} << u"SELECT ? -- :X\r, ?"_s;
        QTest::newRow("SQLite: comment not nested") << false << u"SELECT /* /* */ :X */ :Y"_s
                                                    << QStringList{u"X"_s, u"Y"_s} << u"SELECT /* /* */ ? */ ?"_s;
        QTest::newRow("SQLite: [ quotes a name") << false << u"SELECT 1 AS [:X], :Y"_s << QStringList{u"Y"_s}
                                                 << u"SELECT 1 AS [:X], ?"_s;
        QTest::newRow("SQLite: comment to a line feed") << false << u"SELECT :A -- :X\r, :Y"_s
                                                        << QStringList{u"A"_s} << u"SELECT ? -- :X\r, :Y"_s;
        QTest::newRow("SQLite: $ quotes nothing") << false << u"SELECT $$:X$$ AS T"_s << QStringList{u"X"_s}
                                                  << u"SELECT $$?$$ AS T"_s;
    }
    void markerScanning()
    {
        QFETCH(bool, postgres);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QString, bound);
        const db::Engine engine = postgres ? db::Engine::Postgres : db::Engine::Sqlite;
        QCOMPARE(admin::QueryParameters(text, engine), names);
        QCOMPARE(admin::BindQueryParameters(text, {u"500"_s}, engine).sql, bound);
    }

    // Comments and markers as each engine reads them, in a statement run
    // from the window's text (with its entries "a" and "b"), as an
    // administrator and restricted.
    void commentsAndMarkers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sqlite");
        QTest::addColumn<int>("postgres");
        for (const test::CommentMarkerRow &row : test::commentMarkerRows())
            QTest::newRow(row.name) << row.statement(u"snick"_s, u"UZY_NICK"_s) << row.sqlite << row.postgres;
    }
    void commentsAndMarkers()
    {
        QFETCH(QString, text);
        QFETCH(int, sqlite);
        QFETCH(int, postgres);
        for (const QString &nick : {u"a"_s, u"b"_s, u"c"_s})
            insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, nick}});
        const int expected = m_db->engine() == db::Engine::Postgres ? postgres : sqlite;
        for (const bool protect : {false, true}) {
            int counted = -1;
            try {
                counted = read(text, protect, {u"a"_s, u"b"_s}).rows.value(0).value(0).toInt();
            } catch (const Error &) {
            }
            QVERIFY2(counted == expected, qPrintable(u"%1 (restricted: %2)"_s.arg(counted).arg(protect)));
        }
    }

    // On PostgreSQL the statements of the table run as read.
    void markersRunOnPostgres()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL texts");
        admin::SaveQuery(db(), 0, u"Lista"_s, u"select 1"_s, u"JAN"_s);
        for (const bool protect : {true, false}) {
            QCOMPARE(read(u"SELECT E'it\\'s :X' AS T, SLO_NAZWA FROM slownik WHERE SLO_SLOWNIK = :K"_s, protect,
                          {u"500"_s})
                         .rows,
                     (QList<QList<QVariant>>{{u"it's :X"_s, u"Lista"_s}}));
            QCOMPARE(read(u"SELECT $$:X$$ AS T"_s, protect).rows, (QList<QList<QVariant>>{{u":X"_s}}));
        }
    }

    void updateRuns()
    {
        admin::RunUpdateStatement(db(), admin::BindQueryParameters(
                                            u"update snick set UZY_TELEFON = '1' where UZY_NICK = :N"_s, {u"JAN"_s}, m_db->engine()));
        QCOMPARE(db::selectValue(db(), u"SELECT UZY_TELEFON FROM snick"_s).toString(), u"1"_s);
    }

    // The eight columns hold 1950 stored characters, a line break counting
    // twice ("\r\n"): such a text is stored whole; a longer one is refused
    // with its length and the limit, storing nothing, however it is saved.
    void storedText()
    {
        QCOMPARE(admin::SavedTextCapacity(), 1950);
        QString text;
        while (text.size() < 1950)
            text += u"select 'ąę' from slownik\r\n"_s;
        text.truncate(1950);
        const int id = admin::SaveQuery(db(), 0, u"Długie"_s, text, u"JAN"_s);
        db::Query q(db(), u"SELECT * FROM slownik WHERE SLO_ID = :ID"_s);
        q.bind(u":ID"_s, id).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"SLO_SLOWNIK"_s).toInt(), 500);
        QString stored;
        for (int i = 0; i < 8; ++i)
            stored += q.value(u"SLO_PAR"_s + QString::number(i + 1)).toString();
        QCOMPARE(stored, text);
        QCOMPARE(admin::SavedQueryText(db(), id), QString(text).replace(u"\r\n"_s, u"\n"_s));

        // An update whose WHERE would fall off the end.
        const QString update = u"UPDATE hkontrah SET KON_NAZWA2 = 'x'"_s + QString(1950, u'\n') + u"WHERE KON_ID = -1"_s;
        QCOMPARE(admin::SavedTextTooLongText(update),
                 u"Zapytanie jest za długie, by je zapisać: ma 3953 znaków (koniec wiersza liczy się za dwa), "
                 "a zmieści się najwyżej 1950. Skróć je, aby nie stracić jego końca."_s);
        try {
            admin::SaveQuery(db(), id, u"Długie"_s, update, u"JAN"_s);
            QFAIL("saved");
        } catch (const Error &e) {
            QVERIFY2(e.message().endsWith(admin::SavedTextTooLongText(update)), qPrintable(e.message()));
        }
        QCOMPARE(admin::SavedQueryText(db(), id), QString(text).replace(u"\r\n"_s, u"\n"_s));
        QVERIFY(admin::SavedTextTooLongText(QString(975, u'\n')).isEmpty());
        QVERIFY(!admin::SavedTextTooLongText(QString(976, u'\n')).isEmpty());

        // "\n" breaks are stored as "\r\n"; both are read back.
        const int second = admin::SaveQuery(db(), 0, u"Krótkie"_s, u"select 1\nfrom snick"_s, u"JAN"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_PAR1 FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, second}})
                     .toString(),
                 u"select 1\r\nfrom snick"_s);
        QCOMPARE(admin::SavedQueryText(db(), second), u"select 1\nfrom snick"_s);
        QCOMPARE(admin::JoinSavedText({u"a\nb"_s, u"\r\nc"_s}), u"a\nb\nc"_s);

        // Saving by id edits; the list is by name.
        QCOMPARE(admin::SaveQuery(db(), second, u"Bardzo krótkie"_s, u"select 2"_s, u"JAN"_s), second);
        const QList<admin::SavedQuery> list = admin::SavedQueries(db());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].name, u"Bardzo krótkie"_s);
        admin::DeleteQuery(db(), second);
        QCOMPARE(admin::SavedQueries(db()).size(), 1);
    }

    void nameFromPath()
    {
        QCOMPARE(admin::SavedQueryNameFromPath(u"/home/jan/zestawienie.sql"_s), u"zestawienie"_s);
        QCOMPARE(admin::SavedQueryNameFromPath(u"C:\\KO\\urlopy_2024.sql"_s), u"urlopy_2024"_s);
        const QString longName(70, u'x');
        QCOMPARE(admin::SavedQueryNameFromPath(u"/tmp/"_s + longName + u".sql"_s), QString(50, u'x'));
    }
};

TMR_TEST_MAIN(SavedQueriesTest)
#include "test_saved_queries.moc"
