/*
 * Runs the card for one trade register: it builds the widgets, binds the plain fields to a record
 * buffer and lets a set of rules decide which options appear and how they are set. The rules take
 * a context read at each show and the option values, either from the stored row or from the
 * widgets, and return a view that applyView() puts on screen. Ticks and lists without a field
 * binding live only in the widgets until collectInput() writes them to the buffer. Saving goes
 * through the base card, which calls back into the checks and the write here. Commands opening a
 * window that depends on the register's number save first, so that a number exists.
 */
#include "registers/ui/register_cards/register_card_window.h"

#include "registers/ui/register_form_widgets.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/data/data_module.h"
#include "foundation/data/register_settings.h"
#include "foundation/grid/register_defaults.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "registers/register_cards/register_save.h"
#include "registers/ui/register_cards/posting_scheme_window.h"
#include "registers/ui/register_cards/register_card_extras.h"
#include "registers/ui/texts/standard_texts.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// NoInsert keeps text typed into an editable combo from being added to its list when Enter is
// pressed.
QComboBox *comboBox(QWidget *parent, const QString &name, bool editable, int tag = RegisterOptionTag)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    setRightsTag(c, tag);
    return c;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    setRightsTag(c, RegisterOptionTag);
    return c;
}

// Leaves the combo alone when the list is unchanged, because clear() would lose the current choice
// and typed text. After a real refill the caller has to set the choice again, and it must block
// signals itself if the change is to stay silent.
void setItems(QComboBox *combo, const QStringList &items)
{
    QStringList current;
    for (int i = 0; i < combo->count(); ++i)
        current.append(combo->itemText(i));
    if (current == items)
        return;
    combo->clear();
    combo->addItems(items);
}

} // namespace

