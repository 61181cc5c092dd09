/*
 * Shows and edits one journal entry, a row of hglowka held in the buffer QS, on top of the card
 * base. The constructor binds the widgets to the buffer's fields, so the methods work on QS and
 * the widgets follow. ShowJournalEntry() sets the register and then runs the window, and
 * newRecord() fills the starting values. Ordinary saves go through ZAPISZ() and writeRecord(),
 * while confirming the receipt posts the row by itself. Attachments and follow-up documents hang
 * on the stored GLO_ID, so those commands save first.
 */
#include "registers/ui/documents/journal_entry_window.h"

#include "registers/ui/register_form_widgets.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/attachments/object_kinds.h"
#include "foundation/data/data_module.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/data/working_date.h"
#include "foundation/ui/attachments/attachment_openers.h"
#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "registers/documents/company_letters.h"
#include "registers/documents/documents.h"
#include "registers/documents/journal_entry.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The property in which FillIssueMenu() leaves the document kind on a menu action, next to the
// register id in its data, for WystawClick() to read.
const char kindProperty[] = "journalKind";

} // namespace

TKALMOF37::TKALMOF37(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"KALMOF37"_s);
    setWindowTitle(u"Dziennik odbiorczy"_s);
    QS = new RecordBuffer(u"hglowka"_s, this);
    // Given as a function, so the buffer asks for the connection when it needs it and does not
    // hold one fixed at construction.
    QS->setDatabaseSource([] { return dataModule().POLACZENIE(); });
    addBuffer(QS);

    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [](QWidget *parent, const QString &text) { return new QLabel(text, parent); };

    EDataRej = NamedLineEdit(page, u"EDataRej"_s, 2);
    BDataRej = NamedToolButton(page, u"BDataRej"_s, u"..."_s, 12);
    EPozycja = NamedLineEdit(page, u"EPozycja"_s, 2);
    EDataDok = NamedLineEdit(page, u"EDataDok"_s, 2);
    BDataDok = NamedToolButton(page, u"BDataDok"_s, u"..."_s, 12);
    ESymbol = NamedLineEdit(page, u"ESymbol"_s, 2);

    auto *assignment = new QGroupBox(u"Przydział:"_s, page);
    EPrzydzial = new QComboBox(assignment);
    EPrzydzial->setObjectName(u"EPrzydzial"_s);
    setRightsTag(EPrzydzial, 12);
    EDataPrzel = ShownOnlyLineEdit(assignment, u"EDataPrzel"_s);
    auto *assignmentRow = new QHBoxLayout(assignment);
    assignmentRow->addWidget(label(assignment, u"Użytkownik:"_s));
    assignmentRow->addWidget(EPrzydzial, 1);
    assignmentRow->addWidget(label(assignment, u"Data:"_s));
    assignmentRow->addWidget(EDataPrzel);

    auto *confirmation = new QGroupBox(u"Potwierdzenie przyjęcia:"_s, page);
    ENickZatw = ShownOnlyLineEdit(confirmation, u"ENickZatw"_s);
    EDataZatw = ShownOnlyLineEdit(confirmation, u"EDataZatw"_s);
    auto *confirmationRow = new QHBoxLayout(confirmation);
    confirmationRow->addWidget(label(confirmation, u"Użytkownik:"_s));
    confirmationRow->addWidget(ENickZatw, 1);
    confirmationRow->addWidget(label(confirmation, u"Data:"_s));
    confirmationRow->addWidget(EDataZatw);
    // Double-clicking either stamp confirms the receipt or takes it back. QLineEdit has no signal
    // for a double click, so eventFilter() catches it.
    for (QLineEdit *stamp : {ENickZatw, EDataZatw})
        stamp->installEventFilter(this);

    ESkrot = NamedLineEdit(page, u"ESkrot"_s, 2);
    EAkronim = NamedLineEdit(page, u"EAkronim"_s, 2);
    BKontrahent = NamedToolButton(page, u"BKontrahent"_s, u"..."_s, 12);
    EKraj = new QComboBox(page);
    EKraj->setObjectName(u"EKraj"_s);
    setRightsTag(EKraj, 1);
    ENip = NamedLineEdit(page, u"ENip"_s, 2);
    ENazwa1 = NamedLineEdit(page, u"ENazwa1"_s, 2);
    ENazwa2 = NamedLineEdit(page, u"ENazwa2"_s, 2);
    EUlica = NamedLineEdit(page, u"EUlica"_s, 2);
    EMiejsc = NamedLineEdit(page, u"EMiejsc"_s, 2);
    EKod = NamedLineEdit(page, u"EKod"_s, 2);
    EPoczta = NamedLineEdit(page, u"EPoczta"_s, 2);
    EKrajAdres = NamedLineEdit(page, u"EKrajAdres"_s, 2);

    // A label is placed with r and its field with r++, so the two share a row and the next label
    // starts a new one. A new line on the form must keep this pairing.
    int r = 0;
    grid->addWidget(label(page, u"Data rejestracji:"_s), r, 0);
    grid->addWidget(WidgetRow(page, {EDataRej, BDataRej, label(page, u"Pozycja :"_s), EPozycja}), r++, 1);
    grid->addWidget(label(page, u"Data dokumentu:"_s), r, 0);
    grid->addWidget(WidgetRow(page, {EDataDok, BDataDok}), r++, 1);
    grid->addWidget(label(page, u"Symbol dokumentu:"_s), r, 0);
    grid->addWidget(ESymbol, r++, 1);
    grid->addWidget(assignment, r++, 0, 1, 2);
    grid->addWidget(confirmation, r++, 0, 1, 2);
    grid->addWidget(label(page, u"OD:"_s), r, 0);
    grid->addWidget(WidgetRow(page, {ESkrot, EAkronim, BKontrahent, label(page, u"Kraj :"_s), EKraj}), r++, 1);
    grid->addWidget(label(page, u"NIP :"_s), r, 0);
    grid->addWidget(ENip, r++, 1);
    grid->addWidget(label(page, u"Nazwa :"_s), r, 0);
    grid->addWidget(ENazwa1, r++, 1);
    ENazwa2->setAccessibleName(u"Nazwa (2. linia)"_s);
    grid->addWidget(ENazwa2, r++, 1);
    grid->addWidget(label(page, u"Ulica :"_s), r, 0);
    grid->addWidget(EUlica, r++, 1);
    grid->addWidget(label(page, u"Miejscowość :"_s), r, 0);
    grid->addWidget(EMiejsc, r++, 1);
    grid->addWidget(label(page, u"Kod :"_s), r, 0);
    grid->addWidget(WidgetRow(page, {EKod, label(page, u"Poczta :"_s), EPoczta}), r++, 1);
    grid->addWidget(label(page, u"Kraj :"_s), r, 0);
    grid->addWidget(EKrajAdres, r++, 1);

    EUwagi = new QPlainTextEdit(this);
    EUwagi->setObjectName(u"EUwagi"_s);

    EDataZmi = ShownOnlyLineEdit(this, u"EDataZmi"_s);
    ENickZmi = ShownOnlyLineEdit(this, u"ENickZmi"_s);
    EFirma = ShownOnlyLineEdit(this, u"EFirma"_s);
    auto *stamps = new QHBoxLayout;
    stamps->addWidget(label(this, u"Ostatnia zmiana :"_s));
    stamps->addWidget(EDataZmi);
    stamps->addWidget(ENickZmi);
    stamps->addWidget(EFirma, 1);

    BZalaczniki = new QPushButton(u"Załączniki"_s, this);
    BZalaczniki->setObjectName(u"BZalaczniki"_s);
    BWystaw = new QPushButton(u"Wystaw"_s, this);
    BWystaw->setObjectName(u"BWystaw"_s);
    QHBoxLayout *buttons = createStandardButtons();
    // The positions count from the row that createStandardButtons() returns; inserting at 2 and
    // then 3 puts the two buttons side by side in this order.
    buttons->insertWidget(2, BZalaczniki);
    buttons->insertWidget(3, BWystaw);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(label(this, u"Uwagi:"_s));
    layout->addWidget(EUwagi, 1);
    layout->addLayout(stamps);
    layout->addLayout(buttons);
    resize(640, 640);

    // "Dokumenty": fixed headings, seven entries filled at every opening.
    Dokumenty = new QMenu(u"Dokumenty"_s, this);
    Dokumenty->setObjectName(u"Dokumenty"_s);
    Dokumenty->addAction(u"Wybierz rejestr"_s)->setEnabled(false);
    Dokumenty->addAction(u"**** ZAKUPY ****"_s)->setEnabled(false);
    for (const IssueMenuEntry &entry : IssueMenuLayout()) {
        // The sales heading goes in where the first sales entry follows a purchase one: with sales
        // flags false, false, true, true it stands before the third. The layout must therefore
        // list purchases before sales.
        if (entry.sales && m_issueMenus.size() > 0 && !m_issueMenus.constLast()->property("sales").toBool())
            Dokumenty->addAction(u"**** SPRZEDAŻ ****"_s)->setEnabled(false);
        QMenu *sub = Dokumenty->addMenu(entry.caption);
        sub->setProperty("sales", entry.sales);
        // A submenu starts disabled and is enabled by FillIssueMenu() once it has registers to
        // offer.
        sub->menuAction()->setEnabled(false);
        // Kept in the order of IssueMenuLayout(), because FillIssueMenu() matches submenus to
        // entries by position.
        m_issueMenus.append(sub);
    }

    // Runs before the combo is bound, so the list is there when the binder first looks for a
    // value; the binder is still null during this call.
    fillAssignees();

    bindDate(*QS, u"GLO_WYSYLKA_DATA"_s, EDataRej);
    bindField(*QS, u"GLO_WYSYLKA_LP"_s, EPozycja);
    bindDate(*QS, u"GLO_DATA_DOK"_s, EDataDok);
    bindField(*QS, u"GLO_TYT1"_s, ESymbol);
    // Bound by the item's data: the list shows the user's name, and the field holds the nick.
    m_assigneeBinder = bindField(*QS, u"GLO_NICK_PRZEL"_s, EPrzydzial, ComboValue::Data);
    bindField(*QS, u"GLO_DATA_PRZEL"_s, EDataPrzel, TextKind::DateTime);
    bindField(*QS, u"GLO_NICK_ZATW"_s, ENickZatw);
    bindField(*QS, u"GLO_DATA_ZATW"_s, EDataZatw, TextKind::DateTime);
    bindField(*QS, u"GLO_ODB_SKROT"_s, ESkrot);
    bindField(*QS, u"GLO_ODB_AKRONIM"_s, EAkronim);
    // The combo is bound by a prefix of two characters of its item, and EKrajAdres below to the
    // same field, so both stand for one value of the row.
    m_countryBinder = bindField(*QS, u"GLO_ODB_KRAJ"_s, EKraj, ComboValue::Prefix, 2);
    bindField(*QS, u"GLO_ODB_KRAJ"_s, EKrajAdres);
    bindField(*QS, u"GLO_ODB_NIP"_s, ENip);
    bindField(*QS, u"GLO_ODB_NAZWA1"_s, ENazwa1);
    bindField(*QS, u"GLO_ODB_NAZWA2"_s, ENazwa2);
    bindField(*QS, u"GLO_ODB_ULICA"_s, EUlica);
    bindField(*QS, u"GLO_ODB_MIEJSC"_s, EMiejsc);
    bindField(*QS, u"GLO_ODB_KOD"_s, EKod);
    bindField(*QS, u"GLO_ODB_POCZTA"_s, EPoczta);
    bindField(*QS, u"GLO_UWAGI"_s, EUwagi);
    bindField(*QS, u"GLO_DATA_ZMI"_s, EDataZmi, TextKind::DateTime);
    bindField(*QS, u"GLO_NICK_ZMI"_s, ENickZmi);
    bindField(*QS, u"GLO_FIR_NAZWA1"_s, EFirma);

    // Whoever assigns the entry, the time of the assignment is the server's.
    QS->onFieldChange(u"GLO_NICK_PRZEL"_s, [this](const QString &) { QS->setValue(u"GLO_DATA_PRZEL"_s, ServerNow()); },
                      this);

    // "Zapisz" closes the window once the entry is saved. A confirmed entry
    // keeps editable fields in mode 2 (remarks, class 1), so it is enabled
    // in mode 2 whether or not the receipt is confirmed.
    setRightsTag(actionZapisz(), 11);
    // The base's own handler has to go first; with both connected, one click would save twice.
    disconnect(actionZapisz(), &QAction::triggered, this, &CardWindow::Zapisz);
    connect(actionZapisz(), &QAction::triggered, this, &TKALMOF37::saveAndClose);
    connect(BDataRej, &QToolButton::clicked, this, [this] { DateClick(EDataRej); });
    connect(BDataDok, &QToolButton::clicked, this, [this] { DateClick(EDataDok); });
    connect(BKontrahent, &QToolButton::clicked, this, &TKALMOF37::KontrahentClick);
    connect(BZalaczniki, &QPushButton::clicked, this, &TKALMOF37::ZalacznikiClick);
    connect(BWystaw, &QPushButton::clicked, this, &TKALMOF37::WystawClick);
}

