/*
 * Lists the exchange rates of one base currency in an editable grid and hands one chosen rate back
 * to the caller. A showing started by the program runs FormShow, which reads currencies and column
 * mapping afresh, opens the list and moves to the wanted day. One grid, DS, serves two states told
 * apart by m_mapping: the rate list, with callbacks that write, insert and delete rows, and the
 * single mapping row, read only, where a popup choice assigns a currency to a column. Switching
 * state replaces the query and the callbacks together. Hiding the window closes the model, so
 * results are copied to plain fields first.
 */
#include "registers/ui/exchange_rates/exchange_rate_window.h"

#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "platform/desktop_services.h"
#include "platform/messages.h"
#include "registers/exchange_rates/rate_download.h"
#include "registers/exchange_rates/rate_publishers.h"
#include "registers/ui/navigator_buttons.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

const QString exchangeRateKeyField = u"KUR_DATA"_s;
const QString noCurrency = u" <brak> "_s;
const QString mapCaption = u"Powiąż waluty z kolumnami"_s;
const QString endCaption = u"Zakończ"_s;

// The grid's columns; the rate columns titled as given (empty: hidden).
QList<GridColumnSpec> exchangeRateColumns(const QStringList &rateTitles)
{
    QList<GridColumnSpec> specs;
    GridColumnSpec date;
    date.field = exchangeRateKeyField;
    date.caption = u"DATA"_s;
    date.width = 88;
    date.readOnly = false;
    date.displayFormat = u"yyyy-mm-dd"_s;
    specs.append(date);
    GridColumnSpec table;
    table.field = u"KUR_TABELA"_s;
    table.caption = u"TABELA"_s;
    table.width = 161;
    table.readOnly = false;
    specs.append(table);
    // Columns count from 1, titles from 0. QStringList::value gives an empty string past the end,
    // so an empty list, as the constructor passes, hides every rate column.
    for (int n = 1; n <= RateColumnCount; ++n) {
        GridColumnSpec rate;
        rate.field = RateColumn(n);
        rate.caption = rateTitles.value(n - 1);
        rate.visible = !rate.caption.isEmpty();
        rate.readOnly = false;
        rate.displayFormat = u"0.0000"_s;
        specs.append(rate);
    }
    GridColumnSpec base;
    base.field = u"KUR_WALUTA"_s;
    base.visible = false;
    specs.append(base);
    for (GridColumnSpec &spec : specs)
        spec.sortable = false;
    return specs;
}

// A key of the grid (KUR_DATA) as a date and time, whatever form the engine gave.
QDateTime keyDate(const QVariant &key)
{
    // Keys may arrive as a date-time, a date or text. A plain date becomes the start of that day;
    // text that fits neither format gives an invalid QDateTime.
    if (key.typeId() == QMetaType::QDateTime)
        return key.toDateTime();
    if (key.typeId() == QMetaType::QDate)
        return key.toDate().startOfDay();
    QDateTime date = QDateTime::fromString(key.toString(), Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(key.toString(), u"yyyy-MM-dd hh:mm:ss"_s);
    return date;
}

} // namespace