TKALMOF3::TKALMOF3(QWidget *parent)
    : CardWindow(parent)
    , REJ_REJESTR(ID)
{
    setObjectName(u"KALMOF3"_s);
    setWindowTitle(u"Rejestr : "_s);
    QS = new RecordBuffer(u"hrejestry"_s, this);
    // The connection is fetched through a function, so the buffer asks for it when needed and does
    // not hold on to the one present at construction.
    QS->setDatabaseSource([] { return dataModule().POLACZENIE(); });
    addBuffer(QS);

    ELp = NamedLineEdit(this, u"ELp"_s, RegisterEditTag);
    CRodzaj = comboBox(this, u"CRodzaj"_s, false, 0);
    LStan = new QLabel(u"Słownik stanu  :"_s, this);
    BStan = NamedButton(this, u"BStan"_s, u"..."_s);
    BKolory = NamedButton(this, u"BKolory"_s, u"Kolory"_s);
    ENazwa = NamedLineEdit(this, u"ENazwa"_s, RegisterEditTag);
    EWzor = NamedLineEdit(this, u"EWzor"_s, RegisterEditTag);
    CNumerator = comboBox(this, u"CNumerator"_s, false, RegisterEditTag);
    // The item data holds the numbering kind 1 to 8 and is what REJ_NUMERATOR is bound to, while
    // the text sits at index kind - 1: kind 3 is the third item. applyView() later replaces the
    // texts only, so the data must stay in this order.
    for (int kind = 1; kind <= 8; ++kind)
        CNumerator->addItem(TradeCardNumberingChoices({}, {}).at(kind - 1), kind);
    LKonto = new QLabel(u"Konto księgowe :"_s, this);
    CKonto = comboBox(this, u"CKonto"_s, true);
    for (int i = 0; i < 4; ++i) {
        LLista[i] = new QLabel(this);
        LLista[i]->setObjectName(u"LLista"_s + QString::number(i + 1));
        CLista[i] = comboBox(this, u"CLista"_s + QString::number(i + 1), false);
    }
    LWaluta = new QLabel(u"Waluta :"_s, this);
    CWaluta = comboBox(this, u"CWaluta"_s, true);
    BWaluta = new QToolButton(this);
    BWaluta->setObjectName(u"BWaluta"_s);
    BWaluta->setText(u"..."_s);
    setRightsTag(BWaluta, RegisterOptionTag);
    LBank = new QLabel(u"Numer rachunku :"_s, this);
    CBank = comboBox(this, u"CBank"_s, false);
    LMiejsce = new QLabel(u"Miejsce wystawienia :"_s, this);
    EMiejsce = NamedLineEdit(this, u"EMiejsce"_s, RegisterEditTag);
    EFirma = new QLineEdit(this);
    EFirma->setObjectName(u"EFirma"_s);
    EFirma->setReadOnly(true);
    LFirmaNazwa = new QLabel(this);
    LFirmaNazwa->setObjectName(u"LFirmaNazwa"_s);
    ESymbol = NamedLineEdit(this, u"ESymbol"_s, RegisterEditTag);
    CMagazyn = checkBox(this, u"CMagazyn"_s, u"Wpływa na magazyn :"_s);
    LMagazynD = new QLabel(u"Domyślny magazyn:"_s, this);
    CMagazynD = comboBox(this, u"CMagazynD"_s, false);
    CKPKW = checkBox(this, u"CKPKW"_s, u"Automatyczne KP / KW :"_s);
    CKS = checkBox(this, u"CKS"_s, u"Wpływa do księgowości :"_s);
    CDekret = checkBox(this, u"CDekret"_s, u"Automatyczne wystaw. dekretu przy zatw.:"_s);
    CNadrzedne = checkBox(this, u"CNadrzedne"_s, u"Zamówienie nadrzędne :"_s);
    CBrutto = checkBox(this, u"CBrutto"_s, u"Dostępna cena BRUTTO : "_s);
    GRodzaj = new QGroupBox(u" Rodzaj rejestru : "_s, this);
    GRodzaj->setObjectName(u"GRodzaj"_s);
    setRightsTag(GRodzaj, RegisterOptionTag);
    auto *kindBoxes = new QGridLayout(GRodzaj);
    const QStringList ksiNames = KsiOptionNames();
    // Index i is also the bit number of the option in ksiBits, so the order of the boxes must not
    // change. The boxes fill two rows of three: i = 4 lands in row 1, column 1.
    for (int i = 0; i < 6; ++i) {
        CRodzajRej[i] = checkBox(GRodzaj, u"CRodzajRej"_s + QString::number(i + 1), ksiNames.at(i));
        kindBoxes->addWidget(CRodzajRej[i], i / 3, i % 3);
    }
    GDomyslny = new QGroupBox(u" Domyślny dla : "_s, this);
    GDomyslny->setObjectName(u"GDomyslny"_s);
    setRightsTag(GDomyslny, RegisterOptionTag);
    CPlace = checkBox(GDomyslny, u"CPlace"_s, u"płace"_s);
    (new QHBoxLayout(GDomyslny))->addWidget(CPlace);
    CNiewidoczny = checkBox(this, u"CNiewidoczny"_s, u"Niewidoczny :"_s);
    CBrakZmiany = checkBox(this, u"CBrakZmiany"_s, u"Brak automatycznej zmiany statusu:"_s);
    BTekst = NamedButton(this, u"BTekst"_s, u"Tekst dodawany na wydruk"_s);
    BDekret = NamedButton(this, u"BDekret"_s, u"Automatyczny deket"_s);
    setRightsTag(BDekret, RegisterOptionTag);
    BPochodny = NamedButton(this, u"BPochodny"_s, u"Sugerowany dokument pochodny"_s);

    Legenda = MaskLegendTable(this);

    // Layout: the register's fields on the left, the options on the right.
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    auto *fields = new QGridLayout;
    // r is the current row. The second widget of each pair advances it, so a new line of the form
    // needs exactly one r++.
    int r = 0;
    fields->addWidget(label(u"Lp.:"_s), r, 0);
    fields->addWidget(WidgetRow(this, {ELp}), r++, 1);
    fields->addWidget(label(u"Rodzaj :"_s), r, 0);
    fields->addWidget(CRodzaj, r++, 1);
    fields->addWidget(LStan, r, 0);
    fields->addWidget(WidgetRow(this, {BStan, BKolory}), r++, 1);
    fields->addWidget(label(u"Nazwa :"_s), r, 0);
    fields->addWidget(ENazwa, r++, 1);
    fields->addWidget(label(u"Maska numeratora :"_s), r, 0);
    fields->addWidget(EWzor, r++, 1);
    fields->addWidget(label(u" Rodzaj numeratora : "_s), r, 0);
    fields->addWidget(CNumerator, r++, 1);
    fields->addWidget(LKonto, r, 0);
    fields->addWidget(CKonto, r++, 1);
    for (int i = 0; i < 4; ++i) {
        fields->addWidget(LLista[i], r, 0);
        fields->addWidget(CLista[i], r++, 1);
    }
    fields->addWidget(LWaluta, r, 0);
    fields->addWidget(WidgetRow(this, {CWaluta, BWaluta}), r++, 1);
    fields->addWidget(LBank, r, 0);
    fields->addWidget(CBank, r++, 1);
    fields->addWidget(LMiejsce, r, 0);
    fields->addWidget(EMiejsce, r++, 1);
    fields->addWidget(label(u"Firma :"_s), r, 0);
    fields->addWidget(WidgetRow(this, {EFirma, LFirmaNazwa}), r++, 1);
    fields->addWidget(label(u"Symbol dokumentu ( np. księgi jakości ) :"_s), r, 0);
    fields->addWidget(ESymbol, r++, 1);

    auto *options = new QVBoxLayout;
    options->addWidget(CMagazyn);
    options->addWidget(WidgetRow(this, {LMagazynD, CMagazynD}));
    for (QWidget *w : std::initializer_list<QWidget *>{CKPKW, CKS, CDekret, CNadrzedne, CBrutto, GRodzaj, GDomyslny,
                                                       CNiewidoczny, CBrakZmiany, BTekst, BDekret, BPochodny})
        options->addWidget(w);
    options->addStretch();

    LayOutRegisterCard(this, fields, options, Legenda, createStandardButtons());
    resize(900, 720);

    // Bindings.
    bindField(*QS, u"REJ_DEC10"_s, ELp);
    bindField(*QS, u"REJ_OZN"_s, CRodzaj, ComboValue::Prefix, 3);
    bindField(*QS, u"REJ_NAZWA"_s, ENazwa);
    bindField(*QS, u"REJ_WZOR"_s, EWzor);
    bindField(*QS, u"REJ_NUMERATOR"_s, CNumerator, ComboValue::Data);
    bindField(*QS, u"REJ_KONTO"_s, CKonto);
    bindField(*QS, u"REJ_WALUTA"_s, CWaluta);
    // This binder is kept because the bank list is refilled while the card is open. fillBanks()
    // uses it to select the row's account again.
    m_bankBinder = bindField(*QS, u"REJ_DEC1"_s, CBank, ComboValue::Data);
    bindField(*QS, u"REJ_NAZ2"_s, EMiejsce);
    bindField(*QS, u"REJ_FIR_ID"_s, EFirma);
    bindField(*QS, u"REJ_NAZ1"_s, ESymbol);
    bindField(*QS, u"REJ_MAG"_s, CMagazyn);
    bindField(*QS, u"REJ_DEC2"_s, CNiewidoczny);
    bindField(*QS, u"REJ_DEC8"_s, CBrakZmiany);

    // The default warehouse only where the table has its column.
    try {
        // If reading the warehouses fails after the column was found, the handler sets the flag
        // back to false. The field then stays hidden and the rest of the card works on.
        m_hasDefaultWarehouse = RegistersHaveDefaultWarehouse(dataModule().POLACZENIE());
        if (m_hasDefaultWarehouse) {
            CMagazynD->addItems(WarehouseUnits(dataModule().POLACZENIE()));
            bindField(*QS, u"REJ_MAGD"_s, CMagazynD);
        }
    } catch (...) {
        reportCurrentException();
        m_hasDefaultWarehouse = false;
    }
    LMagazynD->setVisible(m_hasDefaultWarehouse);
    CMagazynD->setVisible(m_hasDefaultWarehouse);

    // A new kind sets the card up again; a numbering kind picked while the
    // mask is empty brings its preset.
    QS->onFieldChange(u"REJ_OZN"_s, [this](const QString &) { UstawKontrolki(); }, this);
    PresetMaskOnNumberingChange(*QS, this);
    KeepRegisterCardCaption(this, *QS);

    // clicked is used and not toggled, because setChecked() does not emit it. The boxes that
    // applyView() sets therefore do not start the rules again.
    for (QCheckBox *box : std::initializer_list<QCheckBox *>{CKS, CDekret, CKPKW, CNadrzedne, CBrutto, CPlace})
        connect(box, &QCheckBox::clicked, this, &TKALMOF3::CheckBox1Click);
    for (QCheckBox *box : CRodzajRej)
        connect(box, &QCheckBox::clicked, this, &TKALMOF3::CheckBox1Click);
    // The base's save slot is taken off the action, so that one press runs only ZapiszZamknij(),
    // which also closes the card.
    disconnect(actionZapisz(), &QAction::triggered, this, &CardWindow::Zapisz);
    connect(actionZapisz(), &QAction::triggered, this, &TKALMOF3::ZapiszZamknij);
    connect(BTekst, &QPushButton::clicked, this, &TKALMOF3::TekstClick);
    connect(BPochodny, &QPushButton::clicked, this, &TKALMOF3::PochodnyClick);
    connect(BDekret, &QPushButton::clicked, this, &TKALMOF3::DekretClick);
    connect(BWaluta, &QToolButton::clicked, this, &TKALMOF3::WalutaClick);
    connect(BStan, &QPushButton::clicked, this, &TKALMOF3::StanClick);
    connect(BKolory, &QPushButton::clicked, this, &TKALMOF3::KoloryClick);
}

