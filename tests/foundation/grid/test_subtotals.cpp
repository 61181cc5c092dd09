/*
 * Checks RewriteForSubtotals(), which turns a list's SQL text into a grouped query, purely on
 * strings and without a database. One table of cases gives the exact text expected, line breaks
 * included; the other holds inputs for which the result must be empty. Each data function feeds
 * the test of the same name.
 */
#include "test_main.h"

#include "foundation/grid/subtotals.h"

using namespace Qt::StringLiterals;
using namespace tmr;

// The rewriting of a list's query into its subtotal query, on query texts
// as the lists write them.
class SubtotalsTest : public QObject
{
    Q_OBJECT

private slots:
    // The grouping and summed fields are named by their aliases in the list. The rewriting looks
    // up the expression behind each alias, drops the other columns and keeps the FROM part as
    // written, with its parameters.
    void rewritesListQueries_data()
    {
        QTest::addColumn<QString>("listSql");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("sums");
        QTest::addColumn<QString>("expected");

        QTest::newRow("lines of a list")
            << u"SELECT NULL AS DS_OZN, LIS_ID AS [ID], LIS_NAZWA, LIS_GRUPA, LIS_KWOTA\n"
               "  FROM tlista\n"
               " WHERE LIS_ID > :MINID AND UPPER([LIS_MIASTO]) LIKE UPPER(:ZAKRES3) ESCAPE '\\'"_s
            << QStringList{u"LIS_GRUPA"_s} << QStringList{u"LIS_KWOTA"_s}
            << u"SELECT LIS_GRUPA AS LIS_GRUPA, SUM(LIS_KWOTA) AS LIS_KWOTA\n"
               "  FROM tlista\n"
               " WHERE LIS_ID > :MINID AND UPPER([LIS_MIASTO]) LIKE UPPER(:ZAKRES3) ESCAPE '\\'\n"
               "GROUP BY LIS_GRUPA\n"
               "ORDER BY LIS_GRUPA"_s;
        // KON_SKROT stands for k.KON_SKROT, and STAWKA2 for the whole product, which goes inside
        // SUM. The list's own ORDER BY gives way to one on the group, and a lower-case "as" is
        // understood too.
        QTest::newRow("expressions, qualified names, a join and an ORDER line")
            << u"SELECT k.KON_ID AS [ID], k.KON_SKROT,\n"
               "       u.UMO_STAWKA * 2 as STAWKA2\n"
               "  FROM hkontrah k\n"
               "  INNER JOIN zumowy u ON u.UMO_KON_ID = k.KON_ID\n"
               " WHERE k.KON_TYP = 'P'\n"
               " ORDER BY k.KON_SKROT"_s
            << QStringList{u"KON_SKROT"_s} << QStringList{u"STAWKA2"_s}
            << u"SELECT k.KON_SKROT AS KON_SKROT, SUM(u.UMO_STAWKA * 2) AS STAWKA2\n"
               "  FROM hkontrah k\n"
               "  INNER JOIN zumowy u ON u.UMO_KON_ID = k.KON_ID\n"
               " WHERE k.KON_TYP = 'P'\n"
               "GROUP BY k.KON_SKROT\n"
               "ORDER BY k.KON_SKROT"_s;
        // The columns follow the order of the groups, not that of the SELECT. ID is looked up
        // without its brackets, and GROUP BY uses LIS_ID, the expression, not the alias.
        QTest::newRow("two groups in the order chosen, no sums, a bracketed alias")
            << u"SELECT LIS_ID AS [ID], LIS_GRUPA, LIS_MIASTO\nFROM tlista"_s
            << QStringList{u"LIS_MIASTO"_s, u"ID"_s} << QStringList{}
            << u"SELECT LIS_MIASTO AS LIS_MIASTO, LIS_ID AS ID\nFROM tlista\nGROUP BY LIS_MIASTO,LIS_ID\nORDER BY LIS_MIASTO,LIS_ID"_s;
        // The AS inside CAST does not start an alias; only the one after the closing bracket does.
        // FROM is found in the middle of a line and starts a new one in the result.
        QTest::newRow("one line, a cast inside the expression")
            << u"SELECT CAST(LIS_KWOTA AS INTEGER) AS CALE, LIS_GRUPA FROM tlista WHERE LIS_ID > :MINID ORDER BY LIS_GRUPA"_s
            << QStringList{u"LIS_GRUPA"_s} << QStringList{u"CALE"_s}
            << u"SELECT LIS_GRUPA AS LIS_GRUPA, SUM(CAST(LIS_KWOTA AS INTEGER)) AS CALE\n"
               "FROM tlista WHERE LIS_ID > :MINID\nGROUP BY LIS_GRUPA\nORDER BY LIS_GRUPA"_s;
        // The inner SELECT and FROM start on a line of their own and must not be taken for the
        // list's.
        QTest::newRow("a subquery in the conditions stays in the from part")
            << u"SELECT LIS_GRUPA, LIS_KWOTA\n  FROM tlista\n WHERE LIS_ID IN (\n SELECT X FROM y)"_s
            << QStringList{u"LIS_GRUPA"_s} << QStringList{u"LIS_KWOTA"_s}
            << u"SELECT LIS_GRUPA AS LIS_GRUPA, SUM(LIS_KWOTA) AS LIS_KWOTA\n  FROM tlista\n WHERE LIS_ID IN (\n SELECT X FROM y)\n"
               "GROUP BY LIS_GRUPA\nORDER BY LIS_GRUPA"_s;
    }

