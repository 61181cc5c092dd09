#include "test_main.h"
#include "test_database.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "db/sql_dialect.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using namespace tmr::db;

namespace {

// Every portable type once, plus a code column and indexes.
TableDef kindsTable()
{
    return TableDef(u"t_kinds"_s)
        .identity(u"TK_ID"_s)
        .integer(u"TK_NUMBER"_s, Nullability::NotNull)
        .flag(u"TK_FLAG"_s)
        .doublePrecision(u"TK_HOURS"_s)
        .money(u"TK_AMOUNT"_s)
        .varchar(u"TK_NAME"_s, 10)
        .fixedChar(u"TK_CODE"_s, 3)
        .memo(u"TK_NOTE"_s)
        .date(u"TK_DAY"_s)
        .dateTime(u"TK_STAMP"_s)
        .blob(u"TK_IMAGE"_s)
        .index({u"TK_DAY"_s})
        .uniqueIndex({u"TK_CODE"_s, u"TK_NUMBER"_s});
}

TableDef upgradeTableV1()
{
    return TableDef(u"t_upgrade"_s).primaryKey({u"TU_KEY"_s}).integer(u"TU_KEY"_s, Nullability::NotNull)
        .varchar(u"TU_NAME"_s, 20);
}

QStringList databaseColumns(const QSqlDatabase &db, const QString &table)
{
    QStringList names;
    const QSqlRecord record = db.record(table);
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i).toUpper());
    return names;
}

} // namespace

