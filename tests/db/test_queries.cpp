/*
 * Exercises the database layer through real statements: the query helper, native statements, user
 * statements, the SQL lexer, error texts and the dialect. Two tables are declared once in the
 * catalogue, and a test that uses the database gets a new one, so ids and row counts can be
 * foretold from an empty table. Where several paths must agree, the result of Qt's driver is taken
 * first and the others are compared with it. Functions ending in _data supply the rows for the
 * function of the same name, and some choose them by engine.
 */
#include "test_main.h"
#include "test_database.h"
#include "comment_marker_rows.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/server_time.h"
#include "db/native_statement.h"
#include "db/pg_statement.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "db/user_statement.h"
#include "db/sql_dialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <ctime>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using namespace tmr::db;

// The query helper and the dialect: errors, values of every kind in and out,
// and the SQL that differs between the engines.
class QueriesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<tmr::test::TestDatabase> m_database;

    // Needs the database made in init: in a test that init left without one, m_database is null
    // and this must not be called.
    QSqlDatabase db() const { return m_database->db(); }

private slots:
    void initTestCase()
    {
        // A workstation east of the server's zone: no value may shift by the difference.
        qputenv("TZ", "Europe/Warsaw");
        // The C library takes up the changed TZ here. It has to happen before the first database
        // is made and the first local time is converted, or part of the run would work in the
        // machine's own zone.
        tzset();
        // The unique index on TD_NAME is what the duplicate tests run into, so rows inserted by
        // one test need different names. The tests also insert rows with nothing but a name, which
        // relies on the other columns accepting NULL.
        catalogue().declare(TableDef(u"t_docs"_s)
                                .identity(u"TD_ID"_s)
                                .varchar(u"TD_NAME"_s, 20)
                                .date(u"TD_DAY"_s)
                                .dateTime(u"TD_STAMP"_s)
                                .money(u"TD_AMOUNT"_s)
                                .doublePrecision(u"TD_HOURS"_s)
                                .flag(u"TD_FLAG"_s)
                                .blob(u"TD_FILE"_s)
                                .uniqueIndex({u"TD_NAME"_s}));
        // Has a column for each kind of value and no unique index, so the binding test can write
        // one column at a time, repeat a value and leave the rest NULL.
        catalogue().declare(TableDef(u"t_kinds"_s)
                                .identity(u"TK_ID"_s)
                                .integer(u"TK_INT"_s)
                                .flag(u"TK_FLAG"_s)
                                .doublePrecision(u"TK_DOUBLE"_s)
                                .money(u"TK_MONEY"_s)
                                .varchar(u"TK_TEXT"_s, 40)
                                .date(u"TK_DAY"_s)
                                .dateTime(u"TK_STAMP"_s)
                                .blob(u"TK_FILE"_s));
    }

    void init()
    {
        // faultsByExactCode builds its errors from codes alone and does not touch db(). When this
        // returns true, m_database stays empty, so a test may be named here only if it works
        // without a connection.
        if (tmr::test::withoutDatabase({"faultsByExactCode"}))
            return;
        m_database = std::make_unique<tmr::test::TestDatabase>();
    }
    // Resetting an empty pointer does nothing, so this also serves a test that init left without a
    // database.
    void cleanup() { m_database.reset(); }

    void errorsCarryOperationEngineMessageAndSql()
    {
        const QString bad = u"SELECT TD_NONE FROM t_docs"_s;
        try {
            Query query(db(), bad);
            query.exec();
            QFAIL("a wrong column was accepted");
        } catch (const DbError &e) {
            // Letter case is ignored because PostgreSQL folds an unquoted name to lower case
            // before it reports it, while SQLite repeats it as written.
            QVERIFY(e.engineMessage().contains(u"td_none"_s, Qt::CaseInsensitive));
            QCOMPARE(e.sql(), bad);
            QVERIFY(!e.operation().isEmpty());
            QVERIFY(e.message().startsWith(u"Błąd bazy danych"_s));
            // The user reads why in Polish; the engine's own text and the
            // SQL stay in the detail.
            QVERIFY2(e.message().endsWith(u"W bazie danych brakuje kolumny, której wymaga program."_s),
                     qPrintable(e.message()));
            QVERIFY(!e.message().contains(e.engineMessage()));
            QVERIFY(e.detail().contains(e.engineMessage()));
            QVERIFY(!e.message().contains(bad));
            QVERIFY(e.detail().contains(bad));
        }

        // The same statement runs twice with the same name: the first run stores the row, the
        // second breaks the unique index on TD_NAME.
        const QString insert = u"INSERT INTO t_docs (TD_NAME) VALUES (:N)"_s;
        execute(db(), insert, {{u":N"_s, u"A"_s}});
        try {
            execute(db(), insert, {{u":N"_s, u"A"_s}});
            QFAIL("a duplicate was accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.sql(), insert);
            QVERIFY(!e.nativeCode().isEmpty());
            // Callers can ask the error what happened instead of reading the engine's text or
            // comparing codes, which differ between the engines.
            QVERIFY(e.isUniqueViolation());
            QVERIFY2(e.message().endsWith(u"Taka wartość już istnieje w bazie danych."_s), qPrintable(e.message()));
        }
    }

    void valuesRoundTrip()
    {
        // A leap day, and a time so close to midnight that a shift of one hour forward would
        // change the date as well. The 250 milliseconds show whether fractions of a second
        // survive.
        const QDate day(2024, 2, 29);
        const QDateTime stamp(QDate(2024, 3, 31), QTime(23, 59, 58, 250));
        // The length is given because a C string would end at the first zero byte. The literal has
        // seven characters, so a length of 8 also takes in its closing zero: the file both begins
        // and ends with a zero byte.
        const QByteArray file("\x00\x01\xff PDF", 8);
        // The name holds a quote, a comment mark and a semicolon, which would change the statement
        // if the text were pasted into it. The dialect's returning clause turns the INSERT into a
        // statement with a result, from which selectValue takes the new id.
        const QVariant id = selectValue(db(),
            u"INSERT INTO t_docs (TD_NAME, TD_DAY, TD_STAMP, TD_AMOUNT, TD_HOURS, TD_FLAG, TD_FILE)"
            " VALUES (:N, :D, :S, :A, :H, :F, :B)"_s + dialectOf(db()).returning(u"TD_ID"_s),
            {{u":N"_s, u"Zażółć' -- ;"_s}, {u":D"_s, day}, {u":S"_s, stamp},
             {u":A"_s, u"12345.6789"_s}, {u":H"_s, 7.5}, {u":F"_s, 1}, {u":B"_s, file}});
        // The table is new, so the identity column starts at 1.
        QCOMPARE(id.toInt(), 1);

        Query query(db(), u"SELECT * FROM t_docs WHERE TD_ID = :ID"_s);
        query.bind(u"ID"_s, id).exec();
        QVERIFY(query.next());
        QCOMPARE(query.value(u"TD_NAME"_s).toString(), u"Zażółć' -- ;"_s);
        QCOMPARE(query.dateValue(u"TD_DAY"_s), day);
        QCOMPARE(query.dateTimeValue(u"TD_STAMP"_s), stamp);
        QCOMPARE(toDate(query.value(u"td_day"_s)), day); // names in any letter case
        // The amount was bound as a text and is read back through decimalText, so all four
        // decimals can be compared exactly without a detour through a double.
        QCOMPARE(decimalText(query.value(u"TD_AMOUNT"_s)), u"12345.6789"_s);
        QCOMPARE(query.value(u"TD_HOURS"_s).toDouble(), 7.5);
        QCOMPARE(query.value(u"TD_FLAG"_s).toInt(), 1);
        QCOMPARE(query.value(u"TD_FILE"_s).toByteArray(), file);
        // The id picks a single row; a second one would mean the condition was not applied.
        QVERIFY(!query.next());

        // Empty values stay NULL.
        execute(db(), u"INSERT INTO t_docs (TD_NAME, TD_DAY, TD_STAMP) VALUES ('n', :D, :S)"_s,
                {{u":D"_s, QVariant(QMetaType::fromType<QDate>())},
                 {u":S"_s, QVariant(QMetaType::fromType<QDateTime>())}});
        // Only the row just added counts: the first one has both dates filled. A date stored as an
        // empty text instead of NULL would bring the count to 0.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_DAY IS NULL AND TD_STAMP IS NULL"_s)
                     .toInt(), 1);
    }

    // The wide rows of batches, and db::Query on PostgreSQL, go through the
    // engine's own library: they must be stored and read back as Qt's
    // driver stores and reads them, fail as db::Query fails, live beside
    // Qt's statements on the connection, and go with their connection.
    void nativeStatementMatchesTheDriver()
    {
        const bool sqlite = m_database->engine() == Engine::Sqlite;
        const QString insert = u"INSERT INTO t_docs (TD_NAME, TD_DAY, TD_STAMP, TD_AMOUNT, TD_HOURS, TD_FLAG, TD_FILE)"
                               " VALUES (:N, :D, :S, :A, :H, :F, :B)"_s;
        // The values stand in the order of the insert's parameters. The first is passed over by
        // the loop below, since TD_NAME is unique and each of the three paths binds its own name.
        // The bytes include a zero, a quote and a backslash, which need care wherever bytes are
        // written as text.
        const QVariantList values{u"Zażółć"_s, QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 58, 250)),
                                  u"12345.6789"_s, 7.1, 1, QByteArray("\x00\x01\xff'\\", 5)};
        const QStringList names{u":N"_s, u":D"_s, u":S"_s, u":A"_s, u":H"_s, u":F"_s, u":B"_s};
        QSqlQuery viaDriver(db());
        QVERIFY(viaDriver.prepare(insert));
        viaDriver.bindValue(u":N"_s, u"driver"_s);
        Query viaQuery(db(), insert);
        viaQuery.bind(u":N"_s, u"query"_s);
        // prepared() hands back a reference, and the same statement is used again in the
        // transactions further down, so it must stay usable after the work in between.
        NativeStatement &own = NativeStatement::prepared(db(), insert);
        own.bind(1, u"own"_s);
        // Native parameters count from 1 and the list from 0: the day, at index 1, is parameter 2.
        // Qt's driver is given the value through bindableValue, while the other two take it as it
        // is and have to reach the same stored form themselves.
        for (int i = 1; i < values.size(); ++i) {
            viaDriver.bindValue(names[i], bindableValue(values[i]));
            viaQuery.bind(names[i], values[i]);
            own.bind(i + 1, values[i]);
        }
        QVERIFY(viaDriver.exec());
        viaQuery.exec();
        own.exec();
        QCOMPARE(own.numRowsAffected(), 1);
        QCOMPARE(viaQuery.numRowsAffected(), 1);
        // Stored alike: the same types and values.
        const QString stored = sqlite
            ? u"SELECT typeof(TD_DAY) || TD_DAY || typeof(TD_STAMP) || TD_STAMP || typeof(TD_AMOUNT)"
              " || TD_AMOUNT || typeof(TD_HOURS) || TD_HOURS || typeof(TD_FLAG) || TD_FLAG"
              " || typeof(TD_FILE) || hex(TD_FILE) FROM t_docs WHERE TD_NAME = :N"_s
            : u"SELECT CAST(TD_DAY AS TEXT) || CAST(TD_STAMP AS TEXT) || CAST(TD_AMOUNT AS TEXT)"
              " || CAST(TD_HOURS AS TEXT) || CAST(TD_FLAG AS TEXT) || encode(TD_FILE, 'hex')"
              " FROM t_docs WHERE TD_NAME = :N"_s;
        // Joining a NULL with || gives NULL, so a result that is not null proves that each joined
        // column was filled. Without this check, two broken rows would compare as equal NULLs.
        const QVariant byDriver = selectValue(db(), stored, {{u":N"_s, u"driver"_s}});
        QVERIFY(!byDriver.isNull());
        QCOMPARE(selectValue(db(), stored, {{u":N"_s, u"own"_s}}), byDriver);
        QCOMPARE(selectValue(db(), stored, {{u":N"_s, u"query"_s}}), byDriver);
        // Read alike, NULL included: the same values of the same types.
        execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES ('empty')"_s);
        // Ordering by id fixes the sequence for the three readers: driver, query, own, and then
        // the row with only a name.
        const QString select = u"SELECT * FROM t_docs ORDER BY TD_ID"_s;
        QSqlQuery rows(db());
        QVERIFY(rows.exec(select));
        QList<QVariantList> driverRows;
        while (rows.next()) {
            QVariantList row;
            // Eight columns: the id and the seven that the insert fills.
            for (int c = 0; c < 8; ++c)
                row.append(rows.value(c));
            driverRows.append(row);
        }
        // Guards the comparison below, which goes through driverRows: with an empty list it would
        // compare nothing.
        QCOMPARE(driverRows.size(), 4);
        NativeStatement &read = NativeStatement::prepared(db(), select);
        read.exec();
        Query readByQuery(db(), select);
        readByQuery.exec();
        for (const QVariantList &row : std::as_const(driverRows)) {
            // Both readers step once for each driver row, so the three stay on the same row. After
            // the loop neither may have a row left.
            QVERIFY(read.next());
            QVERIFY(readByQuery.next());
            for (int c = 0; c < 8; ++c) {
                for (const QVariant &value : {read.value(c), readByQuery.value(c)}) {
                    // Whether the value is NULL is compared before its type. For NULLs the type is
                    // left out here; the reading test compares it, with NULLs of several column
                    // types.
                    QCOMPARE(value.isNull(), row[c].isNull());
                    if (!row[c].isNull())
                        QCOMPARE(value.typeId(), row[c].typeId());
                    QCOMPARE(value, row[c]);
                    // Two date-times are equal when they name the same instant, even if one is
                    // local and the other in UTC, so the kind of time is compared separately.
                    if (row[c].typeId() == QMetaType::QDateTime)
                        QCOMPARE(value.toDateTime().timeSpec(), row[c].toDateTime().timeSpec());
                }
            }
        }
        QVERIFY(!read.next());
        QVERIFY(!readByQuery.next());

        // Beside a statement of Qt's driver left with rows unread.
        {
            // One of the four rows is read and the statement stays open while the two counts below
            // run on the same connection. The inner block then destroys it with its rows still
            // unread.
            QSqlQuery open(db());
            open.setForwardOnly(true);
            QVERIFY(open.exec(select));
            QVERIFY(open.next());
            // Ids start at 1, so a bound 0 counts the four rows and, in the query after it, a
            // bound 1 counts three.
            NativeStatement &count = NativeStatement::prepared(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_ID > :ID"_s);
            QVERIFY(count.bind(1, 0).exec().next());
            QCOMPARE(count.value(0).toInt(), 4);
            // Ends the reading of the count, so that the statement is not left open on its row
            // when the next one runs.
            count.finish();
            QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_ID > :ID"_s, {{u":ID"_s, 1}}).toInt(), 3);
        }
        // The connection still answers after the half-read statement has gone.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs"_s).toInt(), 4);

        // A failure marks the transaction failed, as db::Query's does; the
        // statement works again after the rollback.
        {
            // The name "own" is already in the table, so exec() breaks the unique index. The
            // commit must then throw too, or a caller that swallowed the first error would believe
            // its work was saved. The block ends this transaction before the next one begins.
            Transaction transaction(db());
            own.bind(1, u"own"_s);
            QVERIFY_THROWS_EXCEPTION(DbError, own.exec());
            QVERIFY_THROWS_EXCEPTION(DbError, transaction.commit());
        }
        {
            Transaction transaction(db());
            // Only the name is bound anew, and a free one lets the statement that has just failed
            // run again.
            own.bind(1, u"own 2"_s).exec();
            transaction.commit();
        }
        // A value PostgreSQL refuses comes back as its error (SQLite stores
        // a text in a number column).
        if (!sqlite) {
            NativeStatement &flag =
                NativeStatement::prepared(db(), u"INSERT INTO t_docs (TD_NAME, TD_FLAG) VALUES (:N, :F)"_s);
            flag.bind(1, u"x"_s).bind(2, u"nie liczba"_s);
            try {
                flag.exec();
                QFAIL("the engine took a text into a number column");
            } catch (const DbError &e) {
                // 22P02 is PostgreSQL's code for a text that cannot be read as the wanted type.
                // Nothing is stored, so the final count does not include this row.
                QCOMPARE(e.nativeCode(), u"22P02"_s);
            }
        }

        // The connection closes with its statements, and opened again prepares them anew.
        closeConnection(m_database->connectionName());
        // Asking for the connection after it was closed opens it again. References obtained before
        // the closing are not used from here on, since their statements went with the connection.
        NativeStatement &again = NativeStatement::prepared(db(), u"SELECT COUNT(*) FROM t_docs"_s);
        QVERIFY(again.exec().next());
        // The four rows from before and "own 2"; the failed inserts left nothing behind.
        QCOMPARE(again.value(0).toInt(), 5);
    }

    // A value read by db::Query and by a native statement is the value Qt's
    // driver reads on the same connection: the same type and value, a NULL
    // of the column's type. `own` names what this layer gives where it
    // differs on purpose (see PgStatement), else it is empty.
    void readingMatchesTheDriver_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("own");
        // A row that leaves out the last argument gets an invalid QVariant, which the test reads
        // as "expect what the driver gives".
        const auto row = [](const char *name, const QString &expression, const QVariant &own = {}) {
            QTest::newRow(name) << expression << own;
        };
        // The engine is asked of the test environment and not of m_database, because Qt Test
        // builds the data table before init has made a database.
        if (!tmr::test::testingOnPostgres()) {
            row("integer", u"42"_s);
            row("largest integer", u"9223372036854775807"_s);
            // Too large for 32 bits, so a reader that narrowed integers would return another
            // number.
            row("negative", u"-5000000000"_s);
            row("real", u"0.1"_s);
            row("text", u"'Zażółć'"_s);
            row("blob", u"X'00FF27'"_s);
            row("null", u"NULL"_s);
            return;
        }
        // PostgreSQL reports a type for each column, so there is a row for each type that may need
        // its own conversion, including some, such as OID and XID, that Qt has no type of its own
        // for.
        row("smallint", u"CAST(-7 AS SMALLINT)"_s);
        row("integer", u"2147483647"_s);
        row("negative bigint", u"CAST(-5000000000 AS BIGINT)"_s);
        // One type whatever the sign, as on SQLite.
        row("positive bigint", u"CAST(5000000000 AS BIGINT)"_s, qlonglong(5000000000));
        // Counts the one row the test inserts, hence 1. COUNT gives a bigint, so it too comes back
        // as a signed 64-bit number.
        row("count", u"COUNT(*)"_s, qlonglong(1));
        // Above 2147483647, so it fits 32 bits only when they are read as unsigned.
        row("oid", u"CAST(4000000000 AS OID)"_s);
        row("regproc", u"CAST('now' AS REGPROC)"_s);
        row("xid", u"CAST('4000000000' AS XID)"_s);
        row("boolean", u"TRUE"_s);
        // 1.5 is exact in single and in double precision, so widening adds no digits that could
        // upset the comparison.
        row("real", u"CAST(1.5 AS REAL)"_s);
        row("double", u"CAST(0.1 AS DOUBLE PRECISION)"_s);
        row("not a number", u"CAST('NaN' AS DOUBLE PRECISION)"_s);
        row("infinity", u"CAST('-Infinity' AS DOUBLE PRECISION)"_s);
        row("numeric", u"CAST(12.34 AS NUMERIC(19,4))"_s);
        row("date", u"DATE '2024-02-29'"_s);
        row("time", u"TIME '23:59:58.25'"_s);
        row("time with zone", u"CAST('12:00:00+02' AS TIME WITH TIME ZONE)"_s);
        row("timestamp", u"TIMESTAMP '2024-03-31 23:59:58.125'"_s);
        // Half an hour after the clocks in Warsaw go forward: 01:30 UTC is 03:30 there. A
        // conversion using the winter offset would give 02:30, an hour that does not exist that
        // day.
        row("timestamp with zone", u"CAST('2024-03-31 01:30:00+00' AS TIMESTAMP WITH TIME ZONE)"_s);
        row("bytea", u"CAST('\\x00ff27' AS BYTEA)"_s);
        row("text", u"'Zażółć'"_s);
        // CHAR(4) fills "ab" up with two blanks, and they must come back or be cut just as the
        // driver does it.
        row("padded", u"CAST('ab' AS CHAR(4))"_s);
        row("uuid", u"CAST('a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11' AS UUID)"_s);
        row("interval", u"INTERVAL '1 day 02:00'"_s);
        // Even a NULL has a type when read, and it has to be that of its column. These rows check
        // that for four types.
        row("null integer", u"CAST(NULL AS INTEGER)"_s);
        row("null date", u"CAST(NULL AS DATE)"_s);
        row("null numeric", u"CAST(NULL AS NUMERIC)"_s);
        row("null bytea", u"CAST(NULL AS BYTEA)"_s);
    }
    void readingMatchesTheDriver()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, own);
        // Reading from t_docs, which holds one row, gives one result row for a plain expression
        // and lets COUNT(*) be tested with the same statement.
        const QString select = u"SELECT "_s + expression + u" FROM t_docs"_s;
        execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES ('one')"_s);
        QSqlQuery viaDriver(db());
        QVERIFY2(viaDriver.exec(select) && viaDriver.next(), qPrintable(viaDriver.lastError().text()));
        // The value is copied out before the driver's statement is finished, so the other two
        // paths run with no open result beside them.
        const QVariant driver = viaDriver.value(0);
        viaDriver.finish();
        // A difference named is one there is.
        if (own.isValid())
            QVERIFY(driver.metaType() != own.metaType() || driver != own);
        // A row with its own value must also differ from the driver in type or value, as checked
        // above, so an exception that is no longer needed makes the test fail.
        const QVariant expected = own.isValid() ? own : driver;
        Query viaQuery(db(), select);
        QVERIFY(viaQuery.exec().next());
        NativeStatement &native = NativeStatement::prepared(db(), select);
        QVERIFY(native.exec().next());
        for (const QVariant &value : {viaQuery.value(0), native.value(0)}) {
            QCOMPARE(value.isNull(), expected.isNull());
            // Comparing the names of the types makes a failure report readable, for instance
            // "qlonglong" against "double".
            QCOMPARE(QByteArray(value.metaType().name()), QByteArray(expected.metaType().name()));
            // NaN is equal to nothing, itself included, so for it the test asks only that both
            // sides are NaN.
            if (value.typeId() == QMetaType::Double && std::isnan(expected.toDouble()))
                QVERIFY(std::isnan(value.toDouble()));
            else
                QCOMPARE(value, expected);
            if (value.typeId() == QMetaType::QDateTime)
                QCOMPARE(value.toDateTime().timeSpec(), expected.toDateTime().timeSpec());
        }
        native.finish();
    }

    // A value bound by db::Query and by a native statement is stored as Qt's
    // driver stores it on the same connection (db::Query's bindable form
    // handed to the driver), or refused with the same SQLSTATE: bytes never
    // go into another type as its binary form, and a refusal of the
    // server's is not a lost connection. `own` names what this layer does
    // where it differs, else it is empty.
    void bindingMatchesTheDriver_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("column");
        // Written in the form the test builds for an outcome: the stored value as text, or
        // "refused" and the code.
        QTest::addColumn<QString>("own");
        const bool pg = tmr::test::testingOnPostgres();
        const auto row = [](const char *name, const QVariant &value, const QString &column, const QString &own = {}) {
            // The column name travels with the value because the same value may be stored in one
            // type and refused in another.
            QTest::newRow(name) << value << column << own;
        };
        row("integer", 42, u"TK_INT"_s);
        row("unsigned", 7u, u"TK_INT"_s);
        // The test records the type as well as the value, so on SQLite it shows whether the text
        // became a number on its way into the column.
        row("number as text", u"42"_s, u"TK_INT"_s);
        row("text into integer", u"abc"_s, u"TK_INT"_s);
        row("bigint into numeric", qlonglong(5000000000), u"TK_MONEY"_s);
        // 18446744073709551615, which does not fit a signed 64-bit integer. Whatever the driver
        // makes of it on this engine, the other two paths must do the same.
        row("largest unsigned into numeric", std::numeric_limits<qulonglong>::max(), u"TK_MONEY"_s);
        row("decimal text into numeric", u"12345.6789"_s, u"TK_MONEY"_s);
        row("double", 0.1, u"TK_DOUBLE"_s);
        row("not a number", std::nan(""), u"TK_DOUBLE"_s);
        // PostgreSQL takes the text "2.5" for no integer; Qt's driver writes
        // it into its EXECUTE as a number, which the server rounds. A bool
        // there both refuse, Qt's driver as a mismatch of types (42804).
        row("fraction into smallint", 2.5, u"TK_FLAG"_s, pg ? u"refused 22P02"_s : QString());
        // Expected to differ on PostgreSQL alone; on SQLite the third text is empty and the
        // driver's outcome applies.
        row("true into smallint", true, u"TK_FLAG"_s, pg ? u"refused 22P02"_s : QString());
        row("date", QDate(2024, 2, 29), u"TK_DAY"_s);
        row("date-time", QDateTime(QDate(2024, 3, 31), QTime(23, 59, 58, 250)), u"TK_STAMP"_s);
        row("date into text", QDate(2024, 2, 29), u"TK_TEXT"_s);
        // An invalid QVariant has no type at all, while the null text of the next row has one.
        // Both forms reach the binding code when a field is left unset.
        row("null", QVariant(), u"TK_INT"_s);
        row("null text", QString(), u"TK_TEXT"_s);
        row("empty text", u""_s, u"TK_TEXT"_s);
        row("bytes", QByteArray("\x00\x01\xff'\\", 5), u"TK_FILE"_s);
        row("empty bytes", QByteArray(""), u"TK_FILE"_s);
        row("null bytes", QByteArray(), u"TK_FILE"_s);
        // Four bytes is also the size of PostgreSQL's integer, so their length alone would not
        // stop them from being taken for its binary form. The same holds for the date two rows
        // below.
        row("four bytes into integer", QByteArray("\x00\x01\x27\x5c", 4), u"TK_INT"_s);
        row("one byte into integer", QByteArray("\x07", 1), u"TK_INT"_s);
        row("bytes into date", QByteArray("\x00\x00\x10\x00", 4), u"TK_DAY"_s);
        row("bytes into text", QByteArray("abc"), u"TK_TEXT"_s);
    }
    void bindingMatchesTheDriver()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(QString, own);
        const bool sqlite = m_database->engine() == Engine::Sqlite;
        // A column name cannot be a parameter, so it is put into the text; the value itself is
        // bound.
        const QString insert = u"INSERT INTO t_kinds (%1) VALUES (:V)"_s.arg(column);
        // typeof and quote together tell apart values that print alike: on SQLite the number 42
        // gives integer:42 and the text gives text:'42'. On PostgreSQL the column fixes the type,
        // so the text is enough, and COALESCE keeps a stored NULL visible.
        const QString stored = sqlite ? u"SELECT typeof(%1) || ':' || quote(%1) FROM t_kinds"_s.arg(column)
                                      : u"SELECT COALESCE(CAST(%1 AS TEXT), 'NULL') FROM t_kinds"_s.arg(column);
        // What the insert left: the stored value's text, or the refusal's SQLSTATE.
        const auto outcome = [&](const QString &refusal) {
            if (!refusal.isEmpty())
                return refusal;
            const QString text = selectValue(db(), stored).toString();
            // Leaves the table empty for the next path, so the SELECT without a condition finds
            // just the row of the insert under test.
            execute(db(), u"DELETE FROM t_kinds"_s);
            return text;
        };
        QSqlQuery viaDriver(db());
        QVERIFY(viaDriver.prepare(insert));
        viaDriver.bindValue(u":V"_s, bindableValue(value));
        const QString driver =
            outcome(viaDriver.exec() ? QString() : u"refused "_s + viaDriver.lastError().nativeErrorCode());
        // Closes the driver's statement before the same insert is run through the other paths.
        viaDriver.finish();
        // Runs one path and turns its end into text: empty for success, "refused 22P02" for a
        // refused value. A lost connection gets a wording of its own, so it cannot match a plain
        // refusal with the same code.
        const auto refusal = [&](const std::function<void()> &run) -> QString {
            try {
                run();
                return QString();
            } catch (const DbError &e) {
                // A refusal of the server's leaves the session as it was.
                if (e.fault() == DbFault::ConnectionLost)
                    return u"lost connection "_s + e.nativeCode();
                return u"refused "_s + e.nativeCode();
            }
        };
        // The inner call runs the insert first; outcome then either passes the refusal on or reads
        // the stored value and deletes the row.
        const QString byQuery = outcome(refusal([&] { Query(db(), insert).bind(u":V"_s, value).exec(); }));
        const QString byNative = outcome(refusal([&] { NativeStatement::prepared(db(), insert).bind(1, value).exec(); }));
        // If the driver came to do the same as this row claims for the other paths, the exception
        // would be out of date, and the test says so.
        if (!own.isEmpty())
            QVERIFY2(driver != own, qPrintable(driver));
        const QString expected = own.isEmpty() ? driver : own;
        QCOMPARE(byQuery, expected);
        QCOMPARE(byNative, expected);
        // Successful inserts were deleted one by one, so a row found here would have been left by
        // a refused insert.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_kinds"_s).toInt(), 0);
    }

    // Faults are told by exact codes: a message the server could not read
    // (08P01) is not a lost connection, whose codes stay one.
    void faultsByExactCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<DbFault>("fault");
        // Shares its first two characters with the lost connections below, so testing only the
        // class of the code would mix them up.
        QTest::newRow("protocol violation") << u"08P01"_s << DbFault::Other;
        QTest::newRow("connection failure") << u"08006"_s << DbFault::ConnectionLost;
        QTest::newRow("no connection") << u"08003"_s << DbFault::ConnectionLost;
        // Belongs to another class than 08 but still means the session is gone, so the exact code
        // has to be known for this one as well.
        QTest::newRow("session ended") << u"57P01"_s << DbFault::ConnectionLost;
        QTest::newRow("deadlock") << u"40P01"_s << DbFault::Busy;
    }
    void faultsByExactCode()
    {
        QFETCH(QString, code);
        QFETCH(DbFault, fault);
        // The first argument is the operation, which appears in the parentheses of the message.
        // The message is compared whole, so the engine's "server text" in it would fail the test.
        const DbError error = DbError::fromEngine(u"wykonanie zapytania"_s, u"server text"_s, QString(), code);
        QCOMPARE(error.fault(), fault);
        if (fault == DbFault::Other)
            QCOMPARE(error.message(), u"Błąd bazy danych (wykonanie zapytania):\nSerwer nie przyjął zapytania programu."_s);
    }

    // Parameters by name (a name used twice is one value, kept from one
    // execution to the next until bound anew) and by "?" marker; the
    // columns of the result, with the values of the row the query stands on.
    void queryParametersAndColumns()
    {
        for (const QString &name : {u"a"_s, u"b"_s})
            execute(db(), u"INSERT INTO t_docs (TD_NAME, TD_HOURS) VALUES (:N, 2.5)"_s, {{u":N"_s, name}});
        // With :N as "a", row a matches by the equality and row b by the second part, since b is
        // greater and its hours are 2.5. If the repeated :N were a second parameter left NULL, row
        // b would be missing.
        Query named(db(), u"SELECT TD_NAME, TD_HOURS FROM t_docs WHERE TD_NAME = :N OR (TD_NAME > :N AND TD_HOURS = :H)"
                          " ORDER BY TD_NAME"_s);
        named.bind(u"N"_s, u"a"_s).bind(u":H"_s, 2.5).exec();
        // Taken before the first next(): the columns are already known, but the values are still
        // null because the query stands on no row.
        const QSqlRecord columns = named.record();
        QCOMPARE(columns.count(), 2);
        // Upper-cased before comparing, because PostgreSQL gives unquoted names back in lower
        // case.
        QCOMPARE(columns.fieldName(1).toUpper(), u"TD_HOURS"_s);
        QVERIFY(columns.value(0).isNull());
        QVERIFY(named.next());
        QCOMPARE(named.record().value(u"TD_NAME"_s).toString(), u"a"_s);
        QVERIFY(named.next());
        QCOMPARE(named.record().value(1).toDouble(), 2.5);
        QVERIFY(!named.next());
        // With "b", the equality finds row b and nothing is greater, so one row remains.
        named.bind(u":N"_s, u"b"_s).exec(); // :H stays 2.5
        QVERIFY(named.next());
        QCOMPARE(named.value(u"td_name"_s).toString(), u"b"_s);
        QVERIFY(!named.next());

        Query marked(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_NAME = ? OR TD_NAME = ?"_s);
        // Markers are counted from 0 here. "a" is stored and "zz" is not, which gives 1; binding
        // just the second marker to "b" then gives 2, which shows that the first kept its value.
        marked.bindAt(0, u"a"_s).bindAt(1, u"zz"_s);
        QCOMPARE(marked.scalar().toInt(), 1);
        marked.bindAt(1, u"b"_s);
        QCOMPARE(marked.scalar().toInt(), 2);

        // PostgreSQL takes one statement at a time: a second is refused, not run.
        if (m_database->engine() == Engine::Postgres) {
            Query two(db(), u"SELECT 1; DELETE FROM t_docs"_s);
            QVERIFY_THROWS_EXCEPTION(DbError, two.exec());
            // Both rows are still there, so the DELETE after the semicolon did not run.
            QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs"_s).toInt(), 2);
        }
    }

    // One rule of bound names, on both engines, in db::Query and in a
    // user's statement alike: the colon may be left out, letter case does
    // not count (two spellings are one parameter), and a name the statement
    // lacks binds nothing, the statement running with its parameter NULL.
    // Native statements number their parameters by the same rule.
    void boundNamesFollowOneRule_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("bound");
        // The number of rows that should match: 1 when the bound name reaches the parameter, 0
        // when it does not.
        QTest::addColumn<int>("found");
        QTest::newRow("as written") << u"TD_NAME = :Name"_s << u":Name"_s << 1;
        QTest::newRow("without colon") << u"TD_NAME = :Name"_s << u"Name"_s << 1;
        QTest::newRow("other case") << u"TD_NAME = :Name"_s << u":NAME"_s << 1;
        QTest::newRow("Polish letters") << u"TD_NAME = :Żółw"_s << u"żÓŁW"_s << 1;
        // Treated as two parameters, one of the spellings would stay NULL, the AND could not hold
        // and the count would be 0.
        QTest::newRow("two spellings, one value") << u"TD_NAME = :name AND TD_NAME = :NAME"_s << u"Name"_s << 1;
        // The unbound parameter is NULL, and a comparison with NULL is not true, so the count is 0
        // and no error is raised.
        QTest::newRow("name the statement lacks") << u"TD_NAME = :Name"_s << u":Other"_s << 0;
    }
    void boundNamesFollowOneRule()
    {
        QFETCH(QString, condition);
        QFETCH(QString, bound);
        QFETCH(int, found);
        execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES ('a')"_s);
        const QString sql = u"SELECT COUNT(*) FROM t_docs WHERE "_s + condition;
        QCOMPARE(Query(db(), sql).bind(bound, u"a"_s).scalar().toInt(), found);
        // The empty list stands for the "?" values, of which this statement has none; the named
        // ones follow it.
        const ReadRows rows = readUserStatement(db(), sql, {}, {{bound, u"a"_s}});
        QCOMPARE(rows.rows.value(0).value(0).toInt(), found);
        // A native statement numbers its parameters by the same keys: one here.
        NativeStatement &native = NativeStatement::prepared(db(), sql);
        // Bound by number, so the spelling in the data row plays no part and the count is 1 even
        // where the name binding finds nothing. The two spellings also share parameter 1.
        QVERIFY(native.bind(1, u"a"_s).exec().next());
        QCOMPARE(native.value(0).toInt(), 1);
        native.finish();
    }

    // A statement the engine rejects throws at exec() on both engines,
    // never at the Query's making, and runs nothing.
    void errorsComeAtExec_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("unknown column") << u"SELECT TD_NONE FROM t_docs"_s;
        QTest::newRow("unknown table") << u"DELETE FROM t_none"_s;
        QTest::newRow("syntax error") << u"DELET FROM t_docs"_s;
        // The first half is a valid insert, so the final count would be 2 if the statement were
        // run in part.
        QTest::newRow("second statement") << u"INSERT INTO t_docs (TD_NAME) VALUES ('x'); DELETE FROM t_docs"_s;
    }
    void errorsComeAtExec()
    {
        QFETCH(QString, sql);
        execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES ('a')"_s);
        // Kept in a pointer so that making the query and running it can be checked apart: an
        // exception from the constructor fails the test, one from exec() is expected.
        std::unique_ptr<Query> query;
        try {
            query = std::make_unique<Query>(db(), sql);
        } catch (const DbError &e) {
            QFAIL(qPrintable(u"thrown when the query was made: "_s + e.engineMessage()));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, query->exec());
        // A second try has to fail as well; a query that remembered only its first failure could
        // pass for one that ran.
        QVERIFY_THROWS_EXCEPTION(DbError, query->exec());
        // Row a is still there, so no DELETE ran, and the total of 1 below shows that no insert
        // did.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_NAME = 'a'"_s).toInt(), 1);
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs"_s).toInt(), 1);
    }

    // A user's text runs as one statement, found by the project's lexer on
    // both engines: a second one is refused with the Polish message before
    // anything runs; a ";" with only blanks and comments after it, or one
    // inside a text, a quoted name or a comment, is no second statement.
    void userStatementIsOneStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        QTest::newRow("two statements") << u"SELECT 1; DELETE FROM t_docs"_s << true;
        QTest::newRow("second after a comment") << u"SELECT 1; /* ; */ DELETE FROM t_docs"_s << true;
        // The line comment ends with its line, so the semicolon in it is skipped but the DELETE
        // after the line break counts as a second statement.
        QTest::newRow("second on the next line") << u"SELECT 1; -- ;\nDELETE FROM t_docs"_s << true;
        QTest::newRow("second after blanks and a semicolon") << u"SELECT 1 ;\n\t;  DELETE FROM t_docs"_s << true;
        QTest::newRow("semicolon at the end") << u"SELECT 1;"_s << false;
        // Several semicolons in a row are still one statement, as long as only blanks and comments
        // lie between and after them.
        QTest::newRow("blanks and comments after it") << u"SELECT 1 ; ;\n-- end; DELETE\n/* ; */ "_s << false;
        QTest::newRow("semicolon in a text") << u"SELECT ';DELETE FROM t_docs'"_s << false;
        QTest::newRow("semicolon in a quoted name") << u"SELECT 1 AS \";DELETE FROM t_docs\""_s << false;
        QTest::newRow("semicolon in a comment") << u"SELECT 1 /* ; DELETE FROM t_docs */"_s << false;
    }
    void userStatementIsOneStatement()
    {
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES ('a')"_s);
        if (!refused) {
            // The accepted texts are SELECTs without a table, so each gives one row.
            QCOMPARE(readUserStatement(db(), sql, {}).rows.size(), 1);
            return;
        }
        // Reading and executing are two entry points to user statements, and both have to refuse
        // the text with the same message.
        for (const auto &run : std::initializer_list<std::function<void()>>{
                 [&] { readUserStatement(db(), sql, {}); }, [&] { executeUserStatement(db(), sql, {}); }}) {
            try {
                run();
                QFAIL("a second statement was accepted");
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(SingleStatementText()), qPrintable(e.message()));
            }
        }
        // Row a would be gone if one of the refused texts had reached its DELETE.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs"_s).toInt(), 1);
    }

    // Comments and markers read as each engine reads them, through db::Query
    // and a user's statement: a name or "?" in a comment is no parameter (Qt's
    // SQLite driver crashed on one, or failed the statement), and a marker
    // the project does not read is refused, never left NULL.
    void commentsAndMarkers_data()
    {
        QTest::addColumn<QString>("sql");
        // The expected count on each engine, or -1 where the statement has to be refused.
        QTest::addColumn<int>("sqlite");
        QTest::addColumn<int>("postgres");
        // These rows come from a shared header and are given the table and column to fill in, so a
        // row added there is tested here too.
        for (const tmr::test::CommentMarkerRow &row : tmr::test::commentMarkerRows())
            QTest::newRow(row.name) << row.statement(u"t_docs"_s, u"TD_NAME"_s) << row.sqlite << row.postgres;
        QTest::newRow("marks in comments") << u"SELECT COUNT(*) FROM t_docs /* ? */ WHERE TD_NAME = ? -- ?"_s << 1 << 1;
    }
    void commentsAndMarkers()
    {
        QFETCH(QString, sql);
        QFETCH(int, sqlite);
        QFETCH(int, postgres);
        const int expected = m_database->engine() == Engine::Postgres ? postgres : sqlite;
        for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
            execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES (:N)"_s, {{u":N"_s, name}});
        // The same names and one "?" value are offered to each statement, whether or not it uses
        // them; a name the statement lacks binds nothing.
        const Bindings named{{u":A"_s, u"a"_s}, {u":B"_s, u"b"_s}};
        // Turns a refusal into -1, a number no COUNT can give, so one integer column covers both
        // outcomes. The binding happens inside the call too, so an error raised there is counted
        // alike.
        const auto counted = [&](const std::function<QVariant()> &run) {
            try {
                return run().toInt();
            } catch (const DbError &) {
                return -1;
            }
        };
        QCOMPARE(counted([&] { return Query(db(), sql).bind(named).bindAt(0, u"a"_s).scalar(); }), expected);
        QCOMPARE(counted([&] { return readUserStatement(db(), sql, {u"a"_s}, named).rows.value(0).value(0); }),
                 expected);
    }

    // The lexer reads a text as the engine it is told of: comments, quotes
    // and $tag$ texts by that engine's rules.
    void lexerReadsAsTheEngine_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("sqlite");
        QTest::addColumn<QStringList>("postgres");
        // PostgreSQL ends a line comment at a carriage return, SQLite only at a line feed. So :C
        // is still comment for SQLite and a parameter for PostgreSQL.
        QTest::newRow("carriage return") << u":A -- :B\r:C\n:D"_s << QStringList{u"A"_s, u"D"_s}
                                         << QStringList{u"A"_s, u"C"_s, u"D"_s};
        // SQLite closes the comment at the first end mark, which leaves :B outside. PostgreSQL
        // counts the nested openings and closes it at the second, so :B stays inside.
        QTest::newRow("nested comment") << u":A /* /* */ :B */ :C"_s << QStringList{u"A"_s, u"B"_s, u"C"_s}
                                        << QStringList{u"A"_s, u"C"_s};
        QTest::newRow("unclosed comment") << u":A /* :B"_s << QStringList{u"A"_s} << QStringList{u"A"_s};
        // SQLite has no dollar-quoted texts and finds all three names. For PostgreSQL, :A and :C
        // lie inside such texts, whose tags may hold letters beyond ASCII.
        QTest::newRow("non-ASCII tag") << u"$€$ :A $€$ :B $ż1$ :C $ż1$"_s << QStringList{u"A"_s, u"B"_s, u"C"_s}
                                       << QStringList{u"B"_s};
        // Directly after a name the dollar sign belongs to that name, so no quoted text begins and
        // :A counts on both engines.
        QTest::newRow("tag after a name") << u"x$a$ :A $a$"_s << QStringList{u"A"_s} << QStringList{u"A"_s};
        // In PostgreSQL's E text the backslash keeps the next quote inside, so the text runs past
        // :A and :B is the parameter. SQLite ends the text at that quote, finds :A, and the last
        // quote opens a text that swallows :B.
        QTest::newRow("E text") << u"E'\\' :A' :B"_s << QStringList{u"A"_s} << QStringList{u"B"_s};
        // SQLite accepts brackets and backquotes around names, and a doubled backquote is one
        // character of the name, so only :D is left. PostgreSQL quotes names with neither.
        QTest::newRow("brackets and backquotes") << u"[:A] `:B``:C` :D"_s << QStringList{u"D"_s}
                                                 << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    }
    void lexerReadsAsTheEngine()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, sqlite);
        QFETCH(QStringList, postgres);
        // The engine is an argument of the lexer, so both readings are checked in one run,
        // whichever database the tests use.
        for (const auto &[engine, expected] : {std::pair{Engine::Sqlite, sqlite}, std::pair{Engine::Postgres, postgres}}) {
            QStringList names;
            for (const ParameterMarker &marker : parameterMarkers(sql, engine))
                names << marker.name;
            QCOMPARE(names, expected);
        }
        // The end of the one statement follows the same reading.
        const QString returned = u"SELECT 1 -- x\r; SELECT 2"_s;
        // The length of the text means that it holds one statement, -1 that a second follows. For
        // SQLite the comment runs to the end; for PostgreSQL the carriage return ends it, and what
        // follows the semicolon is another statement.
        QCOMPARE(singleStatementLength(returned, Engine::Sqlite), returned.size());
        QCOMPARE(singleStatementLength(returned, Engine::Postgres), -1);
        const QString nested = u"SELECT 1 /* /* */ ; SELECT 2 */"_s;
        // The other way round: SQLite leaves the comment at the first end mark and meets a second
        // statement, while for PostgreSQL the semicolon is still inside the outer comment.
        QCOMPARE(singleStatementLength(nested, Engine::Sqlite), -1);
        QCOMPARE(singleStatementLength(nested, Engine::Postgres), nested.size());
    }

    // A text holding a NUL is refused when it is bound, on both engines: the
    // engines would store or compare only its part before the NUL.
    void nulTextRefusedAtBind()
    {
        execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES ('SZEF')"_s);
        const QString nul(1, QChar(0));
        // The checks in here return from the lambda, not from the test, so after a failure the
        // remaining cases still run.
        const auto refused = [](const std::function<void()> &run) {
            try {
                run();
            } catch (const DbError &e) {
                QVERIFY2(e.message().endsWith(NulCharacterText()), qPrintable(e.message()));
                return;
            }
            QFAIL("a text with a NUL was bound");
        };
        // Cut at the NUL, the second text would read "SZEF" and match the stored row, as if that
        // name had been given. The first would be stored as "abc".
        const QString cutAbc = u"abc"_s + nul + u"def"_s, cutSzef = u"SZEF"_s + nul + u"x"_s;
        refused([&] { execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES (:N)"_s, {{u":N"_s, cutAbc}}); });
        refused([&] { selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_NAME = :N"_s, {{u":N"_s, cutSzef}}); });
        // Nothing is executed here, so the error has to come from the binding itself.
        refused([&] { Query(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_NAME = ?"_s).bindAt(0, nul); });
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs"_s).toInt(), 1);
        // Bytes may hold a NUL.
        execute(db(), u"UPDATE t_docs SET TD_FILE = :F"_s, {{u":F"_s, QByteArray("a\0b", 3)}});
        // The length is given in full; without it the bytes would end at the zero and compare as
        // "a".
        QCOMPARE(selectValue(db(), u"SELECT TD_FILE FROM t_docs"_s).toByteArray(), QByteArray("a\0b", 3));
    }

    // Named parameters written as PostgreSQL numbers them: a name used
    // twice is one parameter; quoted texts and casts stay as they are.
    void numberedParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<int>("count");
        // The count is of different parameters, not of places: three markers, two numbers. A name
        // may go on with an underscore and digits, so B_2 is one name.
        QTest::newRow("repeated") << u"SELECT :A, :B_2 WHERE x = :A"_s << u"SELECT $1, $2 WHERE x = $1"_s << 2;
        QTest::newRow("quoted") << u"SELECT ':A', \":B\", :C"_s << u"SELECT ':A', \":B\", $1"_s << 1;
        // Of the two colons of a cast neither begins a name, so "text" and "int" are not taken for
        // parameters.
        QTest::newRow("cast") << u"SELECT :A::text, '1'::int"_s << u"SELECT $1::text, '1'::int"_s << 1;
        QTest::newRow("time text") << u"SELECT '10:30', :T"_s << u"SELECT '10:30', $1"_s << 1;
        QTest::newRow("none") << u"SELECT 1"_s << u"SELECT 1"_s << 0;
        QTest::newRow("comments") << u"SELECT :A -- :B\n/* :C /* :D */ */ FROM t"_s
                                  << u"SELECT $1 -- :B\n/* :C /* :D */ */ FROM t"_s << 1;
        QTest::newRow("escaped text") << u"SELECT E'\\' :X', :A"_s << u"SELECT E'\\' :X', $1"_s << 1;
        // Both forms of dollar quoting, with a tag and without, hide the names inside them; the
        // numbering begins at the first name outside.
        QTest::newRow("dollar text") << u"SELECT $q$ :X $q$, $$:Y$$, :A"_s << u"SELECT $q$ :X $q$, $$:Y$$, $1"_s << 1;
    }

    void numberedParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QString, numbered);
        QFETCH(int, count);
        // Starts at a value no count can have, so a call that left it unset would show.
        int found = -1;
        // The full name is needed because the test function has the same name and would hide the
        // library's function inside this class.
        QCOMPARE(tmr::db::numberedParameters(sql, &found), numbered);
        QCOMPARE(found, count);
    }

    // A user's "?" markers are parameters too, numbered with the names
    // (known by their keys: no colon, letters case-folded).
    void positionalParameters()
    {
        int count = 0;
        QStringList names;
        // The last argument turns on the reading of "?" markers. Numbers follow the order of first
        // appearance: the first "?" is $1, :A is $2 in both places, the next "?" is $3, and the
        // quoted one stays a text. The list names them in that order, with the markers counted on
        // their own.
        QCOMPARE(tmr::db::numberedParameters(u"SELECT ?, :A, '?', ? WHERE x = :A"_s, &count, &names, true),
                 u"SELECT $1, $2, '?', $3 WHERE x = $2"_s);
        QCOMPARE(names, (QStringList{u"?1"_s, u"a"_s, u"?2"_s}));
    }

    // Stored date-time texts read as Qt's ISO parser reads them, also in the
    // hour the clocks skip, and with the forms the fast reading leaves to it.
    void storedDateTimeTexts_data()
    {
        QTest::addColumn<QString>("text");
        // In Warsaw, 02:30 does not exist on 31 March 2024 and comes twice on 27 October. The
        // others try a missing fraction, a T between date and time, a day February lacks, an hour
        // of 24, a two-digit fraction and a letter among the digits.
        for (const char *text : {"2024-03-31 23:59:58.250", "2024-03-31T23:59:58", "2024-03-31 02:30:00",
                                 "2024-10-27 02:30:00", "2024-02-30 10:00:00", "2024-03-31 24:00:00",
                                 "2024-03-31 23:59:58.25", "2024-03-31 23:5x:58"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }

    void storedDateTimeTexts()
    {
        QFETCH(QString, text);
        // The blank is replaced by a T to give the ISO form before Qt's parser reads it; its
        // result is the measure for valid and invalid texts alike.
        const QDateTime expected = QDateTime::fromString(QString(text).replace(u' ', u'T'), Qt::ISODateWithMs);
        const QDateTime read = toDateTime(text);
        QCOMPARE(read.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(read, expected);
            // The instant is compared as well, since around a change of the clocks the same local
            // time can stand for two different moments.
            QCOMPARE(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        }
    }

    void moneySumsExactly()
    {
        // Each amount also serves as the name, which keeps the names unique and lets a single row
        // be picked below.
        for (const QString &amount : {u"0.1"_s, u"0.2"_s, u"12"_s})
            execute(db(), u"INSERT INTO t_docs (TD_NAME, TD_AMOUNT) VALUES (:N, :A)"_s,
                    {{u":N"_s, amount}, {u":A"_s, amount}});
        // In doubles, 0.1 and 0.2 add up to slightly more than 0.3; the sum of the money column
        // must come out as exactly 12.3, written with four decimals.
        QCOMPARE(decimalText(selectValue(db(), u"SELECT SUM(TD_AMOUNT) FROM t_docs"_s)), u"12.3000"_s);
        QCOMPARE(decimalText(selectValue(db(), u"SELECT TD_AMOUNT FROM t_docs WHERE TD_NAME = '12'"_s)),
                 u"12.0000"_s);
        // The second argument sets the number of decimals, and missing ones are filled with zeros.
        QCOMPARE(decimalText(QVariant(u"-3.5"_s), 2), u"-3.50"_s);
    }

    // A lookup made while a list is read leaves the rest of the list whole.
    void statementsRunWhileRowsAreRead()
    {
        for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
            execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES (:N)"_s, {{u":N"_s, name}});
        Query list(db(), u"SELECT TD_NAME FROM t_docs ORDER BY TD_NAME"_s);
        list.exec();
        QStringList read;
        while (list.next()) {
            read << list.value(u"TD_NAME"_s).toString();
            Query lookup(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_NAME <= :N"_s);
            lookup.bind(u":N"_s, read.last());
            // The names are read in order, so the count of names up to the current one equals the
            // number read so far: 1 for a, 2 for b, 3 for c.
            QCOMPARE(lookup.scalar().toInt(), read.size());
            // Writes to the table the list is still reading, but to a column the list is not
            // sorted by, so the expected order stays the same.
            execute(db(), u"UPDATE t_docs SET TD_HOURS = 1 WHERE TD_NAME = :N"_s, {{u":N"_s, read.last()}});
        }
        QCOMPARE(read, QStringList({u"a"_s, u"b"_s, u"c"_s}));
    }

    void monthRangeIsHalfOpen()
    {
        // The moments on both sides of each edge of March: the last second of February, the first
        // of March, half a second before its end, and the first of April.
        const QList<QDateTime> stamps = {
            QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
            QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 500)), QDateTime(QDate(2024, 4, 1), QTime(0, 0))};
        // Names the rows "1" to "4" in the order of the list; the last part of the test picks the
        // third by that name.
        int n = 0;
        for (const QDateTime &stamp : stamps)
            execute(db(), u"INSERT INTO t_docs (TD_NAME, TD_DAY, TD_STAMP) VALUES (:N, :D, :S)"_s,
                    {{u":N"_s, QString::number(++n)}, {u":D"_s, stamp.date()}, {u":S"_s, stamp}});

        const SqlDialect &d = dialectOf(db());
        const DateRange march = monthRange(2024, 3);
        QCOMPARE(march.from, QDate(2024, 3, 1));
        QCOMPARE(march.to, QDate(2024, 4, 1));
        const Bindings range = {{u":FROM"_s, march.from}, {u":TO"_s, march.to}};
        // Rows 2 and 3 lie in the range. An upper bound of 31 March, even if included, would mean
        // midnight at the start of that day and lose row 3; the first of April, left out, keeps
        // it.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE "_s
                                       + d.inRange(u"TD_STAMP"_s, u":FROM"_s, u":TO"_s), range).toInt(), 2);
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE "_s
                                       + d.inRange(u"TD_DAY"_s, u":FROM"_s, u":TO"_s), range).toInt(), 2);
        const DateRange year = yearRange(2024);
        // The four rows lie in 2024, so the year's range has to hold them all.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE "_s
                                       + d.inRange(u"TD_DAY"_s, u":FROM"_s, u":TO"_s),
                             {{u":FROM"_s, year.from}, {u":TO"_s, year.to}}).toInt(), 4);

        // The third row is 31 March at half a second before midnight, so a shift to a later zone
        // would show as April here.
        Query parts(db(), u"SELECT "_s + d.yearOf(u"TD_STAMP"_s) + u", "_s + d.monthOf(u"TD_STAMP"_s)
                              + u", "_s + d.dayOf(u"TD_DAY"_s) + u" FROM t_docs WHERE TD_NAME = '3'"_s);
        parts.exec();
        QVERIFY(parts.next());
        QCOMPARE(parts.value(0).toInt(), 2024);
        QCOMPARE(parts.value(1).toInt(), 3);
        QCOMPARE(parts.value(2).toInt(), 31);
    }

    void filterTextsAreOneOnBothEngines_data()
    {
        QTest::addColumn<QString>("name");
        // Holds the kind of conversion, a colon and the SQL expression, which the test takes apart
        // again.
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("text");

        // A null with the type of a text marks the rows where the result must be NULL.
        const QVariant null(QMetaType::fromType<QString>());
        // Stored from "4300.50": the closing zero is dropped, and in the next row the decimal
        // point goes with it.
        QTest::newRow("money with decimals") << u"a"_s << u"number:TD_AMOUNT"_s << QVariant(u"4300.5"_s);
        QTest::newRow("whole money") << u"b"_s << u"number:TD_AMOUNT"_s << QVariant(u"4300"_s);
        QTest::newRow("money to the last decimal") << u"c"_s << u"number:TD_AMOUNT"_s << QVariant(u"-12.3456"_s);
        QTest::newRow("whole hours") << u"a"_s << u"number:TD_HOURS"_s << QVariant(u"8"_s);
        // The stored number is 0.1 + 0.2, which in doubles is a little above 0.3; the text must
        // not show that remainder.
        QTest::newRow("hours with binary noise") << u"b"_s << u"number:TD_HOURS"_s << QVariant(u"0.3"_s);
        QTest::newRow("zero hours") << u"c"_s << u"number:TD_HOURS"_s << QVariant(u"0"_s);
        QTest::newRow("a flag") << u"a"_s << u"number:TD_FLAG"_s << QVariant(u"1"_s);
        QTest::newRow("no number") << u"n"_s << u"number:TD_HOURS"_s << null;
        QTest::newRow("a date") << u"a"_s << u"date:TD_DAY"_s << QVariant(u"2024-02-29"_s);
        QTest::newRow("the date of a date-time") << u"a"_s << u"date:TD_STAMP"_s << QVariant(u"2024-03-31"_s);
        // The row is stored with 250 milliseconds, which the text leaves out.
        QTest::newRow("a date-time to the second") << u"a"_s << u"dateTime:TD_STAMP"_s << QVariant(u"2024-03-31 23:59:58"_s);
        QTest::newRow("a date-time at midnight") << u"b"_s << u"dateTime:TD_STAMP"_s << QVariant(u"2024-01-02 00:00:00"_s);
        // A plain date is written with the time of midnight, so it has the same form as a
        // date-time column.
        QTest::newRow("a date as a date-time") << u"a"_s << u"dateTime:TD_DAY"_s << QVariant(u"2024-02-29 00:00:00"_s);
        QTest::newRow("no date") << u"n"_s << u"date:TD_DAY"_s << null;
        QTest::newRow("an untyped number") << u"a"_s << u"value:TD_HOURS * 2"_s << QVariant(u"16"_s);
        QTest::newRow("an untyped text") << u"a"_s << u"value:TD_NAME"_s << QVariant(u"a"_s);
    }

    void filterTextsAreOneOnBothEngines()
    {
        QFETCH(QString, name);
        QFETCH(QString, expression);
        QFETCH(QVariant, text);
        const QString insert = u"INSERT INTO t_docs (TD_NAME, TD_DAY, TD_STAMP, TD_AMOUNT, TD_HOURS, TD_FLAG)"
                               " VALUES (:N, :D, :S, :A, :H, :F)"_s;
        execute(db(), insert, {{u":N"_s, u"a"_s}, {u":D"_s, QDate(2024, 2, 29)},
                               {u":S"_s, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 58, 250))},
                               {u":A"_s, u"4300.50"_s}, {u":H"_s, 8.0}, {u":F"_s, 1}});
        execute(db(), insert, {{u":N"_s, u"b"_s}, {u":D"_s, QDate(2024, 1, 2)},
                               {u":S"_s, QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
                               {u":A"_s, 4300}, {u":H"_s, 0.1 + 0.2}, {u":F"_s, 0}});
        execute(db(), insert, {{u":N"_s, u"c"_s}, {u":D"_s, QDate(2024, 1, 3)},
                               {u":S"_s, QDateTime(QDate(2024, 1, 3), QTime(12, 0))},
                               {u":A"_s, u"-12.3456"_s}, {u":H"_s, 0.0}, {u":F"_s, 0}});
        // Only the name is given, so the number and date expressions on this row meet NULL.
        execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES ('n')"_s);

        const SqlDialect &d = dialectOf(db());
        const QString kind = expression.section(u':', 0, 0);
        // Takes everything after the first colon, so the expression may hold colons itself:
        // "number:TD_AMOUNT" gives the kind "number" and the expression "TD_AMOUNT".
        const QString e = expression.section(u':', 1);
        // A kind other than the three named ones falls through to valueText, which is how the rows
        // marked "value" get there.
        const QString sql = kind == u"number"_s ? d.numberText(e)
            : kind == u"date"_s                 ? d.dateText(e)
            : kind == u"dateTime"_s             ? d.dateTimeText(e)
                                                : d.valueText(e);
        const QVariant value = selectValue(db(), u"SELECT "_s + sql + u" FROM t_docs WHERE TD_NAME = :N"_s, {{u":N"_s, name}});
        // NULL is checked apart because a null text and an empty one would both turn into an empty
        // string below.
        QCOMPARE(value.isNull(), text.isNull());
        if (!text.isNull())
            QCOMPARE(value.toString(), text.toString());
    }

    void portableExpressions()
    {
        const SqlDialect &d = dialectOf(db());
        // Inserted out of order, so a result in the right order cannot come from the order of
        // insertion.
        for (const QString &name : {u"b"_s, u"a"_s, u"c"_s})
            execute(db(), u"INSERT INTO t_docs (TD_NAME) VALUES (:N)"_s, {{u":N"_s, name}});

        // [X] quoting as the program's ORDER BY lists write it, and the row limit.
        QCOMPARE(selectValue(db(), d.translateBrackets(u"SELECT [TD_NAME] FROM [t_docs] ORDER BY [TD_NAME] DESC,[TD_ID]"_s)
                                       + d.limitClause(1)).toString(),
                 u"c"_s);
        // Brackets inside a quoted text belong to the text and must not be turned into name
        // quotes.
        QCOMPARE(d.translateBrackets(u"SELECT '[x]' FROM t"_s), u"SELECT '[x]' FROM t"_s);

        QCOMPARE(selectValue(db(), u"SELECT "_s + d.concat({u"TD_NAME"_s, u"'-'"_s, u"TD_NAME"_s})
                                       + u" FROM t_docs WHERE TD_NAME = 'a'"_s).toString(),
                 u"a-a"_s);
        QCOMPARE(selectValue(db(), u"SELECT "_s + d.coalesce(u"TD_HOURS"_s, u"0"_s)
                                       + u" FROM t_docs WHERE TD_NAME = 'a'"_s).toInt(), 0);
        // One parameter used twice.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_NAME = :N OR TD_NAME > :N"_s,
                             {{u":N"_s, u"b"_s}}).toInt(), 2);
        // No row: an invalid value.
        QVERIFY(!selectValue(db(), u"SELECT TD_ID FROM t_docs WHERE TD_NAME = 'z'"_s).isValid());

        const QDate today = selectValue(db(), u"SELECT "_s + d.currentDate()).toDate();
        // The server's date may come from another time zone, and midnight may pass between the two
        // readings, so one day of difference is allowed.
        QVERIFY(qAbs(today.daysTo(QDate::currentDate())) <= 1);

        // A bound date-time and the engine's own timestamp compare in one form.
        const QDateTime minuteAgo = serverNow(db()).addSecs(-60);
        execute(db(), u"UPDATE t_docs SET TD_STAMP = :S"_s, {{u":S"_s, minuteAgo}});
        // The UPDATE has no condition, so all three rows carry the time of a minute ago and have
        // to count as earlier. The minute leaves room for small differences between the two clock
        // readings.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE TD_STAMP < "_s + d.currentTimestamp())
                     .toInt(), 3);
    }

    // What the areas ask of the dialect holds on its engine: where NULL
    // sorts, dates compared with date-times, an index looked up by name, and
    // a row's version (or, without one, the counter of other commits).
    void engineDecisions()
    {
        const SqlDialect &d = dialectOf(db());
        execute(db(), u"INSERT INTO t_docs (TD_NAME, TD_HOURS, TD_DAY, TD_STAMP) VALUES ('a', NULL, :D, :S)"_s,
                {{u":D"_s, QDate(2024, 3, 1)}, {u":S"_s, QDateTime(QDate(2024, 3, 1), QTime(8, 0))}});
        execute(db(), u"INSERT INTO t_docs (TD_NAME, TD_HOURS) VALUES ('b', 1)"_s);

        // Row a has no hours and row b has 1, so the first row shows where the engine puts NULL,
        // and the dialect's answer must say the same.
        QCOMPARE(selectValue(db(), u"SELECT TD_NAME FROM t_docs ORDER BY TD_HOURS"_s + d.limitClause(1)).toString(),
                 d.nullsSortFirst() ? u"a"_s : u"b"_s);

        // As timestamps, the day is midnight and the stamp 08:00 of the same date, so the day is
        // earlier, and it equals the bound date converted alike. Row b has neither value and does
        // not count.
        QCOMPARE(selectValue(db(), u"SELECT COUNT(*) FROM t_docs WHERE "_s + d.timestamp(u"TD_DAY"_s) + u" < "_s
                                       + d.timestamp(u"TD_STAMP"_s) + u" AND "_s + d.timestamp(u"TD_DAY"_s)
                                       + u" = "_s + d.timestamp(u":D"_s),
                             {{u":D"_s, QDate(2024, 3, 1)}}).toInt(),
                 1);

        execute(db(), u"CREATE INDEX ix_t_docs_probe ON t_docs (TD_DAY)"_s);
        QCOMPARE(selectValue(db(), d.countIndexesNamed(u":N"_s), {{u":N"_s, u"ix_t_docs_probe"_s}}).toInt(), 1);
        QCOMPARE(selectValue(db(), d.countIndexesNamed(u":N"_s), {{u":N"_s, u"ix_t_docs_none"_s}}).toInt(), 0);

        // The dialect offers one of two ways to notice another's change. Without row versions, the
        // version and lock fragments are empty and the counter is there instead; with them, it is
        // the counter that is empty.
        if (!d.hasRowVersions()) {
            QVERIFY(d.rowVersion().isEmpty() && d.lockRowsClause().isEmpty());
            QVERIFY(selectValue(db(), d.otherCommitsCounter()).isValid());
            return;
        }
        QVERIFY(d.otherCommitsCounter().isEmpty());
        // Reads the current version of row a, with the dialect's clause for locking the rows read.
        const auto version = [&] {
            return selectValue(db(), u"SELECT "_s + d.rowVersion() + u" FROM t_docs WHERE TD_NAME = 'a'"_s
                                         + d.lockRowsClause()).toString();
        };
        const QString read = version();
        QVERIFY(!read.isEmpty());
        // An optimistic update: it changes the row only if its version is still the one read
        // earlier, and returns the new version, so one statement both checks and writes.
        const QString writeAsRead = u"UPDATE t_docs SET TD_HOURS = 2 WHERE TD_NAME = 'a' AND "_s
            + d.rowVersionIs(u":V"_s) + u" RETURNING "_s + d.rowVersion();
        const QString written = selectValue(db(), writeAsRead, {{u":V"_s, read}}).toString();
        QCOMPARE(written, version());
        QVERIFY(written != read);
        // The same update with the old version no longer finds its row, because the first write
        // changed it. With no row returned the value is invalid, which is how a writer learns that
        // someone else was faster.
        QVERIFY(!selectValue(db(), writeAsRead, {{u":V"_s, read}}).isValid());
    }
};

TMR_TEST_MAIN(QueriesTest)
#include "test_queries.moc"
