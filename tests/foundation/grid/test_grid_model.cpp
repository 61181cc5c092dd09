/*
 * Tests the grid rules that need no widget, against a database built afresh for each test. The
 * first tests call the helpers directly: ORDER BY building and parsing, marks, pick lists, and
 * number and date formats. The rest drive a GridQueryModel, which is configured first, then
 * opened, and then read, sorted, marked or edited. Expected values come from the fixture rows in
 * m_rows or from SQL run beside the model, so the model isn't checked against itself alone. The
 * fixture has 57 rows with ids from 1, and much of the row arithmetic rests on that.
 */
#include "test_main.h"
#include "test_database.h"
#include "scripted_messages.h"
#include "grid_fixture.h"

#include "db/db_error.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_columns.h"
#include "foundation/grid/grid_marks.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/order_by.h"

#include <QAbstractItemModelTester>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The field names handed to BuildOrderBy as those of the grid; an unqualified order item outside
// this list is dropped.
const QStringList konFields{u"KON_ID"_s, u"KON_NAZWA1"_s, u"KON_KOD"_s, u"ID"_s};

// Turns keys into plain integers, so that lists compare by number whatever integer type the
// QVariants hold. A key that isn't a number would show up as 0.
QList<int> intsOf(const QVariantList &keys)
{
    QList<int> ids;
    for (const QVariant &key : keys)
        ids.append(key.toInt());
    return ids;
}

} // namespace

// The widget-free grid rules: ORDER BY building, marks, column formats, and
// the lazily paged SQL model with totals, marks, positions and edits.
class GridModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;
    // The fixture rows as they were inserted, in id order from 1. Edits made through a model don't
    // change them, so they keep the original values for comparison.
    QList<test::GridRow> m_rows;

    // Usable only between init() and cleanup(), while m_database is set.
    QSqlDatabase db() const { return m_database->db(); }

    // Column settings that cover a sum, an average, a check box and a pick list. Fields of the
    // query that are not named here, such as TGR_KOD, are still shown but can't be edited.
    QList<GridColumnSpec> specs() const
    {
        GridColumnSpec name;
        name.field = u"TGR_NAZWA"_s;
        name.caption = u"Nazwa"_s;
        name.readOnly = false;
        GridColumnSpec amount;
        amount.field = u"TGR_KWOTA"_s;
        amount.caption = u"Kwota"_s;
        amount.total = TotalKind::Sum;
        amount.money = true;
        amount.readOnly = false;
        GridColumnSpec hours;
        hours.field = u"TGR_GODZ"_s;
        hours.total = TotalKind::Average;
        GridColumnSpec flag;
        flag.field = u"TGR_FLAGA"_s;
        flag.checkBox = true;
        // The checked value comes first, so 1 is ticked and 0 is not.
        flag.checkBoxValues = CheckBoxValues::parse(u"1;0"_s);
        flag.readOnly = false;
        GridColumnSpec status;
        status.field = u"TGR_STATUS"_s;
        // The two lists pair up by position: the stored "A" is shown as "Aktywny".
        status.pickList = {{u"A"_s, u"B"_s, u"C"_s}, {u"Aktywny"_s, u"Blokada"_s, u"Czasowy"_s}};
        status.readOnly = false;
        return {name, amount, hours, flag, status};
    }

    // An open model over the fixture with pages of 10 rows.
    std::unique_ptr<GridQueryModel> openModel(const QString &orderBy = u"[TGR_NAZWA]"_s)
    {
        // Ten rows a page spread the 57 rows over six pages, so the tests also reach rows beyond
        // the first one. The settings are made before open(), which runs the query with them.
        auto model = std::make_unique<GridQueryModel>();
        model->setPageSize(10);
        model->setColumnSpecs(specs());
        model->setQuery(db(), test::gridSelect(), test::gridBindings());
        model->setOrderBy(orderBy);
        model->open();
        return model;
    }

    // Every key of the result in the model's current order.
    static QList<int> orderOf(const GridQueryModel &model)
    {
        // Collects keys through the model's own walk over the rows. The callback returns true to
        // go on to the next row.
        QList<int> ids;
        const int key = model.keyColumn();
        model.forEachRow([&](const QVariantList &values) {
            ids.append(values.at(key).toInt());
            return true;
        });
        return ids;
    }

    // Ids start at 1 and list positions at 0, so id 5 is at position 4.
    const test::GridRow &row(int id) const { return m_rows.at(id - 1); }

