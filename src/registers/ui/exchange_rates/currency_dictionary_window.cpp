/*
 * Shows the currency entries of the table slownik in a grid where they are edited in place. Each
 * showing runs the query and gives the grid model its cell writer, row inserter and row deleter,
 * so changes go to the table through the model and the dialog has no save step of its own. Hiding
 * ends the open edit and closes the model. Refreshing uses the same opening path and then returns
 * to the row the user was on.
 */
#include "registers/ui/exchange_rates/currency_dictionary_window.h"

#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "platform/messages.h"
#include "registers/ui/navigator_buttons.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"
#include "registers/ui/register_form_widgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The one key name shared by the model, the hidden column, the cell writer and the row deleter. It
// must stay among the selected columns, or rows could not be matched to the table.
const QString currencyDictionaryKeyField = u"SLO_ID"_s;

// The dictionary's columns the window shows, and the key.
const QStringList listColumns{u"SLO_KOD"_s,  u"SLO_NAZWA"_s, u"SLO_PAR1"_s, u"SLO_PAR2"_s,
                              u"SLO_PAR3"_s, u"SLO_PAR4"_s,  u"SLO_PAR5"_s, u"SLO_PAR6"_s,
                              u"SLO_PAR9"_s, u"SLO_PAR8"_s,  u"SLO_ID"_s};

// Each field used here has to be in listColumns as well. SLO_PAR1 to SLO_PAR6 form two runs of
// one, two and ten under a common heading, and SLO_PAR9 stands before SLO_PAR8 on purpose of
// display order only, as fields are addressed by name.
QList<GridColumnSpec> currencyDictionaryColumns()
{
    const QString words = u"OPIS WALUTY"_s;
    // The key travels with the row but is neither shown nor editable, since writing and deleting
    // rely on it.
    GridColumnSpec key = RegisterEditColumn(currencyDictionaryKeyField, currencyDictionaryKeyField, 40);
    key.visible = false;
    key.readOnly = true;
    return {RegisterEditColumn(u"SLO_KOD"_s, u"OZNACZENIE WALUTY"_s, 90),
            RegisterEditColumn(u"SLO_NAZWA"_s, u"NAZWA WALUTY"_s, 128),
            Grouped(RegisterEditColumn(u"SLO_PAR1"_s, u"JEDEN"_s, 65), words),
            Grouped(RegisterEditColumn(u"SLO_PAR2"_s, u"DWA"_s, 65), words),
            Grouped(RegisterEditColumn(u"SLO_PAR3"_s, u"DZIESIĘĆ"_s, 65), words),
            Grouped(RegisterEditColumn(u"SLO_PAR4"_s, u"JEDEN"_s, 65), words),
            Grouped(RegisterEditColumn(u"SLO_PAR5"_s, u"DWA"_s, 65), words),
            Grouped(RegisterEditColumn(u"SLO_PAR6"_s, u"DZIESIĘĆ"_s, 65), words),
            AsCheckBox(RegisterEditColumn(u"SLO_PAR9"_s, u"Rozrchunki"_s, 70)),
            AsCheckBox(RegisterEditColumn(u"SLO_PAR8"_s, u"Domyślny"_s, 60)),
            key};
}

} // namespace

