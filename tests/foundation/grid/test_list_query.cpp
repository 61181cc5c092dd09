/*
 * Runs column filters and range searches over a small table and compares the ids that come back
 * with expected lists. A test fills a ListQueryState from the shared column list, ListRowFilters
 * turns that state into filters, and a GridQueryModel applies them to the query. Each test
 * function, and each data row of one, works on its own freshly filled database, so no result
 * depends on an earlier one. The expected ids are tied to the rows that fillListTable() writes, so
 * a change there must be followed here. Choosing the range search field and value is checked by
 * direct calls, without a query.
 */
#include "test_main.h"
#include "test_database.h"
#include "list_fixture.h"

#include "db/query.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/list_query.h"

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// A list query whose key and town are selected under other names.
const QString listSelect = u"SELECT LIS_ID AS [ID], LIS_NAZWA, LIS_MIASTO AS MIASTO, LIS_KWOTA, LIS_GODZ, LIS_DATA, "
                           "LIS_CZAS, LIS_GRUPA, LIS_GODZ * 2 AS DWA\n"
                           "  FROM tlista\n"
                           " WHERE LIS_ID > :MINID"_s;

ListFilterColumn column(const QString &field, GridFieldKind kind, const QString &filter = {}, bool visible = true)
{
    // The filter comes third among the parameters but last in the struct, so the order here
    // differs from the signature on purpose.
    return {field, kind, visible, filter};
}

// The grid's columns of the list query.
QList<ListFilterColumn> columns()
{
    // Fields carry the names the query gives its results, so LIS_ID appears as ID and LIS_MIASTO
    // as MIASTO. An alias changed in the select must be changed here too.
    return {column(u"ID"_s, GridFieldKind::Integer),    column(u"LIS_NAZWA"_s, GridFieldKind::Text),
            column(u"MIASTO"_s, GridFieldKind::Text),   column(u"LIS_KWOTA"_s, GridFieldKind::Float),
            column(u"LIS_GODZ"_s, GridFieldKind::Float), column(u"LIS_DATA"_s, GridFieldKind::Date),
            column(u"LIS_CZAS"_s, GridFieldKind::DateTime), column(u"LIS_GRUPA"_s, GridFieldKind::Text),
            column(u"DWA"_s, GridFieldKind::Float)};
}