TKALMOF15::TKALMOF15(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TKALMOF15"_s);
    setWindowTitle(u"Tabela Kursów"_s);

    LWWW = new QLabel(this);
    LWWW->setObjectName(u"LWWW"_s);
    LWWW->setTextFormat(Qt::RichText);
    LWWW->setText(u"<a href=\"www\" style=\"color: blue; font-weight: bold; text-decoration: underline;\">WWW</a>"_s);
    LWWW->setCursor(Qt::PointingHandCursor);
    BPowiaz = new QPushButton(mapCaption, this);
    BPowiaz->setObjectName(u"BPowiaz"_s);
    BPrzenies = new QPushButton(u"Przenieś"_s, this);
    BPrzenies->setObjectName(u"BPrzenies"_s);
    BPobierz = new QPushButton(u"Pobierz kursy"_s, this);
    BPobierz->setObjectName(u"BPobierz"_s);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them while the user
    // is working in the grid.
    for (QPushButton *button : {BPowiaz, BPrzenies, BPobierz})
        button->setAutoDefault(false);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->model()->setKeyField(exchangeRateKeyField);
    DS->setColumnSpecs(exchangeRateColumns({}));
    DS->setAutoSort(false);
    DS->setMultiSelect(false);
    DS->setRowInsertDelete(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    // Connected to the menu, not to its items, so buildPopup can clear and refill it without
    // connecting anything again.
    connect(PopupMenu1, &QMenu::triggered, this, &TKALMOF15::chooseCurrency);
    // The grid has two views, one for frozen columns; both get the same menu and double click. The
    // menu position comes in viewport coordinates, hence the mapping through viewport().
    for (QTableView *view : {DS->view(), DS->frozenView()}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { showContextMenu(view->viewport()->mapToGlobal(pos)); });
        // The mapping row is no rate to hand over: a double click while
        // mapping leaves the window as it is.
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.isValid() && !m_mapping)
                Przenies();
        });
    }

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    NavFirst = NavigatorButton(DBNavigator1, u"NavFirst"_s, QStyle::SP_MediaSkipBackward, u"Pierwszy"_s);
    NavLast = NavigatorButton(DBNavigator1, u"NavLast"_s, QStyle::SP_MediaSkipForward, u"Ostatni"_s);
    NavInsert = NavigatorButton(DBNavigator1, u"NavInsert"_s, QStyle::SP_FileDialogNewFolder, u"Nowy"_s);
    NavDelete = NavigatorButton(DBNavigator1, u"NavDelete"_s, QStyle::SP_TrashIcon, u"Kasuj"_s);
    NavPost = NavigatorButton(DBNavigator1, u"NavPost"_s, QStyle::SP_DialogApplyButton, u"Zapisz"_s);
    NavCancel = NavigatorButton(DBNavigator1, u"NavCancel"_s, QStyle::SP_DialogCancelButton, u"Przerwij"_s);
    auto *navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(0);
    for (QToolButton *button : {NavFirst, NavLast, NavInsert, NavDelete, NavPost, NavCancel})
        navigator->addWidget(button);

    auto *top = new QHBoxLayout;
    top->addWidget(LWWW);
    top->addStretch(1);
    top->addWidget(BPowiaz);
    top->addWidget(BPrzenies);
    top->addWidget(BPobierz);
    top->addWidget(DBNavigator1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DS, 1);
    resize(ScaledWidth(700), 420);

    // QLabel does not open links by itself unless told to; it emits linkActivated with the href.
    // The text "www" is just a placeholder, dropped here, and WWW() finds the page.
    connect(LWWW, &QLabel::linkActivated, this, [this] { WWW(); });
    connect(BPowiaz, &QPushButton::clicked, this, &TKALMOF15::Powiaz);
    connect(BPrzenies, &QPushButton::clicked, this, &TKALMOF15::Przenies);
    connect(BPobierz, &QPushButton::clicked, this, &TKALMOF15::PobierzKursy);
    connect(NavFirst, &QToolButton::clicked, this, [this] { gridFirst(*DS); });
    connect(NavLast, &QToolButton::clicked, this, [this] { gridLast(*DS); });
    connect(NavInsert, &QToolButton::clicked, this, [this] { DS->insertRow(); });
    connect(NavDelete, &QToolButton::clicked, this, [this] { DS->deleteCurrentRow(); });
    connect(NavPost, &QToolButton::clicked, this, [this] { DS->finishEditing(); });
    connect(NavCancel, &QToolButton::clicked, this, [this] { gridCancelEdit(*DS); });
}

void TKALMOF15::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window. Reading again then would end mapping mode and move the current row.
    if (!event->spontaneous())
        FormShow();
}

void TKALMOF15::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        // A typed value still in the cell editor is written; mapping mode ends.
        DS->finishEditing();
        DS->dropUntouchedNewRow();
        // The model is closed after the pending edit, whose cell writer still looks up the
        // column's caption in it.
        DS->model()->close();
        leaveMapping();
    }
    QDialog::hideEvent(event);
}

void TKALMOF15::FormShow()
{
    // Every showing starts outside mapping mode.
    if (m_mapping)
        leaveMapping();
    m_base = ListedCurrency(FIRMA_WALUTA);
    // The order matters: showTitles needs the currencies read by buildPopup, and openList needs
    // the mapping read by showTitles. If one step fails, the error is reported and the later ones,
    // positioning included, do not run.
    try {
        buildPopup();
        showTitles();
        openList();
    } catch (...) {
        reportCurrentException();
        return;
    }
    positionOnDate();
}