TKALMOF3::~TKALMOF3() = default;

// The guard for nearly every method that reads or writes the row: the buffer must be open and hold
// a record.
bool TKALMOF3::hasRegister() const
{
    return QS->isOpen() && !QS->isEmpty();
}

// The two group boxes stand for the check boxes inside them, as Qt passes a group's enabled state
// on to its children.
QList<QWidget *> TKALMOF3::optionControls() const
{
    QList<QWidget *> controls{BDekret, CKPKW,   CKS,     CDekret,  CNadrzedne, CBrutto,
                              GRodzaj, GDomyslny, CKonto, CBank,   CWaluta,    BWaluta,
                              CMagazyn, CMagazynD, CNiewidoczny, CBrakZmiany};
    for (QComboBox *list : CLista)
        controls.append(list);
    return controls;
}

// ---------------------------------------------------------------- showing

void TKALMOF3::FormShow()
{
    // Refills what depends on the moment of opening, since the window is reused. The context must
    // be read before the base's FormShow(), because UstawKontrolki() feeds it to the rules.
    const QSqlDatabase db = dataModule().POLACZENIE();
    {
        // Without the blocker, clear() and addItems() would signal a changed kind although nobody
        // picked one.
        const QSignalBlocker block(CRodzaj);
        CRodzaj->clear();
        CRodzaj->addItems(OfferedKindTexts(PROG, TREJ_SYMBOL));
    }
    try {
        setItems(CWaluta, CurrencyCodes(db));
        readContext();
        CardWindow::FormShow();
    } catch (...) {
        reportCurrentException();
    }
}

