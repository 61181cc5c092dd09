/*
 * Edits the table svat directly in a grid. The constructor builds the window and calls
 * EnsureVatRates; each showing by the program runs reopen, which queries the table anew and gives
 * the model its writer, inserter and deleter, and hiding ends the edit and closes the model. The
 * buttons only drive the grid, which works through these hooks. The writer checks rates and
 * validity dates first and refuses a value by throwing an Error, so that nothing is stored.
 */
#include "registers/ui/vat/vat_rates_window.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "registers/vat/vat_rates.h"
#include "foundation/ui/kept_window.h"
#include "registers/ui/register_form_widgets.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

const QString vatRatesKeyField = u"VAT_ID"_s;
const QString rateField = u"VAT_SVAT"_s;
const QString fromField = u"VAT_OD"_s;
const QString toField = u"VAT_DO"_s;
// Used both as column titles and in the refusal of a period, so the message names the dates as the
// grid does.
const QString fromCaption = u"od"_s;
const QString toCaption = u"do"_s;

// The first or last day of the rate `id` as it will be with `value`
// written into `field`: the other day is read from the table.
std::pair<QDate, QDate> periodWith(const QSqlDatabase &db, const QVariant &id, const QString &field,
                                   const QVariant &value)
{
    // A column name cannot be bound as a parameter, so it is joined into the statement; it is
    // always one of the two constants, while the id is bound.
    const QString other = field.compare(fromField, Qt::CaseInsensitive) == 0 ? toField : fromField;
    const QDate otherDate = db::toDate(
        db::selectValue(db, u"SELECT "_s + other + u" FROM svat WHERE VAT_ID = :ID"_s, {{u":ID"_s, id}}));
    // An emptied cell becomes an invalid QDate, which is passed on for VatPeriodRefusal to judge.
    const QDate typed = value.isNull() ? QDate() : db::toDate(value);
    // The pair is always first day, then last day. When VAT_DO is edited, other is VAT_OD, so the
    // stored day comes first and the typed one second.
    return other == toField ? std::pair(typed, otherDate) : std::pair(otherDate, typed);
}

QToolButton *NavigatorButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    return b;
}

} // namespace

TKALMOF33::TKALMOF33(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"KALMOF33"_s);
    setWindowTitle(u"Stawki VAT"_s);

    NavInsert = NavigatorButton(this, u"NavInsert"_s, u"Wstaw"_s);
    NavDelete = NavigatorButton(this, u"NavDelete"_s, u"Skasuj"_s);
    NavPost = NavigatorButton(this, u"NavPost"_s, u"Zapisz"_s);
    NavCancel = NavigatorButton(this, u"NavCancel"_s, u"Przerwij"_s);
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    GridColumnSpec key = RegisterEditColumn(vatRatesKeyField, vatRatesKeyField, 80);
    key.visible = false;
    key.readOnly = true;
    // The titles "od" and "do" stand under the common heading "Obowiązuje". The key column is part
    // of the specs but hidden and read-only.
    DS->setColumnSpecs({RegisterEditColumn(rateField, u"Stawka"_s, 80),
                        AsCheckBox(RegisterEditColumn(u"VAT_SPRZE"_s, u"Sprzedaż"_s, 80)),
                        AsCheckBox(RegisterEditColumn(u"VAT_ZAKUP"_s, u"Zakupy"_s, 80)),
                        Grouped(RegisterEditColumn(fromField, fromCaption, 80), u"Obowiązuje"_s),
                        Grouped(RegisterEditColumn(toField, toCaption, 80), u"Obowiązuje"_s),
                        key});
    DS->setRowInsertDelete(true);

    auto *navigator = new QHBoxLayout;
    for (QToolButton *b : {NavInsert, NavDelete, NavPost, NavCancel})
        navigator->addWidget(b);
    navigator->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(navigator);
    layout->addWidget(DS, 1);
    resize(460, 360);

    connect(NavInsert, &QToolButton::clicked, this, &TKALMOF33::Wstaw);
    connect(NavDelete, &QToolButton::clicked, this, &TKALMOF33::Skasuj);
    connect(NavPost, &QToolButton::clicked, this, &TKALMOF33::Zapisz);
    connect(NavCancel, &QToolButton::clicked, this, &TKALMOF33::Przerwij);

    try {
        // Runs once, when the kept window is created. An error is shown and the window is still
        // built, so it can be opened.
        EnsureVatRates(dataModule().POLACZENIE(), VatRateKind::Prepare, workstationToday());
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF33::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is spontaneous and must not run the query again under an edit
    // in progress.
    if (!event->spontaneous())
        reopen();
}

