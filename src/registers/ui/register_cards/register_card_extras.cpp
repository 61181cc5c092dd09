/*
 * Builds the small dialogs opened from a register card and a hook that the cards put on their
 * record buffer. The two grid dialogs read the register's number and name from public fields, so
 * an opener sets those before showing the window. Each show rebuilds the grid's query and its
 * write, insert and delete functions for that register, and each hide settles pending edits and
 * closes the model. The columns dialog also hands its printout number back through the same kind
 * of field when it is done.
 */
#include "registers/ui/register_cards/register_card_extras.h"

#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/data_module.h"
#include "foundation/data/register_settings.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/kept_window.h"
#include "platform/messages.h"
#include "registers/register_cards/register_card.h"
#include "registers/ui/navigator_buttons.h"
#include "foundation/ui/modal/modal_runner.h"
#include "registers/ui/register_form_widgets.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

// ---------------------------------------------------------------- TKALMOF3P

TKALMOF3P::TKALMOF3P(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"KALMOF3P"_s);
    setWindowTitle(u"Sugerowany dokument pochodny"_s);
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setRowInsertDelete(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DS, 1);
    resize(900, 360);
}

void TKALMOF3P::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. Reloading then would throw away the current row and a running edit, so only a show
    // asked for by the program reopens the list.
    if (!event->spontaneous())
        reopen();
}

void TKALMOF3P::hideEvent(QHideEvent *event)
{
    // The model can be closed here when reopen() failed, so it is asked first. The edit is
    // finished before the untouched row is dropped, so that a value still in the editor reaches a
    // new row before that row is judged.
    if (!event->spontaneous() && DS->model()->isOpen()) {
        DS->finishEditing(); // a pending edit is written
        DS->dropUntouchedNewRow();
        DS->model()->close();
    }
    QDialog::hideEvent(event);
}

// Sets up everything anew on each show, because the window is kept and the next opener may have
// put another register in REJESTR. Errors are reported here, since an exception must not travel
// out through a Qt event handler.
void TKALMOF3P::reopen()
{
    setWindowTitle(NAZWA + u" - Sugerowany dokument pochodny"_s);
    const QSqlDatabase db = dataModule().POLACZENIE();
    try {
        GridColumnSpec kind = RegisterEditColumn(u"REP_POW"_s, u"Dokument lub rejestr"_s, 300);
        kind.pickList = FollowUpChoices(db);
        DS->setColumnSpecs({RegisterEditColumn(u"REP_LP"_s, u"Kolejność"_s, 60), kind,
                            RegisterEditColumn(u"REP_WARUNEK"_s, u"Warunek"_s, 500), RegisterKeyColumn(u"REP_ID"_s),
                            RegisterKeyColumn(u"REP_REJESTR"_s)});
        DS->setQuery(db, FollowUpListSql(), {{u":REJESTR"_s, REJESTR}});
        GridQueryModel *model = DS->model();
        // The key field has to be the column that the writer and the deleter get as their key,
        // otherwise a change would address the wrong row.
        model->setKeyField(u"REP_ID"_s);
        model->setCellWriter(GridQueryModel::tableWriter(db, u"hrejestrypow"_s, u"REP_ID"_s));
        // The id is copied into the inserter, so new rows go to the register the list was opened
        // for even if REJESTR is changed before the next show.
        const int registerId = REJESTR;
        model->setRowInserter([db, registerId] { return InsertFollowUp(db, registerId); });
        model->setRowDeleter(GridQueryModel::tableDeleter(db, u"hrejestrypow"_s, u"REP_ID"_s));
        DS->open(QString::fromUtf16(FollowUpListOrder));
        DS->applyColumnSpecs();
        // The key columns are only hidden. They must stay in the query, as writing and deleting
        // identify the row by REP_ID.
        DS->setColumnVisible(u"REP_ID"_s, false);
        DS->setColumnVisible(u"REP_REJESTR"_s, false);
    } catch (...) {
        reportCurrentException();
    }
}

bool TKALMOF3P::Wstaw()
{
    return DS->insertRow();
}

// One window serves all callers, so REJESTR and NAZWA still hold the previous caller's values
// until they are set again.
TKALMOF3P &KALMOF3P()
{
    return keptWindow<TKALMOF3P>();
}

// ---------------------------------------------------------------- TKALMOF32

