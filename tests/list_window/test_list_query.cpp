#include "test_main.h"
#include "test_database.h"
#include "list_fixture.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/list_query.h"

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

ListFilterColumn column(const QString &field, GridFieldKind kind, const QString &filter = {}, bool visible = true)
{
    return {field, kind, visible, filter};
}

// The grid's columns of the list query below.
QList<ListFilterColumn> columns()
{
    return {column(u"ID"_s, GridFieldKind::Integer),    column(u"LIS_NAZWA"_s, GridFieldKind::Text),
            column(u"LIS_MIASTO"_s, GridFieldKind::Text), column(u"LIS_KWOTA"_s, GridFieldKind::Float),
            column(u"LIS_DATA"_s, GridFieldKind::Date),   column(u"LIS_GRUPA"_s, GridFieldKind::Text)};
}

QList<ListFilterColumn> withFilter(const QString &field, const QString &filter, bool visible = true)
{
    QList<ListFilterColumn> list = columns();
    for (ListFilterColumn &c : list) {
        if (c.field == field) {
            c.filter = filter;
            c.visible = visible;
        }
    }
    return list;
}

} // namespace

// The conditions a list's query gets from its column filters and its range
// search, run on the engine: Polish letters in any letter case, numbers and
// dates by their text, names checked against the grid.
class ListQueryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    // The ids the list's query finds with the tail of the state.
    QList<int> idsOf(const ListQueryState &state)
    {
        const db::SqlDialect &dialect = db::dialectOf(db());
        const ListQueryTail tail = BuildListQueryTail(dialect, state);
        db::Bindings bindings{{u":MINID"_s, 0}};
        bindings += tail.bindings;
        db::Query query(db(), dialect.translateBrackets(u"SELECT LIS_ID AS [ID] FROM tlista WHERE LIS_ID > :MINID"_s
                                                        + tail.conditions + u" ORDER BY LIS_ID"_s));
        query.bind(bindings).exec();
        QList<int> ids;
        while (query.next())
            ids.append(query.value(0).toInt());
        return ids;
    }

private slots:
    void initTestCase()
    {
        test::declareListTable();
    }

    void init()
    {
        m_database = std::make_unique<test::TestDatabase>();
        test::fillListTable(db());
    }

    void cleanup()
    {
        m_database.reset();
    }

    void columnFiltersFindByTheBeginning_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("ids");

        QTest::newRow("Polish small letters find capitals") << u"LIS_MIASTO"_s << u"łódź"_s << QList<int>{2, 3};
        QTest::newRow("Polish capitals find small letters") << u"LIS_MIASTO"_s << u"ŁÓDZK"_s << QList<int>{5};
        QTest::newRow("mixed case") << u"LIS_NAZWA"_s << u"bĄ"_s << QList<int>{2};
        QTest::newRow("%% typed finds inside") << u"LIS_MIASTO"_s << u"%bał"_s << QList<int>{3};
        QTest::newRow("a date by its text") << u"LIS_DATA"_s << u"2024-02"_s << QList<int>{3, 4};
        QTest::newRow("a number by its text") << u"LIS_KWOTA"_s << u"200.2"_s << QList<int>{2};
        QTest::newRow("an integer key") << u"ID"_s << u"1"_s << QList<int>{1, 10};
        QTest::newRow("the escape character is a letter") << u"LIS_NAZWA"_s << u"\\"_s << QList<int>{};
    }

    void columnFiltersFindByTheBeginning()
    {
        QFETCH(QString, field);
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        ListQueryState state;
        state.columns = withFilter(field, filter);
        // The key is selected as [ID]: the sort list names its column.
        state.sortList = {{u"ID"_s, u"LIS_ID"_s}};
        QCOMPARE(idsOf(state), ids);
    }

    void onlyVisibleGridColumnsWithPlainNamesFilter()
    {
        ListQueryState state;
        state.columns = withFilter(u"LIS_MIASTO"_s, u"łódź"_s, false);
        QVERIFY(BuildListQueryTail(db::dialectOf(db()), state).conditions.isEmpty());

        // A field the grid does not have, or one that is not a plain name, adds nothing.
        state.columns = columns();
        state.columns.append(column(u"LIS_NAZWA) OR (1=1"_s, GridFieldKind::Text, u"x"_s));
        state.rangeField = u"LIS_UWAGI"_s;
        state.rangeValue = u"uwaga"_s;
        const ListQueryTail tail = BuildListQueryTail(db::dialectOf(db()), state);
        QVERIFY(tail.conditions.isEmpty());
        QVERIFY(tail.bindings.isEmpty());
        QCOMPARE(idsOf(state).size(), 10);
    }

    void filtersAndRangeSearchCombine()
    {
        ListQueryState state;
        state.columns = withFilter(u"LIS_GRUPA"_s, u"a"_s);
        state.rangeField = u"LIS_MIASTO"_s;
        state.rangeValue = u"%Ń"_s; // contains: Gdańsk, Poznań, Toruń
        const ListQueryTail tail = BuildListQueryTail(db::dialectOf(db()), state);
        QVERIFY(tail.conditions.contains(u":ZAKRES5"_s));
        QVERIFY(tail.conditions.contains(u" AND ( "_s));
        QCOMPARE(idsOf(state), (QList<int>{6}));
    }

    void rangeSearchTakesTheFirstSortedTextColumn_data()
    {
        QTest::addColumn<QString>("orderFields");
        QTest::addColumn<QString>("field");

        QTest::newRow("ascending") << u"LIS_MIASTO,LIS_NAZWA"_s << u"LIS_MIASTO"_s;
        QTest::newRow("descending") << u"LIS_NAZWA DESC,ID"_s << u"LIS_NAZWA"_s;
        QTest::newRow("letter case of the grid") << u"lis_grupa"_s << u"LIS_GRUPA"_s;
        QTest::newRow("a number column") << u"LIS_KWOTA"_s << QString();
        QTest::newRow("a date column") << u"LIS_DATA DESC"_s << QString();
        QTest::newRow("not a column of the list") << u"LIS_UWAGI"_s << QString();
        QTest::newRow("no order") << QString() << QString();
    }

    void rangeSearchTakesTheFirstSortedTextColumn()
    {
        QFETCH(QString, orderFields);
        QFETCH(QString, field);
        QCOMPARE(RangeSearchField(orderFields, columns()).value_or(QString()), field);
    }

    void rangeSearchValue()
    {
        QCOMPARE(RangeSearchValue(u"Łó"_s, u"Kraków"_s, false), u"Łó"_s);
        QCOMPARE(RangeSearchValue(QString(), u"Kraków"_s, false), u"Kraków"_s);
        QCOMPARE(RangeSearchValue(QString(), u"Kraków"_s, true), u"%Kraków"_s);
    }
};

TMR_TEST_MAIN(ListQueryTest)
#include "test_list_query.moc"
