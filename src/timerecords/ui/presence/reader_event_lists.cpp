/*
 * Supplies what the event windows share: column builders, the grid print and its preview, and a
 * base dialog with a grid, a search bar and a row count. A derived window supplies the query
 * through listQuery and calls reload, which applies the current narrowing and opens the grid.
 * Narrowing is kept in m_narrowing between reloads until it is replaced or cleared. Searching only
 * moves the current row and leaves the list itself unchanged.
 */
#include "timerecords/ui/presence/reader_event_lists.h"

#include "foundation/data/data_module.h"
#include "foundation/grid/grid_print.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/messages.h"
#include "foundation/grid/grid_column_builders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// All three colour bytes are full, so the value is the same in RGB and BGR order.
constexpr qint64 white = 0xFFFFFF;

} // namespace

// Neighbouring columns given the same group belong under one shared heading, as Karty and
// Pracownika do under Numer. An empty group is passed for a column with no such heading.
GridColumnSpec ReaderEventColumn(const QString &field, const QString &group, const QString &caption, int width)
{
    return Grouped(ColumnSpec(field, caption, width), group);
}

// The windows that append their own columns address them by index, starting at 5. Changing the
// number of columns here would shift their formats and editing flags to the wrong columns.
QList<GridColumnSpec> ReaderEventEmployeeColumns()
{
    return {
        ReaderEventColumn(u"KON_KONTO"_s, u"Numer"_s, u"Pracownika"_s, 50),
        ReaderEventColumn(u"KON_EAN"_s, u"Numer"_s, u"Karty"_s, 50),
        ReaderEventColumn(u"KON_NAZWA1"_s, {}, u"Nazwisko"_s, 150),
        ReaderEventColumn(u"KON_NAZWA2"_s, {}, u"Imię"_s, 100),
        ReaderEventColumn(u"KON_STAN"_s, {}, u"Jednostka"_s, 100),
    };
}

// The full title carries a prefix that the title lines do not get from here. It is set on the
// options for the layout and again on the finished document.
ReportDocument ReaderEventGridPrint(DataGrid &grid, const QStringList &titleLines, const QString &titleText)
{
    const PrintTable table = grid.printTableUnlessOneMarked();
    GridPrintOptions options;
    options.title = u"ORB - "_s + titleText;
    options.headerTexts = titleLines;
    options.signature = ReaderEventPrintSignature();
    ReportDocument document = buildGridPrint(table, options, QtTextMeasure());
    document.title = options.title;
    return document;
}

// The grid is turned plain white without stripes for the preview and coloured again afterwards.
// What is put back is the fixed default colour with stripes, as the windows' constructors set it,
// and not a saved copy of the earlier look.
void PreviewReaderEventGrid(DataGrid &grid, const ReportDocument &document, QWidget *parent)
{
    GridAppearance appearance = grid.appearance();
    appearance.color = white;
    appearance.stripes = false;
    grid.setAppearance(appearance);
    previewReport(document, parent);
    appearance.color = GridAppearance::defaultColor;
    appearance.stripes = true;
    grid.setAppearance(appearance);
}