    void rewritesListQueries()
    {
        QFETCH(QString, listSql);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, sums);
        QFETCH(QString, expected);
        const std::optional<SubtotalQuery> query = RewriteForSubtotals(listSql, groups, sums);
        QVERIFY(query);
        QCOMPARE(query->sql(), expected);
        // The query without order leaves off the sorting but is otherwise not compared here.
        QVERIFY(!query->sqlWithoutOrder().contains(u"ORDER BY"_s));
    }

    void queriesItCannotRewriteGiveNothing_data()
    {
        QTest::addColumn<QString>("listSql");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("sums");

        // A list that can be rewritten, so in the three cases using it only the chosen fields
        // cause the refusal.
        const QString list = u"SELECT LIS_ID AS [ID], LIS_GRUPA, LIS_KWOTA\n  FROM tlista"_s;
        QTest::newRow("no grouping field") << list << QStringList{} << QStringList{u"LIS_KWOTA"_s};
        QTest::newRow("a grouping field the query does not select")
            << list << QStringList{u"LIS_MIASTO"_s} << QStringList{u"LIS_KWOTA"_s};
        QTest::newRow("a summed field the query does not select")
            << list << QStringList{u"LIS_GRUPA"_s} << QStringList{u"LIS_GODZ"_s};
        // The expression is valid SQL, but a grouping expression with a comma is refused, since
        // GROUP BY and ORDER BY are joined with commas.
        QTest::newRow("a comma inside the grouping expression")
            << u"SELECT LIS_ID AS [ID], COALESCE(LIS_GRUPA, '-') AS LIS_GRUPA, LIS_KWOTA\n  FROM tlista"_s
            << QStringList{u"LIS_GRUPA"_s} << QStringList{u"LIS_KWOTA"_s};
        QTest::newRow("no FROM") << u"SELECT LIS_GRUPA, LIS_KWOTA"_s << QStringList{u"LIS_GRUPA"_s} << QStringList{};
        QTest::newRow("no SELECT") << u"  FROM tlista"_s << QStringList{u"LIS_GRUPA"_s} << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{u"LIS_GRUPA"_s} << QStringList{};
    }

    void queriesItCannotRewriteGiveNothing()
    {
        QFETCH(QString, listSql);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, sums);
        // The empty result is the only signal of failure, so callers must test it before use.
        QVERIFY(!RewriteForSubtotals(listSql, groups, sums));
    }
};

TMR_TEST_MAIN(SubtotalsTest)
#include "test_subtotals.moc"