// Gathers the inputs of the rules that hold for the whole show. The kind text is left out, since
// it can change while the card is open and UstawKontrolki() sets it each time.
void TKALMOF3::readContext()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const int company = CurrentCompanyId();
    const CardCompany card = ReadCardCompany(db, company);
    LFirmaNazwa->setText(card.name);
    m_context.accountingMode = card.accountingMode;
    m_context.category = PROG;
    m_context.moduleNumber = wSYSTEM.get(SystemSlot::ModuleNumber).trimmed();
    m_context.moduleCode = wSYSTEM.get(SystemSlot::ModuleCode).trimmed();
    // The accounts are those of the workstation's current year at the moment of showing, not of
    // any date in the register.
    m_context.chartAccounts = ChartAccountTexts(db, workstationToday().year(), company);
    m_context.paymentMethods = PaymentMethods(db);
    m_banks = CompanyBankAccounts(db, company);
}

void TKALMOF3::newRecord()
{
    // The base goes first, so that there is a new row for the defaults to be written into.
    CardWindow::newRecord();
    ApplyNewRegisterDefaults(*QS, RegisterCard::Trade);
}

// Gives the text the rules use to tell the kind. It is the matching entry of the list, else the
// entry of the known kind, else the bare code, and empty when there is no row or the code is
// blank. Only the first three characters are compared, the same length that the binding of CRodzaj
// uses.
QString TKALMOF3::kindText() const
{
    if (!hasRegister())
        return {};
    const QString code = QS->text(u"REJ_OZN"_s);
    if (RemoveSpaces(code).isEmpty())
        return {};
    for (int i = 0; i < CRodzaj->count(); ++i) {
        if (CRodzaj->itemText(i).left(3) == code.left(3))
            return CRodzaj->itemText(i);
    }
    // A register of a kind the list does not offer still shows its options.
    const std::optional<RegisterKind> kind = FindRegisterKind(code);
    return kind ? kind->entry : code;
}

