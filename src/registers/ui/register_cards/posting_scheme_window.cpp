/*
 * Edits the posting scheme of one register: a header row held in a record buffer and lines shown
 * in a grid, both from zkdekrets and told apart by KSA_OZN "G" or "P". Showing the window runs
 * openScheme(), which picks the layout and loads the lines unless the layout is Cash. Cell edits
 * gather in m_pending, while added lines go to the table at once and are remembered in m_inserted.
 * Zapisz() and done() both go through ZAPISZ(), which writes the pending cells and the header in
 * one transaction, and Anuluj() drops them.
 */
#include "registers/ui/register_cards/posting_scheme_window.h"

#include "db/transaction.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "registers/ui/register_form_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

PickList kindPicks(const QList<SchemeKind> &kinds)
{
    PickList picks;
    for (const SchemeKind &kind : kinds) {
        picks.values.append(QString::number(kind.code));
        picks.texts.append(kind.text);
    }
    return picks;
}

bool isAccountField(const QString &field)
{
    return field.compare(u"KSA_WN"_s, Qt::CaseInsensitive) == 0
           || field.compare(u"KSA_MA"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

TKSIEGAF8::TKSIEGAF8(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"KSIEGAF8"_s);
    setWindowTitle(u"Automatyczny dekret"_s);
    QSG = new RecordBuffer(u"zkdekrets"_s, this);
    QSG->setDatabaseSource([] { return dataModule().POLACZENIE(); });
    QSG->setSql(SchemeHeaderSql());

    LIdn = new QLabel(u"Rejestr księgowy :"_s, this);
    CRejestr = new QComboBox(this);
    CRejestr->setObjectName(u"CRejestr"_s);
    EIdn = new QLineEdit(this);
    EIdn->setObjectName(u"EIdn"_s);
    LTresc = new QLabel(u"Opis :"_s, this);
    ETresc = new QLineEdit(this);
    ETresc->setObjectName(u"ETresc"_s);
    LFormat = new QLabel(u"Format daty :"_s, this);
    EFormat = new QLineEdit(this);
    EFormat->setObjectName(u"EFormat"_s);
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setRowInsertDelete(true);
    BZapisz = new QPushButton(u"Zapisz"_s, this);
    BZapisz->setObjectName(u"BZapisz"_s);
    BAnuluj = new QPushButton(u"Anuluj"_s, this);
    BAnuluj->setObjectName(u"BAnuluj"_s);

    auto *header = new QGridLayout;
    header->addWidget(LIdn, 0, 0);
    auto *idn = new QHBoxLayout;
    idn->addWidget(CRejestr, 1);
    idn->addWidget(EIdn, 1);
    header->addLayout(idn, 0, 1);
    header->addWidget(LFormat, 0, 2);
    header->addWidget(EFormat, 0, 3);
    header->addWidget(LTresc, 1, 0);
    header->addWidget(ETresc, 1, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BZapisz);
    buttons->addWidget(BAnuluj);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(DS, 1);
    layout->addLayout(buttons);

    // KSA_IDN is bound to two controls because its meaning depends on the layout; openScheme()
    // shows the combo or the number field, not both. In the same way the header's KSA_MA holds the
    // date format, though in a line it is an account.
    bindField(*QSG, u"KSA_IDN"_s, CRejestr, ComboValue::Data);
    bindField(*QSG, u"KSA_IDN"_s, EIdn, TextKind::Integer);
    bindField(*QSG, u"KSA_TRESC"_s, ETresc);
    bindField(*QSG, u"KSA_MA"_s, EFormat);
    // Entering Edit or Insert is what marks the header as changed. m_cancelling masks the states
    // that QSG goes through while cancel() runs, so dropping changes does not count as a change.
    connect(QSG, &RecordBuffer::stateChanged, this, [this](BufferState state) {
        if (!m_cancelling && (state == BufferState::Edit || state == BufferState::Insert))
            m_changed = true;
    });
    QSG->onBeforePost([this] {
        DefaultNullFields(*QSG);
        return true;
    }, this);

    connect(BZapisz, &QPushButton::clicked, this, &TKSIEGAF8::Zapisz);
    connect(BAnuluj, &QPushButton::clicked, this, &TKSIEGAF8::Anuluj);
}

TKSIEGAF8::~TKSIEGAF8() = default;

// ---------------------------------------------------------------- showing

void TKSIEGAF8::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance when the window is restored.
    // Reloading then would throw away edits in progress, so the state is reset just for a show
    // made by the program.
    if (!event->spontaneous()) {
        setWindowTitle(ServiceCaption(u"Automatyczny dekret"_s, objectName()));
        m_changed = false;
        m_pending.clear();
        m_inserted.clear();
        openScheme();
    }
    QDialog::showEvent(event);
}

