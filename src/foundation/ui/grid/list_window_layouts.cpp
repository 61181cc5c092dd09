// The list window's column layouts: stored and default layouts with their
// sort order, named templates, the frozen column and the columns' descriptions.

#include "foundation/ui/grid/list_window.h"

#include "foundation/data/grid_layout.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/order_by.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/grid/column_description_window.h"
#include "foundation/ui/grid/list_window_internal.h"
#include "platform/messages.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tmr {

using list_window_internal::gridName;
using list_window_internal::keyField;

namespace {

// Caption of the messages that refuse to add or remove a template without a usable name.
const QString templatesCaption = u"Obsługa szablonów"_s;

// The grid's order text with each item's direction kept in the stored
// layout's columns, so a layout brings its sort order back.
void keepOrderInLayout(GridLayout &layout, const QString &orderFields)
{
    // The order text is parsed once, before any column is touched. Text that does not parse gives
    // no items, and the layout is then kept without any sort marks.
    const std::optional<QList<OrderItem>> items = ParseOrderBy(orderFields);
    for (GridColumn &column : layout.columns) {
        // Old marks go first, so a column that has left the order does not bring its former
        // direction and place back.
        column.display.remove(u"sort"_s);
        column.display.remove(u"sortIndex"_s);
    }
    if (!items)
        return;
    for (int i = 0; i < items->size(); ++i) {
        for (GridColumn &column : layout.columns) {
            if (column.fieldName.compare(items->at(i).name, Qt::CaseInsensitive) == 0) {
                // The place in the order text becomes the index: for "NAZWA DESC,ID" the column
                // NAZWA gets DESC and 0, and ID gets ASC and 1. Names match without regard to
                // case, and an item that names no column of the layout is dropped.
                column.display.insert(u"sort"_s, items->at(i).descending ? u"DESC"_s : u"ASC"_s);
                column.display.insert(u"sortIndex"_s, i);
            }
        }
    }
}

// Reverses keepOrderInLayout: columns marked DESC at index 0 and ASC at index 1 come back as
// "NAZWA DESC,ID". The result is empty when no column carries a sort mark.
QString orderInLayout(const GridLayout &layout)
{
    QList<std::pair<int, QString>> items;
    for (const GridColumn &column : layout.columns) {
        const QString sort = column.display.value(u"sort"_s).toString();
        if (sort.isEmpty() || column.fieldName.isEmpty())
            continue;
        // Only the exact text DESC means descending; other marks read as ascending. A missing
        // index counts as 0.
        items.append({column.display.value(u"sortIndex"_s).toInt(),
                      column.fieldName + (sort == u"DESC"_s ? u" DESC"_s : QString())});
    }
    // Columns with equal indexes keep their order in the layout.
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList order;
    for (const auto &item : items)
        order.append(item.second);
    return order.join(u',');
}

} // namespace

// --- Layouts -------------------------------------------------------------------

bool TSYSF::loadLayout(int mode, const QString &suffix)
{
    // The grid's present layout is the starting point, and it is applied again even when nothing
    // was loaded.
    GridLayout layout = DS->gridLayout();
    const bool loaded = LoadSaveGridLayout(objectName(), gridName, layout, mode, suffix);
    DS->applyGridLayout(layout);
    if (loaded) {
        const QString order = orderInLayout(layout);
        // A layout without sort marks leaves the grid's present order alone instead of clearing
        // it.
        if (!order.isEmpty())
            DS->setOrderFields(order);
    }
    return loaded;
}

bool TSYSF::storeLayout(int mode, const QString &suffix)
{
    // A grid without fields has no columns to keep, so nothing is written over the stored layout.
    if (DS->fieldNames().isEmpty())
        return false;
    GridLayout layout = DS->gridLayout();
    keepOrderInLayout(layout, DS->orderFields());
    return LoadSaveGridLayout(objectName(), gridName, layout, mode, suffix);
}

// A locked default layout switches both reading and storing to the default one, so the two calls
// below work on the same layout. The flag zl_DS takes the result of the first load: it stays false
// when the layout had to be created here.
void TSYSF::loadFirstLayout()
{
    const bool locked = DefaultLayoutLocked();
    const int load = locked ? GridLoadDefault : GridLoad;
    const bool found = loadLayout(load);
    if (!found) {
        // The grid's present columns become the stored layout of the same owner.
        storeLayout(locked ? GridStoreDefault : GridStore);
        loadLayout(load);
    }
    zl_DS = found;
}