// Rebuilds the list with the account id as item data. Clearing loses the selection, so the binder
// is refreshed afterwards to bring back the one stored in REJ_DEC1, and the blocker keeps the
// steps between from emitting signals.
void TKALMOF3::fillBanks()
{
    const QSignalBlocker block(CBank);
    CBank->clear();
    for (const BankAccountItem &account : std::as_const(m_banks))
        CBank->addItem(account.bank, account.id);
    if (m_bankBinder)
        m_bankBinder->refresh();
}

// Sets the whole card from the row: context, rules, default name, banks, view, then the caption. A
// change of REJ_OZN calls it too, so m_applying stops it from entering itself while it writes to
// the buffer or the widgets.
void TKALMOF3::UstawKontrolki()
{
    if (m_applying)
        return;
    m_applying = true;
    CardWindow::UstawKontrolki();
    m_context.kindText = kindText();
    RegisterCardView state = RegisterCardRules(m_context, hasRegister() ? ReadOptionValues(*QS) : RegisterOptionValues());
    // The name offered for the kind is put in only while the row is being edited, a kind is known
    // and the name is still empty. A name already there is never replaced.
    if (hasRegister() && QS->isEditing() && !m_context.kindText.isEmpty() && QS->text(u"REJ_NAZWA"_s).isEmpty())
        QS->setValue(u"REJ_NAZWA"_s, state.defaultName);
    fillBanks();
    applyView(state);
    // The kind is chosen until the register's first save; it never changes after.
    CRodzaj->setEnabled(TRYB == 2 && hasRegister()
                        && (QS->state() == BufferState::Insert || RemoveSpaces(QS->text(u"REJ_OZN"_s)).isEmpty()));
    ShowRegisterCardCaption(this, *QS);
    m_applying = false;
}