void TKALMOF15::buildPopup()
{
    // Clearing first keeps the items from doubling, since the menu is refilled at every showing.
    PopupMenu1->clear();
    m_currencies = ReadCurrencies(dataModule().POLACZENIE());
    PopupMenu1->addAction(noCurrency)->setData(0);
    for (const Currency &currency : std::as_const(m_currencies))
        PopupMenu1->addAction(currency.code)->setData(currency.id);
}

void TKALMOF15::showTitles()
{
    m_rateMapping = ReadRateMapping(dataModule().POLACZENIE());
    DS->setColumnSpecs(exchangeRateColumns(RateColumnTitles(m_rateMapping, m_currencies)));
}

void TKALMOF15::openList()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    DS->setQuery(db, RateListSql(), {{u":DATA"_s, MappingRowDate()}, {u":WALUTA"_s, m_base}});
    // The callbacks hold their own copy of the base currency, so edits go to the currency this
    // list was opened with, even if m_base is set anew before the next openList.
    const QString base = m_base;
    DS->model()->setCellWriter([this, db, base](const QVariant &key, const QString &field, const QVariant &value) {
        WriteRateField(db, base, keyDate(key), field, value, DS->model()->columnSpec(DS->columnOf(field)).caption);
    });
    // A new row is dated today by the workstation's clock; the user can then change the date in
    // the grid.
    DS->model()->setRowInserter([db, base]() -> QVariant { return InsertRateRow(db, base, workstationToday()); });
    DS->model()->setRowDeleter([db, base](const QVariant &key) { DeleteRateRow(db, base, keyDate(key)); });
    DS->setReadOnly(false);
    DS->open(RateListOrder());
    const QStringList titles = RateColumnTitles(m_rateMapping, m_currencies);
    // Mapping mode turns on all rate columns, so those without a currency are hidden again here.
    for (int n = 1; n <= RateColumnCount; ++n)
        DS->setColumnVisible(RateColumn(n), !titles.value(n - 1).isEmpty());
    // The fallback position: positionOnDate moves away from the last row only if it finds a row
    // for the wanted day.
    gridLast(*DS);
}

