/*
 * Drives a list window offscreen against a small database table and checks what it reads, shows,
 * stores, prints and exports. A `Creator` stands in for the program code that opens a list: it
 * supplies column descriptions and a query callback, and records the calls the window makes back
 * to it. `init()` builds a new database and resets the shared globals before a test function or
 * data row runs, and `cleanup()` undoes them, so stored layouts and parameters do not carry over
 * between tests. Inside a test the order matters: options, scripted answers and database rows are
 * put in place before the call that uses them, and closing a window is what stores its layout.
 * Expected ids, orders and totals depend on the ten rows that `test::fillListTable` inserts.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_file_dialogs.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "list_fixture.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/statement_log.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/data/grid_layout.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/list_window_rules.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/data/system_parameters.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/card_window.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/grid/list_filter_buttons.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/print/print_title_dialog.h"
#include "foundation/print/line_printer.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/grid/visible_columns_dialog.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The statement has no ORDER BY, since the order is passed to `OpenQS` separately. `:MINID` is the
// lever for the list's size: 0 lets ids 1 to 10 through and 100 leaves the list empty. The
// brackets around the key's alias are not plain SQL for both engines, which is why a direct query
// must pass through `translateBrackets` first, as `aFailedRebuildKeepsTheFilters` does.
const QString windowListSelect = u"SELECT NULL AS DS_OZN, LIS_ID AS [ID], LIS_NAZWA, LIS_MIASTO, LIS_KWOTA, LIS_GODZ, "
                           "LIS_DATA, LIS_GRUPA, LIS_UWAGI\n"
                           "  FROM tlista\n"
                           " WHERE LIS_ID > :MINID"_s;

// Fields other than these three keep the defaults of `TKolumna`. The tests show one that matters:
// a column made here is read-only unless the caller clears `ReadOnly`.
TKolumna kolumna(const QString &pole, const QString &nazwa, int width)
{
    TKolumna k;
    k.Pole = pole;
    k.Nazwa = nazwa;
    k.Width = width;
    return k;
}

// The descriptions deliberately do not match `windowListSelect`: LIS_BRAK is described but not
// selected, and LIS_UWAGI is selected but not described. `columnDescriptionsSetUpTheGrid` relies
// on both mismatches. Two columns have `Podsumy` set, so the window offers two subtotal items,
// with the group as the last one; several tests reach it through `last()`.
QList<TKolumna> listColumns()
{
    TKolumna mark = kolumna(u"DS_OZN"_s, QString(), 25);
    mark.Visible = false;
    // `Naglowek` is the header above the caption. The subtotal item joins the two as "Adres -
    // Miasto", while a column without it, such as the group, gives its caption alone.
    TKolumna town = kolumna(u"LIS_MIASTO"_s, u"Miasto"_s, 120);
    town.Naglowek = u"Adres"_s;
    town.Podsumy = true;
    TKolumna amount = kolumna(u"LIS_KWOTA"_s, u"Kwota"_s, 90);
    amount.Naglowek = u"Rozliczenie"_s;
    amount.Suma_Wydruk = true;
    amount.Format_Waluty = true;
    TKolumna hours = kolumna(u"LIS_GODZ"_s, u"Godziny"_s, 70);
    hours.Naglowek = u"Rozliczenie"_s;
    hours.Srednia_Wydruk = true;
    hours.MaskaFormatu = u"0.0"_s;
    hours.MaskaSumy = u"0.00"_s;
    TKolumna group = kolumna(u"LIS_GRUPA"_s, u"Grupa"_s, 60);
    group.Podsumy = true;
    group.ReadOnly = false;
    // The two lists pair up by position: a stored "A" is shown as "Alfa", "B" as "Beta". Keep them
    // the same length and in the same order. The database and the filters work with the code, so
    // expected SQL values are "B", not "Beta".
    group.PickList = {u"A"_s, u"B"_s, u"C"_s};
    group.PickText = {u"Alfa"_s, u"Beta"_s, u"Gamma"_s};
    return {mark,
            kolumna(u"ID"_s, u"Id"_s, 40),
            kolumna(u"LIS_NAZWA"_s, u"Nazwisko"_s, 150),
            town,
            amount,
            hours,
            kolumna(u"LIS_DATA"_s, u"Data"_s, 80),
            group,
            kolumna(u"LIS_BRAK"_s, u"Brak w zapytaniu"_s, 70)};
}

// The date picker answers `date`; `offered`, when given, gets the date it
// opened on.
void answerDatePicker(const QDate &date, QDate *offered = nullptr)
{
    // The answer stays registered after this function returns and runs when the picker opens, so
    // `offered` must point to a variable that is still alive then. The date on offer is copied out
    // before `DATA` is overwritten; the other way round the caller would read back its own answer.
    test::answerModal<TDATAF>([date, offered](TDATAF &picker) {
        if (offered)
            *offered = picker.DATA;
        picker.DATA = date;
        return QDialog::Accepted;
    });
}

// A card over the list's table, its name in a line edit.
class ListCard : public CardWindow
{
public:
    // The buffer gets its connection before the line edit is bound to its field, and is handed to
    // the card last, once the binding exists. The list later calls `prepare()` on this card, and
    // the edit then shows the name of the row the card stands on.
    explicit ListCard(const QSqlDatabase &db)
    {
        buffer = new RecordBuffer(u"tlista"_s, this);
        buffer->setDatabase(db);
        name = new QLineEdit(this);
        bindField(*buffer, u"LIS_NAZWA"_s, name);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(name);
        layout->addLayout(createStandardButtons());
        addBuffer(buffer);
    }

    RecordBuffer *buffer;
    // Created with the card as parent, so Qt deletes the edit together with the card; this pointer
    // does not own it.
    QLineEdit *name;
};

// A creator of a list, as the program's windows make one: the columns, the
// query callback, and a record of what the window asked of it.
struct Creator
{
    // The callbacks set in the constructor capture `this`. A Creator therefore has to stay where
    // it was built: moving it would leave the window calling into the old object.
    std::unique_ptr<TSYSF> w;
    // Read when the query callback runs, not when it is set. A test can assign another statement
    // at any time, and it takes effect at the next rebuild.
    QString select = windowListSelect;
    // Bound to `:MINID` at each rebuild. As the fixture's ids run from 1 to 10, a value of 100
    // turns the list empty without touching the table.
    int minId = 0;
    // Raised before the query is opened, so a rebuild that fails is counted too. Tests set it back
    // to 0 to count the rebuilds of a single action.
    int calls = 0;
    // What caused each rebuild, as bare pointers for comparing identity. The list keeps nothing
    // alive, so an entry must not be dereferenced after its object is gone.
    QList<QObject *> senders;
    // The complete order each rebuild ended up with, read back after the query was opened. If
    // `OpenQS` throws, the matching entry is missing here although `senders` has one, so the
    // indexes of the two lists agree only while rebuilds succeed.
    QStringList orders;
    QList<std::tuple<int, QVariant, int>> requests; // TRYB, ID, REJESTR of Otwarcie
    QList<ReportDocument> previews;

    explicit Creator(const QString &name = u"LISTAF1"_s) : w(std::make_unique<TSYSF>())
    {
        // The object name is the form part of the key under which layouts and saved filters are
        // stored. `storedLayout` looks for "LISTAF1" by default, so two Creators with the same
        // name share one stored layout for the same user, which the reopening tests need.
        w->setObjectName(name);
        w->TYTUL = u"Lista testowa"_s;
        w->KOLUMNY = listColumns();
        w->UstawQS = [this](TSYSF &list) {
            ++calls;
            senders.append(list.QS_Sender.data());
            // LIS_NAZWA is the order the creator asks for. With nothing else in force the list
            // comes in name order, which for the fixture is 1 2 3 4 6 7 8 9 10 5; a sorted title
            // or a stored order is put in front of it.
            list.OpenQS(select, {{u":MINID"_s, minId}}, u"LIS_NAZWA"_s);
            orders.append(list.QS->orderBy());
        };
        w->Otwarcie = [this](TSYSF &list) { requests.append({list.TRYB, list.ID, list.REJESTR}); };
        // Every preview the list shows is kept and closed.
        test::answerModal<ReportPreview>([this](ReportPreview &preview) {
            // The document is copied out while the preview still exists. This answer refers to the
            // Creator, so no preview may open after the Creator is destroyed unless a later
            // `answerModal` or `cleanup()` has replaced it.
            previews.append(preview.document());
            return QDialog::Rejected;
        });
        w->resize(1000, 500);
    }

    void show()
    {
        // Waits until the window is really on screen, because the visibility checks and cell
        // rectangles used by the tests mean little before that. A window that is not exposed in
        // time gives a warning and the test goes on, to fail at its own checks.
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("list window not exposed");
    }

    GridQueryModel *qs() const { return w->QS; }
    // Gives -1 for a field the query does not return, as the check on LIS_BRAK shows. Look the
    // index up by name rather than by number, since it depends on the statement in use.
    int col(const QString &field) const { return w->DS->columnOf(field); }

    // The ids of the list in its order.
    QList<int> ids() const
    {
        // Walks the model's rows in their present order, so the result checks sorting and
        // filtering at once. Returning true from the callback keeps the walk going to the last
        // row.
        QList<int> keys;
        const int key = qs()->keyColumn();
        qs()->forEachRow([&](const QVariantList &values) {
            keys.append(values.at(key).toInt());
            return true;
        });
        return keys;
    }

    void standOn(int id) const
    {
        // The row number is looked up anew from the key, as it shifts with each sort, filter or
        // refresh. A failed QVERIFY leaves only this helper, not the calling test: the failure is
        // recorded, the current row stays where it was and the caller carries on.
        const std::optional<int> row = qs()->rowOfKey(id);
        QVERIFY(row);
        w->DS->setCurrentRow(*row);
    }

    void standOnColumn(int id, const QString &field) const
    {
        standOn(id);
        // The row has to be set first, because the index is built from the row the grid then
        // stands on. `NoUpdate` moves the current cell without altering the selection, which is
        // enough for the filter and column lock commands that read the current column.
        const QModelIndex index = qs()->index(w->DS->currentRow(), col(field));
        w->DS->view()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }

    // An empty list has no key, and an invalid variant converts to 0, so 0 here can mean either no
    // row or a row whose id is 0.
    int currentId() const { return w->DS->currentKey().toInt(); }
};

QString storedLayout(const QSqlDatabase &db, const QString &user, const QString &form = u"LISTAF1"_s)
{
    // One row holds the layout of one user, form and grid. Reading the table directly shows what
    // was really stored, apart from what the window displays. The result is an empty string when
    // there is no such row, and the tests use `isEmpty()` to prove absence. The user "Default"
    // holds the layout shared by everybody.
    return db::selectValue(db, u"SELECT DBS_GRID FROM sgrid WHERE DBS_USER = :U AND DBS_FORM = :F AND DBS_NAME = 'DS'"_s,
                           {{u":U"_s, user}, {u":F"_s, form}})
        .toString();
}

bool storedVisible(const QString &layout, const QString &field)
{
    // False has three causes: the text does not parse, the field is not in it, or the column is
    // hidden. A test should therefore build on a true result, which has a single meaning.
    const std::optional<QList<GridColumn>> columns = parseGridColumns(layout);
    for (const GridColumn &column : columns.value_or(QList<GridColumn>())) {
        if (column.fieldName == field)
            return column.visible;
    }
    return false;
}

int storedWidth(const QString &layout, const QString &field)
{
    // Returns -1 for a layout that is absent or unreadable and for a field it does not contain. No
    // real width is negative, so comparing with an expected width such as 222 also proves that the
    // layout exists.
    const std::optional<QList<GridColumn>> columns = parseGridColumns(layout);
    if (!columns)
        return -1;
    for (const GridColumn &column : *columns) {
        if (column.fieldName == field)
            return column.width;
    }
    return -1;
}

} // namespace

// The generic list window driven offscreen by a test creator over a fixture
// table, on SQLite and PostgreSQL.
class ListWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Id of the company row that `init()` inserts. It is read back from the database because the
    // engine assigns it.
    int m_companyId = 0;

    // Usable only between `init()` and `cleanup()`, while the fixture exists.
    QSqlDatabase db() const { return m_fixture->db(); }

private slots:
    void initTestCase()
    {
        // Qt Test calls this once, ahead of the first `init()`, so the list's table is declared
        // before a fixture database is made.
        test::declareListTable();
    }

    void init()
    {
        // The slots the tests depend on: 1 is "1" for an administrator, 2 the login under which
        // layouts are stored, 6 the operator's name and 23 the program's name as printed, and 9
        // the id of the company whose name heads the print. Tests add 25 for the restriction bits
        // and read 24 for the working date. Clearing first removes what an earlier test left in
        // the others.
        wSYSTEM.clear();
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(6, u"Anna Nowak"_s);
        wSYSTEM.set(23, u"TMR - czas pracy"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        // Parameters cached from the previous test's database would otherwise still answer for the
        // new one, for instance a copy lock that this database does not hold.
        ResetSystemParameterCache();
        test::fillListTable(db());
        db::execute(db(), u"INSERT INTO hkontrah (KON_TYP, KON_NAZWA1, KON_NAZWA2) VALUES ('F', :A, :B)"_s,
                    {{u":A"_s, u"Przedsiębiorstwo Produkcyjno Handlowe ORB"_s}, {u":B"_s, u"Spółka z o.o."_s}});
        m_companyId = db::selectValue(db(), u"SELECT MAX(KON_ID) FROM hkontrah"_s).toInt();
        wSYSTEM.set(9, QString::number(m_companyId));
        // 99 is not the id of a fixture row. A test that later finds the list empty, or holding
        // just its own ids, has thereby proved that the window replaced the old content.
        ChosenIdList() = {99};
    }

    void cleanup()
    {
        // Modal answers may refer to local variables of the test that has just ended, so they are
        // dropped before anything else. The fixture goes next, and the parameter cache read from
        // it last.
        setModalRunner({});
        m_fixture.reset();
        ResetSystemParameterCache();
    }

    // --- First open and the column set-up --------------------------------------

    void firstOpenReadsTheListAgainInTheStoredOrder()
    {
        // Declared outside the block because it has to outlive the first Creator. That one must be
        // closed and destroyed before the second opens, so that the second can learn the order
        // from the database alone.
        QList<int> sorted;
        {
            Creator first;
            first.show();
            // At show, and once more after the stored layout was applied.
            QCOMPARE(first.calls, 2);
            // The two readings differ in what caused them: the window itself on showing, then the
            // query model once the layout had been applied.
            QCOMPARE(first.senders.at(0), first.w.get());
            QCOMPARE(first.senders.at(1), first.qs());
            // Nothing was stored: the present columns became the user's layout.
            QVERIFY(!storedLayout(db(), u"ANNA"_s).isEmpty());
            QCOMPARE(first.ids().first(), 1);

            // The user sorts by town, descending, and closes the list.
            first.w->DS->titleClicked(first.col(u"LIS_MIASTO"_s));
            // The second click on the same title turns the ascending order into a descending one.
            first.w->DS->titleClicked(first.col(u"LIS_MIASTO"_s));
            QCOMPARE(first.w->Lkol->text(), u"kolumna : Miasto"_s);
            sorted = first.ids();
            QCOMPARE(sorted.first(), 1); // Warszawa
            // Closing writes the layout, including its sort order. Without it the next window
            // would find nothing but the layout stored at first open.
            first.w->reject();
            QVERIFY(!first.w->isVisible());
        }
        Creator next;
        next.show();
        QCOMPARE(next.calls, 2);
        // The first reading happens before the stored layout is applied, so it cannot know the
        // town order yet. The second one has it in front, followed by the creator's own order.
        QVERIFY(!next.orders.at(0).contains(u"LIS_MIASTO"_s));
        QVERIFY2(next.orders.at(1).startsWith(u"[LIS_MIASTO] DESC"_s), qPrintable(next.orders.at(1)));
        QCOMPARE(next.w->DS->orderFields(), u"LIS_MIASTO DESC"_s);
        QCOMPARE(next.ids(), sorted);
    }

    // The reading in the stored order finds the list as it was just read
    // when the layout keeps that order: the creator's UstawQS still runs
    // twice, the count and totals run once. A stored order of its own
    // reads the list again (above).
    void storedOrderEqualToTheReadOneReadsNothingMore()
    {
        // The log has to exist before the window does, or the statements of the first reading
        // would be missed.
        const db::StatementLog log;
        Creator c;
        c.show();
        QCOMPARE(c.calls, 2);
        QCOMPARE(c.senders.at(1), c.qs());
        const QList<db::LoggedStatement> statements = log.statements();
        // The count of rows is a query of its own, so the number of COUNT statements tells how
        // often the list was really read. Two runs of the callback with one COUNT mean that the
        // second run changed nothing and was recognised as such.
        const auto counts = std::count_if(statements.cbegin(), statements.cend(), [](const db::LoggedStatement &s) {
            return s.sql.contains(u"SELECT COUNT(*)"_s);
        });
        QCOMPARE(counts, 1);
        QCOMPARE(c.ids().first(), 1);
        QVERIFY(c.qs()->totalRowCount() > 0);
    }

    void columnDescriptionsSetUpTheGrid()
    {
        Creator c;
        // Both columns checked at the end share this writer, so the difference between their
        // editable flags comes from `ReadOnly` in the descriptions.
        c.qs()->setCellWriter(GridQueryModel::tableWriter(db(), u"tlista"_s, u"LIS_ID"_s));
        c.show();
        DataGrid *grid = c.w->DS;
        QCOMPARE(grid->captionOf(c.col(u"LIS_NAZWA"_s)), u"Nazwisko"_s);
        QCOMPARE(grid->header()->groupOf(c.col(u"LIS_KWOTA"_s)), u"Rozliczenie"_s);
        // A width in a description goes through `ScaledWidth`, whereas one set on the grid, like
        // the 222 in the next test, is stored and restored as it is.
        QCOMPARE(grid->columnWidth(u"LIS_NAZWA"_s), ScaledWidth(150));
        QVERIFY(!grid->isColumnVisible(u"DS_OZN"_s));
        // A query column without a description keeps the grid's defaults; a
        // description without a query column leaves no trace.
        QCOMPARE(grid->captionOf(c.col(u"LIS_UWAGI"_s)), u"LIS_UWAGI"_s);
        QVERIFY(grid->isColumnVisible(u"LIS_UWAGI"_s));
        QCOMPARE(c.col(u"LIS_BRAK"_s), -1);

        c.standOn(1);
        const int row = grid->currentRow();
        // Three kinds of display text: money with two decimals and a comma, the mask "0.0" turning
        // 8 into "8,0", and the pick list turning the code "A" into its text.
        QCOMPARE(c.qs()->index(row, c.col(u"LIS_KWOTA"_s)).data().toString(), u"100,50"_s);
        QCOMPARE(c.qs()->index(row, c.col(u"LIS_GODZ"_s)).data().toString(), u"8,0"_s);
        QCOMPARE(c.qs()->index(row, c.col(u"LIS_GRUPA"_s)).data().toString(), u"Alfa"_s);
        QVERIFY(!(c.qs()->flags(c.qs()->index(row, c.col(u"LIS_NAZWA"_s))) & Qt::ItemIsEditable));
        QVERIFY(c.qs()->flags(c.qs()->index(row, c.col(u"LIS_GRUPA"_s))) & Qt::ItemIsEditable);
        QVERIFY(!c.qs()->columnSpec(c.col(u"DS_OZN"_s)).sortable);
    }

    void storedLayoutOutranksDescriptionsUntilItIsRemoved()
    {
        {
            Creator first;
            first.show();
            // Two changes that contradict the descriptions, one in width and one in visibility, so
            // that on reopening it is clear which source won.
            first.w->DS->setColumnWidth(u"LIS_NAZWA"_s, 222);
            first.w->DS->setColumnVisible(u"LIS_DATA"_s, false);
            first.w->reject();
        }
        QCOMPARE(storedWidth(storedLayout(db(), u"ANNA"_s), u"LIS_NAZWA"_s), 222);

        Creator next;
        next.show();
        QVERIFY(next.w->zl_DS);
        QCOMPARE(next.w->DS->columnWidth(u"LIS_NAZWA"_s), 222);
        QVERIFY(!next.w->DS->isColumnVisible(u"LIS_DATA"_s));

        // "Przywróć domyślny układ ekranu": no form layout is stored, so the
        // descriptions apply again.
        next.calls = 0;
        next.w->PrzywrocDomyslnyClick();
        // Going back to the descriptions reads the list twice, just as the first open did.
        QCOMPARE(next.calls, 2);
        QCOMPARE(next.w->DS->columnWidth(u"LIS_NAZWA"_s), ScaledWidth(150));
        QVERIFY(next.w->DS->isColumnVisible(u"LIS_DATA"_s));
    }

    // --- Items, choice, refresh, close ------------------------------------------------

    void itemRequestsSetModeIdAndRegister()
    {
        // The two registers of one kind are inserted as B then A, while the window must show A
        // first, so the order cannot be that of insertion. The third, of another kind, must be
        // left out, which makes the count in the box 2. The blank after the kind is part of the
        // value and is repeated where `UstawPasek` sets it.
        db::execute(db(), u"INSERT INTO hrejestry (REJ_OZN, REJ_NAZWA, REJ_NUMERATOR) VALUES ('PF ', 'Pisma B', 1)"_s);
        db::execute(db(), u"INSERT INTO hrejestry (REJ_OZN, REJ_NAZWA, REJ_NUMERATOR) VALUES ('PF ', 'Pisma A', 2)"_s);
        db::execute(db(), u"INSERT INTO hrejestry (REJ_OZN, REJ_NAZWA, REJ_NUMERATOR) VALUES ('ZW ', 'Zamówienia', 1)"_s);
        // The register numbers are assigned by the engine, so they are looked up by name.
        const int registerA = db::selectValue(db(), u"SELECT REJ_REJESTR FROM hrejestry WHERE REJ_NAZWA = 'Pisma A'"_s).toInt();
        const int registerB = db::selectValue(db(), u"SELECT REJ_REJESTR FROM hrejestry WHERE REJ_NAZWA = 'Pisma B'"_s).toInt();

        Creator c;
        // Called by the window while it is being set up, after which the panel's values take part
        // in the query. The register query needs its kind set before it is opened.
        c.w->UstawPasek = [](TSYSF &list) {
            list.Sterowanie1->show();
            list.EREJ->show();
            list.EREJ->setChecked(true);
            list.EROK->setValue(2024);
            list.EMC->setValue(5);
            list.QG->OZN = u"PF "_s;
            list.QG->Open();
        };
        c.show();
        QCOMPARE(c.calls, 2); // panel changes inside UstawPasek rebuild nothing
        QCOMPARE(c.w->SREJ->count(), 2);
        QCOMPARE(c.w->PREJ->text(), u"Pisma A"_s);

        c.standOn(4);
        c.w->OKNO(c.w->Action1);
        c.w->OKNO(c.w->Action2);
        c.w->OKNO(nullptr); // double click
        c.w->OKNO(c.w->Action4);
        QCOMPARE(c.requests.size(), 4);
        // The first two requests share mode 2, and the id tells them apart: 0 for a new item, 4
        // for the row the list stands on. The double click asks in mode 1 and `Action4` in mode 3.
        // Each request also carries the register selected at that moment.
        QCOMPARE(c.requests.at(0), std::make_tuple(2, QVariant(0), registerA));
        QCOMPARE(std::get<0>(c.requests.at(1)), 2);
        QCOMPARE(std::get<1>(c.requests.at(1)).toInt(), 4);
        QCOMPARE(std::get<0>(c.requests.at(2)), 1);
        QCOMPARE(std::get<0>(c.requests.at(3)), 3);

        // The next register rebuilds the list once and is the item's register.
        c.w->DBNavigatorNext->click();
        QCOMPARE(c.calls, 3);
        // The last sender shows that the rebuild came from the register query and not from the
        // button that was clicked.
        QCOMPARE(c.w->QS_Sender.data(), c.w->QG);
        QCOMPARE(c.w->PREJ->text(), u"Pisma B"_s);
        c.w->OKNO(c.w->Action3);
        QCOMPARE(std::get<2>(c.requests.last()), registerB);

        // Only "Nowy" acts on an empty list.
        c.minId = 100;
        c.w->Odswiez();
        QCOMPARE(c.qs()->totalRowCount(), 0);
        c.requests.clear();
        for (QAction *action : {c.w->Action2, c.w->Action3, c.w->Action4})
            c.w->OKNO(action);
        QVERIFY(c.requests.isEmpty());

        c.w->reject();
        // Closing packs the panel's state into one string, each part ended by a semicolon: the
        // register switch is on, then the year 2024 and the month 5.
        QCOMPARE(c.w->PARAM, u"REJESTR;ROK2024;MC5;"_s);
    }

    void useReturnsTheMarkedRowsOrTheCurrentOne()
    {
        Creator c;
        c.w->Action9->setVisible(true);
        // Has to be set before showing, so that the list is empty from its first reading.
        c.minId = 100;
        c.show();
        // An empty list: the window stays open, nothing is chosen.
        c.w->Action9Execute();
        QVERIFY(c.w->isVisible());
        QVERIFY(ChosenIdList().isEmpty());

        c.minId = 0;
        c.w->Odswiez();
        c.standOn(3);
        c.w->Action9Execute();
        QVERIFY(!c.w->isVisible());
        // 6 is neither `QDialog::Accepted` nor `QDialog::Rejected`, so a caller can tell a choice
        // from an ordinary close.
        QCOMPARE(c.w->result(), 6);
        QCOMPARE(ChosenIdList(), (TypID{3}));
        QCOMPARE(c.w->ID.toInt(), 3);

        // With marks: every marked row in marking order, whatever the current row.
        c.show();
        // Marked as 8, 2, 5, an order that is neither by id nor by name, with the current row on a
        // fourth record. That separates the two results: the chosen ids come from the marks in
        // marking order, while the id the window reports is still that of the current row, 6.
        c.w->DS->toggleMark(*c.qs()->rowOfKey(8));
        c.w->DS->toggleMark(*c.qs()->rowOfKey(2));
        c.w->DS->toggleMark(*c.qs()->rowOfKey(5));
        c.standOn(6);
        c.w->Action9Execute();
        QCOMPARE(ChosenIdList(), (TypID{8, 2, 5}));
        QCOMPARE(c.w->ID.toInt(), 6);
    }

    void useAndCloseReturnTheRowChosenAfterASearch()
    {
        Creator c;
        c.w->Action9->setVisible(true);
        c.show();
        c.w->activateWindow();
        // Focus events reach a window only once it is active, and this test is about what gaining
        // and losing the focus does, so it has to wait for that here and after each new showing.
        QVERIFY(QTest::qWaitForWindowActive(c.w.get()));
        // Group order: A 1 3 6 9, B 2 4 8, C 5 7 10.
        c.w->DS->titleClicked(c.col(u"LIS_GRUPA"_s));
        c.w->Eszu->setFocus(Qt::MouseFocusReason);
        // The search runs in the column the list is sorted by. "B" therefore stops at the first
        // row of that group, id 2; the rows after it are 4 and 8.
        QTest::keyClicks(c.w->Eszu, u"B"_s);
        QCOMPARE(c.currentId(), 2);

        // The user goes on to the third "B" row in the grid; entering the
        // box again keeps it, and "Użyj" (which ends the grid's editing in
        // the box) returns it.
        c.w->DS->view()->setFocus(Qt::MouseFocusReason);
        c.standOn(8);
        c.w->Eszu->setFocus(Qt::MouseFocusReason);
        QCOMPARE(c.currentId(), 8);
        c.w->DS->view()->setFocus(Qt::MouseFocusReason);
        c.w->Action9Execute();
        QCOMPARE(c.w->ID.toInt(), 8);
        QCOMPARE(ChosenIdList(), (TypID{8}));

        // Shown again on that row with the text still in the box: the window
        // getting the focus back moves nothing, nor does closing it.
        c.show();
        c.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.w.get()));
        QCOMPARE(c.w->Eszu->text(), u"B"_s);
        QCOMPARE(c.currentId(), 8);
        // The focus is put back in the grid before the row changes, so the move to 4 is made as a
        // user would make it, with the text "B" still in the box. Closing must then report 4 and
        // not the row the text would find.
        c.w->DS->view()->setFocus(Qt::MouseFocusReason);
        c.standOn(4);
        c.w->reject();
        QCOMPARE(c.w->ID.toInt(), 4);

        // Another sort column: entering the box locates the text in it.
        c.show();
        c.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.w.get()));
        c.w->DS->view()->setFocus(Qt::MouseFocusReason);
        c.w->DS->titleClicked(c.col(u"LIS_NAZWA"_s));
        c.w->Eszu->setFocus(Qt::TabFocusReason);
        // The same text now means a name, since the sort column changed in between. Entering the
        // box has to search again in that case, whereas in the unchanged column it left the user's
        // row alone.
        QCOMPARE(c.currentId(), 2); // Bąk
    }

    void useOnARowWhoseIdIsZeroKeepsTheWindowOpen()
    {
        Creator c;
        // Record 1 is given the id 0. A choice of 0 could not be told from no choice, so the
        // window must stay open, and the 99 put in the list of chosen ids by `init()` must be gone
        // as well.
        c.select = u"SELECT NULL AS DS_OZN, CASE WHEN LIS_ID = 1 THEN 0 ELSE LIS_ID END AS [ID], LIS_NAZWA\n"
                   "  FROM tlista\n WHERE LIS_ID > :MINID"_s;
        c.show();
        c.standOn(0);
        c.w->Action9Execute();
        QVERIFY(c.w->isVisible());
        QVERIFY(ChosenIdList().isEmpty());
        c.w->reject();
    }

    void sortListOrderSurvivesRebuilds()
    {
        Creator c;
        // Each pair names a title and the column to sort by when that title is clicked. It has to
        // be in place before the first showing.
        c.w->SortList = {{u"LIS_NAZWA"_s, u"LIS_KWOTA"_s}};
        c.show();
        const QList<int> byName{1, 2, 3, 4, 6, 7, 8, 9, 10, 5};
        QCOMPARE(c.ids(), byName);
        // The title of the names sorts by the amounts ...
        c.w->DS->titleClicked(c.col(u"LIS_NAZWA"_s));
        // From id 7 with an amount of 0 up to id 6 with 300. The order has little in common with
        // the one by name, so a rebuild that fell back to names would be noticed.
        const QList<int> byAmount{7, 5, 8, 9, 3, 10, 4, 1, 2, 6};
        QCOMPARE(c.ids(), byAmount);
        // ... and so does every rebuild: a refresh, a panel change, a filter.
        c.w->Odswiez();
        QCOMPARE(c.ids(), byAmount);
        c.w->STERQS(c.w->EROK);
        QCOMPARE(c.ids(), byAmount);
        c.standOnColumn(1, u"LIS_GRUPA"_s);
        c.w->DodajFiltrClick();
        // Group A alone, still by amount: 45, 50, 100.50 and 300 belong to ids 9, 3, 1 and 6.
        QCOMPARE(c.ids(), QList<int>({9, 3, 1, 6}));
        // The first 12 characters are the bracketed field and a comma. The comma shows that a
        // further sort term follows the amount.
        QCOMPARE(c.qs()->orderBy().left(12), u"[LIS_KWOTA],"_s);
    }

    void keyboardRowsNeedAnEditableColumn()
    {
        // Counts in the table itself, so a row that exists only in the model would not pass for an
        // inserted one.
        const auto count = [&] { return db::selectValue(db(), u"SELECT COUNT(*) FROM tlista"_s).toInt(); };
        Creator c;
        // Writing, inserting and deleting are three separate hooks, and the keys need the last
        // two. They are set before showing; the descriptions then decide whether the keys may use
        // them.
        c.qs()->setCellWriter(GridQueryModel::tableWriter(db(), u"tlista"_s, u"LIS_ID"_s));
        c.qs()->setRowInserter(GridQueryModel::tableInserter(db(), u"tlista"_s, u"LIS_ID"_s));
        c.qs()->setRowDeleter(GridQueryModel::tableDeleter(db(), u"tlista"_s, u"LIS_ID"_s));
        c.show();
        QTableView *view = c.w->DS->view();
        // "Grupa" is editable: Insert adds a row, Ctrl+Delete deletes one.
        QVERIFY(c.w->DS->rowInsertDelete());
        QTest::keyClick(view, Qt::Key_Insert);
        QCOMPARE(count(), 11);
        QCOMPARE(c.qs()->totalRowCount(), 11);
        const int added = c.currentId();
        // The fixture's ids end at 10, so a larger one proves that the list moved to the new row.
        // The focus is in the editable group column, and the value set there is checked in the
        // table right afterwards.
        QVERIFY(added > 10);
        QCOMPARE(view->currentIndex().column(), c.col(u"LIS_GRUPA"_s));
        QVERIFY(c.qs()->setData(view->currentIndex(), u"B"_s));
        QCOMPARE(db::selectValue(db(), u"SELECT LIS_GRUPA FROM tlista WHERE LIS_ID = :ID"_s, {{u":ID"_s, added}}).toString(),
                 u"B"_s);
        {
            // The question has to be expected before the key is pressed, because the deletion asks
            // while handling it. The inner block ends the script, so the second half of the test
            // runs without any scripted message.
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Usunąć rekord?"_s, true);
            QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        }
        QCOMPARE(count(), 10);

        // Every described column read-only: both keys are refused.
        for (TKolumna &column : c.w->KOLUMNY)
            column.ReadOnly = true;
        // Changed descriptions have no effect on an open list until a refresh applies them.
        c.w->Odswiez();
        QVERIFY(!c.w->DS->rowInsertDelete());
        QTest::keyClick(view, Qt::Key_Insert);
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(count(), 10);
        QCOMPARE(c.qs()->totalRowCount(), 10);
    }

    // Each showing starts in the grid on the first row, wherever the last
    // one left the focus.
    void opensInItsGridOnTheFirstRow()
    {
        Creator c;
        c.show();
        c.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.w.get()));
        // On the first showing the grid must have the focus by itself; the second half leaves it
        // in the search box before closing, so the window has to move it back.
        QCOMPARE(QApplication::focusWidget(), c.w->DS->view());
        QCOMPARE(c.currentId(), c.ids().first());

        c.w->Eszu->setFocus();
        c.w->reject();
        c.show();
        c.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.w.get()));
        // Retries for a while, since the focus may move only when further events have been
        // handled.
        QTRY_COMPARE(QApplication::focusWidget(), c.w->DS->view());
    }

    void refreshKeepsTheRow()
    {
        Creator c;
        c.show();
        // Name order: 1 2 3 4 6 7 8 9 10 5
        c.standOn(8);
        // A plain refresh finds the row again by its key.
        c.w->Odswiez();
        QCOMPARE(c.currentId(), 8);

        db::execute(db(), u"DELETE FROM tlista WHERE LIS_ID = 4"_s);
        // The record is already deleted from the table, but the list still holds its key and can
        // stand on it. After the refresh the row that moved up into its place is current: in name
        // order 6 follows 4.
        c.standOn(4);
        c.w->Odswiez();
        QCOMPARE(c.currentId(), 6);

        db::execute(db(), u"DELETE FROM tlista WHERE LIS_ID = 5"_s);
        // Record 5 was the last in name order, so no row moves up into its place and the new last
        // row, 10, becomes current.
        c.standOn(5);
        c.w->Odswiez();
        QCOMPARE(c.currentId(), 10);
    }

    void cardStepsThroughTheList()
    {
        Creator c;
        ListCard card(db());
        // The callback outlives the statement that sets it, so it keeps a pointer to the card; the
        // card must exist for as long as the list can ask for an item. `navigator()` is what
        // connects the two: through it the card asks the list for the neighbouring row.
        CardWindow *opened = &card;
        c.w->Otwarcie = [opened](TSYSF &list) {
            opened->prepare(list.ID.toInt(), list.TRYB, list.navigator());
            opened->show();
        };
        c.show();
        // Group order: A 1 3 6 9, B 2 4 8, C 5 7 10.
        c.w->DS->titleClicked(c.col(u"LIS_GRUPA"_s));
        c.standOn(9);
        c.w->OKNO(c.w->Action2);
        QCOMPARE(card.ID, 9);
        QCOMPARE(card.name->text(), u"Ryba"_s);

        // "Następny" and "Poprzedni" follow the list's order and move its row.
        card.Nastepny();
        // In group order 9 ends group A and 2 begins group B, although the ids go down. Two steps
        // back from 2 pass 9 and reach 6.
        QCOMPARE(card.ID, 2);
        QCOMPARE(card.name->text(), u"Bąk"_s);
        QCOMPARE(c.currentId(), 2);
        card.Poprzedni();
        card.Poprzedni();
        QCOMPARE(card.ID, 6);
        QCOMPARE(c.currentId(), 6);

        // At the end of the list the card stays on the last row.
        for (int i = 0; i < 8; ++i)
            card.Nastepny();
        QCOMPARE(card.ID, 10);
        QCOMPARE(card.name->text(), u"Sowa"_s);
        QCOMPARE(c.currentId(), 10);
        card.reject();
    }

    void closeWaitsForTheItemWindow()
    {
        Creator c;
        c.show();
        QWidget item;
        item.show();
        // A visible item window blocks closing. Hiding it is enough to lift the block; the widget
        // need not be destroyed.
        c.w->OknoPodrzedne = &item;
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Przed zamknięcim należy zamknąć okienko edycji pozycji"_s);
            c.w->reject();
        }
        QVERIFY(c.w->isVisible());
        item.hide();
        c.standOn(7);
        c.w->reject();
        QVERIFY(!c.w->isVisible());
        QCOMPARE(c.w->ID.toInt(), 7);
    }

    // --- Panels and dates ----------------------------------------------------------

    void periodPresets_data()
    {
        // The preset travels as an int and is cast back in the test function, so the enum need not
        // be known to Qt's metatype system.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");

        const QDate may(2024, 5, 15); // a Wednesday
        QTest::newRow("bieżący tydzień") << may << int(PeriodPreset::CurrentWeek) << QDate(2024, 5, 13) << QDate(2024, 5, 19);
        QTest::newRow("poprzedni tydzień") << may << int(PeriodPreset::PreviousWeek) << QDate(2024, 5, 6) << QDate(2024, 5, 12);
        QTest::newRow("następny tydzień") << may << int(PeriodPreset::NextWeek) << QDate(2024, 5, 20) << QDate(2024, 5, 26);
        QTest::newRow("bieżący miesiąc") << may << int(PeriodPreset::CurrentMonth) << QDate(2024, 5, 1) << QDate(2024, 5, 31);
        // Starts on the 31st, a day February does not have. The range must still be the whole of
        // the month before, here with 29 days because 2024 is a leap year. The rows after it cross
        // the end of a year in the other direction, for a month, a quarter and a week.
        QTest::newRow("poprzedni miesiąc") << QDate(2024, 3, 31) << int(PeriodPreset::PreviousMonth) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("następny miesiąc") << QDate(2024, 12, 3) << int(PeriodPreset::NextMonth) << QDate(2025, 1, 1) << QDate(2025, 1, 31);
        QTest::newRow("bieżący kwartał") << may << int(PeriodPreset::CurrentQuarter) << QDate(2024, 4, 1) << QDate(2024, 6, 30);
        QTest::newRow("poprzedni kwartał") << QDate(2024, 2, 10) << int(PeriodPreset::PreviousQuarter) << QDate(2023, 10, 1) << QDate(2023, 12, 31);
        QTest::newRow("bieżący rok") << may << int(PeriodPreset::CurrentYear) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("poprzedni rok") << may << int(PeriodPreset::PreviousYear) << QDate(2023, 1, 1) << QDate(2023, 12, 31);
        QTest::newRow("week over the year's end") << QDate(2025, 1, 1) << int(PeriodPreset::CurrentWeek) << QDate(2024, 12, 30) << QDate(2025, 1, 5);
    }

    void periodPresets()
    {
        QFETCH(QDate, today);
        QFETCH(int, preset);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QCOMPARE(PeriodPresetRange(PeriodPreset(preset), today), std::make_pair(from, to));
    }

    void periodMenuAndDatesRebuildTheList()
    {
        // The presets count from today, so the clock is fixed before the window is made. Otherwise
        // the expected month would depend on the day the test runs.
        FixedClock clock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        Creator c;
        c.w->UstawPasek = [](TSYSF &list) {
            list.Sterowanie2->show();
            list.EOD->setText(u"2024-05-10"_s);
            list.EDO->setText(u"2024-05-20"_s);
        };
        c.show();
        // The menu has one entry for each preset, in the order of the rows in
        // `periodPresets_data`; index 3 is the current month.
        QCOMPARE(c.w->MenuOkres->actions().size(), 10);
        QCOMPARE(c.w->MenuOkres->actions().at(3)->text(), u"bieżący miesiąc"_s);
        c.calls = 0;
        c.w->MenuOkres->actions().at(3)->trigger();
        QCOMPARE(c.w->EOD->text(), u"2024-05-01"_s);
        QCOMPARE(c.w->EDO->text(), u"2024-05-31"_s);
        // The preset changes both dates, yet the list is read once.
        QCOMPARE(c.calls, 1);

        // "od" after "do" moves "do"; "do" before "od" moves "od".
        answerDatePicker(QDate(2024, 6, 3));
        c.w->DATA(c.w->SOD);
        QCOMPARE(c.w->EOD->text(), u"2024-06-03"_s);
        // The new start lies after the old end, so the end is moved along and the period shrinks
        // to one day instead of becoming empty.
        QCOMPARE(c.w->EDO->text(), u"2024-06-03"_s);
        QDate offered;
        answerDatePicker(QDate(2024, 4, 2), &offered);
        c.w->DATA(c.w->SDO);
        // The picker opens on the date already in the "do" box, which at this point is the one the
        // previous step moved there.
        QCOMPARE(offered, QDate(2024, 6, 3));
        QCOMPARE(c.w->EDO->text(), u"2024-04-02"_s);
        QCOMPARE(c.w->EOD->text(), u"2024-04-02"_s);
        // One rebuild for the menu and one for each of the two pickers, even though each picker
        // changed both boxes.
        QCOMPARE(c.calls, 3);

        // The working-date label changes the working date of the whole login.
        answerDatePicker(QDate(2023, 11, 30));
        c.w->XFLabel1->click();
        QCOMPARE(c.w->XFLabel1->text(), u"Data : 2023-11-30"_s);
        QCOMPARE(wSYSTEM[24], u"2023-11-30"_s);
    }

    void monthStepsIntoTheNextAndPreviousYearWithOneRebuild()
    {
        // Year and month are two boxes, and passing December changes both. Month 12 of 2024 steps
        // up to month 1 of 2025, and the reverse step returns to the start, each with a single
        // rebuild credited to the month box.
        Creator c;
        c.w->UstawPasek = [](TSYSF &list) {
            list.Sterowanie1->show();
            list.EROK->setValue(2024);
            list.EMC->setValue(12);
        };
        c.show();
        c.calls = 0;
        c.w->EMC->stepUp();
        QCOMPARE(c.w->EMC->value(), 1);
        QCOMPARE(c.w->EROK->value(), 2025);
        QCOMPARE(c.calls, 1);
        c.w->EMC->stepDown();
        QCOMPARE(c.w->EMC->value(), 12);
        QCOMPARE(c.w->EROK->value(), 2024);
        QCOMPARE(c.calls, 2);
        QCOMPARE(c.w->QS_Sender.data(), c.w->EMC);
    }

    // --- Search and filters -------------------------------------------------------

    void filterOnPolishLettersFindsCapitals()
    {
        Creator c;
        c.w->Filtrowanie = true;
        c.show();
        // Drop-down buttons on the described text columns only.
        const QStringList buttons = c.w->FiltrPrzyciski->fields();
        QVERIFY(buttons.contains(u"LIS_MIASTO"_s));
        QVERIFY(buttons.contains(u"LIS_NAZWA"_s));
        QVERIFY(!buttons.contains(u"LIS_KWOTA"_s));
        QVERIFY(!buttons.contains(u"LIS_UWAGI"_s));
        QToolButton *button = c.w->FiltrPrzyciski->button(u"LIS_MIASTO"_s);
        QVERIFY(button && button->isVisible());

        button->click();
        QCOMPARE(c.w->FiltrKolumna, u"LIS_MIASTO"_s);
        QVERIFY(c.w->MenuFiltrKolumny->isVisible());
        c.w->MenuFiltrKolumny->hide();
        c.w->FiltrKolumnyDodajClick();
        QVERIFY(c.w->FiltrEdit->isVisible());
        QVERIFY(c.w->FiltrEdit->text().isEmpty());
        QVERIFY(c.w->rect().contains(c.w->FiltrEdit->geometry()));
        // Lower case against towns written in other cases. SQLite's built-in case folding covers
        // ASCII letters only, so the letters "ł" and "ź" are the hard part of this check.
        c.w->FiltrEdit->setText(u"łódź"_s);
        c.w->FiltrEditAccepted();
        QVERIFY(!c.w->FiltrEdit->isVisible());
        QCOMPARE(c.ids(), (QList<int>{2, 3}));
        QCOMPARE(c.w->DS->header()->titleFilterOf(c.col(u"LIS_MIASTO"_s)), u"łódź"_s);

        // "Kasuj filtr" of the drop-down, then a filter from a cell of the
        // context menu: a date by its text.
        c.w->FiltrKolumnyKasujClick();
        QCOMPARE(c.ids().size(), 10);
        c.standOnColumn(4, u"LIS_DATA"_s);
        // The filter takes its text from the cell the list stands on, here a date, and leaves the
        // one row with that value.
        c.w->DodajFiltrClick();
        QCOMPARE(c.ids(), (QList<int>{4}));
        c.w->BOZClick();
        QCOMPARE(c.ids().size(), 10);
        QVERIFY(c.w->DS->columnFilters().isEmpty());

        // The key, selected as [ID], filters by its text on both engines.
        c.standOnColumn(1, u"ID"_s);
        c.w->DodajFiltrClick();
        // The filter matches the beginning of the text, not the number: "1" fits both 1 and 10.
        // The footer then counts 2 rows, which shows that the totals follow the filter.
        QCOMPARE(c.ids(), (QList<int>{1, 10}));
        QCOMPARE(c.w->DS->footerTotalText(c.col(u"LIS_MIASTO"_s)), u"2"_s);
    }

    void aFailedRebuildKeepsTheFilters()
    {
        Creator c;
        c.show();
        c.standOnColumn(2, u"LIS_MIASTO"_s);
        c.w->DodajFiltrClick();
        QCOMPARE(c.ids(), (QList<int>{2, 3}));

        // The list's query fails once: the error is shown and the list closes.
        const QString broken = u"SELECT NULL AS DS_OZN, LIS_ID AS [ID], LIS_NAZWA, LIS_MIASTO\n"
                               "  FROM tlista_brak\n WHERE LIS_ID > :MINID"_s;
        QString failure;
        // The wording of a database error differs between engines, so the expected message is
        // obtained by running the same failing query first. It has to have the form the window
        // uses, the list's statement as a subquery with the brackets translated, because the
        // messages are compared as text.
        try {
            db::Query probe(db(), u"SELECT * FROM ("_s + db::dialectOf(db()).translateBrackets(broken) + u") tmr_q"_s);
            probe.bind(u":MINID"_s, 0).exec();
        } catch (const Error &e) {
            failure = e.message();
        }
        QVERIFY(!failure.isEmpty());
        c.select = broken;
        {
            test::ScriptedMessages messages;
            messages.expectError(failure);
            // The error must already be expected in the script, since the failing query runs
            // inside this call. Afterwards the query is closed, yet the filter itself is kept for
            // the next rebuild.
            c.w->STERQS(c.w->SROK);
        }
        QVERIFY(!c.qs()->isOpen());

        // The next rebuild still filters by the town its title shows.
        c.select = windowListSelect;
        c.w->STERQS(c.w->SROK);
        QCOMPARE(c.ids(), (QList<int>{2, 3}));
        // The title shows the cell's own spelling in capitals, as the filter came from row 2 and
        // not from typed text. Row 3 is found by it as well.
        QCOMPARE(c.w->DS->header()->titleFilterOf(c.col(u"LIS_MIASTO"_s)), u"ŁÓDŹ"_s);
    }

    void filterOnAnEmptyCellStillRebuilds()
    {
        Creator c;
        // Record 3 gets a NULL group, so the cell offers no text to filter by. The command still
        // reads the list once, sets no filter and keeps all ten rows.
        c.select = u"SELECT NULL AS DS_OZN, LIS_ID AS [ID], LIS_NAZWA, CASE WHEN LIS_ID = 3 THEN NULL ELSE LIS_GRUPA END AS LIS_GRUPA\n"
                   "  FROM tlista\n WHERE LIS_ID > :MINID"_s;
        c.show();
        c.standOnColumn(3, u"LIS_GRUPA"_s);
        c.calls = 0;
        c.w->DodajFiltrClick();
        QCOMPARE(c.calls, 1);
        QVERIFY(c.w->DS->columnFilters().isEmpty());
        QCOMPARE(c.ids().size(), 10);
    }

    void rangeSearchBySortedColumn()
    {
        Creator c;
        c.show();
        // The range search has no column of its own: it uses the one the list is sorted by, so the
        // title has to be clicked before the search button.
        c.w->DS->titleClicked(c.col(u"LIS_MIASTO"_s));
        c.w->Eszu->setText(u"łódź"_s);
        c.w->BZAClick();
        QCOMPARE(c.w->ZAKRES_POLE, u"LIS_MIASTO"_s);
        QCOMPARE(c.w->ZAKRES_WARTOSC, u"łódź"_s);
        QCOMPARE(c.ids(), (QList<int>{2, 3}));

        // "Contains", on a column sorted descending.
        c.w->DS->titleClicked(c.col(u"LIS_MIASTO"_s));
        QCOMPARE(c.w->DS->orderFields(), u"LIS_MIASTO DESC"_s);
        c.w->Eszu->setText(u"DZK"_s);
        c.w->BZSClick();
        // A "contains" search differs from a "starts with" search by the leading percent sign in
        // the stored value.
        QCOMPARE(c.w->ZAKRES_WARTOSC, u"%DZK"_s);
        QCOMPARE(c.ids(), (QList<int>{5}));

        // An empty box takes the current row's value.
        c.w->BOZClick();
        c.w->Eszu->clear();
        c.standOn(4);
        c.w->BZAClick();
        // With nothing typed, the value comes from the current row, so the row has to be set
        // before the button is pressed.
        QCOMPARE(c.w->ZAKRES_WARTOSC, u"Kraków"_s);
        QCOMPARE(c.ids(), (QList<int>{4}));

        // A number column searches nothing.
        c.w->BOZClick();
        c.w->DS->titleClicked(c.col(u"LIS_KWOTA"_s));
        c.calls = 0;
        c.w->BZAClick();
        // On a number column the command must do nothing at all: no field is remembered and the
        // query does not run.
        QVERIFY(c.w->ZAKRES_POLE.isEmpty());
        QCOMPARE(c.calls, 0);
    }

    void typingLocatesInTheSortColumn()
    {
        Creator c;
        c.show();
        c.w->DS->titleClicked(c.col(u"LIS_NAZWA"_s));
        // The letters arrive one by one, so the search runs on growing text and ends on row 7, in
        // the names the list was just sorted by.
        QTest::keyClicks(c.w->Eszu, u"Ost"_s);
        QCOMPARE(c.currentId(), 7);
    }

    void savedFilterRoundTrip()
    {
        Creator c;
        // The saved filter button is shown only on request, so the flag comes before `show()`. The
        // panel itself stays hidden until the button is clicked.
        c.w->Filtry = true;
        c.show();
        QVERIFY(c.w->BFiltry->isVisible());
        QVERIFY(!c.w->FiltrPanel->isVisible());
        c.w->FiltryClick();
        QVERIFY(c.w->FiltrPanel->isVisible());

        // Lives to the end of the test. Each question is scripted just before the click that
        // raises it.
        test::ScriptedMessages messages;
        messages.expectInfo(u"Brak nazwy filtru"_s, u"Obsługa filtrów"_s);
        c.w->FiltrDodajClick();

        c.w->FiltrWybor->setEditText(u"Łódzkie miasta"_s);
        c.w->Filtr->setPlainText(u"LIS_MIASTO LIKE 'Łódź%'"_s);
        c.w->FiltrDodajClick();
        QCOMPARE(SavedFilterText(u"LISTAF1"_s, u"DS"_s, u"Łódzkie miasta"_s), std::optional<QString>(u"LIS_MIASTO LIKE 'Łódź%'"_s));

        c.w->Filtr->setPlainText(u"zmieniony"_s);
        // The name exists already, so storing asks first. Answering no must leave the old text in
        // the database, and the same click answered yes then replaces it.
        messages.expectAskDefaultNo(u"Filtr istnieje. Czy zmienić zapis w bazie?"_s, false, u"Obsługa filtrów"_s);
        c.w->FiltrDodajClick();
        QCOMPARE(SavedFilterText(u"LISTAF1"_s, u"DS"_s, u"Łódzkie miasta"_s), std::optional<QString>(u"LIS_MIASTO LIKE 'Łódź%'"_s));
        messages.expectAskDefaultNo(u"Filtr istnieje. Czy zmienić zapis w bazie?"_s, true, u"Obsługa filtrów"_s);
        c.w->FiltrDodajClick();
        QCOMPARE(SavedFilterText(u"LISTAF1"_s, u"DS"_s, u"Łódzkie miasta"_s), std::optional<QString>(u"zmieniony"_s));

        // Hidden and shown again: the names are read anew, the memo is empty.
        c.w->FiltryClick();
        c.w->FiltryClick();
        QCOMPARE(c.w->FiltrWybor->count(), 1);
        QVERIFY(c.w->Filtr->toPlainText().isEmpty());
        c.w->FiltrWybor->setCurrentIndex(0);
        // Setting the index alone does not load the text; the handler is called as the box would
        // call it.
        c.w->FiltrWyborClick();
        QCOMPARE(c.w->Filtr->toPlainText(), u"zmieniony"_s);

        c.w->FiltrUsunClick();
        QCOMPARE(c.w->FiltrWybor->count(), 0);
        QVERIFY(SavedFilterNames(u"LISTAF1"_s, u"DS"_s).isEmpty());
    }

    void namesLongerThanTheirColumnsAreCut()
    {
        // A saved filter's name is cut to DBF_NAZWA when stored and when
        // looked up, so the long name stays one filter on both engines.
        const QString name = QString(120, u'ł');
        // 120 letters are cut to 100. The letters are not ASCII, so a limit counted in bytes would
        // cut elsewhere.
        const QString stored = name.left(SavedFilterNameWidth());
        QCOMPARE(stored.size(), 100);
        StoreSavedFilter(u"LISTAF1"_s, u"DS"_s, name, u"pierwszy"_s);
        // The name comes back in its cut form, while the calls around this line keep passing the
        // long one. Storing again under the long name must overwrite the filter instead of adding
        // a second.
        QCOMPARE(SavedFilterNames(u"LISTAF1"_s, u"DS"_s), QStringList{stored});
        QVERIFY(SavedFilterExists(u"LISTAF1"_s, u"DS"_s, name));
        StoreSavedFilter(u"LISTAF1"_s, u"DS"_s, name, u"drugi"_s);
        QCOMPARE(SavedFilterNames(u"LISTAF1"_s, u"DS"_s), QStringList{stored});
        QCOMPARE(SavedFilterText(u"LISTAF1"_s, u"DS"_s, stored), std::optional<QString>(u"drugi"_s));
        DeleteSavedFilter(u"LISTAF1"_s, u"DS"_s, name);
        QVERIFY(SavedFilterNames(u"LISTAF1"_s, u"DS"_s).isEmpty());

        // A template's name is cut to 100 characters, the stored grid name
        // fits DBS_NAME.
        const QString templateName = QString(250, u'ś');
        GridLayout layout;
        layout.columns = {{u"LIS_NAZWA"_s, u"Nazwisko"_s, 55, true, {}}};
        QVERIFY(LoadSaveGridLayout(u"LISTAF1"_s, u"DS"_s, layout, GridStoreTemplate, templateName));
        // Templates share the layouts' table under the user name 'Szablon', with the template's
        // name appended to the grid's. The stored name is therefore two characters longer than the
        // cut template name, and must still fit its column.
        QCOMPARE(db::selectValue(db(), u"SELECT DBS_NAME FROM sgrid WHERE DBS_USER = 'Szablon'"_s).toString(),
                 u"DS"_s + templateName.left(GridTemplateNameWidth));
        QCOMPARE(GridTemplateNames(u"LISTAF1"_s, u"DS"_s), QStringList{templateName.left(GridTemplateNameWidth)});
        GridLayout loaded;
        loaded.columns = layout.columns;
        // Looked up and deleted by the full 250 characters, so both operations have to cut the
        // name the same way storing does.
        QVERIFY(LoadSaveGridLayout(u"LISTAF1"_s, u"DS"_s, loaded, GridLoadTemplate, templateName));
        QVERIFY(LoadSaveGridLayout(u"LISTAF1"_s, u"DS"_s, loaded, GridDeleteTemplate, templateName));
        QVERIFY(GridTemplateNames(u"LISTAF1"_s, u"DS"_s).isEmpty());

        // The name boxes take no more.
        Creator c;
        c.w->Filtry = true;
        c.w->Szablony = true;
        c.show();
        c.w->FiltryClick();
        QCOMPARE(c.w->FiltrWybor->lineEdit()->maxLength(), SavedFilterNameWidth());
        QCOMPARE(c.w->SZABLONCB->lineEdit()->maxLength(), GridTemplateNameWidth);
    }

    // --- Layouts, templates, column lock ------------------------------------------

    void layoutMenuAndStoringFollowParameter248_data()
    {
        // `screen` is whether the layout command is visible, `storeDefault` whether the command
        // that stores the shared default is, and `userLayoutStored` whether closing writes a
        // personal layout. With the parameter at "1" nobody gets a personal layout, not even an
        // administrator, who alone may change the default.
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("storeDefault");
        QTest::addColumn<bool>("userLayoutStored");

        QTest::newRow("248 0, user") << u"0"_s << u"0"_s << true << false << true;
        QTest::newRow("248 0, administrator") << u"0"_s << u"1"_s << true << false << true;
        QTest::newRow("248 1, user") << u"1"_s << u"0"_s << false << false << false;
        QTest::newRow("248 1, administrator") << u"1"_s << u"1"_s << true << true << false;
    }

    void layoutMenuAndStoringFollowParameter248()
    {
        QFETCH(QString, locked);
        QFETCH(QString, admin);
        QFETCH(bool, screen);
        QFETCH(bool, storeDefault);
        QFETCH(bool, userLayoutStored);
        // Set before the window is made, as the window reads both the parameter and the
        // administrator flag when it sets itself up.
        SystemParameter(DefaultLayoutLockParameter, locked);
        wSYSTEM.set(1, admin);

        Creator c;
        c.w->zlZmianaKolumn = true;
        c.show();
        QCOMPARE(c.w->BOpisKolumny->isVisible(), admin == u"1"_s);
        QCOMPARE(c.w->UkladEkran->isVisible(), screen);
        QCOMPARE(c.w->UkladDomyslny->isVisible(), storeDefault);
        c.w->DS->setColumnWidth(u"LIS_NAZWA"_s, 211);
        c.w->reject();
        // The changed width serves as the trace: 211 under the user's login means that closing
        // stored the layout. Where none is stored, `storedWidth` gives -1 and the comparison is
        // false.
        QCOMPARE(storedWidth(storedLayout(db(), u"ANNA"_s), u"LIS_NAZWA"_s) == 211, userLayoutStored);
        // With 248 "1" the first open found no default and stored one.
        QCOMPARE(!storedLayout(db(), u"Default"_s).isEmpty(), locked == u"1"_s);
    }

    void defaultLayoutForEverybody()
    {
        SystemParameter(DefaultLayoutLockParameter, u"1"_s);
        wSYSTEM.set(1, u"1"_s);
        Creator c;
        c.show();

        GridLayout ewa;
        ewa.columns = {{u"LIS_NAZWA"_s, u"Nazwisko"_s, 55, true, {}}};
        // Switching the login lets the test store a personal layout for a second user directly; it
        // is switched back at once, because the open window belongs to the first.
        wSYSTEM.set(2, u"EWA"_s);
        QVERIFY(LoadSaveGridLayout(u"LISTAF1"_s, u"DS"_s, ewa, GridStore));
        wSYSTEM.set(2, u"ANNA"_s);
        QVERIFY(!storedLayout(db(), u"EWA"_s).isEmpty());

        c.w->DS->setColumnWidth(u"LIS_NAZWA"_s, 233);
        c.w->ZapamietajDomyslnyClick();
        QCOMPARE(storedWidth(storedLayout(db(), u"Default"_s), u"LIS_NAZWA"_s), 233);
        // Storing the default also removes the personal layouts of others, so that nobody's own
        // version hides it.
        QVERIFY(storedLayout(db(), u"EWA"_s).isEmpty());
        c.w->reject();

        // Everybody opens the list in the default layout.
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"EWA"_s);
        Creator other;
        other.show();
        QCOMPARE(other.w->DS->columnWidth(u"LIS_NAZWA"_s), 233);
    }

    void templatesAreNamedLayouts()
    {
        {
            // The first window has to be closed and gone before the stored layout is read and the
            // second one opens.
            Creator c;
            c.w->Szablony = true;
            c.show();
            QVERIFY(c.w->SzablonPanel->isVisible());
            // The one entry present from the start stands for the user's own layout and is not a
            // stored template.
            QCOMPARE(c.w->SZABLONCB->count(), 1);
            QCOMPARE(c.w->SZABLONCB->currentText(), u"Domyślny"_s);
            test::ScriptedMessages messages;
            messages.expectInfo(u"Brak nazwy szablonu"_s, u"Obsługa szablonów"_s);
            c.w->SzablonDodajClick();

            // The column is hidden before the template is stored, so the template differs from the
            // user's own layout in exactly this column, which all the later checks look at.
            c.w->DS->setColumnVisible(u"LIS_DATA"_s, false);
            c.w->SZABLONCB->setEditText(u"Wąski"_s);
            c.w->SzablonDodajClick();
            // A list closed on a named template keeps the user's own layout.
            c.w->reject();
        }
        QVERIFY(storedVisible(storedLayout(db(), u"ANNA"_s), u"LIS_DATA"_s));

        Creator c;
        c.w->Szablony = true;
        c.show();
        QCOMPARE(c.w->SZABLONCB->count(), 2);
        QVERIFY(c.w->DS->isColumnVisible(u"LIS_DATA"_s));
        // Index 1 is the stored template and index 0 the user's own layout, so switching between
        // them hides and shows the column.
        c.w->SZABLONCB->setCurrentIndex(1);
        c.w->SzablonWyborClick();
        QVERIFY(!c.w->DS->isColumnVisible(u"LIS_DATA"_s));
        c.w->SZABLONCB->setCurrentIndex(0);
        c.w->SzablonWyborClick();
        QVERIFY(c.w->DS->isColumnVisible(u"LIS_DATA"_s));

        c.w->SZABLONCB->setCurrentIndex(1);
        c.w->SzablonUsunClick();
        QCOMPARE(c.w->SZABLONCB->count(), 1);
        QVERIFY(GridTemplateNames(u"LISTAF1"_s, u"DS"_s).isEmpty());
    }

    void columnLockIsKeptAcrossShowings()
    {
        Creator c;
        c.show();
        // The lock takes the column the cursor is in, so that column has to be current before the
        // action is triggered. The second trigger releases the lock, whatever column is current.
        c.standOnColumn(1, u"LIS_NAZWA"_s);
        c.w->UkladZablokowane->trigger();
        QCOMPARE(c.w->FixedField, u"LIS_NAZWA"_s);
        QVERIFY(c.w->DS->frozenColumnCount() > 0);
        // The same window object is shown again, so this checks that the lock is kept between
        // showings.
        c.w->reject();
        c.show();
        QVERIFY(c.w->UkladZablokowane->isChecked());
        QCOMPARE(c.w->DS->fixedField(), u"LIS_NAZWA"_s);
        c.w->UkladZablokowane->trigger();
        QVERIFY(c.w->FixedField.isEmpty());
        QCOMPARE(c.w->DS->frozenColumnCount(), 0);
    }

    // --- Totals and subtotals -------------------------------------------------------

    void totalsOverMarkedAndAllRows()
    {
        Creator c;
        c.show();
        DataGrid *grid = c.w->DS;
        QVERIFY(grid->totalsShown());
        QVERIFY(grid->emptyRowAfterData());
        const int amount = c.col(u"LIS_KWOTA"_s);
        const int hours = c.col(u"LIS_GODZ"_s);
        // The amounts are summed and the hours averaged, each in its own total format. The header
        // total covers the marked rows, and without marks it reads "0,00".
        QCOMPARE(grid->footerTotalText(amount), u"861,50"_s);
        QCOMPARE(grid->footerTotalText(hours), u"4,40"_s);
        QCOMPARE(grid->headerTotalText(amount), u"0,00"_s);
        // The first visible column without totals wider than 79 pixels
        // (Nazwisko) carries the captions, the next one the numbers.
        QCOMPARE(grid->footerTotalText(c.col(u"LIS_NAZWA"_s)), u"rekordów"_s);
        QCOMPARE(grid->headerTotalText(c.col(u"LIS_NAZWA"_s)), u"oznaczonych"_s);
        QCOMPARE(grid->footerTotalText(c.col(u"LIS_MIASTO"_s)), u"10"_s);

        // A plain click does not mark; marking sums the marked rows.
        c.standOn(1);
        // The cell's rectangle is taken from the view, so the click lands on real grid content. It
        // is valid only while the row is scrolled into sight.
        const QRect cell = grid->view()->visualRect(c.qs()->index(grid->currentRow(), c.col(u"LIS_NAZWA"_s)));
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(c.qs()->marks().isEmpty());
        grid->toggleMark(*c.qs()->rowOfKey(1));
        grid->toggleMark(*c.qs()->rowOfKey(2));
        // 100,50 and 200,25 make 300,75. The hours are an average of the two rows, 6,00, with row
        // 1 alone at 8,0.
        QCOMPARE(grid->headerTotalText(amount), u"300,75"_s);
        QCOMPARE(grid->headerTotalText(hours), u"6,00"_s);
        QCOMPARE(grid->headerTotalText(c.col(u"LIS_MIASTO"_s)), u"2"_s);

        // The list ends in an empty row: scrolled to the end, the last row
        // leaves room for one more under it.
        c.w->resize(1000, 260);
        // The new size and the scroll range that follows from it take effect in event handling, so
        // pending events are processed before the maximum is read, and again before the last row
        // is measured.
        QCoreApplication::processEvents();
        QScrollBar *bar = grid->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const QRect last = grid->view()->visualRect(c.qs()->index(c.qs()->rowCount() - 1, 0));
        QVERIFY2(last.bottom() + grid->view()->verticalHeader()->defaultSectionSize() <= grid->view()->viewport()->height(),
                 qPrintable(QString::number(last.bottom())));
    }

    void restrictionBit32768RemovesEverySummary()
    {
        wSYSTEM.set(25, QString::number(NoListSummariesBit));
        Creator c;
        c.show();
        // The subtotal is switched on as a user would do it, so the check that no SUM appears in
        // its SQL tests the restriction and not a feature left off.
        c.w->SubtotalItems().last()->trigger(); // "Grupa"
        QVERIFY(!c.w->DS->totalsShown());
        QVERIFY(!c.w->DS->emptyRowAfterData());
        QVERIFY(c.w->DS->footerTotalText(c.col(u"LIS_NAZWA"_s)).isEmpty());
        QVERIFY(!c.w->SubtotalSql().contains(u"SUM("_s));
    }

    void subtotalsGroupTheList()
    {
        Creator c;
        c.show();
        // The town and the group are the two described columns with `Podsumy` set. Until one of
        // them is triggered there is no subtotal query and its table stays hidden.
        QCOMPARE(c.w->SubtotalItems().size(), 2);
        QCOMPARE(c.w->SubtotalItems().at(0)->text(), u"Adres - Miasto"_s);
        QCOMPARE(c.w->SubtotalItems().at(1)->text(), u"Grupa"_s);
        QVERIFY(c.w->SubtotalSql().isEmpty());
        QVERIFY(!c.w->PodsumyView->isVisible());

        c.calls = 0;
        c.w->SubtotalItems().at(1)->trigger();
        QCOMPARE(c.calls, 1);
        QCOMPARE(c.w->SubtotalGroupFields(), QStringList{u"LIS_GRUPA"_s});
        QCOMPARE(c.w->PrintGroupField(), u"LIS_GRUPA"_s);
        QVERIFY(c.w->PodsumyView->isVisible());
        QCOMPARE(c.w->QT->totalRowCount(), 3);
        const int sum = c.w->QT->fieldIndex(u"LIS_KWOTA"_s);
        // The groups come sorted, A, B, C, with 495.5, 296 and 70. Together they make 861.5, the
        // total in the grid's footer.
        QCOMPARE(c.w->QT->value(0, sum).toDouble(), 495.5);
        QCOMPARE(c.w->QT->value(1, sum).toDouble(), 296.0);
        QCOMPARE(c.w->QT->value(2, sum).toDouble(), 70.0);

        // The subtotals follow the list's filters.
        c.w->Eszu->setText(u"łódź"_s);
        c.w->DS->titleClicked(c.col(u"LIS_MIASTO"_s));
        c.w->BZAClick();
        // The two rows left by the search, 2 and 3, belong to groups B and A, so two of the three
        // groups remain.
        QCOMPARE(c.w->QT->totalRowCount(), 2);
    }

    void aQueryThatCannotBeGroupedGivesNoSubtotals()
    {
        Creator c;
        // The output column repeats the name of a table column but stands for an expression. The
        // expected result is quiet: no subtotal SQL, no group for the print and a hidden table,
        // while the list itself keeps its ten rows.
        c.select = u"SELECT NULL AS DS_OZN, LIS_ID AS [ID], LIS_NAZWA, COALESCE(LIS_GRUPA, '-') AS LIS_GRUPA, LIS_KWOTA\n"
                   "  FROM tlista\n WHERE LIS_ID > :MINID"_s;
        c.show();
        c.w->SubtotalItems().last()->trigger();
        QVERIFY(c.w->SubtotalSql().isEmpty());
        QVERIFY(c.w->PrintGroupField().isEmpty());
        QVERIFY(!c.w->PodsumyView->isVisible());
        QCOMPARE(c.ids().size(), 10);
    }

    void subtotalsOfAnExpressionWithABoundValue()
    {
        // The grouped column's expression uses the list's bound value; the
        // subtotals group the list's output, so PostgreSQL, which binds
        // every use of :MINID apart, groups it too.
        Creator c;
        // With `:MINID` at 0 the condition reads `LIS_ID <= 5`, which puts ids 1 to 5 in one group
        // and 6 to 10 in the other. The value is bound twice in the same statement.
        c.select = u"SELECT NULL AS DS_OZN, LIS_ID AS [ID], LIS_NAZWA,\n"
                   "  CASE WHEN LIS_ID <= :MINID + 5 THEN 'wcześnie' ELSE 'późno' END AS ETAP,\n"
                   "  LIS_KWOTA\n"
                   "  FROM tlista\n WHERE LIS_ID > :MINID"_s;
        TKolumna stage = kolumna(u"ETAP"_s, u"Etap"_s, 80);
        stage.Podsumy = true;
        // Switches the grouping on from the first showing, so no subtotal item has to be triggered
        // in this test.
        stage.PodsumyCheck = true;
        TKolumna amount = kolumna(u"LIS_KWOTA"_s, u"Kwota"_s, 90);
        amount.Suma_Wydruk = true;
        amount.Format_Waluty = true;
        c.w->KOLUMNY = {kolumna(u"ID"_s, u"Id"_s, 40), kolumna(u"LIS_NAZWA"_s, u"Nazwisko"_s, 150), stage, amount};
        c.show();
        QCOMPARE(c.w->SubtotalGroupFields(), QStringList{u"ETAP"_s});
        QVERIFY(c.w->PodsumyView->isVisible());
        QCOMPARE(c.w->QT->totalRowCount(), 2);
        const int group = c.w->QT->fieldIndex(u"ETAP"_s);
        const int sum = c.w->QT->fieldIndex(u"LIS_KWOTA"_s);
        QCOMPARE(c.w->QT->value(0, group).toString(), u"późno"_s);
        QCOMPARE(c.w->QT->value(0, sum).toDouble(), 425.0);
        QCOMPARE(c.w->QT->value(1, group).toString(), u"wcześnie"_s);
        // 436.5 here and 425 in the other group add up to the 861.5 of the whole list, so no row
        // is lost or counted twice.
        QCOMPARE(c.w->QT->value(1, sum).toDouble(), 436.5);
    }

    void outputNamesWithPolishLetters()
    {
        // Output names with Polish letters, bracketed and bare: the grid
        // names them in SQL exactly as the engine reports them.
        Creator c;
        c.select = u"SELECT NULL AS DS_OZN, LIS_ID AS [ID], LIS_NAZWA, LIS_MIASTO AS [Miejscowość],\n"
                   "  LIS_KWOTA AS ŁĄCZNIE, LIS_GRUPA AS [Zespół]\n"
                   "  FROM tlista\n WHERE LIS_ID > :MINID"_s;
        TKolumna town = kolumna(u"Miejscowość"_s, u"Miejscowość"_s, 120);
        // The statement spells this name in capitals without brackets, while the description uses
        // mixed case. The two must meet although the first letter is not ASCII.
        TKolumna amount = kolumna(u"Łącznie"_s, u"Łącznie"_s, 90);
        amount.Suma_Wydruk = true;
        amount.Format_Waluty = true;
        TKolumna team = kolumna(u"Zespół"_s, u"Zespół"_s, 60);
        team.Podsumy = true;
        c.w->KOLUMNY = {kolumna(u"ID"_s, u"Id"_s, 40), kolumna(u"LIS_NAZWA"_s, u"Nazwisko"_s, 150), town, amount, team};
        c.show();
        QCOMPARE(c.ids().size(), 10);

        // Totals.
        QCOMPARE(c.w->DS->footerTotalText(c.col(u"Łącznie"_s)), u"861,50"_s);

        // Sort.
        c.w->DS->titleClicked(c.col(u"Miejscowość"_s));
        QList<int> ids = c.ids();
        QCOMPARE(ids.first(), 6); // Gdańsk
        QCOMPARE(ids.last(), 1);  // Warszawa
        c.w->DS->titleClicked(c.col(u"Łącznie"_s));
        ids = c.ids();
        QCOMPARE(ids.first(), 7); // 0
        QCOMPARE(ids.last(), 6);  // 300

        // Filter, and the subtotals of the filtered rows.
        c.standOnColumn(2, u"Miejscowość"_s);
        c.w->DodajFiltrClick();
        // The amount is still the sort column, so 3 with 50 comes before 2 with 200.25.
        QCOMPARE(c.ids(), (QList<int>{3, 2}));
        QCOMPARE(c.w->DS->footerTotalText(c.col(u"Łącznie"_s)), u"250,25"_s);
        c.w->SubtotalItems().first()->trigger();
        QCOMPARE(c.w->QT->totalRowCount(), 2);
        QCOMPARE(c.w->QT->value(0, c.w->QT->fieldIndex(u"Łącznie"_s)).toDouble(), 50.0);
        QCOMPARE(c.w->QT->value(1, c.w->QT->fieldIndex(u"Łącznie"_s)).toDouble(), 200.25);
    }

    void windowSubtotalsGroupBySortedColumn()
    {
        Creator c;
        // In this mode the window has no subtotal items. The group is whichever column the list is
        // sorted by, so the title is clicked before the group is read.
        c.w->Podsumy = true;
        c.show();
        QVERIFY(c.w->SubtotalItems().isEmpty());
        QVERIFY(c.w->UkladPodsumowanie->isVisible());
        c.w->DS->titleClicked(c.col(u"LIS_GRUPA"_s));
        QCOMPARE(c.w->PrintGroupField(), u"LIS_GRUPA"_s);
        const std::optional<ReportDocument> print = c.w->ScreenPrint(u"Lista"_s, u"2024-05-15 10:00"_s);
        QVERIFY(print);
        const QStringList texts = print->pageTexts(0);
        // Group B ends with its subtotal before group C starts.
        QVERIFY(texts.indexOf(u"296,00"_s) > texts.indexOf(u"Pawlak"_s));
        // `indexOf` gives -1 for a text that is missing. If the subtotal were absent, the check
        // above would fail, and if the first name of group C were absent, this one would.
        QVERIFY(texts.indexOf(u"296,00"_s) < texts.indexOf(u"Ostrowski"_s));
        c.w->UkladPodsumowanie->trigger();
        QVERIFY(c.w->PrintGroupField().isEmpty());
    }

    // --- Print, export, copying ------------------------------------------------------

    void screenPrintOfTheMarkedRows()
    {
        Creator c;
        c.w->UstawPasek = [](TSYSF &list) {
            list.Sterowanie1->show();
            list.EROK->setValue(2024);
            list.EMC->setValue(5);
            // The month is switched off and the second check box stays clear, so neither may
            // appear in the title, although both controls are visible.
            list.SMC->setChecked(false);
            list.Sterowanie2->show();
            list.SOKRES->show();
            list.SOKRES->setChecked(true);
            list.EOD->setText(u"2024-05-01"_s);
            list.EDO->setText(u"2024-05-31"_s);
            list.CB1->setText(u"Tylko aktywni"_s);
            list.CB1->show();
            list.CB1->setChecked(true);
            list.CB2->setText(u"Wszyscy"_s);
            list.CB2->show();
        };
        c.show();
        const QString title = u"Lista testowa Rok : 2024 Okres od : 2024-05-01 okres do : 2024-05-31 Tylko aktywni"_s;
        QCOMPARE(c.w->PrintTitle(), title);

        c.w->DS->toggleMark(*c.qs()->rowOfKey(3));
        c.w->DS->toggleMark(*c.qs()->rowOfKey(1));
        c.w->Preview_Eksport = false;
        bool exportOffered = true;
        // Replaces the answer the Creator registered, so it has to add the document to `previews`
        // itself. It reads the export flag while the preview is open, because the flag goes back
        // to true once the preview is closed.
        test::answerModal<ReportPreview>([&exportOffered, previews = &c.previews](ReportPreview &preview) {
            exportOffered = reportMailValues().exportAllowed;
            previews->append(preview.document());
            return QDialog::Rejected;
        });
        c.w->Action7Execute();
        QCOMPARE(c.previews.size(), 1);
        QVERIFY(!exportOffered);
        QVERIFY(reportMailValues().exportAllowed);
        const ReportDocument &report = c.previews.first();
        QCOMPARE(report.title, u"ORB - "_s + title);
        QCOMPARE(report.orientation, PageOrientation::Landscape);
        const QStringList texts = report.pageTexts(0);
        QVERIFY(texts.contains(u"Przedsiębiorstwo Produkcyjno\nHandlowe ORB Spółka z o.o."_s));
        QVERIFY(texts.contains(u" Program : TMR - czas pracy\n\n"_s + title));
        const auto operatorLine = std::find_if(texts.cbegin(), texts.cend(),
                                               [](const QString &t) { return t.startsWith(u"Operator : Anna Nowak\nData wydruku : "_s); });
        QVERIFY(operatorLine != texts.cend());
        // Only the marked rows, in marking order, with their totals.
        QVERIFY(texts.indexOf(u"Cichy"_s) >= 0);
        // Marked as 3, then 1, against the name order of the list. The total of 150,50 is 50 plus
        // 100,50, so the unmarked rows are left out of the sum as well.
        QVERIFY(texts.indexOf(u"Cichy"_s) < texts.indexOf(u"Adamski"_s));
        QVERIFY(!texts.contains(u"Dudek"_s));
        QVERIFY(texts.contains(u"150,50"_s));

        // The title dialog's title and date replace the window's.
        c.w->zlDrukTytul = true;
        QString offeredTitle;
        test::answerModal<TDRUKTYT>([&](TDRUKTYT &dialog) {
            offeredTitle = dialog.Etytul->text();
            dialog.Etytul->setText(u"Inny tytuł"_s);
            dialog.EDATA->setText(u"2024-01-31"_s);
            return QDialog::Accepted;
        });
        c.w->Action7Execute();
        // The dialog offers the title without the company's prefix, and the prefix is put in front
        // of whatever title comes back.
        QCOMPARE(offeredTitle, title);
        QCOMPARE(c.previews.last().title, u"ORB - Inny tytuł"_s);
        QVERIFY(c.previews.last().pageTexts(0).contains(u"Operator : Anna Nowak\nData wydruku : 2024-01-31"_s));

        // "Drukowane kolumny" leaves a column out of the print.
        QString columnsTitle;
        test::answerModal<VisibleColumnsDialog>([&](VisibleColumnsDialog &dialog) {
            columnsTitle = dialog.windowTitle();
            for (int i = 0; i < dialog.list()->count(); ++i) {
                if (dialog.list()->item(i)->text() == u"Nazwisko"_s)
                    dialog.list()->item(i)->setCheckState(Qt::Unchecked);
            }
            return QDialog::Accepted;
        });
        c.w->DrukowaneKolumnyClick();
        QCOMPARE(columnsTitle, u"Drukowane kolumny"_s);
        // The choice affects the print alone and is kept by the window, so it holds for the next
        // print without being asked again.
        QVERIFY(c.w->UnprintedFields().contains(u"LIS_NAZWA"_s));
        c.w->zlDrukTytul = false;
        c.w->Action7Execute();
        QVERIFY(!c.previews.last().pageTexts(0).contains(u"Cichy"_s));
    }

    // The printed totals read as the grid's footer: money with blank
    // thousands, other columns in their total format.
    void printedTotalsTakeTheFooterFormat()
    {
        // Changed before the list is read. The fixture's total stays below a thousand, and 861,50
        // would not show whether the separator is printed.
        db::execute(db(), u"UPDATE tlista SET LIS_KWOTA = 1000.25 WHERE LIS_ID = 1"_s);
        Creator c;
        c.show();
        const QString amount = c.w->DS->footerTotalText(c.col(u"LIS_KWOTA"_s));
        const QString hours = c.w->DS->footerTotalText(c.col(u"LIS_GODZ"_s));
        QVERIFY2(amount.contains(CurrentFormats().thousandsSeparator), qPrintable(amount));
        QCOMPARE(hours, u"4,40"_s);
        const std::optional<ReportDocument> print = c.w->ScreenPrint(u"Lista"_s, u"2024-05-15 10:00"_s);
        QVERIFY(print);
        // The totals stand at the end of the list, which may fall on a later page, so the texts of
        // all pages are gathered.
        QStringList texts;
        for (int p = 0; p < print->pageCount(); ++p)
            texts << print->pageTexts(p);
        QVERIFY2(texts.contains(amount), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(hours));
    }

    void companyNameOfThePrint_data()
    {
        QTest::addColumn<QString>("name1");
        QTest::addColumn<QString>("name2");
        QTest::addColumn<QString>("printed");

        QTest::newRow("short first name") << u"Firma ORB"_s << u"Sp. z o.o."_s << u"Firma ORB\nSp. z o.o."_s;
        // At exactly 30 characters the first name still keeps a line to itself; longer ones are
        // joined with the second name and broken anew.
        QTest::newRow("30 characters") << QString(30, u'A') << u"B"_s << QString(30, u'A') + u"\nB"_s;
        // "Przedsiębiorstwo Produkcyjno" takes 28 characters, and the next word would end at 37,
        // past the limit of 35. The break falls at the blank after 28, and the rest of the first
        // name shares the second line with the second name.
        QTest::newRow("broken at the last blank within 35")
            << u"Przedsiębiorstwo Produkcyjno Handlowe ORB"_s << u"Spółka z o.o."_s
            << u"Przedsiębiorstwo Produkcyjno\nHandlowe ORB Spółka z o.o."_s;
        // Without a blank to break at, the first line takes 35 of the 40 letters. The second holds
        // the remaining 5, a blank and 29 of the next name, again 35, and what is left over is
        // dropped.
        QTest::newRow("no blank within 35: two 35-character lines")
            << QString(40, u'A') << QString(40, u'B') << QString(35, u'A') + u'\n' + u"AAAAA "_s + QString(29, u'B');
    }

    void companyNameOfThePrint()
    {
        QFETCH(QString, name1);
        QFETCH(QString, name2);
        QFETCH(QString, printed);
        QCOMPARE(CompanyNameForPrint(name1, name2), printed);
    }

    void printerSetUpKeepsOrientationAndPrinter()
    {
        Creator c;
        c.show();
        // The check is replaced for the whole process, so the result does not depend on the
        // printers of the machine. It is put back to the default further down, before the checks
        // that could end the test early.
        setPrinterCheck([] { return false; });
        {
            test::ScriptedMessages messages;
            messages.expectWarning(noPrinterWarningText());
            c.w->Action11Execute();
        }
        setPrinterCheck([] { return true; });
        bool landscapeOffered = false;
        test::answerModal<QPrintDialog>([&](QPrintDialog &dialog) {
            QPrinter &printer = *dialog.printer();
            // Read before the answer changes it: the dialog has to open with the list's own
            // orientation, which is landscape at first.
            landscapeOffered = printer.pageLayout().orientation() == QPageLayout::Landscape;
            printer.setPageOrientation(QPageLayout::Portrait);
            return QDialog::Accepted;
        });
        c.w->Action11Execute();
        setPrinterCheck({});
        QVERIFY(landscapeOffered);
        QCOMPARE(c.w->Wydruk_Orientacja, PageOrientation::Portrait);
        c.w->Action7Execute();
        QCOMPARE(c.previews.last().orientation, PageOrientation::Portrait);
        // Choosing an orientation does not by itself tie the list to a printer; the name stays
        // empty until `Wydruk_Drukarka` is set.
        QCOMPARE(c.previews.last().printerName, QString());
        // The screen print goes to the printer chosen for the list.
        c.w->Wydruk_Drukarka = u"Biuro"_s;
        c.w->Action7Execute();
        QCOMPARE(c.previews.last().printerName, u"Biuro"_s);
    }

    void restrictionBit65536HidesTheScreenPrint()
    {
        wSYSTEM.set(25, QString::number(NoListScreenPrintBit));
        Creator c;
        c.show();
        QVERIFY(!c.w->Action7->isVisible());
    }

    void exportOfTheMarkedRows()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"lista.txt"_s);
        Creator c;
        test::ScriptedFileDialogs dialogs;
        // The answer is queued before the export starts, since the export asks for a file name
        // while it runs.
        dialogs.answer(file);
        c.show();
        QVERIFY(c.w->Action8->isVisible());
        c.w->DS->toggleMark(*c.qs()->rowOfKey(6));
        c.w->DS->toggleMark(*c.qs()->rowOfKey(9));
        c.w->Action8Execute();
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = written.readAll().split('\n');
        // Splitting at line ends leaves an empty last element, so blank lines at the end are
        // removed before counting. Four lines remain: two of headings and the two marked rows, 6
        // and then 9.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        // Group headers, captions, then the two marked rows in marking order.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(2).contains("Nowak"));
        QVERIFY(lines.at(3).contains("Ryba"));
        QVERIFY(!lines.at(1).contains("LIS_NAZWA")); // no line of field names
        QCOMPARE(dialogs.requests.first().title, u"Eksport do Excel"_s);
    }

    void parameter205HidesExportAndBlocksCopying()
    {
        // Stored before the window is made. The lock acts in two places: the export command
        // disappears, and copying from the grid is refused even when called directly.
        SystemParameter(CopyLockParameter, u"1"_s);
        Creator c;
        c.show();
        QVERIFY(!c.w->Action8->isVisible());
        QVERIFY(!c.w->DS->copyToClipboard());
    }

    void copyGuard_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("parameter205");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("allowed");

        // A restriction bit or the parameter is each enough to stop a user. An administrator is
        // exempt from both, and the last row shows a bit that lifts the parameter's lock for a
        // single user.
        QTest::newRow("user") << u"0"_s << u"0"_s << 0 << true;
        QTest::newRow("user, bit 1024") << u"0"_s << u"0"_s << NoListCopyBit << false;
        QTest::newRow("user, parameter 205") << u"0"_s << u"1"_s << 0 << false;
        QTest::newRow("administrator, both") << u"1"_s << u"1"_s << NoListCopyBit << true;
        QTest::newRow("user exempted by bit 262144") << u"0"_s << u"1"_s << 262144 << true;
    }

    void copyGuard()
    {
        QFETCH(QString, admin);
        QFETCH(QString, parameter205);
        QFETCH(int, bits);
        QFETCH(bool, allowed);
        wSYSTEM.set(1, admin);
        wSYSTEM.set(25, QString::number(bits));
        SystemParameter(CopyLockParameter, parameter205);
        // Drops the cached value, so the rule reads the parameter that was just stored.
        ResetSystemParameterCache();
        QCOMPARE(ListCopyAllowed(), allowed);
    }
};

// The test class is declared in this source file, so the moc output has to be included after it;
// without that include the signal and slot tables of `Q_OBJECT` would be undefined at link time.
TMR_TEST_MAIN(ListWindowTest)
#include "test_list_window.moc"