// Carries the result of the rules to the widgets and touches no field itself. The view is kept in
// m_view, because cardState() builds on it and writeRecord() asks it whether the warehouse option
// applies. Callers hold m_applying during the call.
void TKALMOF3::applyView(const RegisterCardView &state)
{
    m_view = state;

    {
        // Only the texts change. The item data and the selected kind stay as they are, and the
        // loop stops at the shorter of the two lists.
        const QSignalBlocker block(CNumerator);
        for (int i = 0; i < state.numberingChoices.size() && i < CNumerator->count(); ++i)
            CNumerator->setItemText(i, state.numberingChoices.at(i));
    }
    ShowMaskLegend(Legenda, state.legend);

    BTekst->setVisible(state.printText);
    LStan->setVisible(state.statusButton);
    BStan->setVisible(state.statusButton);
    BKolory->setVisible(state.coloursButton);
    LWaluta->setVisible(state.currency);
    CWaluta->setVisible(state.currency);
    BWaluta->setVisible(state.currency);
    CMagazyn->setText(state.warehouseCaption);
    CMagazyn->setVisible(state.warehouse);
    LMagazynD->setVisible(state.warehouse && m_hasDefaultWarehouse);
    CMagazynD->setVisible(state.warehouse && m_hasDefaultWarehouse);

    // A hidden box is also unchecked, so cardState() reads it as off. With shown false and checked
    // true the box ends up hidden and empty.
    const auto check = [](QCheckBox *box, bool shown, bool checked) {
        const QSignalBlocker block(box);
        box->setVisible(shown);
        box->setChecked(shown && checked);
    };
    CKS->setText(state.postingCaption.isEmpty() ? u"Wpływa do księgowości :"_s : state.postingCaption);
    check(CKS, state.posting, state.postingChecked);
    check(CDekret, state.autoPosting, state.autoPostingChecked);
    check(CKPKW, state.cashDocuments, state.cashDocumentsChecked);
    check(CBrutto, state.grossPrice, state.grossPriceChecked);
    check(CNadrzedne, state.parentOrder, state.parentOrderChecked);
    BDekret->setVisible(state.postingScheme);

    LKonto->setVisible(state.account.shown);
    CKonto->setVisible(state.account.shown);
    {
        // The account is taken from the combo before the refill and put back after it. As the
        // combo is editable, an account that is not in the new list is kept as well.
        const QSignalBlocker block(CKonto);
        const QString account = CKonto->currentText();
        setItems(CKonto, state.account.items);
        CKonto->setCurrentText(account);
    }
    // The rules decide for each list whether text may be typed or only an entry picked. The items
    // have to be in place before the text or index is set, since a refill resets both.
    for (int i = 0; i < 4; ++i) {
        const CardOptionList &list = state.lists[i];
        QComboBox *combo = CLista[i];
        const QSignalBlocker block(combo);
        LLista[i]->setText(list.caption);
        LLista[i]->setVisible(list.shown);
        combo->setVisible(list.shown);
        combo->setEditable(list.editable);
        if (list.editable)
            combo->setInsertPolicy(QComboBox::NoInsert);
        setItems(combo, list.items);
        if (list.editable)
            combo->setCurrentText(list.text);
        else
            combo->setCurrentIndex(list.index);
    }

    LMiejsce->setText(state.placeCaption);
    LMiejsce->setVisible(state.place);
    EMiejsce->setVisible(state.place);
    LBank->setVisible(state.bankList);
    CBank->setVisible(state.bankList);

    GRodzaj->setVisible(state.ksiGroup);
    // Each bit of ksiBits ticks one box: the value 5 is binary 101 and ticks the first and the
    // third. When the group does not apply, all six are cleared.
    for (int i = 0; i < 6; ++i) {
        const QSignalBlocker block(CRodzajRej[i]);
        CRodzajRej[i]->setChecked(state.ksiGroup && (state.ksiBits & (1 << i)));
    }
    GDomyslny->setVisible(state.defaultFor);
    // check() hides the box when the option does not apply. It is shown again right after, so that
    // the visibility of its group box alone decides.
    check(CPlace, state.defaultFor, state.payrollChecked);
    CPlace->setVisible(true); // inside its group
}