// Makes and connects the shared widgets but lays nothing out, so that a derived window can put its
// own filters above them and then call addListTo.
ReaderEventListWindow::ReaderEventListWindow(QWidget *parent)
    : QDialog(parent)
{
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setMultiSelect(true);
    DS->model()->setKeyField(QString::fromUtf16(ReaderEventKey));
    // The lists' money-green (RGB C0 DC C0), whatever the user's list colour.
    GridAppearance appearance = DS->appearance();
    appearance.color = GridAppearance::defaultColor;
    appearance.stripes = true;
    DS->setAppearance(appearance);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setToolTip(u"Wpisz poszukiwany tekst"_s);
    LKolumna = new QLabel(u"Kolumna : Nazwisko"_s, this);
    LKolumna->setObjectName(u"LKolumna"_s);
    BZawezenie = new QPushButton(u"Zawężenie wg frazy"_s, this);
    BZawezenie->setObjectName(u"BZawezenie"_s);
    BZerowanie = new QPushButton(u"Zerowanie zawężenia"_s, this);
    BZerowanie->setObjectName(u"BZerowanie"_s);
    // Push buttons in a dialog are auto-default, so without this Enter in the search box could
    // press one of them.
    for (QPushButton *button : {BZawezenie, BZerowanie})
        button->setAutoDefault(false);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    LIlosc = new QLabel(this);
    LIlosc->setObjectName(u"LIlosc"_s);
    StatusBar1->addPermanentWidget(LIlosc);

    connect(Edit1, &QLineEdit::textEdited, this, &ReaderEventListWindow::search);
    connect(BZawezenie, &QPushButton::clicked, this, &ReaderEventListWindow::Zawezenie);
    connect(BZerowanie, &QPushButton::clicked, this, &ReaderEventListWindow::Zerowanie);
    // Keeps the label naming the column that search will use. Until the first sort it shows the
    // surname, set above.
    connect(DS, &DataGrid::sortCaptionChanged, LKolumna, &QLabel::setText);
}

// The grid alone gets a stretch factor in the given layout, so extra height goes to the rows and
// not to the bars.
void ReaderEventListWindow::addListTo(QVBoxLayout *layout)
{
    auto *bar = new QHBoxLayout;
    auto *searchLabel = new QLabel(u"Szukaj :"_s, this);
    searchLabel->setBuddy(Edit1);
    bar->addWidget(searchLabel);
    bar->addWidget(Edit1, 1);
    bar->addWidget(LKolumna, 1);
    bar->addWidget(BZawezenie);
    bar->addWidget(BZerowanie);
    layout->addWidget(DS, 1);
    layout->addLayout(bar);
    layout->addWidget(StatusBar1);
}

void ReaderEventListWindow::reload()
{
    try {
        // An open cell editor has to be settled before the query replaces the rows it belongs to.
        DS->finishEditing();
        const ReaderEventQuery query = listQuery();
        DS->setQuery(dataModule().POLACZENIE(), query.select, query.bindings);
        // Set before opening, so the narrowing already applies to the rows that are loaded.
        DS->model()->setRowFilters(m_narrowing.rowFilters());
        DS->open(query.defaultOrder);
    } catch (...) {
        reportCurrentException();
    }
    // Also reached after an error; a model that is not open counts as 0 rows. The hook below is
    // called in that case too.
    LIlosc->setText(u"Ilość : "_s + QString::number(DS->model()->isOpen() ? DS->model()->totalRowCount() : 0));
    listReloaded();
}

// Builds the condition from the column sorted by now and the typed phrase. It is stored, so
// sorting by another column or changing a filter later keeps the same narrowing. The columns named
// by unnarrowedColumns are handed over as exceptions.
void ReaderEventListWindow::Zawezenie()
{
    m_narrowing = NarrowingFor(DS->orderFields(), Edit1->text(), unnarrowedColumns());
    reload();
}

// The phrase stays in the box, so once the full list is back the search runs again to find its row
// there.
void ReaderEventListWindow::Zerowanie()
{
    m_narrowing = {};
    reload();
    search(Edit1->text());
}

// Text search does not apply to the time columns, and an empty phrase or a closed model leaves
// nothing to look for. In those cases the current row stays put.
void ReaderEventListWindow::search(const QString &text)
{
    const QString column = SortColumnOf(DS->orderFields());
    if (EventTimeColumns().contains(column, Qt::CaseInsensitive) || text.isEmpty() || !DS->model()->isOpen())
        return;
    if (!DS->orderFields().isEmpty()) {
        LocateInSortColumn(*DS, text);
        return;
    }
    // Unsorted by title yet: the surname, as the label says.
    try {
        // With no match the result is empty and the current row does not move.
        if (const std::optional<int> row = DS->model()->locate(column, text))
            DS->setCurrentRow(*row);
    } catch (...) {
        reportCurrentException();
    }
}

// The window outlives its showing, so the rows are released here and reload opens them again. The
// narrowing is not cleared and applies to the next load.
void ReaderEventListWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    DS->model()->close();
}

} // namespace tmr::timerecords
