/*
 * Runs the dialect's case, collation and LIKE fragments against a real table and compares the rows
 * with fixed Polish words. The table is declared in the shared catalogue before the first database
 * is made; each test then starts from a new TestDatabase, fills it through insertNames and reads
 * one column back in row order. The fragments come from dialectOf, so one set of test bodies
 * serves both engines.
 */
#include "test_main.h"
#include "test_database.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"

using namespace Qt::StringLiterals;
using namespace tmr::db;

// Polish letters in UPPER/LOWER, in sorting and in the case-insensitive
// comparisons of nicks, codes and searches, on both engines.
class PolishTextTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<tmr::test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    // TT_CODE takes the first three characters, which just fit its fixed width: "Łódź" is stored
    // with "Łód".
    void insertNames(const QStringList &names)
    {
        for (const QString &name : names)
            execute(db(), u"INSERT INTO t_towns (TT_NAME, TT_CODE) VALUES (:N, :C)"_s,
                    {{u":N"_s, name}, {u":C"_s, name.left(3)}});
    }

    // Returns the first column of the result in the order the engine gave the rows, so callers
    // that compare lists need an ORDER BY.
    QStringList column(const QString &sql, const Bindings &values = {})
    {
        Query query(db(), sql);
        query.bind(values).exec();
        QStringList result;
        while (query.next())
            result.append(query.value(0).toString());
        return result;
    }