void TKSIEGAF8::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimizing must leave the buffer and the grid open, because the matching spontaneous show
    // does not load them again.
    if (event->spontaneous())
        return;
    QSG->close();
    if (DS->model()->isOpen())
        DS->model()->close();
}

void TKSIEGAF8::openScheme()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    try {
        const int company = CurrentCompanyId();
        {
            // Refilling the combo changes its current index; with signals blocked this is not
            // taken for a choice of the user.
            const QSignalBlocker block(CRejestr);
            CRejestr->clear();
            for (const AccountingRegister &reg : AccountingRegisters(db, company))
                CRejestr->addItem(reg.name, reg.id);
        }
        m_layout = SchemeLayoutOf(RegisterKindCode(db, ID_REJ));
        QSG->setParameter(u"G"_s, u"G"_s);
        QSG->setParameter(u"REJ"_s, ID_REJ);
        QSG->open();
        // A register without a scheme gets a new header row here. It counts as changed at once, so
        // closing the window asks about saving even if nothing was typed.
        if (QSG->isEmpty()) {
            QSG->append();
            QSG->setValue(u"KSA_REJ"_s, ID_REJ);
            QSG->setValue(u"KSA_IDN"_s, 0);
            QSG->setValue(u"KSA_OZN"_s, u"G"_s);
            m_changed = true;
        }
        QSG->setAutoEdit(true);

        const bool statement = m_layout == SchemeLayout::Statement;
        const bool cash = m_layout == SchemeLayout::Cash;
        LIdn->setText(statement ? u"Ilość lini nagłówka :"_s : u"Rejestr księgowy :"_s);
        CRejestr->setVisible(!statement);
        EIdn->setVisible(statement);
        LTresc->setText(statement ? u"Separator pól :"_s : u"Opis :"_s);
        LFormat->setVisible(statement);
        EFormat->setVisible(statement);
        DS->setVisible(!cash);
        // The width grows to at least 700 and is otherwise kept: 650 becomes 700, 900 stays 900.
        // Cash hides the grid, so 120 is enough height there.
        resize(width() < 700 ? 700 : width(), cash ? 120 : 330);
        if (!cash)
            openLines();
    } catch (...) {
        reportCurrentException();
    }
}

void TKSIEGAF8::openLines()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const bool statement = m_layout == SchemeLayout::Statement;
    GridColumnSpec kind = RegisterEditColumn(u"KSA_IDN"_s, statement ? u"Rodzaj pola"_s : u"Rodzaj kwoty"_s, 220);
    kind.pickList = kindPicks(statement ? StatementFieldKinds() : AmountKinds());
    GridColumnSpec text = RegisterEditColumn(u"KSA_TRESC"_s, statement ? u"Numer pola"_s : u"Treść operacji"_s, 220);
    const QStringList accounts = AccountPickEntries(db, workstationToday().year(),
                                                    CurrentCompanyId());
    GridColumnSpec debit = RegisterEditColumn(u"KSA_WN"_s, u"Konto Winien"_s, 150);
    debit.pickList.texts = accounts;
    GridColumnSpec credit = RegisterEditColumn(u"KSA_MA"_s, u"Konto Ma"_s, 150);
    credit.pickList.texts = accounts;
    DS->setColumnSpecs({kind, text, debit, credit, RegisterKeyColumn(u"KSA_ID"_s), RegisterKeyColumn(u"KSA_REJ"_s),
                        RegisterKeyColumn(u"KSA_OZN"_s)});
    DS->setQuery(db, u"SELECT * FROM zkdekrets WHERE (KSA_OZN = :P) AND (KSA_REJ = :REJ)"_s,
                 {{u":P"_s, u"P"_s}, {u":REJ"_s, ID_REJ}});
    GridQueryModel *model = DS->model();
    model->setKeyField(u"KSA_ID"_s);
    // A change waits for the save; an account keeps its text without the name.
    model->setCellWriter([this](const QVariant &key, const QString &field, const QVariant &value) {
        // Field names are put in upper case so that a second edit of the same cell replaces the
        // first instead of adding another entry.
        m_pending[key.toInt()][field.toUpper()] = isAccountField(field) ? QVariant(AccountOfEntry(value.toString()))
                                                                         : value;
        m_changed = true;
    });
    // The inserter keeps its own copy of the id, so new lines belong to the register these lines
    // were read for even if ID_REJ is set to another one later.
    const int registerId = ID_REJ;
    model->setRowInserter([this, db, registerId] {
        // The row is stored at once because m_pending is keyed by KSA_ID, which a line needs
        // before its cells can be edited. m_inserted remembers it for dropPendingLines().
        const QVariant key = insertRow(db, u"zkdekrets"_s, {{u"KSA_REJ"_s, registerId}, {u"KSA_OZN"_s, u"P"_s}});
        m_inserted.append(key.toInt());
        m_changed = true;
        return key;
    });
    model->setRowDeleter(GridQueryModel::tableDeleter(db, u"zkdekrets"_s, u"KSA_ID"_s));
    DS->open(u"KSA_ID"_s);
    DS->applyColumnSpecs();
    for (const QString &hidden : {u"KSA_ID"_s, u"KSA_REJ"_s, u"KSA_OZN"_s})
        DS->setColumnVisible(hidden, false);
    DS->setColumnVisible(u"KSA_WN"_s, !statement);
    DS->setColumnVisible(u"KSA_MA"_s, !statement);
}