// The reverse of applyView(): it starts from the last view, so captions and visibility stay, and
// replaces what the user can change in the option widgets. Any option added to one of the two
// methods has to be added to the other.
RegisterCardView TKALMOF3::cardState() const
{
    RegisterCardView state = m_view;
    state.postingChecked = CKS->isChecked();
    state.autoPostingChecked = CDekret->isChecked();
    state.cashDocumentsChecked = CKPKW->isChecked();
    state.grossPriceChecked = CBrutto->isChecked();
    state.parentOrderChecked = CNadrzedne->isChecked();
    state.payrollChecked = CPlace->isChecked();
    // The bits are cleared first because the copy still holds those of the last view. The first
    // and third box ticked then give 1 + 4 = 5.
    state.ksiBits = 0;
    for (int i = 0; i < 6; ++i) {
        if (CRodzajRej[i]->isChecked())
            state.ksiBits |= 1 << i;
    }
    for (int i = 0; i < 4; ++i) {
        // The same split as in applyView(): a list that allows typing is read by its text, a fixed
        // one by its index, which is -1 when nothing is chosen.
        if (state.lists[i].editable)
            state.lists[i].text = CLista[i]->currentText();
        else
            state.lists[i].index = CLista[i]->currentIndex();
    }
    return state;
}

// One option can show, hide or change others, so the rules run again after each click. Nothing is
// written to the buffer here; the new state stays in the widgets until collectInput().
void TKALMOF3::CheckBox1Click()
{
    if (!hasRegister() || m_applying)
        return;
    // The rules again, over what the boxes and lists now hold.
    const RegisterOptionValues values = OptionValuesOfCard(m_context, cardState(), ReadOptionValues(*QS));
    m_applying = true;
    applyView(RegisterCardRules(m_context, values));
    m_applying = false;
}

// ---------------------------------------------------------------- saving

bool TKALMOF3::ZAPISZ(bool ask)
{
    // True means the caller may go on, not that something was written. With no register there is
    // nothing to save, and in view mode changes are dropped. Commands that need a saved register
    // therefore test ID as well.
    if (!hasRegister())
        return true;
    // Only edit mode writes.
    if (TRYB != 2) {
        cancelChanges();
        return true;
    }
    return CardWindow::ZAPISZ(ask);
}

// Brings the unbound option widgets into the buffer. The values are written only if they differ
// from the stored ones, so a card whose options were not touched does not gain a change from this.
void TKALMOF3::collectInput()
{
    if (!hasRegister())
        return;
    const RegisterOptionValues stored = ReadOptionValues(*QS);
    const RegisterOptionValues values = OptionValuesOfCard(m_context, cardState(), stored);
    if (values != stored)
        WriteOptionValues(*QS, values);
}

void TKALMOF3::cancelChanges()
{
    // The base comes first, as the row has to hold its old values again before the rules read
    // them. The lists and most boxes have no field binding and would not follow the buffer by
    // themselves.
    CardWindow::cancelChanges();
    // The option boxes show the row again, not what was dropped.
    if (hasRegister() && !m_applying) {
        m_applying = true;
        applyView(RegisterCardRules(m_context, ReadOptionValues(*QS)));
        m_applying = false;
    }
}

bool TKALMOF3::checkBeforeSave()
{
    struct Required
    {
        const char16_t *field;
        const char16_t *message;
    };
    // The order of the entries is the order of the checks: the first missing field is reported and
    // ends the check, so the user sees one message at a time.
    static const Required required[] = {
        {u"REJ_OZN", u"Proszę uzupełnić pole rodzaj"},
        {u"REJ_NAZWA", u"Proszę uzupełnić pole nazwy"},
        {u"REJ_NUMERATOR", u"Proszę uzupełnić rodzaj numeratora"},
    };
    for (const Required &r : required) {
        const QString field = QString::fromUtf16(r.field);
        // A numeric column counts as empty at 0, so a REJ_NUMERATOR of 0 stops the save. Any other
        // column is empty when only spaces are in it, and a column the buffer does not have is
        // treated as text.
        const bool empty = QS->column(field) && QS->column(field)->isNumeric()
                               ? QS->integer(field) == 0
                               : RemoveSpaces(QS->text(field)).isEmpty();
        if (empty) {
            info(QString::fromUtf16(r.message));
            return false;
        }
    }
    return true;
}