private slots:
    void initTestCase()
    {
        catalogue().declare(TableDef(u"t_towns"_s)
                                .identity(u"TT_ID"_s)
                                .varchar(u"TT_NAME"_s, 40)
                                .memo(u"TT_NOTE"_s)
                                .fixedChar(u"TT_CODE"_s, 3)
                                .index({u"TT_NAME"_s}));
    }

    // Qt Test calls this before each function and each data row, so names inserted by one do not
    // reach the next.
    void init() { m_database = std::make_unique<tmr::test::TestDatabase>(); }
    void cleanup() { m_database.reset(); }

    void upperAndLowerHandlePolishLetters()
    {
        const SqlDialect &d = dialectOf(db());
        insertNames({u"zażółć gęślą jaźń"_s});
        const Bindings text = {{u":T"_s, u"zażółć"_s}};
        QCOMPARE(selectValue(db(), u"SELECT "_s + d.upper(u":T"_s), text).toString(), u"ZAŻÓŁĆ"_s);
        QCOMPARE(selectValue(db(), u"SELECT "_s + d.lower(u":T"_s), {{u":T"_s, u"ZAŻÓŁĆ"_s}}).toString(),
                 u"zażółć"_s);
        // A column of the catalogue is Polish on its own: plain UPPER works on it.
        QCOMPARE(selectValue(db(), u"SELECT UPPER(TT_NAME) FROM t_towns"_s).toString(),
                 u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_s);
        QCOMPARE(selectValue(db(), u"SELECT "_s + d.upper(u"TT_NAME"_s) + u" FROM t_towns"_s).toString(),
                 u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_s);
        // insertNames leaves TT_NOTE unset, and upper-casing a NULL has to give NULL, not a text.
        QVERIFY(selectValue(db(), u"SELECT "_s + d.upper(u"TT_NOTE"_s) + u" FROM t_towns"_s).isNull());
    }

    void sortsInPolishOrder()
    {
        insertNames({u"Mława"_s, u"Żory"_s, u"Łódź"_s, u"Ząbki"_s, u"Lublin"_s, u"Źródło"_s,
                     u"Ćmielów"_s, u"Zawiercie"_s, u"Czersk"_s, u"Cieszyn"_s, u"łomża"_s});
        // Accented letters follow their base letter: Ć comes after Czersk, Ź and Ż after the plain
        // Z. Case does not decide before the letters do: "łomża" precedes "Łódź" because o sorts
        // before ó.
        const QStringList polish = {u"Cieszyn"_s, u"Czersk"_s, u"Ćmielów"_s, u"Lublin"_s,
                                    u"łomża"_s, u"Łódź"_s, u"Mława"_s, u"Zawiercie"_s,
                                    u"Ząbki"_s, u"Źródło"_s, u"Żory"_s};
        QCOMPARE(column(u"SELECT TT_NAME FROM t_towns ORDER BY TT_NAME"_s), polish);

        // Comparisons use the same order.
        QCOMPARE(column(u"SELECT TT_NAME FROM t_towns WHERE TT_NAME > :A AND TT_NAME < :B ORDER BY TT_NAME"_s,
                        {{u":A"_s, u"Lublin"_s}, {u":B"_s, u"Mława"_s}}),
                 (QStringList{u"łomża"_s, u"Łódź"_s}));

        // An expression is sorted in Polish through the collation clause.
        const SqlDialect &d = dialectOf(db());
        const QString expression = d.concat({u"TT_NAME"_s, u"''"_s});
        QCOMPARE(column(u"SELECT TT_NAME FROM t_towns ORDER BY "_s + expression + u' ' + d.polishCollation()), polish);
    }

    void comparesIgnoringCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("equal");
        QTest::addColumn<QStringList>("containing");

        QTest::newRow("nick in other case") << u"anna"_s << QStringList{u"ANNA"_s}
                                            << QStringList{u"ANNA"_s, u"Joanna"_s};
        QTest::newRow("polish letters") << u"ŁÓDŹ"_s << QStringList{u"Łódź"_s} << QStringList{u"Łódź"_s};
        QTest::newRow("part of a word") << u"ÓDŹ"_s << QStringList{} << QStringList{u"Łódź"_s};
        // With an unescaped percent sign the pattern would also find "500".
        QTest::newRow("percent is a letter") << u"50%"_s << QStringList{u"50%"_s} << QStringList{u"50%"_s};
        // As a wildcard the underscore would also find "xAxBy", where an x stands in its place.
        QTest::newRow("underscore is a letter") << u"a_b"_s << QStringList{} << QStringList{u"xA_By"_s};
        QTest::newRow("backslash is a letter") << u"c\\d"_s << QStringList{u"C\\D"_s}
                                               << QStringList{u"C\\D"_s};
    }

    void comparesIgnoringCase()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, equal);
        QFETCH(QStringList, containing);
        insertNames({u"ANNA"_s, u"Joanna"_s, u"Łódź"_s, u"500"_s, u"50%"_s, u"xA_By"_s, u"xAxBy"_s,
                     u"C\\D"_s, u"CxD"_s});
        const SqlDialect &d = dialectOf(db());
        QCOMPARE(column(u"SELECT TT_NAME FROM t_towns WHERE "_s + d.equalsIgnoreCase(u"TT_NAME"_s, u":T"_s)
                            + u" ORDER BY TT_NAME"_s,
                        {{u":T"_s, typed}}),
                 equal);
        // The equality above binds the typed text as it is; here likeContains turns it into a
        // pattern first, so the two lists can differ for one input.
        QCOMPARE(column(u"SELECT TT_NAME FROM t_towns WHERE "_s + d.likeIgnoreCase(u"TT_NAME"_s, u":T"_s)
                            + u" ORDER BY TT_NAME"_s,
                        {{u":T"_s, SqlDialect::likeContains(typed)}}),
                 containing);
    }

    void startsWithPattern()
    {
        insertNames({u"Łódź"_s, u"Łomża"_s, u"Lublin"_s});
        const SqlDialect &d = dialectOf(db());
        // A lower-case ł finds both capital Ł names, while "Lublin" stays out because L is another
        // letter. Łomża comes first, as o sorts before ó.
        QCOMPARE(column(u"SELECT TT_NAME FROM t_towns WHERE "_s + d.likeIgnoreCase(u"TT_NAME"_s, u":T"_s)
                            + u" ORDER BY TT_NAME"_s,
                        {{u":T"_s, SqlDialect::likeStartsWith(u"ł"_s)}}),
                 (QStringList{u"Łomża"_s, u"Łódź"_s}));
    }
};

TMR_TEST_MAIN(PolishTextTest)
#include "test_polish_text.moc"