TKALMOF37::~TKALMOF37() = default;

bool TKALMOF37::hasEntry() const
{
    // The guard of the commands below: without an open row there is nothing to read, save or
    // confirm.
    return QS->isOpen() && !QS->isEmpty();
}

bool TKALMOF37::approved() const
{
    // A nick made up of spaces counts as no confirmation.
    return hasEntry() && !RemoveSpaces(QS->text(u"GLO_NICK_ZATW"_s)).isEmpty();
}

void TKALMOF37::fillAssignees()
{
    // clear() and the first addItem() change the combo's current item, and unblocked signals could
    // carry that into the record as an edit. The binder's refresh at the end shows the record's
    // own assignee again, also when reading the users failed.
    const QSignalBlocker block(EPrzydzial);
    EPrzydzial->clear();
    try {
        for (const JournalAssignee &user : JournalAssignees(dataModule().POLACZENIE()))
            EPrzydzial->addItem(user.name, user.nick);
    } catch (...) {
        reportCurrentException();
    }
    if (m_assigneeBinder)
        m_assigneeBinder->refresh();
}

void TKALMOF37::fillCountries()
{
    // Blocked for the same reason as in fillAssignees(): refilling the list must not change the
    // country of the entry. This list is refilled at each showing.
    const QSignalBlocker block(EKraj);
    EKraj->clear();
    try {
        EKraj->addItems(CountryItems(dataModule().POLACZENIE()));
    } catch (...) {
        reportCurrentException();
    }
    if (m_countryBinder)
        m_countryBinder->refresh();
}