private slots:
    // Runs once, before the first init(), so both tables are in the catalogue by the time a test
    // database is made.
    void initTestCase()
    {
        test::declareGridTable();
        db::catalogue().declare(db::TableDef(u"t_codes"_s).identity(u"TC_ID"_s).fixedChar(u"TC_KOD"_s, 3));
    }

    // Runs before each test and each data row, so the edits, deletions and altered tables of one
    // test can't reach the next. The database has to exist before the fixture is filled, because
    // db() reads it.
    void init()
    {
        m_database = std::make_unique<test::TestDatabase>();
        m_rows = test::fillGridTable(db());
    }

    // Called after the test function has returned, when the models it held locally are gone, so
    // none of them outlives its connection.
    void cleanup()
    {
        m_database.reset();
    }

    // Rows give the requested order, the fallback order, the key field, the replacements for
    // sorting and the expected text. Names accepted from the requested order come out in brackets,
    // while the default order and the appended key are added as they stand.
    void buildOrderBy_data()
    {
        QTest::addColumn<QString>("orderText");
        QTest::addColumn<QString>("defaultOrder");
        QTest::addColumn<QString>("key");
        QTest::addColumn<TSortList>("sortList");
        QTest::addColumn<QString>("expected");

        QTest::newRow("names bracketed") << u"KON_NAZWA1,KON_ID DESC"_s << QString() << QString() << TSortList()
                                         << u"[KON_NAZWA1],[KON_ID] DESC"_s;
        // The key makes the order unambiguous: rows with equal names still have a fixed sequence.
        QTest::newRow("key appended") << u"KON_NAZWA1"_s << QString() << u"ID"_s << TSortList()
                                      << u"[KON_NAZWA1], ID"_s;
        // After a descending item the appended key descends too.
        QTest::newRow("key follows DESC") << u"KON_NAZWA1 DESC"_s << QString() << u"ID"_s << TSortList()
                                          << u"[KON_NAZWA1] DESC, ID DESC"_s;
        // The key is already among the items, so it isn't added a second time.
        QTest::newRow("key already sorted") << u"KON_KOD,ID"_s << QString() << u"ID"_s << TSortList()
                                            << u"[KON_KOD],[ID]"_s;
        QTest::newRow("default order") << QString() << u"KON_KOD"_s << u"ID"_s << TSortList() << u"KON_KOD, ID"_s;
        QTest::newRow("key alone, no leading comma") << QString() << QString() << u"ID"_s << TSortList() << u"ID"_s;
        // The pair names a field and the one to sort by in its place; the direction is kept.
        QTest::newRow("sort list") << u"KON_NAZWA1 DESC"_s << QString() << QString()
                                   << TSortList{{u"KON_NAZWA1"_s, u"KON_SORT"_s}} << u"[KON_SORT] DESC"_s;
        // KON_NAZWA is only the beginning of KON_NAZWA1. Replacing by plain text search would give
        // X1.
        QTest::newRow("sort list names a whole field") << u"KON_NAZWA1"_s << QString() << QString()
                                                      << TSortList{{u"KON_NAZWA"_s, u"X"_s}} << u"[KON_NAZWA1]"_s;
        QTest::newRow("qualified name kept") << u"k.KON_ID"_s << QString() << QString() << TSortList()
                                             << u"k.KON_ID"_s;
        // When no requested item is left, the default order steps in.
        QTest::newRow("field not in the grid") << u"KON_MIASTO"_s << u"KON_KOD"_s << QString() << TSortList()
                                               << u"KON_KOD"_s;
        // Items are judged one by one between the commas: the first is more than a name with a
        // direction and goes, while KON_KOD stays.
        QTest::newRow("injected text dropped") << u"KON_ID; DROP TABLE snick --,KON_KOD"_s << QString() << QString()
                                               << TSortList() << u"[KON_KOD]"_s;
        QTest::newRow("bracket tricks dropped") << u"[KON_ID]] DESC, x"_s << u"ID"_s << QString() << TSortList()
                                                << u"ID"_s;
    }

    void buildOrderBy()
    {
        QFETCH(QString, orderText);
        QFETCH(QString, defaultOrder);
        QFETCH(QString, key);
        QFETCH(TSortList, sortList);
        QFETCH(QString, expected);
        QCOMPARE(BuildOrderBy(orderText, defaultOrder, key, sortList, konFields), expected);
    }

    void orderByIsTranslatedByTheDialect()
    {
        // BuildOrderBy writes brackets whatever the engine; the dialect turns them into that
        // engine's quoting, in lower case for PostgreSQL.
        const QString order = BuildOrderBy(u"KON_NAZWA1,KON_ID DESC"_s, {}, {}, {}, konFields);
        QCOMPARE(db::dialect(db::Engine::Sqlite).translateBrackets(order), u"\"KON_NAZWA1\",\"KON_ID\" DESC"_s);
        QCOMPARE(db::dialect(db::Engine::Postgres).translateBrackets(order), u"\"kon_nazwa1\",\"kon_id\" DESC"_s);
        // Names parse with or without brackets, and the flag of each item is true for descending.
        const std::optional<QList<OrderItem>> items = ParseOrderBy(order + u", ID"_s);
        QVERIFY(items);
        QCOMPARE(*items, (QList<OrderItem>{{u"KON_NAZWA1"_s, false}, {u"KON_ID"_s, true}, {u"ID"_s, false}}));
        // Unlike BuildOrderBy, which drops a bad item and keeps the others, ParseOrderBy rejects
        // the whole text.
        QVERIFY(!ParseOrderBy(u"[A]; DELETE"_s));
    }

    void marksKeepTheirOrder()
    {
        GridMarks marks;
        // Marking 3 again leaves it in its place. toggle() returns the new state: the first call
        // takes 3 out, the second puts it back at the end, so 7, 3, 9 becomes 7, 9, 3.
        marks.mark(7);
        marks.mark(3);
        marks.mark(9);
        marks.mark(3);
        QCOMPARE(intsOf(marks.keys()), (QList<int>{7, 3, 9}));
        QVERIFY(!marks.toggle(3));
        QVERIFY(marks.toggle(3));
        QCOMPARE(intsOf(marks.keys()), (QList<int>{7, 9, 3}));
        QCOMPARE(marks.count(100), 3);

        // After markAll() a key counts as marked even if it was never named, so the count needs
        // the number of rows: 100 less the one unmarked key is 99. Marking that key again brings
        // it back to 100.
        marks.markAll();
        QVERIFY(marks.allMarked() && marks.contains(42));
        marks.unmark(42);
        QVERIFY(!marks.contains(42));
        QCOMPARE(marks.count(100), 99);
        marks.mark(42);
        QCOMPARE(marks.count(100), 100);
        // Clearing also ends the state in which everything is marked, not just the single marks.
        marks.clear();
        QVERIFY(marks.isEmpty() && !marks.contains(7));
    }

    void pickListModes()
    {
        // Values and texts pair up by position. The number 2 matches the stored "2" and shows
        // "Nie", and an unknown value shows as itself. An unknown text has no stored value, so it
        // can't be typed in.
        const PickList both{{u"1"_s, u"2"_s}, {u"Tak"_s, u"Nie"_s}};
        QCOMPARE(both.mode(), PickList::Mode::ValuesAndTexts);
        QCOMPARE(both.offered(), (QStringList{u"Tak"_s, u"Nie"_s}));
        QCOMPARE(both.displayText(2), u"Nie"_s);
        QCOMPARE(both.displayText(u"9"_s), u"9"_s);
        QCOMPARE(both.storedValue(u"Tak"_s), std::optional<QString>(u"1"_s));
        QVERIFY(!both.storedValue(u"Może"_s));
        QVERIFY(!both.acceptsTypedText());

        const PickList values{{u"W"_s, u"M"_s}, {}};
        QCOMPARE(values.mode(), PickList::Mode::ValuesOnly);
        QCOMPARE(values.offered(), (QStringList{u"W"_s, u"M"_s}));
        QCOMPARE(values.displayText(u"M"_s), u"M"_s);
        QCOMPARE(values.storedValue(u"W"_s), std::optional<QString>(u"W"_s));

        // With texts alone there is no code to look up, so a text outside the list is stored as
        // typed.
        const PickList texts{{}, {u"Warszawa"_s, u"Kraków"_s}};
        QCOMPARE(texts.mode(), PickList::Mode::TextsOnly);
        QVERIFY(texts.acceptsTypedText());
        QCOMPARE(texts.storedValue(u"Gdańsk"_s), std::optional<QString>(u"Gdańsk"_s));

        // A null is unchecked. Text that isn't a pair gives the default values, for which 1 counts
        // as checked whether it comes as a double or as a 64-bit integer, since engines differ in
        // the type they return.
        const CheckBoxValues yesNo = CheckBoxValues::parse(u"T;N"_s);
        QVERIFY(yesNo.isChecked(u"T"_s) && !yesNo.isChecked(u"N"_s) && !yesNo.isChecked(QVariant()));
        QCOMPARE(CheckBoxValues::parse(u"bad"_s), CheckBoxValues());
        QVERIFY(CheckBoxValues().isChecked(1.0) && CheckBoxValues().isChecked(qint64(1)));
    }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Groups are parted by a space and the decimal mark is a comma, although the format itself
        // is written with a point.
        QTest::newRow("money") << 1234.5 << u"# ### ##0.00"_s << u"1 234,50"_s;
        // Places marked # that have no digit disappear together with the spaces between them.
        QTest::newRow("money small") << 12.0 << u"# ### ##0.00"_s << u"12,00"_s;
        // Gives groups and two decimals, rounded: .126 becomes ,13.
        QTest::newRow("%n") << -1234567.126 << u"%n"_s << u"-1 234 567,13"_s;
        QTest::newRow("plain decimals") << 2.5 << u"0.000"_s << u"2,500"_s;
        // A 0 always prints a digit and a # only when it is needed, so 2.5 gives 2,5 here but
        // 2,500 with the format above.
        QTest::newRow("optional decimals") << 2.5 << u"0.##"_s << u"2,5"_s;
        QTest::newRow("comma groups") << 1234567.0 << u"#,##0"_s << u"1 234 567"_s;
        QTest::newRow("zero padding") << 7.0 << u"000"_s << u"007"_s;
        QTest::newRow("suffix") << 3.0 << u"0.00 'zł'"_s << u"3,00 zł"_s;
        // Semicolons part the formats for positive, negative and zero values. The negative one
        // gets the number without its sign, so -3 becomes (3,00) and not (-3,00).
        QTest::newRow("negative section") << -3.0 << u"0.00;(0.00)"_s << u"(3,00)"_s;
        QTest::newRow("zero section") << 0.0 << u"0.00;-0.00;'-'"_s << u"-"_s;
        // -0.001 rounds to zero at two decimals, and the minus sign must go with the digits.
        QTest::newRow("rounds to zero without sign") << -0.001 << u"0.00"_s << u"0,00"_s;
        QTest::newRow("shortest") << 1234.5 << QString() << u"1234,5"_s;
    }

    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(FormatGridNumber(value, format), expected);
    }

    void dateFormats()
    {
        // Month, day, hour, minute and second all differ, so a mix-up would show. After hh, mm
        // means minutes (07), elsewhere the month (03); nn is minutes too. A slash in the format
        // comes out as a dash.
        const QDateTime at(QDate(2024, 3, 5), QTime(8, 7, 9));
        QCOMPARE(FormatGridDateTime(at, u"yyyy-mm-dd hh:nn"_s), u"2024-03-05 08:07"_s);
        QCOMPARE(FormatGridDateTime(at, u"dd.mm.yy hh:mm:ss"_s), u"05.03.24 08:07:09"_s);
        QCOMPARE(FormatGridDateTime(at, u"yyyy/mm/dd"_s), u"2024-03-05"_s);
    }

    void modelPassesTheModelTester()
    {
        auto model = openModel();
        // The tester listens to the model's signals and checks its consistency at each change, so
        // the calls below are themselves the test. It is declared after the model and is therefore
        // destroyed first.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        while (model->canFetchMore({}))
            model->fetchMore({});
        QCOMPARE(model->rowCount(), 57);
        model->setMarked(3, true);
        model->sort(u"[TGR_KOD] DESC"_s);
        model->markAll();
        model->open();
        model->close();
        QCOMPARE(model->rowCount(), 0);
    }

    void rowsAreReadByPage()
    {
        // In descending order row r holds id 57 - r, so row 23 is id 34.
        auto model = openModel(u"[ID] DESC"_s);
        QCOMPARE(model->totalRowCount(), 57);
        QCOMPARE(model->columnCount(), 10);
        QCOMPARE(model->fieldNames().first(), u"ID"_s);
        QCOMPARE(model->fieldKind(model->fieldIndex(u"TGR_KWOTA"_s)), GridFieldKind::Float);
        QCOMPARE(model->fieldKind(model->fieldIndex(u"TGR_DATA"_s)), GridFieldKind::Date);
        QCOMPARE(model->fieldKind(model->fieldIndex(u"ID"_s)), GridFieldKind::Integer);
        // Rows far apart come from their own pages, in the order asked for.
        QCOMPARE(model->keyAt(0).toInt(), 57);
        QCOMPARE(model->keyAt(56).toInt(), 1);
        QCOMPARE(model->keyAt(23).toInt(), 34);
        // Row 57 is one past the last; reading it gives an invalid value, not an error.
        QVERIFY(!model->value(57, 0).isValid());

        const int amount = model->fieldIndex(u"TGR_KWOTA"_s);
        const int status = model->fieldIndex(u"TGR_STATUS"_s);
        const int flag = model->fieldIndex(u"TGR_FLAGA"_s);
        // Row 0 is id 57: 57 * 12.5 + 0.25, status "A" (57 % 3 == 0), flag 1.
        QCOMPARE(model->index(0, amount).data().toString(), u"712,75"_s);
        QCOMPARE(model->index(0, status).data().toString(), u"Aktywny"_s);
        // The display role gives the text of the pick list and the edit role the stored code,
        // which is what an editor needs.
        QCOMPARE(model->index(0, status).data(Qt::EditRole).toString(), u"A"_s);
        QCOMPARE(model->index(0, flag).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The running number counts rows from 1 in the order shown, so row 4 has number 5.
        QCOMPARE(model->index(4, model->fieldIndex(u"DS_LP"_s)).data().toInt(), 5);
        QCOMPARE(model->headerData(model->fieldIndex(u"DS_OZN"_s), Qt::Horizontal).toString(), u"Ozn."_s);
        QCOMPARE(model->headerData(model->fieldIndex(u"DS_LP"_s), Qt::Horizontal).toString(), u"Lp."_s);
        QCOMPARE(model->headerData(model->fieldIndex(u"TGR_NAZWA"_s), Qt::Horizontal).toString(), u"Nazwa"_s);
    }

    void totalsCoverTheWholeResult()
    {
        auto model = openModel();
        // The expected totals are added up here from the fixture, apart from the model's own SQL.
        double sum = 0;
        double hours = 0;
        for (const test::GridRow &r : std::as_const(m_rows)) {
            sum += r.amount;
            hours += r.hours;
        }
        // Only the first page is read; the totals are those of all 57 rows.
        QCOMPARE(model->rowCount(), 57);
        QCOMPARE(model->total(u"TGR_KWOTA"_s).toDouble(), sum);
        QCOMPARE(model->total(u"TGR_GODZ"_s).toDouble(), hours / 57);
        // A column without a total kind gives an invalid value, not 0.
        QVERIFY(!model->total(u"TGR_NAZWA"_s).isValid());
        // With nothing marked, a sum is 0 while an average is null, as there are no rows to divide
        // by.
        QCOMPARE(model->markedTotal(u"TGR_KWOTA"_s).toDouble(), 0.0);
        QVERIFY(model->markedTotal(u"TGR_GODZ"_s).isNull());

        // Marked rows on different pages.
        for (int id : {5, 44, 12})
            model->setKeyMarked(id, true);
        // With pages of ten, ids 5, 44 and 12 can't share a page in any order by id, and the
        // average divides by the three marked rows, not by 57.
        QCOMPARE(model->markedCount(), 3);
        QCOMPARE(model->markedTotal(u"TGR_KWOTA"_s).toDouble(), row(5).amount + row(44).amount + row(12).amount);
        QCOMPARE(model->markedTotal(u"TGR_GODZ"_s).toDouble(), (row(5).hours + row(44).hours + row(12).hours) / 3);

        // Everything marked but one row.
        model->markAll();
        model->setKeyMarked(20, false);
        // 57 rows less the unmarked one leaves 56, and the sum drops by that row's amount.
        QCOMPARE(model->markedCount(), 56);
        QCOMPARE(model->markedTotal(u"TGR_KWOTA"_s).toDouble(), sum - row(20).amount);

        // A narrower query: the totals follow the WHERE.
        model->setQuery(db(), test::gridSelect(), {{u":MAXID"_s, 10}});
        model->open();
        QCOMPARE(model->totalRowCount(), 10);
        double ten = 0;
        for (int id = 1; id <= 10; ++id)
            ten += row(id).amount;
        QCOMPARE(model->total(u"TGR_KWOTA"_s).toDouble(), ten);
    }

    void marksKeepTheirOrderAcrossASort()
    {
        auto model = openModel(u"[ID]"_s);
        model->setMarked(40, true); // id 41
        model->setMarked(2, true);  // id 3
        model->toggleMarked(25);    // id 26
        QCOMPARE(intsOf(model->markedKeys()), (QList<int>{41, 3, 26}));

        // Marks are held by key and not by row, so they survive the new order. Descending, id n is
        // at row 57 - n: id 41 moves from row 40 to row 16.
        model->sort(u"[ID] DESC"_s);
        QCOMPARE(model->keyAt(0).toInt(), 57);
        QCOMPARE(intsOf(model->markedKeys()), (QList<int>{41, 3, 26}));
        QVERIFY(model->isMarked(57 - 41));
        QVERIFY(!model->isMarked(0));
        QCOMPARE(model->index(57 - 26, model->markColumn()).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Unticking the mark column takes the mark away. No cell writer is set here, so marking
        // doesn't depend on the right to edit.
        QVERIFY(model->setData(model->index(57 - 3, model->markColumn()), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(intsOf(model->markedKeys()), (QList<int>{41, 26}));

        // In the order the rows are shown, whatever the marking order.
        QCOMPARE(intsOf(model->markedKeysInRowOrder()), (QList<int>{41, 26}));
        // Marked again, 3 goes to the end of the marking order. Sorted ascending, the row order is
        // 3, 26, 41 while the marking order would still be 41, 26, 3, which tells the two lists
        // apart.
        model->setKeyMarked(3, true);
        QCOMPARE(intsOf(model->markedKeysInRowOrder()), (QList<int>{41, 26, 3}));
        model->sort(u"[ID]"_s);
        QCOMPARE(intsOf(model->markedKeysInRowOrder()), (QList<int>{3, 26, 41}));
        model->setKeyMarked(3, false);
        model->sort(u"[ID] DESC"_s);

        QList<int> visited;
        model->forEachMarkedRow([&](const QVariantList &values) {
            visited.append(values.at(model->keyColumn()).toInt());
            return true;
        });
        QCOMPARE(visited, (QList<int>{41, 26}));

        // Select all: the marking order is the list's order at that moment.
        model->markAll();
        model->setKeyMarked(50, false);
        model->sort(u"[ID]"_s);
        QList<int> expected;
        for (int id = 57; id >= 1; --id) {
            if (id != 50)
                expected.append(id);
        }
        QCOMPARE(intsOf(model->markedKeys()), expected);

        // Opening the list again drops the marks, which a sort keeps.
        model->open();
        QVERIFY(model->marks().isEmpty());
        QCOMPARE(model->markedCount(), 0);
    }

    void positionsFollowTheOrder_data()
    {
        // The orders are chosen for what makes a position hard to work out in SQL: NULLs among the
        // codes, mixed directions, Polish letters in names, and a date order that needs the key to
        // settle ties.
        QTest::addColumn<QString>("orderBy");
        QTest::newRow("codes with NULLs") << u"[TGR_KOD],[TGR_NAZWA] DESC"_s;
        QTest::newRow("codes descending") << u"[TGR_KOD] DESC,[TGR_GODZ]"_s;
        QTest::newRow("Polish names") << u"[TGR_NAZWA]"_s;
        QTest::newRow("dates, key appended descending") << u"[TGR_DATA] DESC"_s;
    }

    void positionsFollowTheOrder()
    {
        QFETCH(QString, orderBy);
        auto model = openModel(orderBy);
        // The order read by walking the rows is the reference for the positions found below.
        const QList<int> order = orderOf(*model);
        QCOMPARE(order.size(), 57);
        for (int id = 1; id <= 57; ++id) {
            // A fresh sort drops the held pages, so the position comes from SQL.
            model->sort(orderBy);
            const std::optional<int> position = model->rowOfKey(id);
            QVERIFY2(position, qPrintable(QString::number(id)));
            QCOMPARE(*position, int(order.indexOf(id)));
            QCOMPARE(model->keyAt(*position).toInt(), id);
        }
        // A key outside the result gives no position.
        QVERIFY(!model->rowOfKey(999));
    }

    void locateInTheSortColumn()
    {
        auto model = openModel(u"[TGR_NAZWA]"_s);
        const QList<int> order = orderOf(*model);
        // The reference answer: a plain scan of the fixture names in the model's order, with
        // letter case respected.
        const auto firstStartingWith = [&](const QString &prefix) -> std::optional<int> {
            for (int position = 0; position < order.size(); ++position) {
                if (row(order.at(position)).name.startsWith(prefix))
                    return position;
            }
            return std::nullopt;
        };
        for (const QString &prefix : {u"Kowal"_s, u"kowal"_s, u"Żak"_s, u"Bąk 1"_s, u"Nowak 53"_s}) {
            QCOMPARE(model->locate(u"TGR_NAZWA"_s, prefix), firstStartingWith(prefix));
            // Makes sure the prefix does occur. Otherwise both sides could be empty and the
            // comparison would pass without testing anything.
            QVERIFY(firstStartingWith(prefix));
        }
        // Letter case counts; nothing is found for a prefix no name has.
        QCOMPARE(model->locate(u"TGR_NAZWA"_s, u"KOWAL"_s), std::nullopt);
        QCOMPARE(model->locate(u"TGR_NAZWA"_s, u"Kowalskiego"_s), std::nullopt);

        // Integer fields: the digits of the text, matched exactly.
        model->sort(u"[ID] DESC"_s);
        // "n1r2" is read as 12, which is at row 45 in descending order. "1" must find id 1 at row
        // 56 and not stop at 19 in row 38, the first id that begins with 1. A text without digits
        // finds nothing.
        QCOMPARE(model->locate(u"ID"_s, u"n1r2"_s), std::optional<int>(57 - 12));
        QCOMPARE(model->locate(u"ID"_s, u"1"_s), std::optional<int>(56));
        QCOMPARE(model->locate(u"ID"_s, u"abc"_s), std::nullopt);
        // Other kinds of field and unknown fields find nothing.
        QCOMPARE(model->locate(u"TGR_DATA"_s, u"2024"_s), std::nullopt);
        QCOMPARE(model->locate(u"TGR_NIC"_s, u"x"_s), std::nullopt);
    }

    void editedCellsAreWrittenByKey()
    {
        auto model = openModel(u"[ID]"_s);
        // The writer needs the table's real key column, TGR_ID, because the query shows it under
        // the alias ID.
        model->setCellWriter(GridQueryModel::tableWriter(db(), u"tgrid"_s, u"TGR_ID"_s));
        const int name = model->fieldIndex(u"TGR_NAZWA"_s);
        const int flag = model->fieldIndex(u"TGR_FLAGA"_s);
        const int amount = model->fieldIndex(u"TGR_KWOTA"_s);
        const int status = model->fieldIndex(u"TGR_STATUS"_s);
        // Editing takes a column setting with readOnly off. TGR_KOD has no setting at all, and the
        // key column stays locked because writes find their row by it.
        QVERIFY(model->flags(model->index(0, name)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(0, model->fieldIndex(u"TGR_KOD"_s))) & Qt::ItemIsEditable));
        QVERIFY(!(model->flags(model->index(0, model->keyColumn())) & Qt::ItemIsEditable));

        // Ascending by id, row 1 is id 2. Both the table and the model are checked, the latter
        // without opening it again.
        QVERIFY(model->setData(model->index(1, name), u"Nowa nazwa"_s));
        QCOMPARE(db::selectValue(db(), u"SELECT TGR_NAZWA FROM tgrid WHERE TGR_ID = 2"_s).toString(), u"Nowa nazwa"_s);
        QCOMPARE(model->index(1, name).data().toString(), u"Nowa nazwa"_s);

        // Check boxes store their own values; row 2 is id 3, flag 1.
        QVERIFY(model->setData(model->index(2, flag), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(db::selectValue(db(), u"SELECT TGR_FLAGA FROM tgrid WHERE TGR_ID = 3"_s).toInt(), 0);
        QCOMPARE(model->index(2, flag).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // The edit passes the stored code, and the display then shows its text.
        QVERIFY(model->setData(model->index(3, status), u"C"_s));
        QCOMPARE(model->index(3, status).data().toString(), u"Czasowy"_s);

        // A summed column: the totals are read again.
        const double before = model->total(u"TGR_KWOTA"_s).toDouble();
        // The typed "100,5" is read with the decimal comma as 100.5. The new total is the old one
        // less the original amount of id 1 plus the new value.
        QVERIFY(model->setData(model->index(0, amount), u"100,5"_s));
        QCOMPARE(model->total(u"TGR_KWOTA"_s).toDouble(), before - row(1).amount + 100.5);

        // A writer refusal is shown and nothing changes.
        model->setCellWriter(GridQueryModel::tableWriter(db(), u"snick"_s, u"UZY_ID"_s));
        test::ScriptedMessages messages;
        messages.expectError(u"Tej kolumny nie można zmienić."_s);
        QVERIFY(!model->setData(model->index(4, name), u"x"_s));
        // Zero pending messages proves that the expected one was really shown.
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(model->index(4, name).data().toString(), row(5).name);
    }

    void rowsAreInsertedAndDeletedByKey()
    {
        auto model = openModel(u"[ID]"_s);
        model->setCellWriter(GridQueryModel::tableWriter(db(), u"tgrid"_s, u"TGR_ID"_s));
        const int name = model->fieldIndex(u"TGR_NAZWA"_s);
        // Without an inserter and a deleter the list takes and drops no rows.
        QCOMPARE(model->insertNewRow(), std::nullopt);
        QVERIFY(!model->deleteRow(0));

        model->setRowInserter(GridQueryModel::tableInserter(db(), u"tgrid"_s, u"TGR_ID"_s));
        model->setRowDeleter(GridQueryModel::tableDeleter(db(), u"tgrid"_s, u"TGR_ID"_s));
        model->setKeyMarked(5, true);
        model->setKeyMarked(3, true);
        const std::optional<int> added = model->insertNewRow();
        // insertNewRow() returns the position of the new row. Its id is above 57 and the order is
        // ascending, so it comes last, at row 57 of 58.
        QCOMPARE(added, std::optional<int>(57));
        QCOMPARE(model->totalRowCount(), 58);
        const int id = model->keyAt(*added).toInt();
        QVERIFY(id > 57);
        // The new row holds the columns' defaults and takes typed values.
        QCOMPARE(db::selectValue(db(), u"SELECT TGR_KOD FROM tgrid WHERE TGR_ID = :ID"_s, {{u":ID"_s, id}}).toString(),
                 QString());
        // The new row can be edited at once; its key, taken from the model, finds the same row in
        // the table.
        QVERIFY(model->setData(model->index(*added, name), u"Nowy"_s));
        QCOMPARE(db::selectValue(db(), u"SELECT TGR_NAZWA FROM tgrid WHERE TGR_ID = :ID"_s, {{u":ID"_s, id}}).toString(),
                 u"Nowy"_s);

        // Id 3 was marked, so its mark must go with the row, leaving just 5.
        QVERIFY(model->deleteRow(2)); // id 3
        QCOMPARE(model->totalRowCount(), 57);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM tgrid WHERE TGR_ID = 3"_s).toInt(), 0);
        QCOMPARE(intsOf(model->markedKeys()), QList<int>({5}));

        // Read-only: no cell is editable and no row is taken or dropped,
        // while marking goes on.
        model->setReadOnly(true);
        QVERIFY(!(model->flags(model->index(0, name)) & Qt::ItemIsEditable));
        QVERIFY(!model->setData(model->index(0, name), u"x"_s));
        QCOMPARE(model->insertNewRow(), std::nullopt);
        QVERIFY(!model->deleteRow(0));
        model->setMarked(0, true);
        // The two marks are id 5 from before and id 1 in row 0.
        QCOMPARE(model->markedCount(), 2);
        model->setReadOnly(false);
        // The field name is matched without regard to letter case, and the lock applies to that
        // one field.
        model->setFieldReadOnly(u"tgr_nazwa"_s, true);
        QVERIFY(!(model->flags(model->index(0, name)) & Qt::ItemIsEditable));
        QVERIFY(model->flags(model->index(0, model->fieldIndex(u"TGR_STATUS"_s))) & Qt::ItemIsEditable);
    }

    void memoFieldsAreTexts()
    {
        // The text has a line break, so it also shows that several lines are handled as one value.
        db::execute(db(), u"UPDATE tgrid SET TGR_OPIS = :T WHERE TGR_ID = 4"_s, {{u":T"_s, u"Pierwsza\nDruga"_s}});
        GridQueryModel model;
        model.setQuery(db(), u"SELECT TGR_ID AS [ID], TGR_NAZWA, TGR_OPIS FROM tgrid"_s);
        // Sorted by the memo, since the search below is made in that field.
        model.setOrderBy(u"[TGR_OPIS]"_s);
        model.open();
        const int memo = model.fieldIndex(u"TGR_OPIS"_s);
        QCOMPARE(model.fieldKind(memo), GridFieldKind::Memo);
        QCOMPARE(model.fieldKind(model.fieldIndex(u"TGR_NAZWA"_s)), GridFieldKind::Text);
        // Located and filtered as a text.
        QCOMPARE(model.keyAt(*model.locate(u"TGR_OPIS"_s, u"Pierwsza"_s)).toInt(), 4);
        // The filter finds "Pierwsza" from a lower-case text, whereas locate() respects letter
        // case.
        model.setRowFilters({{u"TGR_OPIS"_s, u"pierwsza"_s}});
        model.open();
        QCOMPARE(model.totalRowCount(), 1);
    }

    // A CHAR code is shown and edited as typed on both engines (PostgreSQL
    // hands it over padded with blanks); the stored code still compares.
    void fixedCharCodesShowNoPadding()
    {
        // A single letter in a field three characters wide, so any padding would show up in the
        // comparisons below.
        insertRow(db(), u"t_codes"_s, {{u"TC_KOD"_s, u"Ł"_s}});
        GridQueryModel model;
        GridColumnSpec codeSpec;
        codeSpec.field = u"TC_KOD"_s;
        codeSpec.caption = u"Kod"_s;
        codeSpec.readOnly = false;
        model.setColumnSpecs({codeSpec});
        model.setQuery(db(), u"SELECT TC_ID AS [ID], TC_KOD FROM t_codes"_s);
        model.setKeyField(u"ID"_s);
        model.setCellWriter(GridQueryModel::tableWriter(db(), u"t_codes"_s, u"TC_ID"_s));
        model.open();
        const int code = model.fieldIndex(u"TC_KOD"_s);
        QCOMPARE(model.data(model.index(0, code)).toString(), u"Ł"_s);
        QCOMPARE(model.typedText(0, code), u"Ł"_s);
        QVERIFY(model.setData(model.index(0, code), u"PF"_s));
        // Opening again reads the code back from the table instead of the value just set in the
        // model.
        model.open();
        QCOMPARE(model.data(model.index(0, code)).toString(), u"PF"_s);
        QCOMPARE(model.typedText(0, code), u"PF"_s);
        // Compares with the code padded to its full width of three characters.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM t_codes WHERE TC_KOD = 'PF '"_s).toInt(), 1);
    }

    void aReopenedQueryFollowsItsTable()
    {
        // A query text opened again keeps its columns, unless its table
        // changed meanwhile: a column added, or a summed column gone.
        db::executeDirect(db(), u"CREATE TABLE tgrid_zmiany (ZM_ID INTEGER, ZM_KWOTA NUMERIC(12,2))"_s);
        db::execute(db(), u"INSERT INTO tgrid_zmiany (ZM_ID, ZM_KWOTA) VALUES (1, 10), (2, 5)"_s);
        GridColumnSpec amount;
        amount.field = u"ZM_KWOTA"_s;
        amount.total = TotalKind::Sum;
        // The asterisk lets the result's columns change while the query text stays the same, which
        // is the case to be caught. The bound value picks the rows: 0 gives both, 1 only the
        // second, 2 none.
        const QString select = u"SELECT * FROM tgrid_zmiany WHERE ZM_ID > :OD"_s;
        GridQueryModel model;
        // The result has no column named ID, so the key field has to be named.
        model.setKeyField(u"ZM_ID"_s);
        model.setColumnSpecs({amount});
        model.setQuery(db(), select, {{u":OD"_s, 0}});
        model.open();
        QCOMPARE(model.fieldNames(), (QStringList{u"ZM_ID"_s, u"ZM_KWOTA"_s}));
        QCOMPARE(model.total(u"ZM_KWOTA"_s).toDouble(), 15.0);

        db::executeDirect(db(), u"ALTER TABLE tgrid_zmiany ADD COLUMN ZM_OPIS VARCHAR(20)"_s);
        db::execute(db(), u"UPDATE tgrid_zmiany SET ZM_OPIS = 'nowy'"_s);
        model.setQuery(db(), select, {{u":OD"_s, 1}});
        model.open();
        QCOMPARE(model.fieldNames(), (QStringList{u"ZM_ID"_s, u"ZM_KWOTA"_s, u"ZM_OPIS"_s}));
        QCOMPARE(model.totalRowCount(), 1);
        QCOMPARE(model.value(0, u"ZM_OPIS"_s).toString(), u"nowy"_s);
        QCOMPARE(model.total(u"ZM_KWOTA"_s).toDouble(), 5.0);

        // An empty list as well.
        db::executeDirect(db(), u"ALTER TABLE tgrid_zmiany ADD COLUMN ZM_ILE INTEGER"_s);
        // No row matches, so the new column must be found from the result's structure alone.
        model.setQuery(db(), select, {{u":OD"_s, 2}});
        model.open();
        QCOMPARE(model.totalRowCount(), 0);
        QCOMPARE(model.fieldNames(),
                 (QStringList{u"ZM_ID"_s, u"ZM_KWOTA"_s, u"ZM_OPIS"_s, u"ZM_ILE"_s}));

        // The column settings still ask for a sum of ZM_KWOTA. Opening must succeed without the
        // column, and its total becomes invalid.
        db::executeDirect(db(), u"ALTER TABLE tgrid_zmiany DROP COLUMN ZM_KWOTA"_s);
        model.setQuery(db(), select, {{u":OD"_s, 0}});
        model.open();
        QCOMPARE(model.fieldNames(), (QStringList{u"ZM_ID"_s, u"ZM_OPIS"_s, u"ZM_ILE"_s}));
        QCOMPARE(model.totalRowCount(), 2);
        QVERIFY(!model.total(u"ZM_KWOTA"_s).isValid());
    }

    void aFailingQueryLeavesTheModelClosed()
    {
        GridQueryModel model;
        // TGR_BRAK is not a column of the table, so open() throws, and the model must not be left
        // half open with rows or columns.
        model.setQuery(db(), u"SELECT TGR_ID AS [ID], TGR_BRAK FROM tgrid"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, model.open());
        QVERIFY(!model.isOpen());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);

        // An order item that is not a field of the query is left out.
        model.setQuery(db(), test::gridSelect(), test::gridBindings());
        model.setOrderBy(u"[TGR_BRAK] DESC,[TGR_NAZWA]"_s);
        // Has to be registered before open(), which writes the warning. Qt Test fails the test if
        // the message never comes, so this also checks that leaving out the item is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not a field of the list"_s));
        model.open();
        QCOMPARE(model.totalRowCount(), 57);
    }
};

TMR_TEST_MAIN(GridModelTest)
#include "test_grid_model.moc"
