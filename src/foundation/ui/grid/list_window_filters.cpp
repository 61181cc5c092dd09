// The list window's search and filters: range search from the search box,
// column filters and the saved filters of the filter panel.

#include "foundation/ui/grid/list_window.h"

#include "foundation/data/query_errors.h"
#include "foundation/grid/grid_columns.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/ui/grid/list_window_internal.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tmr {

using list_window_internal::gridName;
using list_window_internal::isOwnColumn;

namespace {

const QString filtersCaption = u"Obsługa filtrów"_s;

} // namespace

// --- Search and filters ------------------------------------------------------------

QString TSYSF::currentFieldText(const QString &field) const
{
    // Without a current row, or when the grid has no such column, the text is empty; callers take
    // that as no value to search or filter by.
    const int row = DS->currentRow();
    const int column = DS->columnOf(field);
    if (row < 0 || column < 0)
        return {};
    return GridValueText(QS->value(row, column), QS->fieldKind(column));
}

void TSYSF::SzukajChanged()
{
    // The text is kept together with the sort order because the same text leads to another row
    // once the list is sorted by another column.
    m_located = {Eszu->text(), DS->orderFields()};
    LocateInSortColumn(*DS, Eszu->text());
}

void TSYSF::rangeSearch(bool contains, QObject *sender)
{
    // The candidates come from the open query's own columns, and the current sort order decides
    // which of them is searched.
    QList<ListFilterColumn> columns;
    for (int column = 0; column < QS->columnCount(); ++column)
        columns.append({QS->fieldName(column), QS->fieldKind(column), true, QString()});
    const std::optional<QString> field = RangeSearchField(DS->orderFields(), columns);
    // An empty ZAKRES_POLE means no range search. The method ends here without reading the list
    // again.
    if (!field) {
        ZAKRES_POLE.clear();
        return;
    }
    ZAKRES_POLE = *field;
    // The current row's text is read before runQuery, while the row the user stands on is still
    // there. For "contains" the value carries a leading "%", so "abc" becomes "%abc".
    ZAKRES_WARTOSC = RangeSearchValue(Eszu->text(), currentFieldText(*field), contains);
    if (zl_SQL)
        runQuery(sender);
}

void TSYSF::BZAClick()
{
    rangeSearch(false, BZA);
}

void TSYSF::BZSClick()
{
    rangeSearch(true, BZS);
}

void TSYSF::BOZClick()
{
    // The range search and the column filters are both dropped before the single rebuild, so one
    // reading of the list covers both.
    ZAKRES_POLE.clear();
    ZAKRES_WARTOSC.clear();
    if (Filtrowanie)
        DS->clearColumnFilters();
    if (zl_SQL)
        runQuery(BOZ);
}

void TSYSF::setColumnFilterAndRebuild(const QString &field, const QString &value, QObject *sender)
{
    // An empty value removes the column's filter. A field that is empty, not in the grid or one of
    // the list's own columns changes no filter, yet the list is still read again.
    if (!field.isEmpty() && DS->columnOf(field) >= 0 && !isOwnColumn(field))
        DS->setColumnFilter(field, value);
    if (zl_SQL)
        runQuery(sender);
}

void TSYSF::DodajFiltrClick()
{
    const QModelIndex current = DS->view()->currentIndex();
    // The view's column number can be used on QS directly, since QS is the grid's model.
    const QString field = current.isValid() ? QS->fieldName(current.column()) : QString();
    const QString value = currentFieldText(field);
    if (value.isEmpty()) {
        // Nothing to filter by: the list is read again all the same.
        if (zl_SQL)
            runQuery(sender());
        return;
    }
    setColumnFilterAndRebuild(field, value, sender());
}

void TSYSF::KasujFiltrClick()
{
    const QModelIndex current = DS->view()->currentIndex();
    const QString field = current.isValid() ? QS->fieldName(current.column()) : QString();
    setColumnFilterAndRebuild(field, QString(), sender());
}

void TSYSF::FiltrKolumnyClick(const QString &field, const QPoint &globalPos)
{
    // The menu's actions carry neither column nor position, so both are left here for the handlers
    // that run after a choice.
    FiltrKolumna = field;
    MenuFiltrKolumny->setProperty("at", globalPos);
    MenuFiltrKolumny->popup(globalPos);
}