// The schema catalogue and how a database is brought up to it.
class SchemaTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        catalogue().declare(kindsTable());
        catalogue().declare(upgradeTableV1());
    }

    void createsEveryTableAndColumnOfTheCatalogue()
    {
        tmr::test::TestDatabase fresh;
        const QSqlDatabase db = fresh.db();
        QCOMPARE(databaseColumns(db, u"t_kinds"_s), catalogue().columnNames(u"t_kinds"_s));
        QCOMPARE(databaseColumns(db, u"t_upgrade"_s), catalogue().columnNames(u"t_upgrade"_s));

        // The unique index holds; a NOT NULL column left out takes its zero.
        execute(db, u"INSERT INTO t_kinds (TK_CODE) VALUES ('PF ')"_s);
        QCOMPARE(selectValue(db, u"SELECT TK_NUMBER FROM t_kinds"_s).toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, execute(db, u"INSERT INTO t_kinds (TK_CODE) VALUES ('PF ')"_s));
    }

    void secondEnsureChangesNothing()
    {
        tmr::test::TestDatabase fresh;
        const QSqlDatabase db = fresh.db();
        const int version = schemaVersion(db);
        QVERIFY(version >= 1);
        QVERIFY(!ensureSchema(db));
        QCOMPARE(schemaVersion(db), version);
    }

    void addsMissingColumnsAndIndexesKeepingRows()
    {
        catalogue().declare(upgradeTableV1());
        tmr::test::TestDatabase fresh;
        const QSqlDatabase db = fresh.db();
        execute(db, u"INSERT INTO t_upgrade (TU_KEY, TU_NAME) VALUES (1, 'pierwszy'), (2, 'drugi')"_s);
        const int version = schemaVersion(db);

        catalogue().declare(upgradeTableV1()
                                .integer(u"TU_COUNT"_s, Nullability::NotNull)
                                .memo(u"TU_NOTE"_s)
                                .uniqueIndex({u"TU_NAME"_s}));
        QVERIFY(ensureSchema(db));
        QCOMPARE(schemaVersion(db), version + 1);
        QCOMPARE(databaseColumns(db, u"t_upgrade"_s),
                 (QStringList{u"TU_KEY"_s, u"TU_NAME"_s, u"TU_COUNT"_s, u"TU_NOTE"_s}));

        Query rows(db, u"SELECT TU_KEY, TU_NAME, TU_COUNT, TU_NOTE FROM t_upgrade ORDER BY TU_KEY"_s);
        rows.exec();
        QVERIFY(rows.next());
        QCOMPARE(rows.value(u"TU_NAME"_s).toString(), u"pierwszy"_s);
        QCOMPARE(rows.value(u"TU_COUNT"_s).toInt(), 0);
        QVERIFY(rows.value(u"TU_NOTE"_s).isNull());
        QVERIFY(rows.next());
        QVERIFY(!rows.next());
        // The new unique index exists.
        QVERIFY_THROWS_EXCEPTION(DbError, execute(db, u"INSERT INTO t_upgrade (TU_KEY, TU_NAME) VALUES (3, 'drugi')"_s));

        QVERIFY(!ensureSchema(db));
        catalogue().declare(upgradeTableV1());
    }

    void addingAnIdentityToAnExistingTableFailsWithoutChange()
    {
        catalogue().declare(upgradeTableV1());
        tmr::test::TestDatabase fresh;
        const QSqlDatabase db = fresh.db();
        const int version = schemaVersion(db);
        // TU_DAY is added first; the identity then fails and the whole change is undone.
        catalogue().declare(TableDef(u"t_upgrade"_s).integer(u"TU_KEY"_s).varchar(u"TU_NAME"_s, 20)
                                .date(u"TU_DAY"_s).identity(u"TU_ID"_s));
        QVERIFY_THROWS_EXCEPTION(DbError, ensureSchema(db));
        catalogue().declare(upgradeTableV1());
        QCOMPARE(schemaVersion(db), version);
        QCOMPARE(databaseColumns(db, u"t_upgrade"_s), (QStringList{u"TU_KEY"_s, u"TU_NAME"_s}));
    }

    void identityIsNeverReused()
    {
        tmr::test::TestDatabase fresh;
        const QSqlDatabase db = fresh.db();
        const SqlDialect &d = dialectOf(db);
        const QString insert = u"INSERT INTO t_kinds (TK_NUMBER, TK_CODE) VALUES (:N, :C)"_s
            + d.returning(u"TK_ID"_s);
        QList<int> ids;
        for (int i = 1; i <= 3; ++i)
            ids.append(selectValue(db, insert, {{u":N"_s, i}, {u":C"_s, u"A"_s}}).toInt());
        QCOMPARE(ids, (QList<int>{1, 2, 3}));

        execute(db, u"DELETE FROM t_kinds WHERE TK_ID = 3"_s);
        QCOMPARE(selectValue(db, insert, {{u":N"_s, 4}, {u":C"_s, u"A"_s}}).toInt(), 4);
        execute(db, u"DELETE FROM t_kinds"_s);
        QCOMPARE(selectValue(db, insert, {{u":N"_s, 5}, {u":C"_s, u"A"_s}}).toInt(), 5);
    }

    void fixedCharIgnoresTrailingBlanks()
    {
        tmr::test::TestDatabase fresh;
        const QSqlDatabase db = fresh.db();
        execute(db, u"INSERT INTO t_kinds (TK_NUMBER, TK_CODE) VALUES (1, :C)"_s, {{u":C"_s, u"PF "_s}});
        execute(db, u"INSERT INTO t_kinds (TK_NUMBER, TK_CODE) VALUES (2, :C)"_s, {{u":C"_s, u"RK"_s}});
        const QString count = u"SELECT COUNT(*) FROM t_kinds WHERE TK_CODE = :C"_s;
        QCOMPARE(selectValue(db, count, {{u":C"_s, u"PF"_s}}).toInt(), 1);
        QCOMPARE(selectValue(db, count, {{u":C"_s, u"PF "_s}}).toInt(), 1);
        QCOMPARE(selectValue(db, count, {{u":C"_s, u"RK "_s}}).toInt(), 1);
        QCOMPARE(selectValue(db, count, {{u":C"_s, u" PF"_s}}).toInt(), 0);
        QCOMPARE(selectValue(db, u"SELECT COUNT(*) FROM t_kinds WHERE TK_CODE = 'RK '"_s).toInt(), 1);
        // The unique index treats "PF" and "PF " as one code.
        QVERIFY_THROWS_EXCEPTION(DbError,
            execute(db, u"INSERT INTO t_kinds (TK_NUMBER, TK_CODE) VALUES (1, 'PF')"_s));
    }

    void catalogueLookups()
    {
        const SchemaCatalogue &c = catalogue();
        QVERIFY(c.hasTable(u"T_KINDS"_s));
        QVERIFY(!c.hasTable(u"t_none"_s));
        QVERIFY(c.hasColumn(u"t_kinds"_s, u"tk_name"_s));
        QVERIFY(!c.hasColumn(u"t_kinds"_s, u"TK_NONE"_s));
        QCOMPARE(c.width(u"t_kinds"_s, u"TK_NAME"_s), 10);
        QCOMPARE(c.width(u"t_kinds"_s, u"TK_CODE"_s), 3);
        QCOMPARE(c.width(u"t_kinds"_s, u"TK_NOTE"_s), 0);
        QCOMPARE(c.width(u"t_none"_s, u"TK_NAME"_s), 0);
        QCOMPARE(c.cutToWidth(u"t_kinds"_s, u"TK_NAME"_s, u"Źdźbło trawy"_s), u"Źdźbło tra"_s);
        QCOMPARE(c.cutToWidth(u"t_kinds"_s, u"TK_NOTE"_s, u"Źdźbło trawy"_s), u"Źdźbło trawy"_s);
        QVERIFY(c.column(u"t_kinds"_s, u"TK_AMOUNT"_s)->type == ColumnType::Money);
        QCOMPARE(c.table(u"t_kinds"_s)->identityColumn(), u"TK_ID"_s);
        QCOMPARE(c.columnNames(u"t_kinds"_s).first(), u"TK_ID"_s);
    }

    void malformedDeclarationsAreRefused()
    {
        QVERIFY_THROWS_EXCEPTION(tmr::Error, TableDef(u"t_bad"_s).integer(u"A"_s).integer(u"a"_s));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, TableDef(u"t_bad"_s).varchar(u"A"_s, 0));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, TableDef(u"t_bad"_s).identity(u"A"_s).identity(u"B"_s));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, TableDef(u"t bad; DROP"_s));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, catalogue().declare(TableDef(u"t_bad"_s)));
        QVERIFY_THROWS_EXCEPTION(tmr::Error,
            catalogue().declare(TableDef(u"t_bad"_s).integer(u"A"_s).index({u"B"_s})));
        QVERIFY(!catalogue().hasTable(u"t_bad"_s));
    }
};

TMR_TEST_MAIN(SchemaTest)
#include "test_schema.moc"