QString TSYSF::TemplateName() const
{
    return Szablony ? SZABLONCB->currentText() : DefaultTemplateName();
}

void TSYSF::fillTemplates()
{
    // Refilling changes the current item several times; the blocker keeps those changes from
    // reaching the box's handlers.
    const QSignalBlocker blocker(SZABLONCB);
    SZABLONCB->clear();
    // The default name goes in before the stored ones and outside the try, so it holds index 0
    // even when reading the names fails. SzablonUsunClick relies on that place.
    SZABLONCB->addItem(DefaultTemplateName());
    try {
        SZABLONCB->addItems(GridTemplateNames(objectName(), gridName));
    } catch (...) {
        reportCurrentException();
    }
    SZABLONCB->setCurrentIndex(0);
}

void TSYSF::SzablonWyborClick()
{
    const QString name = SZABLONCB->currentText();
    // Remembered before the load, because loadLayout may replace the order.
    const QString before = DS->orderFields();
    zl_ORDER = true;
    if (name.isEmpty() || name == DefaultTemplateName())
        loadLayout(GridLoad);
    else
        loadLayout(GridLoadTemplate, name);
    zl_ORDER = false;
    SyncGridMarkOption(*DS);
    // The query is sorted again only when the layout brought a different order and the list is
    // open; a change of columns alone costs no new query.
    if (DS->orderFields() != before && QS->isOpen())
        Lkol->setText(SortQueryByGrid(*DS, keyField, SortList));
}

void TSYSF::SzablonDodajClick()
{
    const QString name = SZABLONCB->currentText();
    // The default name is reserved: it stands for the user's own layout, which SzablonWyborClick
    // loads with GridLoad, so no template may be stored under it.
    if (name.isEmpty() || name == DefaultTemplateName()) {
        info(u"Brak nazwy szablonu"_s, templatesCaption);
        return;
    }
    storeLayout(GridStoreTemplate, name);
}

void TSYSF::SzablonUsunClick()
{
    const QString name = SZABLONCB->currentText();
    if (name.isEmpty() || name == DefaultTemplateName()) {
        info(u"Brak nazwy szablonu"_s, templatesCaption);
        return;
    }
    GridLayout layout = DS->gridLayout();
    LoadSaveGridLayout(objectName(), gridName, layout, GridDeleteTemplate, name);
    const int index = SZABLONCB->findText(name);
    // Index 0 is the default entry and -1 means the name was typed but is not in the list; neither
    // is removed.
    if (index > 0) {
        const QSignalBlocker blocker(SZABLONCB);
        SZABLONCB->removeItem(index);
        SZABLONCB->setCurrentIndex(0);
    }
}

void TSYSF::UkladEkranClick()
{
    DS->showVisibleColumnsDialog();
}

void TSYSF::ZapamietajDomyslnyClick()
{
    storeLayout(GridStoreDefault);
}

void TSYSF::ZablokowaneKolumnyClick(bool checked)
{
    QString field;
    // Unchecking leaves the field empty, which is passed on as no frozen column. Checking without
    // a current cell ends the same way, and the item's check is then taken back below.
    if (checked) {
        const QModelIndex current = DS->view()->currentIndex();
        field = current.isValid() ? QS->fieldName(current.column()) : QString();
    }
    FixedField = field;
    DS->setFixedField(field);
    const QSignalBlocker blocker(UkladZablokowane);
    UkladZablokowane->setChecked(!field.isEmpty());
}

void TSYSF::PrzywrocDomyslnyClick()
{
    // A failed reset is reported, and the list is still closed and opened again.
    try {
        GridLayout layout = DS->gridLayout();
        LoadSaveGridLayout(objectName(), gridName, layout, GridResetToForm);
    } catch (...) {
        reportCurrentException();
    }
    // Reopened as at the first open: the stored layout, else the descriptions.
    QS->close();
    zl_1raz = true;
    zl_DS = false;
    runQuery(UkladPrzywroc);
}

void TSYSF::OpisKolumnyClick()
{
    // The window comes by reference and is not created here, so its caller, grid and WERSJA are
    // set before it is shown.
    TSYSF38 &window = SYSF38();
    window.EKRAN = this;
    window.DS = DS;
    window.WERSJA.clear();
    showModal(window);
}

} // namespace tmr