// Completes the row just before it is stored. A company is filled in only when none is set. The
// warehouse flag is set to 0 when the last view did not offer that option, since a hidden box
// could otherwise leave a value from an earlier kind.
bool TKALMOF3::writeRecord()
{
    RecordBuffer &reg = *QS;
    if (reg.integer(u"REJ_FIR_ID"_s) == 0)
        reg.setValue(u"REJ_FIR_ID"_s, NewRegisterCompanyId(reg.database(), RegisterCard::Trade));
    if (!m_view.warehouse && reg.integer(u"REJ_MAG"_s) != 0)
        reg.setValue(u"REJ_MAG"_s, 0);
    return SaveRegister(reg);
}

// ---------------------------------------------------------------- commands

void TKALMOF3::ZapiszZamknij()
{
    // When the save is refused, for example because a required field is empty, the card stays open
    // with its input.
    if (ZAPISZ(false))
        accept();
}

void TKALMOF3::TekstClick()
{
    if (!hasRegister())
        return;
    // The text is attached to the register's number, so only a register without one is saved
    // first. ID is tested again because ZAPISZ() also returns true in view mode, where nothing is
    // stored.
    if (ID == 0 && (!ZAPISZ(false) || ID == 0))
        return;
    QString text;
    ChooseStandardText(QS->text(u"REJ_OZN"_s), ID, false, false, false, text);
}

void TKALMOF3::PochodnyClick()
{
    // Unlike TekstClick(), this saves every time, even for a register that has a number. In view
    // mode the same call drops pending changes and the window still opens.
    if (!hasRegister() || !ZAPISZ(false) || ID == 0)
        return;
    TKALMOF3P &window = KALMOF3P();
    // Both fields must be set before the window is shown, because its show event loads the list
    // and builds the caption from them.
    window.REJESTR = ID;
    window.NAZWA = FollowUpCaptionPrefix(kindText(), QS->text(u"REJ_NAZWA"_s));
    showModal(window);
}

void TKALMOF3::DekretClick()
{
    // The same order as in PochodnyClick(): save, make sure there is a number, hand it over, and
    // only then show the window.
    if (!hasRegister() || !ZAPISZ(false) || ID == 0)
        return;
    TKSIEGAF8 &window = KSIEGAF8();
    window.ID_REJ = ID;
    showModal(window);
}

void TKALMOF3::WalutaClick()
{
    if (!hasRegister())
        return;
    try {
        // Closing the dictionary in any other way than by choosing leaves the currency as it was.
        if (openDictionary(12) != dictionaries::TSLOWNIKF::Chosen)
            return;
        // The row may still be in browse state, so it is put into edit state before the value is
        // set.
        if (!QS->isEditing())
            QS->edit();
        // The dictionary is a shared window, so the name chosen in it can still be read after it
        // has closed.
        QS->setValue(u"REJ_WALUTA"_s, dictionaries::SLOWNIKF().NAZWA);
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF3::StanClick()
{
    if (!hasRegister())
        return;
    // Not every kind has a status dictionary; for those without one the click does nothing. The
    // dialog's result is not used, as nothing goes back to the register.
    const std::optional<int> kind = StatusDictionaryKind(QS->text(u"REJ_OZN"_s));
    if (kind)
        openDictionary(*kind);
}

void TKALMOF3::KoloryClick()
{
    if (!hasRegister())
        return;
    // Works like StanClick(), but with its own lookup from kind to dictionary.
    const std::optional<int> kind = ColoursDictionaryKind(QS->text(u"REJ_OZN"_s));
    if (kind)
        openDictionary(*kind);
}

// The new call has to be set up before the dialog runs, as the same form serves every dictionary.
// The dialog's result is returned for callers that need to know whether an entry was chosen.
int TKALMOF3::openDictionary(int kind)
{
    dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
    form.call().newCall(kind);
    return showModal(form);
}

TKALMOF3 &KALMOF3()
{
    return keptWindow<TKALMOF3>();
}

} // namespace tmr::registers