// Builds the widgets and connections only; no data is read until the window is shown.
TKALMOF14::TKALMOF14(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TKALMOF14"_s);
    setWindowTitle(u"Słownik rodzajów waluty"_s);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->model()->setKeyField(currencyDictionaryKeyField);
    DS->setColumnSpecs(currencyDictionaryColumns());
    DS->setAutoSort(false);
    DS->setMultiSelect(false);
    DS->setRowInsertDelete(true);
    QFont bold = DS->header()->font();
    bold.setBold(true);
    DS->header()->setFont(bold);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    NavFirst = NavigatorButton(DBNavigator1, u"NavFirst"_s, QStyle::SP_MediaSkipBackward, u"Pierwszy"_s);
    NavPrior = NavigatorButton(DBNavigator1, u"NavPrior"_s, QStyle::SP_MediaSeekBackward, u"Poprzedni"_s);
    NavNext = NavigatorButton(DBNavigator1, u"NavNext"_s, QStyle::SP_MediaSeekForward, u"Następny"_s);
    NavLast = NavigatorButton(DBNavigator1, u"NavLast"_s, QStyle::SP_MediaSkipForward, u"Ostatni"_s);
    NavInsert = NavigatorButton(DBNavigator1, u"NavInsert"_s, QStyle::SP_FileDialogNewFolder, u"Nowy"_s);
    NavDelete = NavigatorButton(DBNavigator1, u"NavDelete"_s, QStyle::SP_TrashIcon, u"Kasuj"_s);
    NavEdit = NavigatorButton(DBNavigator1, u"NavEdit"_s, QStyle::SP_FileDialogDetailedView, u"Edytuj"_s);
    NavPost = NavigatorButton(DBNavigator1, u"NavPost"_s, QStyle::SP_DialogApplyButton, u"Zapisz"_s);
    NavCancel = NavigatorButton(DBNavigator1, u"NavCancel"_s, QStyle::SP_DialogCancelButton, u"Przerwij"_s);
    NavRefresh = NavigatorButton(DBNavigator1, u"NavRefresh"_s, QStyle::SP_BrowserReload, u"Odśwież"_s);
    auto *navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(0);
    // The order of this list is the order of the buttons on the bar, from left to right.
    for (QToolButton *button : {NavFirst, NavPrior, NavNext, NavLast, NavInsert, NavDelete, NavEdit, NavPost,
                                NavCancel, NavRefresh})
        navigator->addWidget(button);
    navigator->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DS, 1);
    resize(ScaledWidth(760), 360);

    connect(NavFirst, &QToolButton::clicked, this, [this] { gridFirst(*DS); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { gridPrior(*DS); });
    connect(NavNext, &QToolButton::clicked, this, [this] { gridNext(*DS); });
    connect(NavLast, &QToolButton::clicked, this, [this] { gridLast(*DS); });
    connect(NavInsert, &QToolButton::clicked, this, [this] { DS->insertRow(); });
    connect(NavDelete, &QToolButton::clicked, this, [this] { DS->deleteCurrentRow(); });
    connect(NavEdit, &QToolButton::clicked, this, [this] { gridEdit(*DS); });
    // Posting means finishing the edit in progress, which hands the value to the cell writer; the
    // cancel button below ends the edit through gridCancelEdit instead.
    connect(NavPost, &QToolButton::clicked, this, [this] { DS->finishEditing(); });
    connect(NavCancel, &QToolButton::clicked, this, [this] { gridCancelEdit(*DS); });
    connect(NavRefresh, &QToolButton::clicked, this, &TKALMOF14::Odswiez);
}

// Spontaneous events come from the window system, for example when a minimised window is restored.
// Skipping them keeps such a change from reading the list again under the user.
void TKALMOF14::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TKALMOF14::hideEvent(QHideEvent *event)
{
    // The order is needed: the open edit is finished while the model can still write it, then a
    // new row left untouched is dropped, and only then is the model closed. Spontaneous hiding,
    // such as minimising, leaves the data open.
    if (!event->spontaneous()) {
        DS->finishEditing();
        DS->dropUntouchedNewRow();
        DS->model()->close();
    }
    QDialog::hideEvent(event);
}

// The kept window can be shown many times, so the caption and the rows are renewed at each
// showing.
void TKALMOF14::FormShow()
{
    setWindowTitle(ServiceCaption(u"Słownik rodzajów waluty"_s, objectName()));
    openList();
}

// Prepares the query and the three ways of changing data before opening, so the rows are editable
// as soon as they appear. It serves both the first opening and the refresh.
void TKALMOF14::openList()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    DS->setQuery(db, DictionaryEntriesSql(CurrencyKind, listColumns));
    // Writer, inserter and deleter must name the same table and use the same connection as the
    // query, since a key read by one is used by the others.
    DS->model()->setCellWriter(GridQueryModel::tableWriter(db, u"slownik"_s, currencyDictionaryKeyField));
    // A new row is a currency: kind 12, the other columns their null-field defaults.
    DS->model()->setRowInserter(
        [db] { return insertRow(db, u"slownik"_s, {{u"SLO_SLOWNIK"_s, CurrencyKind}}); });
    DS->model()->setRowDeleter(GridQueryModel::tableDeleter(db, u"slownik"_s, currencyDictionaryKeyField));
    // An error while opening is reported here because this runs inside a show event, and Qt does
    // not support exceptions passing through its event handlers.
    try {
        DS->open(u"SLO_KOD,SLO_NAZWA"_s);
    } catch (...) {
        reportCurrentException();
    }
}

// Finishes the edit first, so that a value still being typed is not lost when the rows are read
// again. The key is taken after that and looked up in the new rows: changing a code from "USD" to
// "AUD" can move the entry up, as the list is ordered by code. If the list did not open or the key
// is gone, the row is left alone.
void TKALMOF14::Odswiez()
{
    DS->finishEditing();
    const QVariant key = DS->currentKey();
    openList();
    if (!key.isValid() || !DS->model()->isOpen())
        return;
    if (const std::optional<int> row = DS->model()->rowOfKey(key))
        DS->setCurrentRow(*row);
}

TKALMOF14 &KALMOF14()
{
    return keptWindow<TKALMOF14>();
}

// The same window serves all callers, so it is fitted and centred on the given owner before each
// modal run.
void ShowCurrencyDictionary(QWidget *owner)
{
    TKALMOF14 &form = KALMOF14();
    FitAndCentre(&form, owner);
    showModal(form);
}

} // namespace tmr::registers