TKALMOF32::TKALMOF32(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"KALMOF32"_s);
    setWindowTitle(u"Kolumny w rejestrze"_s);

    auto *bar = new QWidget(this);
    // The navigator's hints; first, prior, next, last and edit are not shown.
    NavInsert = NavigatorButton(bar, u"NavInsert"_s, QStyle::SP_FileDialogNewFolder, u"Wstaw"_s);
    NavDelete = NavigatorButton(bar, u"NavDelete"_s, QStyle::SP_TrashIcon, u"Skasuj"_s);
    NavPost = NavigatorButton(bar, u"NavPost"_s, QStyle::SP_DialogApplyButton, u"Zapisz"_s);
    NavCancel = NavigatorButton(bar, u"NavCancel"_s, QStyle::SP_DialogCancelButton, u"Przerwij"_s);
    NavRefresh = NavigatorButton(bar, u"NavRefresh"_s, QStyle::SP_BrowserReload, u"Odświerz"_s);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *b : {NavInsert, NavDelete, NavPost, NavCancel, NavRefresh})
        barLayout->addWidget(b);
    BSlownik = new QToolButton(bar);
    BSlownik->setObjectName(u"BSlownik"_s);
    BSlownik->setText(u"Słownik"_s);
    barLayout->addWidget(BSlownik);
    barLayout->addStretch();

    LNazwa = new QLabel(this);
    LNazwa->setObjectName(u"LNazwa"_s);
    QFont bold = LNazwa->font();
    bold.setBold(true);
    LNazwa->setFont(bold);
    EWydruk = new QSpinBox(this);
    EWydruk->setObjectName(u"EWydruk"_s);
    // The spin box clamps what it is given: a WYDRUK of 12 is shown as 10 and comes back from
    // done() as 10.
    EWydruk->setRange(0, 10);
    auto *header = new QHBoxLayout;
    header->addWidget(LNazwa, 1);
    header->addWidget(new QLabel(u"Numer wydruku :"_s, this));
    header->addWidget(EWydruk);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setRowInsertDelete(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(bar);
    layout->addWidget(DS, 1);
    resize(820, 420);

    connect(NavInsert, &QToolButton::clicked, this, &TKALMOF32::Wstaw);
    connect(NavDelete, &QToolButton::clicked, this, &TKALMOF32::Skasuj);
    connect(NavPost, &QToolButton::clicked, this, &TKALMOF32::Zapisz);
    connect(NavCancel, &QToolButton::clicked, this, &TKALMOF32::Przerwij);
    connect(NavRefresh, &QToolButton::clicked, this, &TKALMOF32::Odswiez);
    connect(BSlownik, &QToolButton::clicked, this, &TKALMOF32::Slownik);

    // The placement is restored once, when the kept window is built, and stored again by each
    // done(). A failure is reported and leaves the dialog usable at its default size.
    try {
        QString state;
        LoadSaveWindowPlacement(this, true, state);
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF32::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The fields set by the opener are copied into the widgets on every real show. EWydruk is not
    // read back until done(), so WYDRUK keeps its old value while the dialog is open.
    setWindowTitle(ServiceCaption(u"Kolumny w rejestrze"_s, objectName()));
    LNazwa->setText(NAZWA);
    EWydruk->setValue(WYDRUK);
    Odswiez();
}

void TKALMOF32::hideEvent(QHideEvent *event)
{
    // done() has already finished the edit on a normal close. This also covers a hide that does
    // not pass through done().
    if (!event->spontaneous() && DS->model()->isOpen()) {
        DS->finishEditing();
        DS->dropUntouchedNewRow();
        DS->model()->close();
    }
    QDialog::hideEvent(event);
}

// Serves both the first load on show and the refresh button. A pending edit is finished first,
// while the old query and writer are still in place to take it.
void TKALMOF32::Odswiez()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    try {
        DS->finishEditing();
        GridColumnSpec field = RegisterEditColumn(u"PRS_POLE"_s, u"Pole"_s, 90);
        field.pickList.values = RegisterColumnFields();
        DS->setColumnSpecs({RegisterEditColumn(u"PRS_KOL"_s, u"Kolumna"_s, 60),
                            RegisterEditColumn(u"PRS_NAG"_s, u"Nagłówek"_s, 150),
                            RegisterEditColumn(u"PRS_NAZWA"_s, u"Nazwa"_s, 150), field,
                            RegisterEditColumn(u"PRS_SZER"_s, u"Szerkość"_s, 60),
                            RegisterEditColumn(u"PRS_NAZ1"_s, u"Kod sterujący"_s, 100),
                            RegisterKeyColumn(u"PRS_ID"_s), RegisterKeyColumn(u"PRS_IDN"_s)});
        DS->setQuery(db, RegisterColumnListSql(), {{u":ID"_s, REJESTR}});
        GridQueryModel *model = DS->model();
        model->setKeyField(u"PRS_ID"_s);
        // The plain table writer is wrapped so that each value first passes through
        // RegisterColumnValue, which gets the register and the column name. The lambda holds its
        // own copies, so it does not depend on locals of this method or on later changes of
        // REJESTR.
        const GridQueryModel::CellWriter write = GridQueryModel::tableWriter(db, u"prejs"_s, u"PRS_ID"_s);
        const int registerId = REJESTR;
        model->setCellWriter([write, db, registerId](const QVariant &key, const QString &name, const QVariant &value) {
            write(key, name, RegisterColumnValue(db, registerId, name, value));
        });
        model->setRowInserter([db, registerId] { return InsertRegisterColumn(db, registerId); });
        model->setRowDeleter(GridQueryModel::tableDeleter(db, u"prejs"_s, u"PRS_ID"_s));
        DS->open(QString::fromUtf16(RegisterColumnListOrder));
        DS->applyColumnSpecs();
        DS->setColumnVisible(u"PRS_ID"_s, false);
        DS->setColumnVisible(u"PRS_IDN"_s, false);
    } catch (...) {
        reportCurrentException();
    }
}