// ---------------------------------------------------------------- showing

void TKALMOF37::FormShow()
{
    // The window opens where it was when it closed.
    QString state;
    try {
        // The second argument chooses the direction: true loads the placement here, false stores
        // it in done().
        LoadSaveWindowPlacement(this, true, state);
    } catch (const std::exception &) {
        // The placement is a convenience: a database that refuses it leaves the window where it is.
    }
    // Filled before the base loads the record, so that the record's country finds its item in the
    // list.
    fillCountries();
    try {
        CardWindow::FormShow();
    } catch (...) {
        reportCurrentException();
        // After a failed opening the controls are still set to the state reached, and not left as
        // the last showing had them.
        UstawKontrolki();
    }
}

void TKALMOF37::newRecord()
{
    // The base prepares the new row first; the starting values are then written into it.
    CardWindow::newRecord();
    NewJournalEntry values;
    values.registerId = REJESTR;
    // Three sources of time meet here: the registration date is the workstation's today, the
    // document date is the suite's working date, and the server gives the time passed along with
    // the nick.
    values.registrationDate = workstationToday();
    values.documentDate = WorkingDate();
    values.serverNow = ServerNow();
    values.nick = wSYSTEM.get(SystemSlot::Nick);
    StartJournalEntry(*QS, values);
}

