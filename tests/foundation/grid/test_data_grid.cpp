/*
 * Exercises the DataGrid widget offscreen against a real database table of 57 rows, checking both
 * what the grid reports and what reaches the database. Each test gets a new database fixture from
 * init(), builds its grid with makeGrid() and drives it through simulated keys and clicks or
 * direct calls. Fixture rows are kept in m_rows, so expected sums, names and orders are computed
 * apart from the grid. Pages are set to 10 rows, which makes totals, marks and exports reach past
 * what one page holds. Dialogs, messages and file choices are scripted before the action that
 * opens them, because a modal call would otherwise wait for a user.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_file_dialogs.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "grid_fixture.h"

#include "foundation/records/polish_formats.h"
#include "foundation/text/polish_letters.h"
#include "foundation/records/records.h"
#include "foundation/data/user_settings.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/visible_columns_dialog.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// Sets just the four properties that most lists need. The others keep the defaults of
// GridColumnSpec, and callers change them on the returned copy.
GridColumnSpec spec(const QString &field, const QString &caption, int width, bool visible = true)
{
    GridColumnSpec s;
    s.field = field;
    s.caption = caption;
    s.width = width;
    s.visible = visible;
    return s;
}

// The description shared by most tests, in display order. DS_OZN is hidden and stands second, so
// it counts in positions without being seen. DS_OZN and DS_LP get no caption here; the dialog test
// still finds the former listed as "Ozn.".
QList<GridColumnSpec> listSpecs()
{
    GridColumnSpec amount = spec(u"TGR_KWOTA"_s, u"Kwota"_s, 90);
    // The two totals differ in kind, so a mix-up of sum and average shows. Both columns share one
    // group, which gives the header its upper band and a group that can be folded.
    amount.total = TotalKind::Sum;
    amount.money = true;
    amount.group = u"Rozliczenie"_s;
    GridColumnSpec hours = spec(u"TGR_GODZ"_s, u"Godziny"_s, 70);
    hours.total = TotalKind::Average;
    hours.totalFormat = u"0.00"_s;
    hours.group = u"Rozliczenie"_s;
    GridColumnSpec flag = spec(u"TGR_FLAGA"_s, u"Flaga"_s, 40);
    flag.checkBox = true;
    GridColumnSpec status = spec(u"TGR_STATUS"_s, u"Status"_s, 80);
    // Values and texts are paired by position: "C" is stored, "Czasowy" is shown. This is the one
    // column here opened for editing, and the insert test relies on that when it expects the
    // cursor to land in it.
    status.pickList = {{u"A"_s, u"B"_s, u"C"_s}, {u"Aktywny"_s, u"Blokada"_s, u"Czasowy"_s}};
    status.readOnly = false;
    return {spec(u"ID"_s, u"Id"_s, 40),
            spec(u"DS_OZN"_s, QString(), 25, false),
            spec(u"DS_LP"_s, QString(), 30),
            spec(u"TGR_NAZWA"_s, u"Nazwa"_s, 150),
            spec(u"TGR_KOD"_s, u"Kod"_s, 60),
            amount,
            hours,
            spec(u"TGR_DATA"_s, u"Data"_s, 80),
            flag,
            status};
}

// The six fields of the layout fixture, and the seventh added later.
const QString sixColumns = u"SELECT TGR_ID AS [ID], TGR_NAZWA, TGR_KOD, TGR_KWOTA, TGR_GODZ, TGR_DATA FROM tgrid"_s;
// TGR_STATUS comes third in this query on purpose. A stored layout that does not know the column
// must put it last, so a result that simply followed the query would be noticed.
const QString sevenColumns =
    u"SELECT TGR_ID AS [ID], TGR_NAZWA, TGR_STATUS, TGR_KOD, TGR_KWOTA, TGR_GODZ, TGR_DATA FROM tgrid"_s;
// The same as the six columns without TGR_DATA, which brings a stored layout down to the size that
// is not taken over by a different grid.
const QString fiveColumns = u"SELECT TGR_ID AS [ID], TGR_NAZWA, TGR_KOD, TGR_KWOTA, TGR_GODZ FROM tgrid"_s;

// Turns keys into plain numbers for comparing. The order is kept, since the tests compare the
// order of marking and not just the set of marked rows.
QList<int> gridIntsOf(const QVariantList &keys)
{
    QList<int> ids;
    for (const QVariant &key : keys)
        ids.append(key.toInt());
    return ids;
}

} // namespace

// The grid widget over its paged model, offscreen: marks, frozen columns,
// totals, sorting and locating, layouts, the dialog, colours, copy and export.
class DataGridTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Row with id n sits at position n - 1, which row() depends on: row(5) reads m_rows.at(4). The
    // fixture must therefore number its rows from 1 without gaps.
    QList<test::GridRow> m_rows;
    // A list, because a model tester is a QObject and can be neither copied nor moved;
    // emplace_back builds it in place and later additions leave it where it is.
    std::list<QAbstractItemModelTester> m_testers;

    QSqlDatabase db() const { return m_fixture->db(); }
    const test::GridRow &row(int id) const { return m_rows.at(id - 1); }

    // Builds a shown, opened grid. The tester is attached before the first query, so the model's
    // signals are checked from its first load on. Page size, descriptions and query come before
    // open(), which runs with them. The caller owns the grid, while its tester stays in m_testers
    // until cleanup().
    std::unique_ptr<DataGrid> makeGrid(const QString &select = test::gridSelect(),
                                       const QList<GridColumnSpec> &specs = listSpecs(),
                                       const QString &defaultOrder = u"[TGR_NAZWA]"_s)
    {
        auto grid = std::make_unique<DataGrid>();
        m_testers.emplace_back(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid->model()->setPageSize(10);
        grid->setColumnSpecs(specs);
        grid->setQuery(db(), select, test::gridBindings());
        grid->resize(520, 300);
        // The grid has to be on screen before the tests read geometry, visibility or send clicks.
        // A failed wait merely warns, and the checks that follow decide the result.
        grid->show();
        if (!QTest::qWaitForWindowExposed(grid.get()))
            qWarning("grid not exposed");
        grid->open(defaultOrder);
        return grid;
    }

    // The keys of the grid's rows in its current order.
    static QList<int> orderOf(const DataGrid &grid)
    {
        // Walks the model's rows instead of asking for cells one by one, so rows beyond the first
        // page are included. The callback returns true to go on to the next row.
        QList<int> ids;
        const int key = grid.model()->keyColumn();
        grid.model()->forEachRow([&](const QVariantList &values) {
            ids.append(values.at(key).toInt());
            return true;
        });
        return ids;
    }

    // Clicks the middle of a cell. visualRect() answers in viewport coordinates, so the event goes
    // to the viewport and not to the view itself. The cell must be scrolled into view and its
    // column shown, or the point misses it.
    static void ctrlClick(QTableView *view, int row, int column)
    {
        const QRect rect = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }

private slots:
    // QtTest runs this once, ahead of the first init(), so the table is declared before any
    // fixture database is created.
    void initTestCase()
    {
        test::declareGridTable();
    }

    // Runs before each test function, and for a data-driven one before each data row. Marks,
    // stored layouts and user settings made by one test are thus kept out of the next.
    void init()
    {
        // wSYSTEM outlives a single test, so it is emptied and its entry 2 set again before the
        // database fixture is created.
        wSYSTEM.clear();
        wSYSTEM.set(2, u"ANNA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_rows = test::fillGridTable(db());
    }

    // Runs after a failed test too. Clearing the modal runner keeps an answer that was never used
    // from reaching the next test's dialog. The grids, being locals of the test, are gone by now;
    // the testers go next and the database last.
    void cleanup()
    {
        setModalRunner({});
        m_testers.clear();
        m_fixture.reset();
    }

    // Fixes a column and compares the frozen view with the main one: which columns it shows, its
    // width, its row positions and how the scroll bars follow each other.
    void frozenColumnsScrollInStep()
    {
        auto grid = makeGrid();
        // Small enough to need both scroll bars: the described widths of the shown columns add up
        // to 640 before scaling. Pending events are then handled so that the geometry read below
        // is settled.
        grid->resize(300, 200);
        QCoreApplication::processEvents();
        QTableView *view = grid->view();
        QTableView *frozen = grid->frozenView();
        QVERIFY(!frozen->isVisible());

        grid->setFixedField(u"TGR_NAZWA"_s);
        // The count goes by position up to and including the fixed column, so hidden DS_OZN is
        // counted as well: positions 0 to 3 give 4.
        QCOMPARE(grid->frozenColumnCount(), 4); // ID, DS_OZN (hidden), DS_LP, TGR_NAZWA
        QVERIFY(frozen->isVisible());
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            // The frozen view holds all the model's columns and hides those it must not show.
            // Position is taken from the header's visual index, since the column number does not
            // change when a column is moved.
            const bool shown = view->horizontalHeader()->visualIndex(column) < 4 && !view->isColumnHidden(column);
            QCOMPARE(frozen->isColumnHidden(column), !shown);
        }
        // The hidden 25 of DS_OZN adds nothing. Each width is scaled by itself and then added,
        // because scaling the sum of 220 could round differently.
        QCOMPARE(frozen->width(), ScaledWidth(40) + ScaledWidth(30) + ScaledWidth(150));
        // Both views' rows stand at the same height, under equally high titles.
        QCOMPARE(frozen->horizontalHeader()->height(), view->horizontalHeader()->height());
        QCOMPARE(frozen->viewport()->mapTo(grid.get(), QPoint()).y(), view->viewport()->mapTo(grid.get(), QPoint()).y());

        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        // Proves that there was something to scroll; with an empty range the comparison below
        // would hold even if the views were not connected.
        QVERIFY(view->verticalScrollBar()->value() > 0);
        QCOMPARE(frozen->verticalScrollBar()->value(), view->verticalScrollBar()->value());
        // rowAt() takes a pixel height, not a row number: both views must have the same row 5
        // pixels below their top edge.
        QCOMPARE(frozen->rowAt(5), view->rowAt(5));
        // The link works in both directions: here the frozen view is scrolled and the main one has
        // to follow.
        frozen->verticalScrollBar()->setValue(3);
        QCOMPARE(view->verticalScrollBar()->value(), 3);

        // Sideways the main view scrolls under the frozen columns, which stay.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        QVERIFY(view->horizontalScrollBar()->value() > 0);
        QCOMPARE(frozen->horizontalScrollBar()->value(), 0);
        // Five pixels inside the right edge of the frozen view still lies in TGR_NAZWA, so that
        // column ends the frozen part even with the main view scrolled fully sideways.
        QCOMPARE(frozen->columnAt(frozen->width() - 5), grid->columnOf(u"TGR_NAZWA"_s));

        // Moving a column in front of the fixed one freezes it too.
        grid->moveColumn(u"TGR_KOD"_s, 0);
        // TGR_NAZWA moves from position 3 to 4, and the frozen part reaches up to it, which makes
        // 5 columns. An empty field name then releases them all and hides the frozen view.
        QCOMPARE(grid->frozenColumnCount(), 5);
        QVERIFY(!frozen->isColumnHidden(grid->columnOf(u"TGR_KOD"_s)));
        grid->setFixedField(QString());
        QVERIFY(!frozen->isVisible());
    }

    // Marks are held by key and in the order they were made. The test marks rows by mouse and by
    // Space, then sorts, and expects the same keys in the same order.
    void marksByMouseAndKeysSurviveASort()
    {
        auto grid = makeGrid();
        QTableView *view = grid->view();
        const int name = grid->columnOf(u"TGR_NAZWA"_s);
        // Taken before sorting, because it translates the clicked row positions into keys; after
        // the sort the same positions hold other rows.
        const QList<int> order = orderOf(*grid);
        QVERIFY(grid->multiSelect());

        ctrlClick(view, 4, name);
        ctrlClick(view, 1, name);
        grid->setCurrentRow(7);
        QTest::keyClick(view, Qt::Key_Space);
        // Rows were marked as 4, 1, 7 and must come back that way, not in row order. A second
        // Ctrl+click on row 1 then takes just that mark out.
        QCOMPARE(gridIntsOf(grid->model()->markedKeys()), (QList<int>{order.at(4), order.at(1), order.at(7)}));
        ctrlClick(view, 1, name);
        QCOMPARE(gridIntsOf(grid->model()->markedKeys()), (QList<int>{order.at(4), order.at(7)}));

        // Sorting by a title keeps the marks and their order.
        grid->titleClicked(grid->columnOf(u"ID"_s));
        QCOMPARE(grid->orderFields(), u"ID"_s);
        QCOMPARE(grid->model()->keyAt(0).toInt(), 1);
        QCOMPARE(gridIntsOf(grid->model()->markedKeys()), (QList<int>{order.at(4), order.at(7)}));
        // isMarked() asks by row, not by key. Under the ID order the ids run from 1, so a key
        // stands in row key - 1.
        QVERIFY(grid->model()->isMarked(order.at(4) - 1));

        // With the "Ozn." column shown, its check box marks and Ctrl+click does not.
        grid->setColumnVisible(u"DS_OZN"_s, true);
        // Showing the column in code is followed by this call, which brings the marking mode into
        // line with the column's visibility; multiSelect() is checked right after it.
        SyncGridMarkOption(*grid);
        QVERIFY(!grid->multiSelect());
        ctrlClick(view, 10, name);
        QCOMPARE(grid->model()->markedCount(), 2);
        const QRect mark = view->visualRect(grid->model()->index(10, grid->columnOf(u"DS_OZN"_s)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark.center());
        // Row 10 holds id 11 under the ID order, and a new mark goes to the end of the list.
        QCOMPARE(gridIntsOf(grid->model()->markedKeys()).last(), 11);

        // Ctrl+A marks every row; reopening clears the marks.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        // 57 is well past the page size of 10, so marking all rows has to cover the whole result
        // and not just the loaded rows.
        QCOMPARE(grid->model()->markedCount(), 57);
        grid->open();
        QCOMPARE(grid->model()->markedCount(), 0);
    }

    // Compares the two total rows with sums taken from the fixture: the footer covers all rows,
    // the header band the marked ones.
    void totalsOfMarkedAndAllRows()
    {
        auto grid = makeGrid();
        double sum = 0;
        double hours = 0;
        for (const test::GridRow &r : std::as_const(m_rows)) {
            sum += r.amount;
            hours += r.hours;
        }
        const int name = grid->columnOf(u"TGR_NAZWA"_s);
        const int code = grid->columnOf(u"TGR_KOD"_s);
        const int amount = grid->columnOf(u"TGR_KWOTA"_s);
        const int avg = grid->columnOf(u"TGR_GODZ"_s);
        QVERIFY(grid->totalsShown());
        QVERIFY(grid->footer()->isVisible());
        QVERIFY(grid->header()->totalsBand());
        // 57 rows, more than the pages read so far.
        QCOMPARE(grid->footerTotalText(amount), formatNumber(sum, 2));
        QCOMPARE(grid->footerTotalText(avg), FormatGridNumber(hours / 57, u"0.00"_s));
        // Name and code have no total of their own, so the grid uses them for the label and the
        // row count. The header band does the same with the marked rows, starting from 0.
        QCOMPARE(grid->footerTotalText(name), u"rekordów"_s);
        QCOMPARE(grid->footerTotalText(code), u"57"_s);
        QCOMPARE(grid->headerTotalText(name), u"oznaczonych"_s);
        QCOMPARE(grid->headerTotalText(code), u"0"_s);
        QCOMPARE(grid->headerTotalText(amount), u"0,00"_s);
        QCOMPARE(grid->footer()->cellText(amount), grid->footerTotalText(amount));

        // Marks by key, so ids 3 and 50 are meant whatever rows they stand in. This matches row(3)
        // and row(50) below, which also go by id.
        grid->model()->setKeyMarked(3, true);
        grid->model()->setKeyMarked(50, true);
        QCOMPARE(grid->headerTotalText(code), u"2"_s);
        QCOMPARE(grid->headerTotalText(amount), formatNumber(row(3).amount + row(50).amount, 2));
        // The average of the marked rows is divided by the 2 marked rows, not by all 57.
        QCOMPARE(grid->headerTotalText(avg), FormatGridNumber((row(3).hours + row(50).hours) / 2, u"0.00"_s));
        // Grabbing makes the widget paint itself, which runs the drawing code of the cells, the
        // header and the totals.
        QVERIFY(!grid->grab().isNull());

        // A list without totals shows neither total row.
        QList<GridColumnSpec> plain = listSpecs();
        // With no column asking for a total, the label and count have to go as well, so the footer
        // text of the name column is empty.
        for (GridColumnSpec &s : plain)
            s.total = TotalKind::None;
        auto other = makeGrid(test::gridSelect(), plain);
        QVERIFY(!other->totalsShown());
        QVERIFY(!other->footer()->isVisible());
        QVERIFY(!other->header()->totalsBand());
        QCOMPARE(other->footerTotalText(other->columnOf(u"TGR_NAZWA"_s)), QString());
    }

    // Follows the sort order through title clicks, and then uses that order to predict which row a
    // text search must stop at.
    void titleClickSortsAndLocates()
    {
        auto grid = makeGrid();
        const int name = grid->columnOf(u"TGR_NAZWA"_s);
        const int code = grid->columnOf(u"TGR_KOD"_s);
        QSignalSpy captions(grid.get(), &DataGrid::sortCaptionChanged);

        // The cursor is put on key 30 so that the checks after each sort can show that it follows
        // the record and not the row number.
        grid->setCurrentRow(grid->model()->rowOfKey(30).value());
        grid->titleClicked(name);
        // The grid was already opened in name order, yet the first click gives ascending, not
        // descending: the default order does not count as a click. The second click on the same
        // title turns it round.
        QCOMPARE(grid->orderFields(), u"TGR_NAZWA"_s);
        QCOMPARE(grid->sortCaption(), u"kolumna : Nazwa"_s);
        QCOMPARE(grid->currentKey().toInt(), 30);
        QCOMPARE(grid->header()->sortMarkers().value(name), Qt::AscendingOrder);

        grid->titleClicked(name);
        QCOMPARE(grid->orderFields(), u"TGR_NAZWA DESC"_s);
        QCOMPARE(grid->header()->sortMarkers().value(name), Qt::DescendingOrder);
        QCOMPARE(grid->currentKey().toInt(), 30);

        // A click on a title through the header; Ctrl adds a column.
        QHeaderView *header = grid->view()->horizontalHeader();
        // The point is 10 pixels into the title and halfway down a header of three lines (group,
        // caption, totals), which puts it in the caption line. Without Ctrl the click would
        // replace the order instead of adding to it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(header->sectionViewportPosition(code) + 10, header->height() / 2));
        QCOMPARE(grid->orderFields(), u"TGR_NAZWA DESC,TGR_KOD"_s);
        // The model adds the key after the chosen columns. Rows equal in name and code then still
        // have one definite order, which reading page by page needs.
        QCOMPARE(grid->model()->orderBy(), u"[TGR_NAZWA] DESC,[TGR_KOD], ID DESC"_s);
        // One signal for each of the three changes so far: ascending, descending and the added
        // column.
        QCOMPARE(captions.count(), 3);
        // The mark and number columns do not sort.
        grid->titleClicked(grid->columnOf(u"DS_LP"_s));
        QCOMPARE(grid->orderFields(), u"TGR_NAZWA DESC,TGR_KOD"_s);

        // Locating: the first row in this order whose name begins with the text.
        const QList<int> order = orderOf(*grid);
        // The search goes by the first sort column, the name. startsWith() tells case apart, so
        // "Kowal" and "kowal" are each expected at a name written that way. "Ąb" checks a Polish
        // letter. Each text must begin some name in the fixture.
        for (const QString &text : {u"Kowal"_s, u"kowal"_s, u"Ąb"_s}) {
            QVERIFY(LocateInSortColumn(*grid, text));
            const int expected = *std::find_if(order.cbegin(), order.cend(),
                                               [&](int id) { return row(id).name.startsWith(text); });
            QCOMPARE(grid->currentKey().toInt(), expected);
        }
        // Both a text that no name begins with and an empty one report failure.
        QVERIFY(!LocateInSortColumn(*grid, u"Xyz"_s));
        QVERIFY(!LocateInSortColumn(*grid, QString()));

        grid->titleClicked(grid->columnOf(u"ID"_s));
        // Sorted by a number, the search accepts words around it: "nr 42" finds key 42, which
        // stands in row 41 because rows count from 0.
        QVERIFY(LocateInSortColumn(*grid, u"nr 42"_s));
        QCOMPARE(grid->currentKey().toInt(), 42);
        QCOMPARE(grid->currentRow(), 41);
    }

    // Stores a layout, then loads it into a grid with the same columns, one with a column more,
    // and one that differs from a layout of just five columns. The result of loadSaveLayout()
    // tells whether the layout fitted whole.
    void layoutRoundTripAfterAColumnWasAdded()
    {
        const QString form = u"TESTF"_s;
        // Without descriptions the columns come from the query alone, so the differences between
        // these grids lie in the SELECT text.
        auto designed = makeGrid(sixColumns, {});
        designed->moveColumn(u"TGR_KWOTA"_s, 1);
        designed->setColumnWidth(u"TGR_NAZWA"_s, 222);
        designed->setColumnVisible(u"TGR_GODZ"_s, false);
        const QStringList stored = designed->fieldsInDisplayOrder();
        // A hidden column keeps its place: TGR_GODZ is still listed fifth although it was hidden
        // above.
        QCOMPARE(stored, (QStringList{u"ID"_s, u"TGR_KWOTA"_s, u"TGR_NAZWA"_s, u"TGR_KOD"_s, u"TGR_GODZ"_s, u"TGR_DATA"_s}));
        QVERIFY(designed->loadSaveLayout(form, u"DS"_s, GridStore));

        // The same columns: the stored layout comes back whole.
        QVERIFY(UserSetting(UserListColor, u"255"_s) == u"255"_s);
        auto same = makeGrid(sixColumns, {});
        QVERIFY(same->loadSaveLayout(form, u"DS"_s, GridLoad));
        QCOMPARE(same->fieldsInDisplayOrder(), stored);
        QCOMPARE(same->columnWidth(u"TGR_NAZWA"_s), 222);
        QVERIFY(!same->isColumnVisible(u"TGR_GODZ"_s));
        QCOMPARE(same->appearance().color, 255);
        QCOMPARE(same->view()->palette().color(QPalette::Base), QColor(Qt::red));

        // A column was added: the layout no longer fits, but the six stored
        // columns keep their order, widths and visibility.
        auto grown = makeGrid(sevenColumns, {});
        // False here means "did not fit whole", not "nothing was done": the checks below find the
        // stored order, width and visibility in place, with the new column shown at the end.
        QVERIFY(!grown->loadSaveLayout(form, u"DS"_s, GridLoad));
        QCOMPARE(grown->fieldsInDisplayOrder(), stored + QStringList{u"TGR_STATUS"_s});
        QCOMPARE(grown->columnWidth(u"TGR_NAZWA"_s), 222);
        QVERIFY(!grown->isColumnVisible(u"TGR_GODZ"_s));
        QVERIFY(grown->isColumnVisible(u"TGR_STATUS"_s));
        // The user's colours are taken even when the column layout does not fit.
        QCOMPARE(grown->appearance().color, 255);

        // A stored layout of five columns or fewer is not taken over.
        auto small = makeGrid(fiveColumns, {});
        // Both the order and a width are made different from the defaults, so that taking over
        // either of them would show in the wider grid.
        small->moveColumn(u"TGR_GODZ"_s, 0);
        small->setColumnWidth(u"TGR_NAZWA"_s, 111);
        QVERIFY(small->loadSaveLayout(u"SMALLF"_s, u"DS"_s, GridStore));
        auto wider = makeGrid(sixColumns, {});
        // The wider grid's state is recorded before the load, since a refused layout must leave
        // order and width exactly as they were.
        const QStringList own = wider->fieldsInDisplayOrder();
        const int width = wider->columnWidth(u"TGR_NAZWA"_s);
        QVERIFY(!wider->loadSaveLayout(u"SMALLF"_s, u"DS"_s, GridLoad));
        QCOMPARE(wider->fieldsInDisplayOrder(), own);
        QCOMPARE(wider->columnWidth(u"TGR_NAZWA"_s), width);
    }

    // Closing the model removes all its columns, so the views have nothing left to remember.
    // Order, widths and visibility must be carried over to the next open() by the grid.
    void closedListOpenedAgainKeepsItsColumns()
    {
        // ID is hidden by its description; the user moves, widens and hides others.
        QList<GridColumnSpec> specs = listSpecs();
        specs[0].visible = false;
        auto grid = makeGrid(sixColumns, specs);
        QVERIFY(!grid->isColumnVisible(u"ID"_s));
        grid->moveColumn(u"TGR_KWOTA"_s, 1);
        grid->setColumnWidth(u"TGR_NAZWA"_s, 222);
        grid->setColumnVisible(u"TGR_GODZ"_s, false);
        const QStringList order = grid->fieldsInDisplayOrder();
        // A width the user did not touch is compared too: reopening must not change it either.
        const int codeWidth = grid->columnWidth(u"TGR_KOD"_s);

        grid->model()->close();
        // Confirms that the columns really went, so the checks after open() test a restored state
        // and not one that was never lost.
        QCOMPARE(grid->model()->columnCount(), 0);
        grid->open(u"[TGR_NAZWA]"_s);
        QCOMPARE(grid->fieldsInDisplayOrder(), order);
        QCOMPARE(grid->columnWidth(u"TGR_NAZWA"_s), 222);
        QCOMPARE(grid->columnWidth(u"TGR_KOD"_s), codeWidth);
        QVERIFY(!grid->isColumnVisible(u"TGR_GODZ"_s));
        QVERIFY(!grid->isColumnVisible(u"ID"_s));
    }

    // Runs the dialog three times: accepted, abandoned, and applied but then rejected. The answers
    // are registered beforehand and run while showVisibleColumnsDialog() is waiting.
    void visibleColumnsDialog()
    {
        auto grid = makeGrid();
        grid->setFixedField(u"TGR_NAZWA"_s);
        const int frozen = grid->frozenColumnCount();
        QVERIFY(grid->multiSelect());

        // The callback has to return a dialog result, so the QVERIFY and QCOMPARE macros, which
        // return nothing, cannot be used in it. A wrong state is answered with Rejected instead,
        // which makes the check after the dialog fail.
        test::answerModal<VisibleColumnsDialog>([&](VisibleColumnsDialog &dialog) {
            // The frozen columns are released while the dialog is open.
            if (grid->frozenColumnCount() != 0 || dialog.windowTitle() != u"Widoczne kolumny"_s
                || dialog.caption()->text() != u" &Widoczne kolumny"_s)
                return QDialog::Rejected;
            const QStringList buttons{dialog.okButton()->text(), dialog.abortButton()->text(),
                                      dialog.applyButton()->text(), dialog.helpButton()->text()};
            if (buttons != QStringList{u"OK"_s, u"Przerwij"_s, u"&Zastosuj"_s, u"&Pomoc"_s})
                return QDialog::Rejected;
            QListWidget *list = dialog.list();
            // Entries are found by their shown text. The loop hides Kod, shows Ozn. and selects
            // Kwota, since moveUp() acts on the current entry.
            for (int i = 0; i < list->count(); ++i) {
                const QString text = list->item(i)->text();
                if (text == u"Kod"_s || text == u"Ozn."_s)
                    list->item(i)->setCheckState(text == u"Kod"_s ? Qt::Unchecked : Qt::Checked);
                if (text == u"Kwota"_s)
                    list->setCurrentRow(i);
            }
            // Two steps take Kwota past Kod and then past Nazwa. Hiding Kod does not take it out
            // of the list, so it still costs a step.
            dialog.moveUp();
            dialog.moveUp();
            return QDialog::Accepted;
        });
        QVERIFY(grid->showVisibleColumnsDialog());
        QVERIFY(!grid->isColumnVisible(u"TGR_KOD"_s));
        QVERIFY(grid->isColumnVisible(u"DS_OZN"_s));
        const QStringList order = grid->fieldsInDisplayOrder();
        QCOMPARE(order.indexOf(u"TGR_KWOTA"_s), order.indexOf(u"TGR_NAZWA"_s) - 1);
        // Kwota now stands before Nazwa, so one more column is frozen.
        QCOMPARE(grid->frozenColumnCount(), frozen + 1);
        // The "Ozn." column is shown: marking by Ctrl+click is off.
        QVERIFY(!grid->multiSelect());

        // "Przerwij" drops the choice; "&Zastosuj" shows it at once, with
        // the dialog still open.
        const QStringList before = grid->fieldsInDisplayOrder();
        test::answerModal<VisibleColumnsDialog>([](VisibleColumnsDialog &dialog) {
            // The first entry stands for the first column in display order, which is why
            // before.first() is the field checked afterwards.
            dialog.list()->item(0)->setCheckState(Qt::Unchecked);
            dialog.abortButton()->click();
        });
        QVERIFY(!grid->showVisibleColumnsDialog());
        QCOMPARE(grid->fieldsInDisplayOrder(), before);
        QVERIFY(grid->isColumnVisible(before.first()));
        // Recorded inside the callback, because only there is the dialog known to be still open; a
        // check after it closed could not tell when the column was hidden.
        bool hiddenWhileOpen = false;
        test::answerModal<VisibleColumnsDialog>([&](VisibleColumnsDialog &dialog) {
            dialog.list()->item(0)->setCheckState(Qt::Unchecked);
            dialog.applyButton()->click();
            hiddenWhileOpen = !grid->isColumnVisible(before.first());
            return QDialog::Rejected;
        });
        // Applying does not change the outcome: a dialog closed with Rejected reports false even
        // though its choice was already shown.
        QVERIFY(!grid->showVisibleColumnsDialog());
        QVERIFY(hiddenWhileOpen);
    }

    // Checks which colour wins when several apply to a cell, and then the group band of the
    // header, including folding and unfolding a group.
    void cellColoursAndHeaders()
    {
        auto grid = makeGrid(test::gridSelect(), listSpecs(), u"[ID]"_s);
        // Windows colours are written blue, green, red: 0x00FFFF is full green and red, hence
        // yellow, and 0x800000 is half blue, hence navy.
        constexpr WindowsColor yellow = 0x00FFFF;
        constexpr WindowsColor navy = 0x800000;
        // The colour depends on the key. Under the ID order row r holds id r + 1, so row 2 (id 3)
        // is yellow and row 3 (id 4) navy.
        grid->setCellColor([&](int r, int) -> std::optional<WindowsColor> {
            return grid->model()->keyAt(r).toInt() % 2 ? yellow : navy;
        });
        grid->setCurrentRow(0); // id 1
        const auto index = [&](int r) { return grid->model()->index(r, grid->columnOf(u"TGR_NAZWA"_s)); };
        QCOMPARE(grid->cellBackground(index(2)), yellow);
        // The hook gives just a background; the text colour is chosen to suit it, black on yellow
        // and white on navy.
        QCOMPARE(grid->cellTextColor(index(2)), clBlack);
        QCOMPARE(grid->cellBackground(index(3)), navy);
        QCOMPARE(grid->cellTextColor(index(3)), clWhite);
        // Id 1 is odd and would be yellow, but the colour of the current row comes before the
        // hook's. In the same way a mark replaces the navy of row 3 below.
        QCOMPARE(grid->cellBackground(index(0)), WindowsColor(GridAppearance::defaultSelectedColor));
        grid->toggleMark(3);
        QCOMPARE(grid->cellBackground(index(3)), clHighlight);
        QCOMPARE(grid->cellTextColor(index(3)), clWhite);
        QVERIFY(!grid->grab().isNull());

        // Two-level titles: a group band, the captions and the totals band.
        GridHeaderView *header = grid->header();
        QVERIFY(header->hasGroups());
        // One line each for groups, captions and totals. The click position below relies on this:
        // half a line height from the top falls in the group band.
        QCOMPARE(header->sizeHint().height(), 3 * header->lineHeight());
        const int amount = grid->columnOf(u"TGR_KWOTA"_s);
        QCOMPARE(header->groupOf(amount), u"Rozliczenie"_s);
        // A click on the group band shows only the group's first column, the next one all of them.
        grid->view()->horizontalScrollBar()->setValue(0);
        // Measured from the group's first column, which stays shown when the group folds. The same
        // point can therefore be clicked again to unfold it.
        const QPoint band(header->sectionViewportPosition(amount) + 20, header->lineHeight() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, band);
        QVERIFY(grid->isColumnVisible(u"TGR_KWOTA"_s));
        QVERIFY(!grid->isColumnVisible(u"TGR_GODZ"_s));
        QCOMPARE(grid->orderFields(), QString()); // no sort from the group band
        // The folded group's box says that it hides columns; a stored layout keeps it so.
        QCOMPARE(header->groupCaption(u"Rozliczenie"_s), u"Rozliczenie \u25B8"_s);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, band);
        QVERIFY(grid->isColumnVisible(u"TGR_GODZ"_s));
        QCOMPARE(header->groupCaption(u"Rozliczenie"_s), u"Rozliczenie"_s);
    }

    // Sets a font and a colour as user settings and checks that both views take them, then that
    // taller rows stay equal in both.
    void appearanceFromUserSettings()
    {
        auto grid = makeGrid();
        // No layout was stored under the form name used below, so what the load changes can come
        // just from these settings.
        UserSetting(UserListFont, u"name=\"DejaVu Sans\";size=\"14\";style=\"[fsBold]\";"_s);
        UserSetting(UserActiveRowColor, u"65280"_s);
        // Loading a layout takes the user's font and colours.
        grid->loadSaveLayout(u"APPEARANCEF"_s, u"DS"_s, GridLoad);
        QCOMPARE(grid->view()->font().pointSize(), 14);
        QVERIFY(grid->view()->font().bold());
        QCOMPARE(grid->frozenView()->font().pointSize(), 14);
        // The list colour was not set in this test, so it keeps its default, while the active row
        // takes 65280, which is 0x00FF00 or pure green.
        QCOMPARE(grid->appearance().color, GridAppearance::defaultColor);
        QCOMPARE(grid->appearance().selectedColor, 65280);
        QCOMPARE(toQColor(WindowsColor(grid->appearance().selectedColor)), QColor(Qt::green));

        const int line = QFontMetrics(grid->view()->font()).lineSpacing();
        grid->setRowLines(3);
        QVERIFY(grid->view()->verticalHeader()->defaultSectionSize() >= 3 * line);
        // Equal row heights keep the frozen columns level with the rest; a difference would grow
        // with each row.
        QCOMPARE(grid->frozenView()->verticalHeader()->defaultSectionSize(),
                 grid->view()->verticalHeader()->defaultSectionSize());
        QVERIFY(grid->view()->wordWrap());
    }

    // The three shapes of a pick list: values with texts, values alone and texts alone. Just the
    // last lets the user type, so its choice, "Zenon", is deliberately not among the offered
    // texts.
    void pickListEditors_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<PickList>("pickList");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("stored");
        QTest::newRow("values and texts") << u"TGR_STATUS"_s
                                          << PickList{{u"A"_s, u"B"_s, u"C"_s}, {u"Aktywny"_s, u"Blokada"_s, u"Czasowy"_s}}
                                          << false << u"Czasowy"_s << u"C"_s;
        QTest::newRow("values only") << u"TGR_KOD"_s << PickList{{u"K1"_s, u"K9"_s}, {}} << false << u"K9"_s << u"K9"_s;
        QTest::newRow("texts only") << u"TGR_NAZWA"_s << PickList{{}, {u"Jan"_s, u"Ewa"_s}} << true << u"Zenon"_s
                                    << u"Zenon"_s;
    }

    // Calls the delegate's steps directly, from creating the editor to writing back, and then
    // reads the database to see what was really stored.
    void pickListEditors()
    {
        QFETCH(QString, field);
        QFETCH(PickList, pickList);
        QFETCH(bool, editable);
        QFETCH(QString, choice);
        QFETCH(QString, stored);
        QList<GridColumnSpec> specs = listSpecs();
        for (GridColumnSpec &s : specs) {
            // Gives the tested column its pick list and opens it for editing, since the shared
            // description leaves the code and name columns closed.
            if (s.field == field) {
                s.pickList = pickList;
                s.readOnly = false;
            }
        }
        auto grid = makeGrid(test::gridSelect(), specs, u"[ID]"_s);
        grid->model()->setCellWriter(GridQueryModel::tableWriter(db(), u"tgrid"_s, u"TGR_ID"_s));
        // The grid is in ID order, so row 1 is id 2, the row read back at the end.
        const QModelIndex index = grid->model()->index(1, grid->columnOf(field)); // id 2
        QAbstractItemDelegate *delegate = grid->view()->itemDelegate();
        QStyleOptionViewItem option;
        // Made by hand and not opened by the view, so the test owns it. Being declared after the
        // grid, it is destroyed before the viewport that is its parent.
        std::unique_ptr<QWidget> editor(delegate->createEditor(grid->view()->viewport(), option, index));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(combo);
        QCOMPARE(combo->isEditable(), editable);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        QCOMPARE(items, pickList.offered());
        delegate->setEditorData(combo, index);
        if (field == u"TGR_STATUS"_s)
            QCOMPARE(combo->currentText(), u"Czasowy"_s); // id 2 has status "C"
        // A typed text need not be in the list, so it is set as text. A fixed list is set by
        // position, which needs the choice to be one of the entries.
        if (editable)
            combo->setCurrentText(choice);
        else
            combo->setCurrentIndex(combo->findText(choice));
        delegate->setModelData(combo, grid->model(), index);
        const QString column = field;
        // A column name cannot be bound as a parameter, so it is joined into the statement. For
        // the status column the stored value must be "C", not the shown "Czasowy".
        QCOMPARE(db::selectValue(db(), u"SELECT "_s + column + u" FROM tgrid WHERE TGR_ID = 2"_s).toString(), stored);
    }

    // Follows rows through Insert and Ctrl+Delete. Writer, inserter and deleter are all given the
    // same table and key column, and changes are counted in the database itself.
    void insertAndCtrlDeleteRows()
    {
        auto grid = makeGrid(test::gridSelect(), listSpecs(), u"[ID]"_s);
        GridQueryModel *model = grid->model();
        model->setCellWriter(GridQueryModel::tableWriter(db(), u"tgrid"_s, u"TGR_ID"_s));
        model->setRowInserter(GridQueryModel::tableInserter(db(), u"tgrid"_s, u"TGR_ID"_s));
        model->setRowDeleter(GridQueryModel::tableDeleter(db(), u"tgrid"_s, u"TGR_ID"_s));
        // Asks the database each time, so a row that exists just in the model, or one removed just
        // there, would be noticed.
        const auto count = [&] { return db::selectValue(db(), u"SELECT COUNT(*) FROM tgrid"_s).toInt(); };

        // Off until the list switches it on.
        QTest::keyClick(grid->view(), Qt::Key_Insert);
        QCOMPARE(count(), 57);
        grid->setRowInsertDelete(true);
        // A new row left without a value goes again, without a question.
        grid->setCurrentRow(3);
        // The new row is written to the table at once, hence 58. Moving off it without entering a
        // value removes it again.
        QTest::keyClick(grid->view(), Qt::Key_Insert);
        QCOMPARE(count(), 58);
        grid->setCurrentRow(3);
        // Waits for the count, as the empty row need not be gone when setCurrentRow() returns.
        // Afterwards the cursor is on id 4, the row asked for before the removal.
        QTRY_COMPARE(count(), 57);
        QCOMPARE(grid->currentKey().toInt(), 4);

        QTest::keyClick(grid->view(), Qt::Key_Insert);
        QCOMPARE(count(), 58);
        QCOMPARE(model->totalRowCount(), 58);
        const int id = grid->currentKey().toInt();
        QVERIFY(id > 57);
        // The cursor stands in the new row's first editable column.
        QCOMPARE(grid->view()->currentIndex().column(), grid->columnOf(u"TGR_STATUS"_s));
        // Entering a value is what makes the row stay. The cursor then leaves it and events are
        // handled, giving a delayed removal the chance to run before the count is checked.
        QVERIFY(model->setData(grid->view()->currentIndex(), u"B"_s));
        grid->setCurrentRow(0);
        QCoreApplication::processEvents();
        QCOMPARE(count(), 58);
        // 58 rows count from 0, so 57 is the last one, and in ID order that is the new row with
        // the highest id.
        grid->setCurrentRow(57);

        // Marks a row other than the current one: Ctrl+Delete must remove the row under the cursor
        // and leave this one and its mark alone.
        grid->model()->setKeyMarked(2, true);
        {
            test::ScriptedMessages messages;
            // The question is answered with No first, and the row must stay. Each script lives in
            // its own block, so it covers a single key press.
            messages.expectAskDefaultNo(u"Usunąć rekord?"_s, false);
            QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
        }
        QCOMPARE(count(), 58);
        grid->setDeleteQuestion(u"Czy skasować pozycję ?"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować pozycję ?"_s, true);
            QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
        }
        QCOMPARE(count(), 57);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM tgrid WHERE TGR_ID = :ID"_s, {{u":ID"_s, id}}).toInt(), 0);
        // The last row went: the grid stands on the one before it; marks stay.
        QCOMPARE(grid->currentKey().toInt(), 57);
        QCOMPARE(gridIntsOf(model->markedKeys()), QList<int>({2}));
    }

    // Applies rights to a whole window, first with the grid tagged and then with a single column
    // tagged, and checks what can still be edited.
    void rightsMakeTheGridReadOnly()
    {
        QWidget window;
        // Not built with makeGrid(), because the rights are applied to a window and the grid must
        // be its child. The window owns the grid and deletes it.
        auto *grid = new DataGrid(&window);
        grid->model()->setPageSize(10);
        grid->setColumnSpecs(listSpecs());
        grid->setQuery(db(), test::gridSelect(), test::gridBindings());
        grid->model()->setCellWriter(GridQueryModel::tableWriter(db(), u"tgrid"_s, u"TGR_ID"_s));
        grid->model()->setRowInserter(GridQueryModel::tableInserter(db(), u"tgrid"_s, u"TGR_ID"_s));
        grid->setRowInsertDelete(true);
        grid->resize(520, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        grid->open(u"[ID]"_s);
        // Asks the model for the edit flag of a cell in the first row, so the result covers the
        // column's own setting as well as the rights.
        const auto editable = [&](const QString &field) {
            return bool(grid->model()->flags(grid->model()->index(0, grid->columnOf(field))) & Qt::ItemIsEditable);
        };

        // A grid tagged 1 in view mode: nothing is edited or inserted ...
        setRightsTag(grid, 1);
        ApplyReadOnlyByRights(&window, 1, false);
        // The grid must be read-only and not disabled: a disabled widget would take no keys, and
        // marking and copying are still expected to work.
        QVERIFY(grid->isEnabled());
        QVERIFY(grid->isReadOnly());
        QVERIFY(!editable(u"TGR_STATUS"_s));
        // Inserting was set up and switched on above, so it is the read-only state alone that
        // stops the key here.
        QTest::keyClick(grid->view(), Qt::Key_Insert);
        QCOMPARE(grid->model()->totalRowCount(), 57);
        // ... but it scrolls, marks and copies.
        grid->setCurrentRow(30);
        QCOMPARE(grid->currentKey().toInt(), 31);
        QTest::keyClick(grid->view(), Qt::Key_Space);
        QCOMPARE(gridIntsOf(grid->model()->markedKeys()), QList<int>({31}));
        QVERIFY(grid->copyToClipboard());
        // Row 30 holds id 31. With a row marked, the copy has its cells parted by tabs, beginning
        // with the ID.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"31\t"_s));
        ApplyReadOnlyByRights(&window, 2, false);
        QVERIFY(!grid->isReadOnly());
        QVERIFY(editable(u"TGR_STATUS"_s));

        // A column tagged 2: read-only once the row is approved.
        setRightsTag(grid, 0);
        grid->setColumnRightsTag(u"TGR_STATUS"_s, 2);
        ApplyReadOnlyByRights(&window, 2, true);
        QVERIFY(!editable(u"TGR_STATUS"_s));
        QVERIFY(!grid->isReadOnly());
        ApplyReadOnlyByRights(&window, 2, false);
        QVERIFY(editable(u"TGR_STATUS"_s));
    }

    // Both columns are described alike and both are editable, yet just TGR_OPIS gets an editor of
    // several lines: the choice comes from the column's data, not from its description.
    void memoColumnsEditSeveralLines()
    {
        GridColumnSpec memo = spec(u"TGR_OPIS"_s, u"Opis"_s, 120);
        memo.readOnly = false;
        GridColumnSpec name = spec(u"TGR_NAZWA"_s, u"Nazwa"_s, 120);
        name.readOnly = false;
        auto grid = makeGrid(u"SELECT TGR_ID AS [ID], TGR_NAZWA, TGR_OPIS FROM tgrid"_s, {name, memo}, u"[ID]"_s);
        grid->model()->setCellWriter(GridQueryModel::tableWriter(db(), u"tgrid"_s, u"TGR_ID"_s));
        QAbstractItemDelegate *delegate = grid->view()->itemDelegate();
        QStyleOptionViewItem option;
        const QModelIndex nameCell = grid->model()->index(0, grid->columnOf(u"TGR_NAZWA"_s));
        std::unique_ptr<QWidget> line(delegate->createEditor(grid->view()->viewport(), option, nameCell));
        QVERIFY(!qobject_cast<QPlainTextEdit *>(line.get()));

        const QModelIndex memoCell = grid->model()->index(1, grid->columnOf(u"TGR_OPIS"_s)); // id 2
        std::unique_ptr<QWidget> editor(delegate->createEditor(grid->view()->viewport(), option, memoCell));
        auto *text = qobject_cast<QPlainTextEdit *>(editor.get());
        QVERIFY(text);
        // Contains an empty line, so collapsed or trimmed line breaks would show when the text is
        // read back.
        const QString typed = u"Pierwsza linia\nDruga linia\n\nCzwarta"_s;
        text->setPlainText(typed);
        delegate->setModelData(text, grid->model(), memoCell);
        QCOMPARE(db::selectValue(db(), u"SELECT TGR_OPIS FROM tgrid WHERE TGR_ID = 2"_s).toString(), typed);
        // Opened again it shows every line.
        std::unique_ptr<QWidget> again(delegate->createEditor(grid->view()->viewport(), option, memoCell));
        delegate->setEditorData(again.get(), memoCell);
        QCOMPARE(qobject_cast<QPlainTextEdit *>(again.get())->toPlainText(), typed);

        // Typed into the open grid: Enter breaks the line, Tab hands it over.
        editor.reset();
        again.reset();
        grid->view()->setCurrentIndex(memoCell);
        grid->view()->edit(memoCell);
        auto *open = qobject_cast<QPlainTextEdit *>(grid->view()->indexWidget(memoCell));
        QVERIFY(open);
        QVERIFY(open->height() > grid->view()->rowHeight(1));
        // The editor opens with the four lines stored above; selecting them lets the typed text
        // replace them.
        open->selectAll();
        QTest::keyClicks(open, u"raz"_s);
        QTest::keyClick(open, Qt::Key_Return);
        QTest::keyClicks(open, u"dwa"_s);
        // Tab commits the text and ends editing. The view may then dispose of the editor, so the
        // pointer is not used again and the result is read from the database.
        QTest::keyClick(open, Qt::Key_Tab);
        QCOMPARE(db::selectValue(db(), u"SELECT TGR_OPIS FROM tgrid WHERE TGR_ID = 2"_s).toString(), u"raz\ndwa"_s);
    }

    // Covers three smaller matters on one grid: filter texts shown in titles, clicks beside the
    // titles, and the table prepared for printing.
    void filtersEmptyAreaAndPrintTable()
    {
        auto grid = makeGrid(test::gridSelect(), listSpecs(), u"[ID]"_s);
        const int name = grid->columnOf(u"TGR_NAZWA"_s);
        // Set with a lower-case field name and read back in upper case, so the case of field names
        // does not matter. An empty text later removes the filter entirely instead of keeping an
        // empty one.
        grid->setColumnFilter(u"tgr_nazwa"_s, u"Kow"_s);
        QCOMPARE(grid->columnFilter(u"TGR_NAZWA"_s), u"Kow"_s);
        QCOMPARE(grid->header()->titleFilterOf(name), u"Kow"_s);
        QVERIFY(!grid->grab().isNull());
        grid->setColumnFilter(u"TGR_NAZWA"_s, QString());
        QVERIFY(grid->columnFilters().isEmpty());

        // A click right of the last title is the layout menu's place.
        grid->resize(1600, 300);
        QCoreApplication::processEvents();
        QSignalSpy empty(grid.get(), &DataGrid::emptyAreaClicked);
        QHeaderView *header = grid->view()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->length() + 20, 5));
        QCOMPARE(empty.count(), 1);
        QCOMPARE(grid->orderFields(), QString());

        // The printout takes the marked rows in marking order, numbered.
        grid->model()->setKeyMarked(7, true);
        grid->model()->setKeyMarked(3, true);
        const PrintTable table = grid->printTable();
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.columns.first().field, u"ID"_s);
        QCOMPARE(table.columnOf(u"DS_OZN"_s), -1);
        const int amount = table.columnOf(u"TGR_KWOTA"_s);
        QCOMPARE(table.columns.at(amount).group, u"Rozliczenie"_s);
        QCOMPARE(table.columns.at(amount).align, CellAlign::Right);
        QCOMPARE(table.text(0, 0), u"7"_s);
        // The number column counts the printed rows: id 3 was marked second and gets 2, whatever
        // its place in the list.
        QCOMPARE(table.text(1, table.columnOf(u"DS_LP"_s)), u"2"_s);
        QCOMPARE(table.text(0, amount), u"87,75"_s);
        // The printout carries the shown text of a pick list value. The amount likewise has a
        // formatted text, "87,75", beside a value that is still a number.
        QCOMPARE(table.text(1, table.columnOf(u"TGR_STATUS"_s)), u"Aktywny"_s);
        QCOMPARE(table.value(0, amount).toDouble(), 87.75);
        grid->clearMarks();
        QCOMPARE(grid->printTable().rowCount(), 57);
    }

    // A described width is of another font: a column is never narrower
    // than its caption, nor a date column than a whole date, on screen and
    // in the printout laid out from the screen's widths.
    void narrowColumnsShowWholeCaptionsAndDates()
    {
        // The captions and dates need far more than the 20 described here, so the widths checked
        // below must come from measuring the text.
        const QList<GridColumnSpec> specs{spec(u"ID"_s, u"Id"_s, 40), spec(u"TGR_NAZWA"_s, u"Termin szkolenia"_s, 20),
                                          spec(u"TGR_DATA"_s, u"Od"_s, 20)};
        auto grid = makeGrid(test::gridSelect(), specs, u"[ID]"_s);
        QHeaderView *header = grid->view()->horizontalHeader();
        const int name = grid->columnOf(u"TGR_NAZWA"_s);
        const int date = grid->columnOf(u"TGR_DATA"_s);
        QVERIFY(header->sectionSize(name) > header->fontMetrics().horizontalAdvance(u"Termin szkolenia"_s));
        const QString shown = grid->model()->index(0, date).data().toString();
        // An empty text has no width, and the comparison below would then pass without testing
        // anything.
        QVERIFY(!shown.isEmpty());
        QVERIFY2(header->sectionSize(date) > grid->view()->fontMetrics().horizontalAdvance(shown), qPrintable(shown));
        const PrintTable table = grid->printTable();
        QCOMPARE(table.columns.at(table.columnOf(u"TGR_NAZWA"_s)).pixelWidth, header->sectionSize(name));
    }

    // Copies and exports with and without marks. The copy starts from a known clipboard text, so a
    // refused copy can be told from one that went through.
    void copyGuardAndExport()
    {
        auto grid = makeGrid(test::gridSelect(), listSpecs(), u"[ID]"_s);
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(u"przed"_s);
        grid->setCurrentRow(4);
        // Without marks the copy takes the current cell alone, so the column matters as well as
        // the row: row 4 is id 5 and gives row(5).name.
        grid->view()->setCurrentIndex(grid->model()->index(4, grid->columnOf(u"TGR_NAZWA"_s)));

        bool allowed = false;
        // The guard is asked at each copy. It refers to the local variable, so changing that is
        // enough to allow the second attempt.
        grid->setCopyGuard([&] { return allowed; });
        QTest::keyClick(grid->view(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), u"przed"_s);
        allowed = true;
        QTest::keyClick(grid->view(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), row(5).name);
        grid->model()->setKeyMarked(9, true);
        grid->model()->setKeyMarked(2, true);
        QVERIFY(grid->copyToClipboard());
        // The parts are split at line ends, so 2 also shows that no line end follows the last row.
        // Key 9 comes first because it was marked first.
        QCOMPARE(clipboard->text().split(u"\r\n"_s).size(), 2);
        QVERIFY(clipboard->text().startsWith(u"9\t"_s));

        // Export: the marked rows in marking order; the marks and the row stay.
        QTemporaryDir folder;
        const QString file = folder.filePath(u"lista.txt"_s);
        test::ScriptedFileDialogs dialogs;
        // Three answers for the three exports below: the same file twice, so the second overwrites
        // the first, and then a cancelled dialog.
        dialogs.answer(file).answer(file).answer(std::nullopt);
        QVERIFY(ExportGridToExcel(*grid, false));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file is written in Windows-1250, so it has to be decoded before Polish names can be
        // compared. Empty parts are skipped because of the line end after the last row.
        QStringList lines = fromWindows1250(written.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4); // group headers, captions, two rows
        QVERIFY(lines.at(1).startsWith(u"=\"Id\"\t=\"Nazwa\"\t"_s));
        QVERIFY(!lines.at(1).contains(u"Lp."_s));
        // Texts are written as ="..." and the numeric ID as plain "9". The rows again follow the
        // order of marking, 9 before 2.
        QVERIFY(lines.at(2).startsWith(u"\"9\"\t=\""_s + row(9).name + u'"'));
        QVERIFY(lines.at(3).startsWith(u"\"2\"\t"_s));
        QCOMPARE(grid->model()->markedCount(), 2);
        QCOMPARE(grid->currentRow(), 4);

        // Without marks every row of the result is written.
        grid->clearMarks();
        QVERIFY(ExportGridToExcel(*grid, true));
        // The file must be closed first: opening a QFile that is already open fails, and the new
        // content is read from the start.
        written.close();
        QVERIFY(written.open(QIODevice::ReadOnly));
        lines = fromWindows1250(written.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // Passing true adds a line of field names under the captions, so three header lines come
        // before the 57 rows.
        QCOMPARE(lines.size(), 3 + 57);
        QVERIFY(lines.at(2).startsWith(u"=\"ID\"\t=\"TGR_NAZWA\""_s));
        QVERIFY(lines.last().startsWith(u"\"57\"\t"_s));
        QCOMPARE(grid->model()->markedCount(), 0);
        // The third scripted answer is an empty one, and a cancelled file choice must be reported
        // as false.
        QVERIFY(!ExportGridToExcel(*grid, false));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included after it; without that the program does not link.
TMR_TEST_MAIN(DataGridTest)
#include "test_data_grid.moc"