void TKALMOF15::positionOnDate()
{
    if (!DS->model()->isOpen())
        return;
    try {
        // The lookup answers -1 for a day without a row. With DATA on the 10th and the nearest
        // earlier row on the 8th, the 10th and 9th give -1 and the 8th is selected, leaving DATA
        // on the 8th.
        const int row = PositionOnDate(
            [this](const QDate &day) { return DS->model()->rowOfKey(day.startOfDay()).value_or(-1); }, DATA);
        if (row >= 0)
            DS->setCurrentRow(row);
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF15::Powiaz()
{
    try {
        if (m_mapping) {
            leaveMapping();
            // leaveMapping does not restore the list, so FormShow rebuilds it with titles from the
            // mapping just stored.
            FormShow();
        } else {
            enterMapping();
        }
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF15::enterMapping()
{
    // Must come first: a value still in the editor belongs to the rate list and needs that list's
    // writer, which is removed below.
    DS->finishEditing();
    m_mapping = true;
    BPowiaz->setText(endCaption);
    const QSqlDatabase db = dataModule().POLACZENIE();
    // The mapping is kept in a row of hkursy under a date of its own. It must exist before the
    // query, or the grid would have no cell to choose a column by.
    EnsureMappingRow(db);
    QStringList titles = RateColumnTitles(m_rateMapping, m_currencies);
    // exchangeRateColumns hides a column with an empty title, but an unassigned column has to be
    // visible to be given a currency.
    for (QString &title : titles) {
        if (title.isEmpty())
            title = noCurrency;
    }
    DS->setColumnSpecs(exchangeRateColumns(titles));
    DS->setQuery(db, u"SELECT * FROM hkursy WHERE KUR_DATA = :DATA"_s, {{u":DATA"_s, MappingRowDate()}});
    // Empty callbacks replace those of the rate list, so none of them can act on the mapping row;
    // changes go through chooseCurrency.
    DS->model()->setCellWriter({});
    DS->model()->setRowInserter({});
    DS->model()->setRowDeleter({});
    DS->open(RateListOrder());
    DS->setReadOnly(true);
    for (int n = 1; n <= RateColumnCount; ++n)
        DS->setColumnVisible(RateColumn(n), true);
}

// Resets the flag, the button and the read-only state, nothing more. The mapping query stays in
// the grid until openList replaces it or hideEvent closes the model.
void TKALMOF15::leaveMapping()
{
    m_mapping = false;
    BPowiaz->setText(mapCaption);
    DS->setReadOnly(false);
}

void TKALMOF15::showContextMenu(const QPoint &globalPos)
{
    // The popup belongs to the grid in mapping mode only.
    if (m_mapping)
        PopupMenu1->popup(globalPos);
}

void TKALMOF15::chooseCurrency(QAction *item)
{
    if (!m_mapping || !item || !DS->model()->isOpen())
        return;
    const QModelIndex index = DS->view()->currentIndex();
    if (!index.isValid())
        return;
    const QString field = DS->model()->fieldName(index.column());
    if (!field.startsWith(u"KUR_KOL"_s))
        return;
    // The prefix KUR_KOL has 7 characters: KUR_KOL3 gives column 3, kept at index 2 of
    // m_rateMapping.
    const int column = field.mid(7).toInt();
    try {
        // The database is written first, so if that throws, the mapping in memory and the title
        // stay as they were.
        MapRateColumn(dataModule().POLACZENIE(), column, item->data().toInt());
        m_rateMapping[column - 1] = item->data().toInt();
        QList<GridColumnSpec> specs = DS->model()->columnSpecs();
        for (GridColumnSpec &spec : specs) {
            if (spec.field == field)
                spec.caption = item->text();
        }
        DS->setColumnSpecs(specs);
        DS->open(RateListOrder());
        // Returns to the same column after the reopening, so another currency can be chosen for it
        // at once.
        DS->view()->setCurrentIndex(DS->model()->index(0, index.column()));
    } catch (...) {
        reportCurrentException();
    }
}

QVariantMap TKALMOF15::currentRowValues() const
{
    QVariantMap row;
    const GridQueryModel *model = DS->model();
    // No open list or no current row gives an empty map, which Przenies passes on to ChooseRate.
    if (!model->isOpen() || model->totalRowCount() == 0 || DS->currentRow() < 0)
        return row;
    const QStringList fields = model->fieldNames();
    for (int column = 0; column < fields.size(); ++column)
        row.insert(fields[column], model->value(DS->currentRow(), column));
    // Overwrites the raw key in the map with a QDateTime, whatever type the engine delivered.
    row.insert(exchangeRateKeyField, keyDate(row.value(exchangeRateKeyField)));
    return row;
}

void TKALMOF15::Przenies()
{
    // A rate still being typed is stored first, so the row handed over contains it.
    DS->finishEditing();
    ChosenRate chosen;
    try {
        chosen = ChooseRate(currentRowValues(), WALUTA, ReadRateMapping(dataModule().POLACZENIE()), ReadCurrencies(dataModule().POLACZENIE()));
    } catch (...) {
        reportCurrentException();
        return;
    }
    // Reached only when ChooseRate succeeded; after an error the window stays open and the three
    // results are unchanged. They are set before done(), which hides the dialog and so closes the
    // model.
    DATA = chosen.DATA.date();
    TABELA = chosen.TABELA;
    KURS = chosen.KURS;
    done(ChosenResult);
}

void TKALMOF15::WWW()
{
    // Goes by the company's currency, not by m_base, so a FIRMA_WALUTA set by the caller has no
    // effect here. Without a known page nothing happens.
    const QUrl page = RatePublisherPage(wSYSTEM.get(SystemSlot::Currency));
    if (!page.isEmpty())
        openUrl(page);
}

void TKALMOF15::PobierzKursy()
{
    DS->finishEditing();
    RateDownload run;
    run.interactive = true;
    run.companyCurrency = wSYSTEM.get(SystemSlot::Currency);
    try {
        DownloadExchangeRates(dataModule().POLACZENIE(), run);
    } catch (...) {
        reportCurrentException();
    }
    // Runs after a failed download too, so the grid shows what the table now holds. It also ends
    // mapping mode.
    FormShow();
}

TKALMOF15 &KALMOF15()
{
    return keptWindow<TKALMOF15>();
}

void ShowExchangeRates(QWidget *owner)
{
    TKALMOF15 &form = KALMOF15();
    // The window is kept between calls, and an earlier showing may have lowered DATA or set it to
    // a chosen row's date.
    form.DATA = workstationToday();
    FitAndCentre(&form, owner);
    showModal(form);
}

} // namespace tmr::registers