void TKALMOF37::UstawKontrolki()
{
    // The base goes first, so that the line below has the last word on "Edytuj": enabled in modes
    // 1 and 3, disabled in 2, where editing is already on.
    CardWindow::UstawKontrolki();
    // A confirmed entry still opens for editing: its class-1 fields and remarks stay editable.
    actionEdytuj()->setEnabled(TRYB != 2);
}

// ---------------------------------------------------------------- saving

bool TKALMOF37::ZAPISZ(bool ask)
{
    // Having nothing to save counts as success, so "Zapisz" without an entry still closes the
    // window.
    if (!hasEntry())
        return true;
    return CardWindow::ZAPISZ(ask);
}

bool TKALMOF37::writeRecord()
{
    // Called by the base as the writing step of a save. The time and nick are read at this moment,
    // so the stamps tell when and by whom the row was written, not when the window was opened.
    return SaveJournalEntry(*QS, CurrentCompanyId(), ServerNow(), wSYSTEM.get(SystemSlot::Nick));
}

void TKALMOF37::saveAndClose()
{
    // A save that fails or is refused leaves the window open with the edits.
    if (ZAPISZ(false))
        accept();
}

void TKALMOF37::done(int result)
{
    QString state;
    try {
        // QDialog's accept() and reject() both end in done(), so this one place stores the
        // placement for either way out, while the window is still on the screen.
        LoadSaveWindowPlacement(this, false, state);
    } catch (const std::exception &) {
        // The placement is a convenience: a database that refuses it does not keep the window open.
    }
    CardWindow::done(result);
}