void TSYSF::FiltrKolumnyDodajClick()
{
    const QPoint global = MenuFiltrKolumny->property("at").toPoint();
    QPoint at = mapFromGlobal(global);
    FiltrEdit->clear();
    FiltrEdit->resize(qMax(120, FiltrEdit->sizeHint().width()), FiltrEdit->sizeHint().height());
    // Kept inside the window.
    at.setX(qBound(0, at.x(), qMax(0, width() - FiltrEdit->width())));
    // The inner qMax keeps the upper bound from going below zero in a window smaller than the box.
    // With a height of 600 and a box of 24, a y of 590 becomes 576.
    at.setY(qBound(0, at.y(), qMax(0, height() - FiltrEdit->height())));
    FiltrEdit->move(at);
    FiltrEdit->show();
    FiltrEdit->raise();
    FiltrEdit->setFocus();
}

void TSYSF::FiltrEditAccepted()
{
    const QString text = FiltrEdit->text();
    FiltrEdit->hide();
    // Empty text leaves the column's present filter as it is; removing one is left to
    // FiltrKolumnyKasujClick.
    if (!text.isEmpty() && !FiltrKolumna.isEmpty())
        DS->setColumnFilter(FiltrKolumna, text);
    if (zl_SQL)
        runQuery(FiltrEdit);
}

void TSYSF::FiltrKolumnyKasujClick()
{
    setColumnFilterAndRebuild(FiltrKolumna, QString(), sender());
}

// --- Saved filters -----------------------------------------------------------------

void TSYSF::reloadSavedFilters()
{
    Filtr->clear();
    // Held to the end of the method, so that neither the refilling nor the reset of the choice
    // below is signalled as a choice by the user.
    const QSignalBlocker blocker(FiltrWybor);
    // A name is no longer than its column.
    if (const int width = SavedFilterNameWidth(); width > 0)
        FiltrWybor->lineEdit()->setMaxLength(width);
    FiltrWybor->clear();
    try {
        FiltrWybor->addItems(SavedFilterNames(objectName(), gridName));
    } catch (...) {
        reportCurrentException();
    }
    // Filling an empty combo box makes its first item current, so the choice is taken back: no
    // name is shown beside the emptied filter text.
    FiltrWybor->setCurrentIndex(-1);
    FiltrWybor->setEditText(QString());
}

void TSYSF::FiltryClick()
{
    // isVisibleTo tells the panel's own state, even while the window itself is hidden. The names
    // are read again at each opening.
    FiltrPanel->setVisible(!FiltrPanel->isVisibleTo(this));
    if (FiltrPanel->isVisibleTo(this))
        reloadSavedFilters();
}

void TSYSF::FiltrWyborClick()
{
    try {
        // When no text is found for the name, the one in Filtr stays.
        if (const std::optional<QString> text = SavedFilterText(objectName(), gridName, FiltrWybor->currentText()))
            Filtr->setPlainText(*text);
    } catch (...) {
        reportCurrentException();
    }
}

void TSYSF::FiltrDodajClick()
{
    const QString name = FiltrWybor->currentText();
    // Trimming serves this check only: a name of blanks is refused, any other is passed on as
    // typed.
    if (name.trimmed().isEmpty()) {
        info(u"Brak nazwy filtru"_s, filtersCaption);
        return;
    }
    try {
        // An existing filter is overwritten only after consent. A new name joins the combo box
        // unless it is already listed there.
        if (SavedFilterExists(objectName(), gridName, name)) {
            if (!askDestructive(u"Filtr istnieje. Czy zmienić zapis w bazie?"_s, filtersCaption))
                return;
        } else if (FiltrWybor->findText(name) < 0) {
            const QSignalBlocker blocker(FiltrWybor);
            FiltrWybor->addItem(name);
            FiltrWybor->setCurrentIndex(FiltrWybor->findText(name));
        }
        StoreSavedFilter(objectName(), gridName, name, Filtr->toPlainText());
    } catch (...) {
        ReportWriteError(WriteAction::Save, u"filtru"_s);
    }
}

void TSYSF::FiltrUsunClick()
{
    const QString name = FiltrWybor->currentText();
    if (name.isEmpty())
        return;
    try {
        DeleteSavedFilter(objectName(), gridName, name);
    } catch (...) {
        ReportWriteError(WriteAction::Delete, u"filtru"_s);
    }
    // Runs after a failed delete too, so the names are those now stored; it also empties the name
    // and the text.
    reloadSavedFilters();
}

} // namespace tmr