void TKALMOF33::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous() && DS->model()->isOpen()) {
        // The order matters: the open editor is finished while the model can still write its
        // value, then a new row left untouched is dropped, and only then is the model closed.
        DS->finishEditing();
        DS->dropUntouchedNewRow();
        DS->model()->close();
    }
    QDialog::hideEvent(event);
}

void TKALMOF33::reopen()
{
    setWindowTitle(ServiceCaption(u"Stawki VAT"_s, objectName()));
    const QSqlDatabase db = dataModule().POLACZENIE();
    try {
        // Reads all columns, VAT_ID among them, which the writer and the deleter need to find the
        // row.
        DS->setQuery(db, u"SELECT * FROM svat "_s);
        GridQueryModel *model = DS->model();
        model->setKeyField(vatRatesKeyField);
        // Every write is a post of the row: a rate text that begins with a
        // digit must read as a number, or it is refused and nothing is stored.
        const GridQueryModel::CellWriter write = GridQueryModel::tableWriter(db, u"svat"_s, vatRatesKeyField);
        // A validity date emptied or out of order is refused as well.
        model->setCellWriter([write, db](const QVariant &id, const QString &field, const QVariant &value) {
            // Field names are compared without regard to case, so the check does not depend on how
            // the column's name is spelled in the result.
            if (field.compare(rateField, Qt::CaseInsensitive) == 0 && !IsValidVatRateText(value.toString()))
                throw Error(InvalidVatRateText(value.toString()));
            if (field.compare(fromField, Qt::CaseInsensitive) == 0 || field.compare(toField, Qt::CaseInsensitive) == 0) {
                // The edited day is checked against the other day as stored, so the order of edits
                // counts. To move a period of 1 January to 30 June to the second half of the year,
                // VAT_DO must be changed first: typing 1 July as VAT_OD would give 1 July to 30
                // June, which is refused.
                const auto [from, to] = periodWith(db, id, field, value);
                if (const std::optional<QString> refusal = VatPeriodRefusal(from, to, fromCaption, toCaption))
                    throw Error(*refusal);
            }
            // Reached only when no check has thrown; other fields, such as VAT_SPRZE, come here
            // unchecked.
            write(id, field, value);
        });
        // A new rate is valid from today until the user types its period.
        model->setRowInserter([db] {
            return insertRow(db, u"svat"_s, {{fromField, workstationToday()}});
        });
        model->setRowDeleter(GridQueryModel::tableDeleter(db, u"svat"_s, vatRatesKeyField));
        // Opened only after the key and the three hooks are set, so the rows are never shown
        // without them.
        DS->open(rateField);
        // The specs are applied again after each opening, since the query has just supplied the
        // columns anew.
        DS->applyColumnSpecs();
        DS->setColumnVisible(vatRatesKeyField, false);
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF33::Wstaw()
{
    DS->insertRow();
}

void TKALMOF33::Skasuj()
{
    DS->deleteCurrentRow();
}

void TKALMOF33::Zapisz()
{
    // Ending the edit commits the cell and so runs the writer with its checks. Cells finished
    // earlier are already in the table, so there is no further batch to save.
    DS->finishEditing();
}

void TKALMOF33::Przerwij()
{
    const QModelIndex current = DS->view()->currentIndex();
    // Only an open editor has to be closed; without one, the button still drops an untouched new
    // row.
    if (QWidget *editor = DS->view()->indexWidget(current))
        QMetaObject::invokeMethod(DS->view(), "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    // Comes after the editor is closed, so that abandoned typing is not taken for a change to the
    // new row.
    DS->dropUntouchedNewRow();
}

TKALMOF33 &KALMOF33()
{
    return keptWindow<TKALMOF33>();
}

} // namespace tmr::registers