// ---------------------------------------------------------------- commands

bool TKALMOF37::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ENickZatw || watched == EDataZatw) && event->type() == QEvent::MouseButtonDblClick) {
        PotwierdzenieClick();
        // The event ends here, so the line edit does not also select the word under the cursor.
        return true;
    }
    return CardWindow::eventFilter(watched, event);
}

// Confirms the receipt or takes it back and posts the row at once, without going through ZAPISZ().
// When posting fails, the row returns to what it was before the click.
void TKALMOF37::PotwierdzenieClick()
{
    if (!hasEntry())
        return;
    QS->updateRecord();
    // Invalid input is told before the confirmation's transaction begins.
    if (!CheckBoundInput(*this))
        return;
    // Remembered before the toggle, which changes both stamps and puts the row into editing; the
    // way back depends on these three values.
    const bool wasEditing = QS->isEditing();
    const QVariant nick = QS->value(u"GLO_NICK_ZATW"_s);
    const QVariant date = QS->value(u"GLO_DATA_ZATW"_s);
    bool posted = false;
    try {
        ToggleJournalConfirmation(*QS, ServerNow(), wSYSTEM.get(SystemSlot::Nick));
        // When this returns false or throws, posted stays false, and both cases take the same way
        // back below.
        posted = PostJournalEntry(*QS, CurrentCompanyId());
    } catch (const std::exception &) {
        ReportWriteError(WriteAction::Save, u"danych"_s);
    }
    if (posted) {
        // A new entry gets its key from the post, and ID must follow it so that the window goes on
        // with the stored row. A null key leaves ID as it was.
        const QVariant key = QS->currentId();
        if (!key.isNull())
            ID = key.toInt();
    } else if (!wasEditing) {
        // The row was not being edited before the click, so the confirmation is the one pending
        // change and the whole edit can be dropped.
        QS->cancel();
    } else {
        // Other edits stay pending; only the confirmation goes back.
        QS->setValue(u"GLO_NICK_ZATW"_s, nick);
        QS->setValue(u"GLO_DATA_ZATW"_s, date);
    }
    // Needed after each outcome, since approved() depends on the nick that was just set or put
    // back.
    UstawKontrolki();
}

void TKALMOF37::DateClick(QLineEdit *edit)
{
    if (!hasEntry())
        return;
    // The two date buttons share this method; an edit other than EDataRej is taken for the
    // document date, so a third date field would need its own case.
    const QString field = edit == EDataRej ? u"GLO_WYSYLKA_DATA"_s : u"GLO_DATA_DOK"_s;
    PickFieldDate(*QS, field);
}