// Cash is ruled out first, since openScheme() does not open the lines for that layout.
bool TKSIEGAF8::Wstaw()
{
    return m_layout != SchemeLayout::Cash && DS->insertRow();
}

// ---------------------------------------------------------------- saving

void TKSIEGAF8::dropPendingLines()
{
    m_pending.clear();
    const QSqlDatabase db = dataModule().POLACZENIE();
    for (int key : std::as_const(m_inserted))
        GridQueryModel::tableDeleter(db, u"zkdekrets"_s, u"KSA_ID"_s)(key);
    m_inserted.clear();
}

// Writes one cell at a time and begins no transaction itself. ZAPISZ() calls it inside its own, on
// the same connection, so the lines and the header are committed together.
void TKSIEGAF8::writePendingLines()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const GridQueryModel::CellWriter write = GridQueryModel::tableWriter(db, u"zkdekrets"_s, u"KSA_ID"_s);
    for (auto line = m_pending.cbegin(); line != m_pending.cend(); ++line) {
        for (auto value = line.value().cbegin(); value != line.value().cend(); ++value)
            write(line.key(), value.key(), value.value());
    }
}

// Returns true when the caller may go on: nothing was changed, the user declined to save, or the
// save succeeded. False means that input was invalid, the header was not posted or an error was
// reported, and done() then keeps the window open.
bool TKSIEGAF8::ZAPISZ(bool ask)
{
    try {
        // Both calls must come before m_changed is tested, so that an edit still held in a control
        // or cell editor is counted.
        QSG->updateRecord();
        DS->finishEditing();
        const bool cash = m_layout == SchemeLayout::Cash;
        if (!m_changed) {
            QSG->reopen();
            if (!cash)
                openLines();
            return true;
        }
        m_changed = false;
        if (ask && !askSaveChanges()) {
            m_cancelling = true;
            QSG->cancel();
            m_cancelling = false;
            dropPendingLines();
            return true;
        }
        // This is a warning and does not stop the save. A header just created by openScheme() has
        // KSA_IDN 0 and meets it until a register is chosen.
        if (m_layout != SchemeLayout::Statement && QSG->integer(u"KSA_IDN"_s) == 0)
            warning(QString::fromUtf16(NoAccountingRegisterText));
        // Invalid input is told before the save's transaction begins.
        if (!CheckBoundInput(*this))
            return false;
        {
            db::Transaction transaction(dataModule().POLACZENIE());
            writePendingLines();
            SaveScope scope(QSG->database(), {QSG});
            // A refused post leaves before either commit, so the line values written above are not
            // committed without their header.
            if (QSG->isEditing() && !QSG->post())
                return false;
            scope.commit();
            transaction.commit();
        }
        // Cleared after the commit: if the save throws before that, the pending cells and the list
        // of added lines are still there for another try.
        m_pending.clear();
        m_inserted.clear();
        QSG->reopen();
        if (!cash)
            openLines();
        return true;
    } catch (...) {
        m_changed = true;
        reportCurrentException();
        return false;
    }
}

void TKSIEGAF8::Zapisz()
{
    // Saves without a question and leaves the window open.
    ZAPISZ(false);
}

void TKSIEGAF8::Anuluj()
{
    m_cancelling = true;
    QSG->cancel();
    m_cancelling = false;
    dropPendingLines();
    // reject() leads to done(), which calls ZAPISZ(true). With m_changed cleared that call finds
    // nothing to save and does not ask about changes just dropped.
    m_changed = false;
    reject();
}

// Accepting, rejecting and closing the dialog end up here, so the question about unsaved changes
// has one place.
void TKSIEGAF8::done(int result)
{
    if (!ZAPISZ(true))
        return;
    QDialog::done(result);
}

TKSIEGAF8 &KSIEGAF8()
{
    return keptWindow<TKSIEGAF8>();
}

} // namespace tmr::registers