bool TKALMOF32::Wstaw()
{
    return DS->insertRow();
}

void TKALMOF32::Skasuj()
{
    DS->deleteCurrentRow();
}

// There is no separate save step: finishing the edit passes the value to the cell writer.
void TKALMOF32::Zapisz()
{
    DS->finishEditing();
}

// The running edit is given up first. A new row that then holds no input is removed too, so
// cancelling right after an insert leaves no blank row.
void TKALMOF32::Przerwij()
{
    gridCancelEdit(*DS);
    DS->dropUntouchedNewRow();
}

void TKALMOF32::Slownik()
{
    // The edit is finished before the row is read, so the dictionary gets the name just typed and
    // not the one before it.
    DS->finishEditing();
    const int row = DS->currentRow();
    // Without an open model or a current row inside the list there is no key to hand over, and the
    // button does nothing.
    if (!DS->model()->isOpen() || row < 0 || row >= DS->model()->totalRowCount())
        return;
    dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
    form.call().newCall(200);
    form.ID = DS->model()->value(row, u"PRS_ID"_s).toInt();
    form.NAZWA = DS->model()->value(row, u"PRS_NAZWA"_s).toString();
    showModal(form);
}

// QDialog sends accept, reject and the close button through here, so the printout number goes back
// to the opener on every way of closing, cancelling included. It is set before the base call
// because that call hides the window and emits the finished signals.
void TKALMOF32::done(int result)
{
    DS->finishEditing();
    try {
        QString state;
        LoadSaveWindowPlacement(this, false, state);
    } catch (...) {
        reportCurrentException();
    }
    WYDRUK = EWydruk->value();
    QDialog::done(result);
}

TKALMOF32 &KALMOF32()
{
    return keptWindow<TKALMOF32>();
}

// ---------------------------------------------------------------- TKALMOF9

TKALMOF9::TKALMOF9(QWidget *parent)
    : TSYSF18(parent)
{
    setObjectName(u"KALMOF9"_s);
    try {
        QString state;
        LoadSaveWindowPlacement(this, true, state);
    } catch (...) {
        reportCurrentException();
    }
}

TKALMOF9 &KALMOF9()
{
    return keptWindow<TKALMOF9>();
}

void PresetMaskOnNumberingChange(RecordBuffer &buffer, QObject *context)
{
    RecordBuffer *QS = &buffer;
    QS->onFieldChange(
        u"REJ_NUMERATOR"_s,
        [QS](const QString &) {
            // Only an empty mask is filled, so a mask that was typed or loaded survives a change
            // of numbering kind. A kind without a preset leaves the field empty. The lambda keeps
            // a bare pointer, so the buffer must live as long as the subscription.
            if (QS->text(u"REJ_WZOR"_s).isEmpty()) {
                const QString preset = NumberingMaskPreset(QS->integer(u"REJ_NUMERATOR"_s), QS->text(u"REJ_OZN"_s));
                if (!preset.isEmpty())
                    QS->setValue(u"REJ_WZOR"_s, preset);
            }
        },
        context);
}

} // namespace tmr::registers