void TKALMOF37::KontrahentClick()
{
    if (!hasEntry())
        return;
    try {
        // The present sender is passed as the starting point. A result of 0 or below means no
        // choice, and the sender's fields stay untouched.
        const int chosen = ChooseJournalSender(QS->integer(u"GLO_ODB_ID"_s));
        if (chosen <= 0)
            return;
        FillJournalSender(*QS, chosen);
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF37::ZalacznikiClick()
{
    if (!hasEntry())
        return;
    // Attachments are tied to the row's id, and an unsaved entry has 0. It is saved first, and the
    // id is read again afterwards because the save assigns it.
    if (QS->integer(u"GLO_ID"_s) == 0 && !ZAPISZ(false))
        return;
    const int id = QS->integer(u"GLO_ID"_s);
    if (id == 0)
        return;
    try {
        const QString kind = QS->text(u"GLO_OZN"_s);
        // The result -99 leads on to the attributes window; after another result the command ends
        // here.
        if (OfferJournalAttachments(id, kind) != -99)
            return;
        // A kind without an object number (0) has no attributes window to open.
        const int objectKind = ObjectKindId(kind);
        if (objectKind == 0)
            return;
        // The opener may be unset, and then the command ends without a message.
        if (const auto open = opener(AttributesWindowOpener))
            open(AttributesWindowCall{objectKind, id, 2, std::nullopt});
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF37::FillIssueMenu()
{
    QList<IssueMenuEntry> entries;
    try {
        entries = IssueMenuEntries(dataModule().POLACZENIE());
    } catch (...) {
        reportCurrentException();
        // When the registers cannot be read, the fixed layout takes their place, so the loop still
        // clears the entries of the previous opening.
        entries = IssueMenuLayout();
    }
    // Entry i belongs to submenu i, and the shorter list sets the limit. With seven submenus and
    // five entries, the last two would keep their old content.
    for (int i = 0; i < m_issueMenus.size() && i < entries.size(); ++i) {
        QMenu *menu = m_issueMenus.at(i);
        menu->clear();
        for (const IssueRegister &reg : entries.at(i).registers) {
            QAction *action = menu->addAction(reg.name);
            action->setData(reg.id);
            action->setProperty(kindProperty, entries.at(i).kind);
        }
        // A kind without registers stays visible but cannot be opened.
        menu->menuAction()->setEnabled(!entries.at(i).registers.isEmpty());
    }
}

void TKALMOF37::WystawClick()
{
    // Filled at each opening, so a register added since the last one is offered.
    FillIssueMenu();
    QAction *chosen = showMenuAtCursor(*Dokumenty);
    // Register actions carry an id as data and the headings carry none, so the check lets just a
    // real choice through. Closing the menu without a choice gives null.
    if (!chosen || !chosen->data().isValid())
        return;
    IssueDocument(chosen->property(kindProperty).toString(), chosen->data().toInt());
}

void TKALMOF37::IssueDocument(const QString &kind, int registerId)
{
    // The entry is saved first, so the follow-up document starts from what is stored and not from
    // edits still in the window. A refused save issues nothing.
    if (!hasEntry() || !ZAPISZ(false))
        return;
    // Read after the save, because a new entry gets its id there; 0 means there is still no row to
    // issue from.
    const int id = QS->integer(u"GLO_ID"_s);
    if (id == 0)
        return;
    try {
        IssueFollowUpDocument(id, kind, registerId);
    } catch (...) {
        reportCurrentException();
    }
}

TKALMOF37 &KALMOF37()
{
    return keptWindow<TKALMOF37>();
}

int ShowJournalEntry(int id, int mode, int registerId)
{
    TKALMOF37 &window = KALMOF37();
    // Set before the window runs, because newRecord() reads it when a new entry starts. The window
    // is kept, so without this line the register of the previous call would be used.
    window.REJESTR = registerId;
    return window.execFor(id, mode);
}

} // namespace tmr::registers