QList<ListFilterColumn> withFilter(const QString &field, const QString &filter, bool visible = true)
{
    // Starts from a fresh list, so at most the named column has a filter. The name must match
    // exactly, letter case included; otherwise the list comes back unfiltered.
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

// The row filters a list gets from its column filters and its range search,
// run by the grid's model on the engine: Polish letters in any letter case,
// numbers and dates by their text, columns selected under an alias, names
// checked against the grid.
class ListQueryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;

    // Valid only between init() and cleanup(), as the pointer is null outside them.
    QSqlDatabase db() const { return m_database->db(); }

    // The ids the list shows with the filters of the state, in key order;
    // the record count agrees with them.
    QList<int> idsOf(const ListQueryState &state)
    {
        GridQueryModel model;
        // Every id above 0 passes the query's own condition, so it is the row filters alone that
        // narrow the result.
        model.setQuery(db(), listSelect, {{u":MINID"_s, 0}});
        model.setRowFilters(ListRowFilters(state));
        model.open();
        QList<int> ids;
        const int key = model.keyColumn();
        model.forEachRow([&](const QVariantList &values) {
            ids.append(values.at(key).toInt());
            return true;
        });
        // A wrong count adds an extra element, which makes the caller's comparison fail and shows
        // the count: ids 2 and 3 with a count of 10 give {2, 3, -10}.
        if (model.totalRowCount() != ids.size())
            ids.append(-model.totalRowCount());
        return ids;
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls this once, before the first init() creates and fills a database.
        test::declareListTable();
    }

    void init()
    {
        m_database = std::make_unique<test::TestDatabase>();
        test::fillListTable(db());
    }

    void cleanup()
    {
        // The models are local to idsOf(), so they are already gone when the database is released.
        m_database.reset();
    }

    void columnFiltersFindByTheBeginning_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("ids");

        QTest::newRow("Polish small letters find capitals") << u"MIASTO"_s << u"łódź"_s << QList<int>{2, 3};
        QTest::newRow("Polish capitals find small letters") << u"MIASTO"_s << u"ŁÓDZK"_s << QList<int>{5};
        QTest::newRow("mixed case") << u"LIS_NAZWA"_s << u"bĄ"_s << QList<int>{2};
        // Without the leading % the text must stand at the start of the value.
        QTest::newRow("%% typed finds inside") << u"MIASTO"_s << u"%bał"_s << QList<int>{3};
        // The key is compared as text too: "1" begins both "1" and "10".
        QTest::newRow("the key selected as [ID]") << u"ID"_s << u"1"_s << QList<int>{1, 10};

        // Numbers and dates compare by one text on both engines: numbers
        // without trailing zeros after "." (money 100.5, not "100.5000";
        // hours 8, not "8.0"), dates "yyyy-MM-dd", date-times to the second.
        QTest::newRow("money by its beginning") << u"LIS_KWOTA"_s << u"200.2"_s << QList<int>{2};
        QTest::newRow("money as written") << u"LIS_KWOTA"_s << u"100.5"_s << QList<int>{1};
        // The stored text is "100.5", which does not begin with "100.50", so the typed zero has to
        // be dropped before comparing.
        QTest::newRow("money typed with a trailing zero") << u"LIS_KWOTA"_s << u"100.50"_s << QList<int>{1};
        QTest::newRow("money typed with a comma") << u"LIS_KWOTA"_s << u"200,25"_s << QList<int>{2};
        QTest::newRow("whole money") << u"LIS_KWOTA"_s << u"50"_s << QList<int>{3};
        // Both zeros and the point go, leaving "300"; the zeros before the point must stay.
        QTest::newRow("whole money typed with decimals") << u"LIS_KWOTA"_s << u"300.00"_s << QList<int>{6};
        QTest::newRow("whole money typed with its point") << u"LIS_KWOTA"_s << u"50."_s << QList<int>{3};
        QTest::newRow("money 20 begins 200.25 and 20") << u"LIS_KWOTA"_s << u"20"_s << QList<int>{2, 8};
        QTest::newRow("hours 8") << u"LIS_GODZ"_s << u"8"_s << QList<int>{1, 6};
        QTest::newRow("hours 8 typed 8.0") << u"LIS_GODZ"_s << u"8.0"_s << QList<int>{1, 6};
        QTest::newRow("hours 8 typed 8,0") << u"LIS_GODZ"_s << u"8,0"_s << QList<int>{1, 6};
        // A lone zero is a whole number and has to survive the trimming.
        QTest::newRow("hours 0") << u"LIS_GODZ"_s << u"0"_s << QList<int>{7};
        // DWA is LIS_GODZ * 2, so 16 finds the same rows as hours 8.
        QTest::newRow("hours computed by the query") << u"DWA"_s << u"16"_s << QList<int>{1, 6};
        QTest::newRow("hours computed, typed with decimals") << u"DWA"_s << u"4.0"_s << QList<int>{4};
        QTest::newRow("a date by its month") << u"LIS_DATA"_s << u"2024-02"_s << QList<int>{3, 4};
        QTest::newRow("a date in full") << u"LIS_DATA"_s << u"2024-02-15"_s << QList<int>{4};
        QTest::newRow("a date-time by its day") << u"LIS_CZAS"_s << u"2024-01-10"_s << QList<int>{2};
        QTest::newRow("a date-time to the second") << u"LIS_CZAS"_s << u"2024-01-10 08:30:00"_s << QList<int>{2};
        // The final point would match only if the text went on with a fraction.
        QTest::newRow("a date-time has no milliseconds") << u"LIS_CZAS"_s << u"2024-01-10 08:30:00."_s << QList<int>{};
        QTest::newRow("a date-time without milliseconds") << u"LIS_CZAS"_s << u"2024-01-05 08:30:00"_s << QList<int>{1};
        QTest::newRow("the escape character is a letter") << u"LIS_NAZWA"_s << u"\\"_s << QList<int>{};
    }

    void columnFiltersFindByTheBeginning()
    {
        QFETCH(QString, field);
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        ListQueryState state;
        state.columns = withFilter(field, filter);
        QCOMPARE(idsOf(state), ids);
    }

    void onlyVisibleGridColumnsWithPlainNamesFilter()
    {
        ListQueryState state;
        state.columns = withFilter(u"MIASTO"_s, u"łódź"_s, false);
        // The hidden column is the only one with a filter, so nothing is left.
        QVERIFY(ListRowFilters(state).isEmpty());

        // A field the grid does not have, or one that is not a plain name, gives nothing.
        state.columns = columns();
        state.columns.append(column(u"LIS_NAZWA) OR (1=1"_s, GridFieldKind::Text, u"x"_s));
        state.rangeField = u"LIS_UWAGI"_s;
        state.rangeValue = u"uwaga"_s;
        QVERIFY(ListRowFilters(state).isEmpty());

        // A grid column the query no longer selects is left out of its rows.
        state.columns.append(column(u"LIS_UWAGI"_s, GridFieldKind::Text, u"uwaga 1"_s));
        // The column filter and the range search on LIS_UWAGI count now that the grid has the
        // field; the malformed name still gives nothing.
        QCOMPARE(ListRowFilters(state).size(), 2);
        // LIS_UWAGI is not in the select, so both filters are dropped and all ten rows remain.
        QCOMPARE(idsOf(state).size(), 10);
    }

    void filtersAndRangeSearchCombine()
    {
        ListQueryState state;
        state.columns = withFilter(u"LIS_GRUPA"_s, u"a"_s);
        state.rangeField = u"MIASTO"_s;
        state.rangeValue = u"%Ń"_s; // contains: Gdańsk, Poznań, Toruń
        // Both conditions must hold: group "a" leaves just one of the three towns.
        QCOMPARE(idsOf(state), (QList<int>{6}));
    }

    void rangeSearchTakesTheFirstSortedTextColumn_data()
    {
        QTest::addColumn<QString>("orderFields");
        QTest::addColumn<QString>("field");

        QTest::newRow("ascending") << u"MIASTO,LIS_NAZWA"_s << u"MIASTO"_s;
        QTest::newRow("descending") << u"LIS_NAZWA DESC,ID"_s << u"LIS_NAZWA"_s;
        // The result takes the grid's spelling, not that of the order.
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
        // A missing field becomes an empty string, which is what the rows without a match expect.
        QCOMPARE(RangeSearchField(orderFields, columns()).value_or(QString()), field);
    }

    void rangeSearchValue()
    {
        // Typed text wins; the second argument is used when nothing is typed, and the flag puts %
        // before it to search inside values.
        QCOMPARE(RangeSearchValue(u"Łó"_s, u"Kraków"_s, false), u"Łó"_s);
        QCOMPARE(RangeSearchValue(QString(), u"Kraków"_s, false), u"Kraków"_s);
        QCOMPARE(RangeSearchValue(QString(), u"Kraków"_s, true), u"%Kraków"_s);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
TMR_TEST_MAIN(ListQueryTest)
#include "test_list_query.moc"
