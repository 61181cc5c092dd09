/*
 * Lets the user view and edit one employee and the contracts in a tabbed dialog. The values live
 * in two record buffers of the EmployeeCard, QS for the employee and QS1 for the contracts: bound
 * boxes work on them directly, while radio groups, tax lists and id lists are carried over by the
 * show methods, click handlers and collectInput. The window is kept and used again, so the
 * constructor does the one-time work and loadRecord, FormShow and UstawKontrolki the work of an
 * opening. loadRecord must precede UstawKontrolki, which reads the open record, the filled lists
 * and m_ownCompany. Contracts and skills are read when their tab is shown.
 */
#include "employees/ui/card/employee_card_window.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "dictionaries/ui/extra_field_labels_window.h"
#include "employees/card/employee_codes.h"
#include "employees/ui/hr_records/employment_history_list.h"
#include "employees/ui/hr_records/hr_card_template_window.h"
#include "employees/ui/line_prompt.h"
#include "employees/ui/window_pickers.h"
#include "employees/ui/window_openers.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/change_stamp.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/attachments/attachment_openers.h"
#include "foundation/ui/dialogs/date_descriptions_window.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/windows/edit_window_focus.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/shell/openers.h"
#include "platform/clock.h"
#include "platform/desktop_services.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/widgets/form_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The dynamic property of an id list set once the user picks an entry, the
// one already shown too: until then a save keeps the stored id, which shows
// as "Brak" when it is missing from the list.
constexpr char PickedProperty[] = "picked";

// The time card of the working-time windows, looked up by its name: the
// employees' windows do not include the later area's windows.
using TimeCardSignature = void(QWidget *owner, int employeeId, int mode, int year, int month);
const QString TimeCardName = u"TTMRF3"_s;

// The offer of the "Funkcja :" list.
const QStringList &functions()
{
    // Built on the first call and then handed out by reference, so the list must not be changed by
    // a caller. The chosen text itself goes into KON_DEALER, so rewording an entry does not reword
    // records that hold the old text.
    static const QStringList items = {u"inny"_s,     u"mistrz"_s,   u"technolog"_s,         u"kontroler"_s,
                                      u"kierowca"_s, u"mechanik"_s, u"akord"_s,             u"dniówka"_s,
                                      u"akord jak dniówka"_s,        u"miesięczna"_s,        u"czterobrygadowa"_s};
    return items;
}

// The country and citizenship items: the code's first two characters
// padded with blanks, a blank, the name.
QString codeNameItem(const QString &code, const QString &name)
{
    // "PL" and "Polska" give "PL Polska"; a one-letter code "D" is padded first, so its name still
    // starts in the fourth place: "D  Niemcy". A longer code is cut to two characters.
    return PadRight(code.left(2), 2) + u' ' + name;
}

// The number box: read-only while the number is given automatically, and
// then shown in the window's colour, so that it does not look as if it took
// typing; a double click in a new card opens it for typing.
void setNumberReadOnly(QLineEdit *edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    QPalette palette = edit->palette();
    // The colour comes from the application's palette and not from the box's own one: the box's
    // Base is overwritten here, so after one read-only call it could no longer give back the
    // normal typing colour.
    palette.setColor(QPalette::Base, QApplication::palette(edit).color(readOnly ? QPalette::Window : QPalette::Base));
    edit->setPalette(palette);
}

} // namespace

// Builds the whole window before a record is open: tabs, buttons, connections, then what depends
// on system parameters, access level and the stored placement. Nothing here may read a field's
// value; that waits for loadRecord and UstawKontrolki.
TPRACOWF1::TPRACOWF1(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"TPRACOWF1"_s);
    setModal(true);
    // Has to exist before the tabs are built: the builders take references to its QS and QS1 to
    // bind the boxes.
    m_card = new EmployeeCard(this);
    addBuffer(m_card->QS);
    addBuffer(m_card->QS1);

    PT = new QTabWidget(this);
    PT->setObjectName(u"PT"_s);
    // The order sets the order of the tabs, and buildExtraTab also relies on CBFirma and CBUrzad,
    // which buildBasicTab creates.
    buildBasicTab();
    buildExtraTab();
    buildContractsTab();
    buildNotesTab();
    buildSkillsTab();

    BZalaczniki = NamedButton(this, u"BZalaczniki"_s, u"Załą&czniki"_s);
    LZmiana = new QLabel(this);
    LZmiana->setObjectName(u"LZmiana"_s);
    LZmianaUmowy = new QLabel(this);
    LZmianaUmowy->setObjectName(u"LZmianaUmowy"_s);
    auto *stamps = new QHBoxLayout;
    stamps->addWidget(LZmiana);
    stamps->addStretch();
    stamps->addWidget(LZmianaUmowy);
    auto *buttons = createStandardButtons();
    // Index 2 puts the attachments button third from the left among the standard ones.
    buttons->insertWidget(2, BZalaczniki);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PT, 1);
    layout->addLayout(stamps);
    layout->addLayout(buttons);

    // Adding or hiding tabs further down may change the current tab while no employee is open.
    // Until FormShow clears m_creating such a change is ignored, since PTChange could otherwise
    // start loading or saving for a record that is not there.
    connect(PT, &QTabWidget::currentChanged, this, [this] {
        if (!m_creating)
            runSafely([this] { PTChange(); });
    });
    connect(BZalaczniki, &QPushButton::clicked, this, &TPRACOWF1::Zalaczniki);
    connect(m_card->QS, &RecordBuffer::recordChanged, this, &TPRACOWF1::showSettlementType);
    connect(m_card->QS, &RecordBuffer::recordChanged, this, &TPRACOWF1::showStamps);
    // The settlement type is a field of the employee, KON_CENA, although its radio buttons stand
    // on the contracts tab; so it is QS that is watched here, not QS1.
    connect(m_card->QS, &RecordBuffer::fieldChanged, this, [this](const QString &field) {
        if (field == u"KON_CENA"_s)
            showSettlementType();
    });
    connect(m_card->QS1, &RecordBuffer::recordChanged, this, &TPRACOWF1::showContract);
    // A change of state, such as the start of an edit or a post, can add, remove or retext a row
    // of the grid, but the radio buttons and tax lists stay as they are; the grid alone is
    // redrawn.
    connect(m_card->QS1, &RecordBuffer::stateChanged, this, &TPRACOWF1::showContractGrid);
    // These are the fields that showContract displays by hand: the kind as a radio button, UMO_KK
    // as the caption of the payment button and four numbers as list entries. A further field shown
    // that way has to be added here, or its control goes stale.
    connect(m_card->QS1, &RecordBuffer::fieldChanged, this, [this](const QString &field) {
        if (field == u"UMO_TYP"_s || field == u"UMO_KK"_s || field == u"UMO_PIT"_s || field == u"UMO_RK"_s
            || field == u"UMO_RU"_s || field == u"UMO_WP"_s)
            showContract();
    });

    // Creation: everything here happens once per run.
    m_card->numbering = EmployeeNumberingFromParameters();
    // Parameter 129 holds the caption of the second rate. A blank one means that the rate is not
    // used, and then both the label and its box disappear.
    const QString secondRate = SystemParameter(129);
    LUpust->setText(secondRate);
    LUpust->setVisible(!secondRate.trimmed().isEmpty());
    EUpust->setVisible(!secondRate.trimmed().isEmpty());
    const bool administrator = IsAdministrator();
    LNumerKarty->setVisible(administrator);
    EKarta->setVisible(administrator);
    BSlownikPol->setVisible(administrator);
    BSlownikDat->setVisible(administrator);
    BHarmonogram->setVisible(true);
    BPrzerwy->setVisible(true);

    // With true the placement is read and m_state receives the text that storePlacement saved, the
    // names of the ticked boxes.
    try {
        LoadSaveWindowPlacement(this, true, m_state);
    } catch (const std::exception &) {
        m_state.clear(); // no stored placement: the boxes start unticked
    }
    // The stored text is searched for the box's object name, so "CBKarta;CBCzas;" ticks those two.
    // The search ignores the semicolons; it works because no name in this list is contained in
    // another, and a new box must keep to that.
    for (QCheckBox *box : {CBTeleadresowe, CBIdentyfikacyjne, CBDodatkowe, CBKarta, CBProdukt, CBSam, CBPPK, CBCzas,
                           CBWynagrodzenie, CBPodatki})
        box->setChecked(m_state.contains(box->objectName()));
    CBPPK->setVisible(false);
    CBSam->setVisible(false);
    const AccessLevel access = CurrentAccessLevel();
    if (access == AccessLevel::NoIdentityData || access == AccessLevel::CatalogueOnly)
        CBIdentyfikacyjne->setVisible(false);
    // The tab is hidden and not removed, so indexOf still finds the page and the other tabs keep
    // their indexes.
    if (access == AccessLevel::CatalogueOnly)
        PT->setTabVisible(PT->indexOf(TSDodatkowe), false);
    PT->setTabVisible(PT->indexOf(TSUmowy), true);
    // Ticked whatever the stored state says, so that a run starts with the working-time sub-tab in
    // view; the user may untick it afterwards.
    CBCzas->setChecked(true);
    // Needs the labels and boxes LU and EU, which buildContractsTab has made by now.
    applyPayCaptions();
    buildHrTabs();

    // Connected after the stored ticks were set, so restoring them does not lay out the window ten
    // times. From then on a tick changes the sections and the window's height at once.
    for (QCheckBox *box : {CBTeleadresowe, CBIdentyfikacyjne, CBDodatkowe, CBKarta, CBProdukt, CBSam, CBPPK, CBCzas,
                           CBWynagrodzenie, CBPodatki})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_creating)
                showSections();
        });
}

TPRACOWF1::~TPRACOWF1() = default;

// ---------------------------------------------------------------- building

void TPRACOWF1::buildBasicTab()
{
    // The two helpers line and list create a box, bind it to a field of QS and give it rights tag
    // 1; idList leaves out the binding. What is bound needs no code of its own for showing or
    // saving.
    RecordBuffer &qs = *m_card->QS;
    TSPodstawowe = new QWidget(PT);
    TSPodstawowe->setObjectName(u"TSPodstawowe"_s);
    PT->addTab(TSPodstawowe, u"Podstawowe dane"_s);

    const auto line = [this, &qs](const QString &name, const QString &field) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        bindField(qs, field, edit);
        setRightsTag(edit, 1);
        return edit;
    };
    // Editable, so that a stored text that is missing from the offered entries can still be shown
    // and kept.
    const auto list = [this, &qs](const QString &name, const QString &field) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setEditable(true);
        if (!field.isEmpty())
            bindField(qs, field, combo);
        setRightsTag(combo, 1);
        return combo;
    };
    // Not bound, because the record stores an id while the list shows names. showIdListEntry
    // brings the id to the screen and collectInput takes the choice back.
    const auto idList = [this](const QString &name) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        setRightsTag(combo, 1);
        return combo;
    };

    // Basic panel.
    auto *basic = new QGroupBox(TSPodstawowe);
    basic->setObjectName(u"GBPodstawowe"_s);
    auto *form = new QFormLayout(basic);
    EKonto = line(u"EKonto"_s, u"KON_KONTO"_s);
    // Lets eventFilter see the double click that opens an automatically numbered box for typing.
    EKonto->installEventFilter(this);
    ENazwisko = line(u"ENazwisko"_s, u"KON_NAZWA1"_s);
    EImie = line(u"EImie"_s, u"KON_NAZWA2"_s);
    // Several field names do not tell what the card keeps in them: KON_STAN holds the unit, KON_SD
    // the group and KON_DEALER the function. The binding is what counts when a query or report
    // needs one of them.
    CBJednostka = list(u"CBJednostka"_s, u"KON_STAN"_s);
    BJednostka = PickButton(this, u"BJednostka"_s, u"Jednostka"_s);
    CBGrupa = list(u"CBGrupa"_s, u"KON_SD"_s);
    BGrupa = PickButton(this, u"BGrupa"_s, u"Grupa"_s);
    CBFunkcja = list(u"CBFunkcja"_s, u"KON_DEALER"_s);
    fillTextList(CBFunkcja, functions());
    EAkronim = line(u"EAkronim"_s, u"KON_SKROT"_s);
    ETelefon = line(u"ETelefon"_s, u"KON_TEL"_s);
    // The mobile number is kept in KON_FAX.
    EKomorka = line(u"EKomorka"_s, u"KON_FAX"_s);
    EWWW = line(u"EWWW"_s, u"KON_WWW"_s);
    BWWW = new QToolButton(this);
    BWWW->setObjectName(u"BWWW"_s);
    BWWW->setText(u"WWW"_s);
    EEmail = line(u"EEmail"_s, u"KON_EMAIL"_s);
    BEmail = new QToolButton(this);
    BEmail->setObjectName(u"BEmail"_s);
    BEmail->setText(u"e-mail"_s);
    EDrugie = line(u"EDrugie"_s, u"KON_IMIE2"_s);
    // The label is a member because showSections hides it together with its box: the second name
    // belongs to the identification data, although it stands in the basic panel.
    LDrugie = new QLabel(u"Drugie :"_s, this);
    CBFirma = idList(u"CBFirma"_s);
    LFirma = new QLabel(u"Firma :"_s, this);
    CBLogin = list(u"CBLogin"_s, u"KON_PROG"_s);
    CHWidok = new QCheckBox(u"Nie widoczny"_s, this);
    CHWidok->setObjectName(u"CHWidok"_s);
    bindField(qs, u"KON_WIDOK"_s, CHWidok);
    setRightsTag(CHWidok, 1);
    BHarmonogram = NamedButton(this, u"BHarmonogram"_s, u"&Harmonogram"_s);
    BPrzerwy = NamedButton(this, u"BPrzerwy"_s, u"P&rzerwy"_s);

    form->addRow(u"Numer pracownika :"_s, EKonto);
    form->addRow(u"Nazwisko :"_s, ENazwisko);
    form->addRow(u"Imię :"_s, EImie);
    form->addRow(LDrugie, EDrugie);
    form->addRow(u"Jednostka :"_s, WithButton(this, CBJednostka, BJednostka));
    form->addRow(u"Grupa :"_s, WithButton(this, CBGrupa, BGrupa));
    form->addRow(u"Funkcja :"_s, CBFunkcja);
    form->addRow(u"Akronim :"_s, EAkronim);
    form->addRow(u"Telefon :"_s, ETelefon);
    form->addRow(u"T.komórkowy :"_s, EKomorka);
    form->addRow(u"WWW :"_s, WithButton(this, EWWW, BWWW));
    form->addRow(u"e-mail :"_s, WithButton(this, EEmail, BEmail));
    form->addRow(LFirma, CBFirma);
    form->addRow(u"Login systemowy :"_s, CBLogin);
    form->addRow(QString(), CHWidok);
    auto *timeButtons = new QHBoxLayout;
    timeButtons->addWidget(BHarmonogram);
    timeButtons->addWidget(BPrzerwy);
    form->addRow(timeButtons);

    CBTeleadresowe = new QCheckBox(u"dane adresowe"_s, this);
    CBTeleadresowe->setObjectName(u"CBTeleadresowe"_s);
    CBIdentyfikacyjne = new QCheckBox(u"dane identyfikacyjne"_s, this);
    CBIdentyfikacyjne->setObjectName(u"CBIdentyfikacyjne"_s);

    // Address section.
    GBAdres = new QGroupBox(u"Dane adresowe :"_s, TSPodstawowe);
    GBAdres->setObjectName(u"GBAdres"_s);
    auto *address = new QFormLayout(GBAdres);
    EUlica = line(u"EUlica"_s, u"KON_ULICA"_s);
    EDom = line(u"EDom"_s, u"KON_NRDOM"_s);
    ELokal = line(u"ELokal"_s, u"KON_NRLOKAL"_s);
    EKod = line(u"EKod"_s, u"KON_KOD"_s);
    EPoczta = line(u"EPoczta"_s, u"KON_POCZTA"_s);
    CBWoj = list(u"CBWoj"_s, u"KON_WOJ"_s);
    EPowiat = line(u"EPowiat"_s, u"KON_POWIAT"_s);
    EGmina = line(u"EGmina"_s, u"KON_GMINA"_s);
    EMiejsc = line(u"EMiejsc"_s, u"KON_MIEJSC"_s);
    CBKraj = list(u"CBKraj"_s, u"KON_KRAJ"_s);
    BKraj = PickButton(this, u"BKraj"_s, u"Kraj"_s);
    CBObyw = list(u"CBObyw"_s, u"KON_OBYW"_s);
    BObyw = PickButton(this, u"BObyw"_s, u"Obywatelstwo"_s);
    CBPlec = list(u"CBPlec"_s, u"KON_PLEC"_s);
    // Comes after the binding made by list, as fillTextList ends by having the box's binder show
    // the field again.
    fillTextList(CBPlec, {u"K"_s, u"M"_s});
    auto *house = new QHBoxLayout;
    house->addWidget(new QLabel(u"dom :"_s, this));
    house->addWidget(EDom);
    house->addWidget(new QLabel(u"lokal :"_s, this));
    house->addWidget(ELokal);
    address->addRow(u"Ulica :"_s, EUlica);
    address->addRow(house);
    address->addRow(u"Kod :"_s, EKod);
    address->addRow(u"Poczta :"_s, EPoczta);
    address->addRow(u"Miejscowość :"_s, EMiejsc);
    address->addRow(u"Gmina :"_s, EGmina);
    address->addRow(u"Powiat :"_s, EPowiat);
    address->addRow(u"Województwo :"_s, CBWoj);
    address->addRow(u"Kraj :"_s, WithButton(this, CBKraj, BKraj));
    address->addRow(u"Obywatelstwo:"_s, WithButton(this, CBObyw, BObyw));
    address->addRow(u"Płeć:"_s, CBPlec);

    // Identification section.
    GBIdent = new QGroupBox(u" Dane identyfikacyjne : "_s, TSPodstawowe);
    GBIdent->setObjectName(u"GBIdent"_s);
    auto *ident = new QFormLayout(GBIdent);
    EPesel = line(u"EPesel"_s, u"KON_PESEL"_s);
    ENip = line(u"ENip"_s, u"KON_NIP"_s);
    EDowod = line(u"EDowod"_s, u"KON_DOK"_s);
    ERachunek = line(u"ERachunek"_s, u"KON_NUMER"_s);
    EBank = line(u"EBank"_s, u"KON_BANK"_s);
    EBankAdres = line(u"EBankAdres"_s, u"KON_BANK_ADRES"_s);
    EDataUr = new QLineEdit(this);
    EDataUr->setObjectName(u"EDataUr"_s);
    // Dates are bound through bindDate and not through the line helper, so this box sets its name
    // and rights tag itself.
    bindDate(qs, u"KON_DATAUR"_s, EDataUr);
    setRightsTag(EDataUr, 1);
    BDataUr = PickButton(this, u"BDataUr"_s, u"Data urodzenia"_s);
    CBUrzad = idList(u"CBUrzad"_s);
    CBNFZ = list(u"CBNFZ"_s, u"KON_SPZ"_s);
    // The passport, driving licence and licence category are kept in fields named for something
    // else: KON_REGON, KON_KRS and KON_SPS.
    EPaszport = line(u"EPaszport"_s, u"KON_REGON"_s);
    EPrawoJazdy = line(u"EPrawoJazdy"_s, u"KON_KRS"_s);
    EKategoria = line(u"EKategoria"_s, u"KON_SPS"_s);
    ident->addRow(u"PESEL :"_s, EPesel);
    ident->addRow(u"Data ur. :"_s, WithButton(this, EDataUr, BDataUr));
    ident->addRow(u"NIP :"_s, ENip);
    ident->addRow(u"DO :"_s, EDowod);
    ident->addRow(u"Paszport :"_s, EPaszport);
    ident->addRow(u"Prawo jazdy :"_s, EPrawoJazdy);
    ident->addRow(u"Kategoria :"_s, EKategoria);
    ident->addRow(u"Urząd skarbowy :"_s, CBUrzad);
    ident->addRow(u"NFZ :"_s, CBNFZ);
    ident->addRow(u"Nr rachunku :"_s, ERachunek);
    ident->addRow(u"Nazwa banku :"_s, EBank);
    ident->addRow(u"Adres banku :"_s, EBankAdres);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(CBTeleadresowe);
    boxes->addWidget(CBIdentyfikacyjne);
    boxes->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(basic);
    left->addLayout(boxes);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(GBAdres);
    right->addWidget(GBIdent);
    right->addStretch();
    auto *columns = new QHBoxLayout(TSPodstawowe);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    connect(BJednostka, &QToolButton::clicked, this, &TPRACOWF1::Jednostka);
    // Three buttons share this slot, which tells them apart by sender(). A new dictionary button
    // needs a branch there and one in Slowniki, otherwise its click does nothing.
    connect(BGrupa, &QToolButton::clicked, this, &TPRACOWF1::slownik);
    connect(BKraj, &QToolButton::clicked, this, &TPRACOWF1::slownik);
    connect(BObyw, &QToolButton::clicked, this, &TPRACOWF1::slownik);
    connect(BDataUr, &QToolButton::clicked, this, &TPRACOWF1::Zmian_Data);
    connect(BWWW, &QToolButton::clicked, this, &TPRACOWF1::WWW);
    connect(BEmail, &QToolButton::clicked, this, &TPRACOWF1::Email);
    connect(BHarmonogram, &QPushButton::clicked, this, &TPRACOWF1::Harmonogram);
    connect(BPrzerwy, &QPushButton::clicked, this, &TPRACOWF1::Przerwy);
}

void TPRACOWF1::buildExtraTab()
{
    // Lays out the five optional sections, with a tick box for each in the top row. showSections
    // pairs box and section by hand, so a new pair has to be entered there, in sectionState and in
    // the constructor's two lists.
    RecordBuffer &qs = *m_card->QS;
    TSDodatkowe = new QWidget(PT);
    TSDodatkowe->setObjectName(u"TSDodatkowe"_s);
    PT->addTab(TSDodatkowe, u"Dodatkowe informacje"_s);

    const auto box = [this](const QString &name, const QString &caption) {
        auto *check = new QCheckBox(caption, this);
        check->setObjectName(name);
        return check;
    };
    CBDodatkowe = box(u"CBDodatkowe"_s, u"Dodatkowe pola / daty"_s);
    CBKarta = box(u"CBKarta"_s, u" Karta / Hasło"_s);
    CBProdukt = box(u"CBProdukt"_s, u"Produkcja"_s);
    CBSam = box(u"CBSam"_s, u"Samochód"_s);
    CBPPK = box(u"CBPPK"_s, u"PPK"_s);

    const auto section = [this](const QString &name, const QString &caption) {
        auto *group = new QGroupBox(caption, TSDodatkowe);
        group->setObjectName(name);
        return group;
    };
    GBDodatkowe = section(u"GBDodatkowe"_s, u" Dodatkowe pola / Daty : "_s);
    GBKarta = section(u"GBKarta"_s, u" Karta / Hasło : "_s);
    GBProdukt = section(u"GBProdukt"_s, u" Produkcja : "_s);
    GBSam = section(u"GBSam"_s, u" Samochód : "_s);
    GBPPK = section(u"GBPPK"_s, u" PPK : "_s);

    // Shown to administrators alone; the constructor sets the visibility of both dictionary
    // buttons.
    BSlownikPol = NamedButton(this, u"BSlownikPol"_s, u"Słownik dodatkowych pól"_s, 11);
    BSlownikDat = NamedButton(this, u"BSlownikDat"_s, u"Słownik dodatkowych dat"_s, 11);
    auto *extra = new QVBoxLayout(GBDodatkowe);
    auto *dictionaryButtons = new QHBoxLayout;
    dictionaryButtons->addWidget(BSlownikPol);
    dictionaryButtons->addWidget(BSlownikDat);
    dictionaryButtons->addStretch();
    extra->addLayout(dictionaryButtons);

    LNumerKarty = new QLabel(u"Numer karty :"_s, this);
    LNumerKarty->setObjectName(u"LNumerKarty"_s);
    EKarta = new QLineEdit(this);
    EKarta->setObjectName(u"EKarta"_s);
    bindField(qs, u"KON_EAN"_s, EKarta);
    EKarta->setReadOnly(true); // written only by the card registration
    auto *card = new QFormLayout(GBKarta);
    card->addRow(LNumerKarty, EKarta);

    EStawka = new QLineEdit(this);
    EStawka->setObjectName(u"EStawka"_s);
    bindField(qs, u"KON_LIMIT"_s, EStawka);
    setRightsTag(EStawka, 1);
    // Left without a text here: the constructor fills it from parameter 129 or hides it together
    // with EUpust.
    LUpust = new QLabel(this);
    LUpust->setObjectName(u"LUpust"_s);
    EUpust = new QLineEdit(this);
    EUpust->setObjectName(u"EUpust"_s);
    bindField(qs, u"KON_UPUST"_s, EUpust);
    setRightsTag(EUpust, 1);
    auto *production = new QFormLayout(GBProdukt);
    production->addRow(u"Stawka :"_s, EStawka);
    production->addRow(LUpust, EUpust);

    CBSamochod = new QComboBox(this);
    CBSamochod->setObjectName(u"CBSamochod"_s);
    setRightsTag(CBSamochod, 1);
    auto *vehicle = new QFormLayout(GBSam);
    vehicle->addRow(u"Domyślny samochód :"_s, CBSamochod);
    // This is the first place where the three id lists exist together, as CBSamochod has just been
    // made and the other two come from buildBasicTab. Without the watch a choice would not be
    // marked as picked and a save would pass over it.
    for (QComboBox *combo : {CBFirma, CBUrzad, CBSamochod})
        watchIdList(combo);

    auto *boxes = new QHBoxLayout;
    for (QCheckBox *check : {CBDodatkowe, CBKarta, CBProdukt, CBSam, CBPPK})
        boxes->addWidget(check);
    boxes->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(GBDodatkowe);
    left->addStretch();
    auto *right = new QVBoxLayout;
    for (QGroupBox *group : {GBKarta, GBProdukt, GBSam, GBPPK})
        right->addWidget(group);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(TSDodatkowe);
    layout->addLayout(boxes);
    layout->addLayout(columns, 1);
    // Runs last, when the section frames and the layouts of the tab are in place.
    buildExtraSections();
}

void TPRACOWF1::buildContractsTab()
{
    // Both buffers are needed: the contract's own boxes write to QS1, while some working-time
    // figures and the settlement type belong to the employee in QS and so are shared by the
    // contracts of that employee.
    RecordBuffer &qs = *m_card->QS;
    RecordBuffer &qs1 = *m_card->QS1;
    TSUmowy = new QWidget(PT);
    TSUmowy->setObjectName(u"TSUmowy"_s);
    PT->addTab(TSUmowy, u"Umowy"_s);

    // Unlike the helper of the basic tab this one takes the buffer, since boxes of both records
    // stand here, and the kind of text, which the money boxes and EKP set.
    const auto line = [this](RecordBuffer &buffer, const QString &name, const QString &field,
                             TextKind kind = TextKind::Auto) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        bindField(buffer, field, edit, kind);
        setRightsTag(edit, 1);
        return edit;
    };
    const auto dateLine = [this, &qs1](const QString &name, const QString &field) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        bindDate(qs1, field, edit);
        setRightsTag(edit, 1);
        return edit;
    };
    // The place of an entry is the number stored in the field, the first one being 0. Reordering
    // the names, or putting a new one anywhere but at the end, would change the meaning of stored
    // contracts.
    const auto taxList = [this](const QString &name, const QStringList &items) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->addItems(items);
        setRightsTag(combo, 1);
        return combo;
    };

    // The grid of the contracts: kind, number, the dates under "Data", type.
    DGUmowy = new QTableWidget(0, 5, TSUmowy);
    DGUmowy->setObjectName(u"DGUmowy"_s);
    auto *header = new GridHeaderView(DGUmowy);
    DGUmowy->setHorizontalHeader(header);
    const QStringList captions = {u"Rodzaj"_s, u"Numer"_s, u"Rozpoczęcia"_s, u"Zakończenia"_s, u"typ"_s};
    for (int column = 0; column < int(captions.size()); ++column) {
        auto *item = new QTableWidgetItem(captions.at(column));
        // The two date columns get a common heading "Data" above their own captions.
        if (column == 2 || column == 3)
            item->setData(GridQueryModel::GroupHeaderRole, u"Data"_s);
        DGUmowy->setHorizontalHeaderItem(column, item);
    }
    // Called after the header items are set, because the common heading is stored in them.
    header->refreshBands();
    // The grid serves for choosing a contract, a whole row at a time; its fields are edited in the
    // boxes beside it. Its content is drawn by showContractGrid and is not a live view of the
    // table.
    DGUmowy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DGUmowy->setSelectionBehavior(QAbstractItemView::SelectRows);
    DGUmowy->setSelectionMode(QAbstractItemView::SingleSelection);
    DGUmowy->verticalHeader()->hide();
    BNowa = NamedButton(this, u"BNowa"_s, u"Nowa"_s, 11);
    BKasujUmowe = NamedButton(this, u"BKasujUmowe"_s, u"Kasuj"_s, 11);
    BKopiuj = NamedButton(this, u"BKopiuj"_s, u"Kopiuj"_s, 11);

    // The contract: " Umowa : ".
    auto *contract = new QGroupBox(u" Umowa : "_s, TSUmowy);
    contract->setObjectName(u"GBUmowa"_s);
    auto *fields = new QFormLayout(contract);
    EUSymbol = line(qs1, u"EUSymbol"_s, u"UMO_SYMBOL"_s);
    EUData = dateLine(u"EUData"_s, u"UMO_DATA"_s);
    EUOd = dateLine(u"EUOd"_s, u"UMO_DATA_OD"_s);
    EUDo = dateLine(u"EUDo"_s, u"UMO_DATA_DO"_s);
    EURp = dateLine(u"EURp"_s, u"UMO_DATA_RP"_s);
    BUData = PickButton(this, u"BUData"_s, u"Data umowy"_s);
    BUOd = PickButton(this, u"BUOd"_s, u"Data rozpoczęcia"_s);
    BUDo = PickButton(this, u"BUDo"_s, u"Data zakończenia"_s);
    BURp = PickButton(this, u"BURp"_s, u"Data rozpoczęcia pracy"_s);
    EUStan = line(qs1, u"EUStan"_s, u"UMO_STAN"_s);
    // The general-purpose fields have a fixed use on this card: UMO_NAZ6 is the place of work,
    // UMO_NAZ8 the type of the contract and, further down, UMO_NAZ7 the hours of work.
    EUMiejsce = line(qs1, u"EUMiejsce"_s, u"UMO_NAZ6"_s);
    EUTyp = line(qs1, u"EUTyp"_s, u"UMO_NAZ8"_s);
    // Wide enough for a whole contract number such as "UP/2/2015".
    EUSymbol->setMinimumWidth(EUSymbol->fontMetrics().horizontalAdvance(u"UP/10/2015/A"_s) + 12);
    auto *number = new QHBoxLayout;
    number->addWidget(EUSymbol, 1);
    number->addWidget(new QLabel(u"z dnia "_s, this));
    number->addWidget(WithButton(this, EUData, BUData));
    fields->addRow(u"Numer:"_s, number);
    fields->addRow(u"Data rozpoczęcia :"_s, WithButton(this, EUOd, BUOd));
    fields->addRow(u"Data zakończenia :"_s, WithButton(this, EUDo, BUDo));
    fields->addRow(u"Data rozpoczęcia pracy :"_s, WithButton(this, EURp, BURp));
    fields->addRow(u"Stanowisko :"_s, EUStan);
    fields->addRow(u"Miejsce wyk. pracy :"_s, EUMiejsce);
    fields->addRow(u"Typ umowy:"_s, EUTyp);

    RGRodzaj = new QGroupBox(u" Rodzaj umowy : "_s, TSUmowy);
    RGRodzaj->setObjectName(u"RGRodzaj"_s);
    setRightsTag(RGRodzaj, 1);
    // The ids of the buttons are indexes into ContractKinds. The click handler and showContract
    // turn them into the code letter that is stored in UMO_TYP.
    Rodzaj = new QButtonGroup(this);
    auto *kinds = new QVBoxLayout(RGRodzaj);
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf16(ContractKinds[i].name), RGRodzaj);
        radio->setObjectName(QString(u"RBRodzaj"_s + QChar(ContractKinds[i].code)));
        Rodzaj->addButton(radio, i);
        kinds->addWidget(radio);
    }
    BHistoria = NamedButton(this, u"BHistoria"_s, u"Historia zatrudnienia - stanowisko / stawka"_s);
    CBCzas = new QCheckBox(u"Czas pracy"_s, this);
    CBCzas->setObjectName(u"CBCzas"_s);
    CBWynagrodzenie = new QCheckBox(u"Wynagrodzenie"_s, this);
    CBWynagrodzenie->setObjectName(u"CBWynagrodzenie"_s);
    CBPodatki = new QCheckBox(u"Podatki i ZUS"_s, this);
    CBPodatki->setObjectName(u"CBPodatki"_s);

    // Sub-tabs.
    PTUmowy = new QTabWidget(TSUmowy);
    PTUmowy->setObjectName(u"PTUmowy"_s);

    TSCzas = new QWidget(PTUmowy);
    TSCzas->setObjectName(u"TSCzas"_s);
    auto *time = new QFormLayout(TSCzas);
    EWymL = line(qs1, u"EWymL"_s, u"UMO_WYML"_s);
    EWymM = line(qs1, u"EWymM"_s, u"UMO_WYMM"_s);
    // A new contract proposes 1/1: a typed figure replaces the proposal.
    SelectAllOnFocus(EWymL);
    SelectAllOnFocus(EWymM);
    auto *fraction = new QHBoxLayout;
    fraction->addWidget(EWymL);
    fraction->addWidget(new QLabel(u"/"_s, this));
    fraction->addWidget(EWymM);
    RGRozliczenie = new QGroupBox(u" Typ rozliczenia czasu pracy : "_s, TSCzas);
    RGRozliczenie->setObjectName(u"RGRozliczenie"_s);
    setRightsTag(RGRozliczenie, 1);
    Rozliczenie = new QButtonGroup(this);
    auto *types = new QHBoxLayout(RGRozliczenie);
    // As with the kinds, the button's id is the index into SettlementTypes. Index 0 has a meaning
    // of its own in showSettlementType, so the order of that table matters.
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf16(SettlementTypes[i].name), RGRozliczenie);
        radio->setObjectName(QString(u"RBRozliczenie"_s + QChar(SettlementTypes[i].code)));
        Rozliczenie->addButton(radio, i);
        types->addWidget(radio);
    }
    LGodziny = new QLabel(u"Godziny pracy :"_s, this);
    LGodziny->setObjectName(u"LGodziny"_s);
    EGodziny = line(qs1, u"EGodziny"_s, u"UMO_NAZ7"_s);
    EKP = line(qs1, u"EKP"_s, u"UMO_KP"_s, TextKind::Number);
    // The figure is for display. The tag 0 set next replaces the 1 given by the helper, which
    // marks the boxes for typing.
    EKP->setReadOnly(true);
    setRightsTag(EKP, 0);
    auto *hours = new QHBoxLayout;
    hours->addWidget(EGodziny, 1);
    hours->addWidget(EKP);
    ELP = line(qs1, u"ELP"_s, u"UMO_LP"_s);
    // These three belong to the employee, so they are bound to QS: changing them while one
    // contract is shown changes them for the other contracts of the employee too.
    ECrm1 = line(qs, u"ECrm1"_s, u"KON_CRM1"_s);
    ECrm3 = line(qs, u"ECrm3"_s, u"KON_CRM3"_s);
    ECrm4 = line(qs, u"ECrm4"_s, u"KON_CRM4"_s);
    auto *night = new QHBoxLayout;
    night->addWidget(ECrm3);
    night->addWidget(new QLabel(u"-"_s, this));
    night->addWidget(ECrm4);
    time->addRow(u"Wymiar czasu pracy :"_s, fraction);
    time->addRow(RGRozliczenie);
    time->addRow(LGodziny, hours);
    time->addRow(u"Okres rozliczeniowy [ ilość miesięcy ] :"_s, ELP);
    time->addRow(u"Przeciętny wymiar czasu pracy na dobę :"_s, ECrm1);
    time->addRow(u"Godziny pracy nocnej :"_s, night);
    PTUmowy->addTab(TSCzas, u"Czas Pracy"_s);

    TSWynagrodzenie = new QWidget(PTUmowy);
    TSWynagrodzenie->setObjectName(u"TSWynagrodzenie"_s);
    auto *pay = new QFormLayout(TSWynagrodzenie);
    // Index 0 is the basic rate in UMO_KWOTA, without a digit; index 3, for example, is bound to
    // UMO_KWOTA3 and starts with the caption "Wynagrodzenie {U3}:". applyPayCaptions later decides
    // which of them stay visible.
    for (int i = 0; i < 6; ++i) {
        const QString digit = QString::number(i);
        const QString field = i == 0 ? u"UMO_KWOTA"_s : QString(u"UMO_KWOTA"_s + digit);
        LU[i] = new QLabel(i == 0 ? u"Stawka {S0 lub U0}:"_s : QString(u"Wynagrodzenie {U"_s + digit + u"}:"_s), this);
        LU[i]->setObjectName(QString(u"LU"_s + digit));
        EU[i] = line(qs1, QString(u"EU"_s + digit), field, TextKind::Money);
        pay->addRow(LU[i], EU[i]);
    }
    ELR = line(qs1, u"ELR"_s, u"UMO_LR"_s, TextKind::Money);
    pay->addRow(u"Ulga prorodzinna :"_s, ELR);
    // The caption is a starting value; showContract sets it from UMO_KK of the contract shown.
    BPlatnosc = NamedButton(this, u"BPlatnosc"_s, u"GOTÓWKA"_s, 11);
    pay->addRow(QString(), BPlatnosc);
    PTUmowy->addTab(TSWynagrodzenie, u"Wynagrodzenie"_s);

    TSPodatki = new QWidget(PTUmowy);
    TSPodatki->setObjectName(u"TSPodatki"_s);
    auto *tax = new QFormLayout(TSPodatki);
    EKoszty = line(qs1, u"EKoszty"_s, u"UMO_KOSZTY"_s);
    EPodatek = line(qs1, u"EPodatek"_s, u"UMO_PODATEK"_s);
    EZUS = line(qs1, u"EZUS"_s, u"UMO_ZUS"_s);
    CBPIT = taxList(u"CBPIT"_s, RemunerationKindNames());
    CBRK = taxList(u"CBRK"_s, CostKindNames());
    CBRU = taxList(u"CBRU"_s, TaxFreeAmountNames());
    CBWP = taxList(u"CBWP"_s, TaxKindNames());
    tax->addRow(u"Koszty [%] :"_s, EKoszty);
    tax->addRow(u"Podatek [%] :"_s, EPodatek);
    tax->addRow(u"Kod tytułu ubezpieczeń :"_s, EZUS);
    // The field name of a flag also makes the object name of its check box, such as "CHUMO_FP", so
    // that the list below is the single place to add a flag.
    const QList<QPair<QString, QString>> insurance = {
        {u"UMO_WEP"_s, u"Emerytalna : prac."_s}, {u"UMO_WEZ"_s, u"zakł."_s},
        {u"UMO_WRP"_s, u"Rentowa : prac."_s},    {u"UMO_WRZ"_s, u"zakł."_s},
        {u"UMO_CH"_s, u"chorobowa"_s},           {u"UMO_WY"_s, u"wypadkowa"_s},
        {u"UMO_WZ"_s, u"zdrowotna"_s},           {u"UMO_FP"_s, u"FP"_s},
        {u"UMO_FG"_s, u"FGŚP"_s}};
    auto *flags = new QGridLayout;
    for (int i = 0; i < int(insurance.size()); ++i) {
        auto *check = new QCheckBox(insurance.at(i).second, this);
        check->setObjectName(QString(u"CH"_s + insurance.at(i).first));
        bindField(qs1, insurance.at(i).first, check);
        setRightsTag(check, 1);
        CHUbezpieczenia.append(check);
        // Three boxes to a row: entry 4, UMO_CH, goes to row 1, column 1.
        flags->addWidget(check, i / 3, i % 3);
    }
    tax->addRow(flags);
    tax->addRow(u"Rodazj wynagr. :"_s, CBPIT);
    tax->addRow(u"Rodzaj kosztów :"_s, CBRK);
    tax->addRow(u"Kwota wolna :"_s, CBRU);
    tax->addRow(u"Rodzaj podatku :"_s, CBWP);
    PTUmowy->addTab(TSPodatki, u"Podatki i ZUS"_s);

    auto *gridButtons = new QHBoxLayout;
    gridButtons->addWidget(BNowa);
    gridButtons->addWidget(BKasujUmowe);
    gridButtons->addWidget(BKopiuj);
    gridButtons->addStretch();
    auto *gridColumn = new QVBoxLayout;
    gridColumn->addWidget(DGUmowy, 1);
    gridColumn->addLayout(gridButtons);
    auto *subBoxes = new QHBoxLayout;
    subBoxes->addWidget(CBCzas);
    subBoxes->addWidget(CBWynagrodzenie);
    subBoxes->addWidget(CBPodatki);
    auto *kindColumn = new QVBoxLayout;
    kindColumn->addWidget(RGRodzaj);
    kindColumn->addWidget(BHistoria);
    kindColumn->addLayout(subBoxes);
    kindColumn->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(gridColumn, 2);
    top->addWidget(contract, 2);
    top->addLayout(kindColumn, 1);
    auto *layout = new QVBoxLayout(TSUmowy);
    layout->addLayout(top);
    layout->addWidget(PTUmowy, 1);

    // Makes the contract of the chosen row the current one in QS1. The contract left behind is
    // posted first, so that its edits are not lost. If posting fails, the move is skipped and
    // showContract sets the selection back to the contract that is still current.
    connect(DGUmowy, &QTableWidget::currentCellChanged, this, [this](int row) {
        RecordBuffer &c = *m_card->QS1;
        const QTableWidgetItem *item = row >= 0 ? DGUmowy->item(row, 0) : nullptr;
        if (!item || !c.isOpen())
            return;
        // The id is copied out before anything is posted: posting may redraw the grid through
        // stateChanged, which deletes the item.
        const int id = item->data(Qt::UserRole).toInt();
        // Id 0 marks the new contract that is not stored yet and cannot be located by key. The row
        // of the current contract needs no move either, and leaving here spares a needless post.
        if (id == 0 || (!c.isEmpty() && id == c.integer(u"UMO_ID"_s)))
            return;
        runSafely([this, id] {
            m_card->postContract();
            m_card->QS1->locateKey(id);
        });
        showContract();
    });
    connect(BNowa, &QPushButton::clicked, this, &TPRACOWF1::NowaUmowa);
    connect(BKasujUmowe, &QPushButton::clicked, this, &TPRACOWF1::KasujUmowe);
    connect(BKopiuj, &QPushButton::clicked, this, &TPRACOWF1::KopiujUmowe);
    connect(BPlatnosc, &QPushButton::clicked, this, &TPRACOWF1::Platnosc);
    connect(BHistoria, &QPushButton::clicked, this, &TPRACOWF1::Historia);
    for (QToolButton *button : {BUData, BUOd, BUDo, BURp})
        connect(button, &QToolButton::clicked, this, &TPRACOWF1::Zmian_Data);
    // idClicked comes from a click and not from setChecked, so showContract may set the buttons
    // without getting back here.
    connect(Rodzaj, &QButtonGroup::idClicked, this, [this](int id) {
        runSafely([this, id] { m_card->chooseContractKind(QChar(ContractKinds[id].code)); });
        // Runs after a failed choice as well: the click has already moved the radio button, and
        // this sets it back to what the record holds.
        showContract();
    });
    connect(Rozliczenie, &QButtonGroup::idClicked, this, [this](int id) {
        runSafely([this, id] { m_card->chooseSettlementType(QChar(SettlementTypes[id].code)); });
        showSettlementType();
    });
}

void TPRACOWF1::applyPayCaptions()
{
    // Rates 1 to 5 start hidden and come back if the parameter names them; rate 0 is always
    // visible and keeps its built-in caption when none is given. With captions for 0 and 2 alone,
    // rates 0 and 2 are shown and 1, 3, 4 and 5 stay hidden.
    for (int i = 1; i < 6; ++i) {
        LU[i]->setVisible(false);
        EU[i]->setVisible(false);
    }
    const auto captions = PayCaptions(SystemParameter(245));
    for (int i = 0; i < 6; ++i) {
        // An entry without a value means that the firm does not use this rate, which differs from
        // an entry with an empty caption.
        if (!captions[size_t(i)])
            continue;
        LU[i]->setText(*captions[size_t(i)]);
        LU[i]->setVisible(true);
        EU[i]->setVisible(true);
    }
}

// ---------------------------------------------------------------- opening

void TPRACOWF1::FormShow()
{
    // Cleared before anything is shown: UstawKontrolki and the handlers of the tabs and tick boxes
    // do nothing while the flag is set.
    m_creating = false;
    // The window is used again, so a number box opened by a double click for the last employee is
    // locked again here.
    m_numberUnlocked = false;
    {
        // Going back to the first tab must not start PTChange for whatever record the last opening
        // left behind; UstawKontrolki calls it itself when the new one is ready.
        const QSignalBlocker blocker(PT);
        PT->setCurrentIndex(0);
    }
    CardWindow::FormShow();
    // Every opening starts in the same field.
    ENazwisko->setFocus(Qt::OtherFocusReason);
}

void TPRACOWF1::loadRecord()
{
    // Comes first, because readOwnCompany and the vehicle list in Slowniki read KON_FIRMA from the
    // open record.
    m_card->open(ID);
    // No employee has this id, so PTChange reads the skills again when their tab is shown, even if
    // the same employee is opened twice in a row.
    m_skillsOf = -1;
    openHrTabs();
    readOwnCompany();
    Slowniki();
}

void TPRACOWF1::readOwnCompany()
{
    // Looks up the type of the company the employee belongs to. "F" marks a company; with another
    // type, or none, the flag is false and UstawKontrolki hides the card and production boxes and
    // the schedule and break buttons.
    const QVariant kind = db::selectValue(dataModule().POLACZENIE(),
                                          u"SELECT KON_TYP FROM hkontrah WHERE KON_ID = :ID "_s,
                                          {{u":ID"_s, m_card->QS->integer(u"KON_FIRMA"_s)}});
    m_ownCompany = kind.toString().trimmed() == u"F"_s;
}

void TPRACOWF1::fillTextList(QComboBox *combo, const QStringList &items)
{
    // Replaces the entries without touching the record: clearing an editable list also empties its
    // text, and with signals on this could be taken for typing and reach the bound field.
    const QSignalBlocker blocker(combo);
    const QString shown = combo->currentText();
    combo->clear();
    combo->addItems(items);
    // Adding entries to an empty list selects the first one. Without this line a box with no text
    // would show an entry that nobody chose.
    combo->setCurrentIndex(-1);
    // Puts back the text from before, also when it is not among the new entries.
    combo->setEditText(shown);
    // If the box is bound, the field has the last word over the text just put back.
    if (auto *binder = combo->findChild<FieldBinder *>())
        binder->refresh();
}

void TPRACOWF1::fillIdList(QComboBox *combo, IdList &list, const QString &sql, const db::Bindings &values)
{
    // The list and the box run in parallel: entry 0 of the list is item 1 of the box, since "Brak"
    // takes item 0. showIdListEntry and pickedId count on this shift, so the items must not be
    // sorted or filtered in the box alone. The query has to give the id first and the name second.
    list.clear();
    db::Query q(dataModule().POLACZENIE(), sql);
    q.bind(values).exec();
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString()});
    // Keeps watchIdList from taking the refilling for a choice of the user.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(u"Brak"_s);
    for (const auto &entry : list)
        combo->addItem(entry.second);
    // Until the stored id is shown again, "Brak" stands for it.
    combo->setProperty(PickedProperty, false);
}

void TPRACOWF1::Slowniki(QObject *sender)
{
    // Without a sender the lists are all read anew, as loadRecord needs; with a button or its box
    // just that one dictionary is read again, after slownik may have changed it.
    const QSqlDatabase db = dataModule().POLACZENIE();
    const auto names = [&db](const QString &sql, bool codeName) {
        QStringList items;
        db::Query q(db, sql);
        q.exec();
        while (q.next())
            items.append(codeName ? codeNameItem(q.value(0).toString(), q.value(1).toString())
                                  : q.value(0).toString());
        return items;
    };
    // The entries of a kind as "code name" items or as their first column.
    const auto entries = [&db](int kind, const QStringList &columns) {
        QStringList items;
        // The number of columns asked for decides the form: two give "code name" items, one gives
        // the plain value.
        for (const QVariantList &row : DictionaryEntries(db, kind, columns))
            items.append(row.size() > 1 ? codeNameItem(row.at(0).toString(), row.at(1).toString())
                                        : row.at(0).toString());
        return items;
    };
    const QStringList codeName{u"SLO_KOD"_s, u"SLO_NAZWA"_s};
    const bool all = sender == nullptr;
    const bool bredmor = wSYSTEM.get(SystemSlot::SiteVariant).trimmed() == u"BREDMOR"_s;
    if (all || sender == BKraj || sender == CBKraj)
        fillTextList(CBKraj, entries(CountryKind, codeName));
    if (all || sender == BObyw || sender == CBObyw)
        fillTextList(CBObyw, entries(CitizenshipKind, codeName));
    // One site variant offers the codes of the groups instead of their names. The offered text is
    // what gets stored in KON_SD.
    if (all || sender == BGrupa || sender == CBGrupa)
        fillTextList(CBGrupa, entries(PositionDictionary, {bredmor ? u"SLO_KOD"_s : u"SLO_NAZWA"_s}));
    if (!all)
        return;
    // The lists keep the order the entries were made in, on either engine.
    fillIdList(CBFirma, m_companies, u"SELECT KON_ID, KON_SKROT FROM hkontrah WHERE KON_TYP = :TYP ORDER BY KON_ID"_s,
               {{u":TYP"_s, u"F"_s}});
    const bool severalCompanies = m_companies.size() > 2;
    LFirma->setVisible(severalCompanies);
    CBFirma->setVisible(severalCompanies);
    fillTextList(CBLogin, names(u"SELECT UZY_NICK FROM snick ORDER BY UZY_NICK "_s, false));
    // Offers the vehicles of the employee's own company, so the list depends on the record that is
    // open and has to be filled again for the next employee.
    fillIdList(CBSamochod, m_vehicles,
               u"SELECT TOW_ID, TOW_INDEKS FROM htowary WHERE ( TOW_OZN = :S ) AND ( TOW_FIRMA = :FIRMA ) ORDER BY TOW_ID"_s,
               {{u":S"_s, u"S"_s}, {u":FIRMA"_s, m_card->QS->integer(u"KON_FIRMA"_s)}});
    fillIdList(CBUrzad, m_taxOffices, u"SELECT KON_ID, KON_SKROT FROM hkontrah WHERE KON_TYP = :TYP ORDER BY KON_ID"_s,
               {{u":TYP"_s, u"U"_s}});
    fillTextList(CBWoj, entries(ProvinceKind, {u"SLO_NAZWA"_s}));
    // Units are stored by their short name and not by id, so a plain text list is enough for them.
    db::Query units(db, u"SELECT KON_SKROT FROM hkontrah WHERE KON_TYP = :TYP ORDER BY KON_ID"_s);
    units.bind(u":TYP"_s, u"J"_s).exec();
    QStringList unitNames;
    while (units.next())
        unitNames.append(units.value(0).toString());
    fillTextList(CBJednostka, unitNames);
    fillTextList(CBNFZ, entries(HealthFundKind, {u"SLO_NAZWA"_s}));
}

void TPRACOWF1::showIdListEntry(QComboBox *combo, const IdList &list, int id)
{
    // With the entries (12, A) and (15, B), id 15 is found at place 1 and selects item 2; id 99 is
    // not found and leaves "Brak". The signals are blocked so that showing is not taken for
    // picking.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(0); // "Brak"
    for (int i = 0; i < int(list.size()); ++i) {
        if (list.at(i).first == id) {
            combo->setCurrentIndex(i + 1);
            break;
        }
    }
    // A save keeps the stored id until the user picks an entry.
    combo->setProperty(PickedProperty, false);
}

void TPRACOWF1::watchIdList(QComboBox *combo)
{
    // The list is filled and shown with its signals blocked, so only a
    // change made on the card marks it; choosing the entry already shown
    // ("Brak" for a missing id) only activates it.
    const auto picked = [combo] { combo->setProperty(PickedProperty, true); };
    // Both signals are needed: currentIndexChanged also reports a change made by keyboard or
    // wheel, activated also a choice of the entry already shown.
    connect(combo, &QComboBox::currentIndexChanged, combo, picked);
    connect(combo, &QComboBox::activated, combo, picked);
}

std::optional<int> TPRACOWF1::pickedId(const IdList &list, const QComboBox *combo)
{
    // There are three answers: no value when the user picked nothing, 0 for "Brak", and otherwise
    // the id. Item 2 of the box gives entry 1 of the list. Callers must keep "nothing picked"
    // apart from 0, as 0 clears the stored id.
    const int index = combo->currentIndex();
    if (index < 0 || !combo->property(PickedProperty).toBool())
        return std::nullopt;
    // By the entry's place in the list: entries of the same name keep
    // their own ids.
    return index == 0 ? 0 : list.value(index - 1).first;
}

// ---------------------------------------------------------------- mode and presentation

bool TPRACOWF1::hasWriteRight() const
{
    // A check that fails, for instance because the database cannot be reached, counts as no right,
    // and the card then opens for viewing.
    try {
        return CheckRights(2, RegisterRights(u"KPR"_s, 0, false, 2));
    } catch (const std::exception &) {
        return false;
    }
}

void TPRACOWF1::UstawKontrolki()
{
    // Brings the window in line with the open record and the mode; called again after a save.
    // First the mode is settled, then the controls are set for it, then the values that are not
    // bound are shown.
    if (m_creating)
        return;
    RecordBuffer &qs = *m_card->QS;
    // What was changed in the skills grids before this point belongs to the earlier opening or is
    // saved, so hasChanges starts anew.
    m_skillsChanged = false;
    const AccessLevel access = CurrentAccessLevel();
    // These two access levels get the view mode whatever mode was asked for.
    const bool restricted = access == AccessLevel::UnitKeeping || access == AccessLevel::CatalogueOnly;
    if (restricted)
        TRYB = 1;
    // Mode 1 is viewing and needs no check; a higher mode without the write right falls back to
    // it.
    if (TRYB > 1 && !hasWriteRight())
        TRYB = 1;
    // Called once TRYB is final. The lines below adjust single controls on top of what the base
    // class sets, so they have to stay behind it.
    CardWindow::UstawKontrolki();

    // In mode 2 the box is open if numbers are given by hand, or after the double click; with
    // automatic numbers it stays locked until then. In any other mode it is read-only.
    setNumberReadOnly(EKonto, TRYB != 2 || (m_card->numbering.automatic && !m_numberUnlocked));
    if (access == AccessLevel::UnitKeeping) {
        // The unit and the acronym stay editable in view mode.
        qs.setAutoEdit(true);
        CBJednostka->setEnabled(true);
        BJednostka->setEnabled(true);
        EAkronim->setReadOnly(false);
    }

    showIdListEntry(CBFirma, m_companies, qs.integer(u"KON_FIRMA"_s));
    showIdListEntry(CBUrzad, m_taxOffices, qs.integer(u"KON_IDN"_s));
    // The vehicle's id is kept in a decimal field, hence the conversion to a whole number.
    showIdListEntry(CBSamochod, m_vehicles, int(qs.number(u"KON_DEC1"_s)));

    if (!m_ownCompany) {
        CBKarta->setVisible(false);
        // Hiding the box is not enough: showSections goes by the tick, so a box still ticked would
        // leave its section on the screen with no means to close it.
        CBKarta->setChecked(false);
        CBProdukt->setVisible(false);
        CBProdukt->setChecked(false);
        BHarmonogram->setVisible(false);
        BPrzerwy->setVisible(false);
    } else {
        CBKarta->setVisible(true);
        CBProdukt->setVisible(true);
        // The schedule button appears if the time card has registered itself under its name;
        // without it a click would open nothing.
        BHarmonogram->setVisible(hasOpener<TimeCardSignature>(TimeCardName));
        BPrzerwy->setVisible(true);
    }

    // KON_NAZWA2 is the first name and KON_NAZWA1 the surname, so the title reads in the usual
    // order.
    setWindowTitle(ServiceCaption(u"Pracownik : "_s + qs.text(u"KON_NAZWA2"_s) + u' ' + qs.text(u"KON_NAZWA1"_s),
                                  objectName()));
    // Comes before PTChange, which looks at whether GBPPK is hidden.
    showSections();
    showSettlementType();
    showContract();
    showStamps();
    showExtraData();
    showHrTabs();
    // Called directly because the current tab need not change here, for example after a save made
    // on the contracts tab. It stays last, as it may load contracts or start a save that leads
    // back into this method.
    PTChange();
}

void TPRACOWF1::showSections()
{
    // A section follows its tick box, wherever the tick came from. The heights are measured after
    // this, because a layout leaves hidden widgets out of its size hint.
    GBAdres->setVisible(CBTeleadresowe->isChecked());
    GBIdent->setVisible(CBIdentyfikacyjne->isChecked());
    LDrugie->setVisible(CBIdentyfikacyjne->isChecked());
    EDrugie->setVisible(CBIdentyfikacyjne->isChecked());
    GBDodatkowe->setVisible(CBDodatkowe->isChecked());
    GBKarta->setVisible(CBKarta->isChecked());
    GBProdukt->setVisible(CBProdukt->isChecked());
    GBSam->setVisible(CBSam->isChecked());
    GBPPK->setVisible(CBPPK->isChecked());
    // Without the contracts tab its sub-tabs do not matter and the minimum height of 510 does not
    // apply.
    const bool contracts = PT->isTabVisible(PT->indexOf(TSUmowy));
    if (contracts) {
        PTUmowy->setTabVisible(PTUmowy->indexOf(TSCzas), CBCzas->isChecked());
        PTUmowy->setTabVisible(PTUmowy->indexOf(TSWynagrodzenie), CBWynagrodzenie->isChecked());
        PTUmowy->setTabVisible(PTUmowy->indexOf(TSPodatki), CBPodatki->isChecked());
    }
    // The taller column of sections plus the frame; at least 510 with the
    // contracts and 335 with the photo.
    int tallest = 0;
    for (QWidget *tab : {TSPodstawowe, TSDodatkowe}) {
        if (tab->layout())
            tallest = std::max(tallest, tab->layout()->sizeHint().height());
    }
    // The 110 stand for what surrounds the sections. A tallest column of 300 gives 410, which the
    // contracts tab raises to 510; a column of 600 gives 710 and is left so. The width stays as
    // the user set it.
    int height = tallest + 110;
    if (contracts)
        height = std::max(height, 510);
    if (PT->isTabVisible(PT->indexOf(TSUwagi)))
        height = std::max(height, 335);
    resize(width(), height);
}

void TPRACOWF1::showSettlementType()
{
    // Shows KON_CENA as a radio button. With a closed record, an empty value or an unknown code
    // the index stays -1 and no button is checked.
    const QString type = m_card->QS->isOpen() ? m_card->QS->text(u"KON_CENA"_s).trimmed() : QString();
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        if (type == QChar(SettlementTypes[i].code))
            index = i;
    }
    // An exclusive group does not let its checked button be unchecked, so the old choice would
    // remain for a record without a type. The rule is lifted while the buttons are set.
    Rozliczenie->setExclusive(false);
    for (QAbstractButton *button : Rozliczenie->buttons())
        button->setChecked(Rozliczenie->id(button) == index);
    Rozliczenie->setExclusive(true);
    // The first type is the one with hours of work; the others use the settlement period and the
    // average daily time instead.
    const bool cards = index == 0;
    LGodziny->setVisible(cards);
    EGodziny->setVisible(cards);
    EKP->setVisible(cards);
    // The test for more than 0 also shuts the boxes when no type is set, as the index is then -1.
    ECrm1->setEnabled(index > 0 && TRYB == 2);
    ELP->setEnabled(index > 0 && TRYB == 2);
}

void TPRACOWF1::showContract()
{
    // Copes with a closed or empty buffer: no radio button is checked and the tax lists are blank.
    // It is called after an action whether that worked or failed, so the controls show the record
    // and not the attempt.
    const RecordBuffer &c = *m_card->QS1;
    const bool has = c.isOpen() && !c.isEmpty();
    const QString kind = has ? c.text(u"UMO_TYP"_s).trimmed() : QString();
    Rodzaj->setExclusive(false);
    for (QAbstractButton *button : Rodzaj->buttons())
        button->setChecked(kind == QChar(ContractKinds[Rodzaj->id(button)].code));
    Rodzaj->setExclusive(true);
    const QList<QPair<QComboBox *, QString>> lists = {
        {CBPIT, u"UMO_PIT"_s}, {CBRK, u"UMO_RK"_s}, {CBRU, u"UMO_RU"_s}, {CBWP, u"UMO_WP"_s}};
    for (const auto &[combo, field] : lists) {
        const QSignalBlocker blocker(combo);
        const int value = has ? c.integer(field) : -1;
        // A number outside the list shows as blank: 7 in a list of three entries gives -1.
        // collectInput passes over -1, so the stored 7 survives a save.
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    }
    if (has) {
        if (const auto caption = PaymentCaption(c.integer(u"UMO_KK"_s)))
            BPlatnosc->setText(*caption);
    }
    showContractGrid();
    showStamps();
}

void TPRACOWF1::showContractGrid()
{
    RecordBuffer &c = *m_card->QS1;
    // Emptying and filling the grid moves its current cell. With signals on, each move would reach
    // the handler in buildContractsTab, which posts the contract and changes the current one.
    const QSignalBlocker blocker(DGUmowy);
    DGUmowy->setRowCount(0);
    if (!c.isOpen())
        return;
    // The stored contracts in the list's order, the current one as edited,
    // and a new one not stored yet last.
    struct Row
    {
        int id;
        QStringList texts;
    };
    QList<Row> rows;
    // Read from the table again instead of stepping through QS1, which would move its current
    // record and end an edit.
    db::Query q(c.database(), u"SELECT UMO_ID, UMO_TYP, UMO_SYMBOL, UMO_DATA_OD, UMO_DATA_DO, UMO_NAZ8 FROM zumowy "
                              u"WHERE UMO_KON_ID = :ID ORDER BY UMO_DATA_OD, UMO_ID"_s);
    q.bind(u":ID"_s, m_card->employeeId()).exec();
    while (q.next())
        rows.append({q.value(0).toInt(),
                     {q.value(1).toString(), q.value(2).toString(), formatShortDate(q.dateValue(u"UMO_DATA_OD"_s)),
                      formatShortDate(q.dateValue(u"UMO_DATA_DO"_s)), q.value(5).toString()}});
    const bool hasCurrent = !c.isEmpty();
    // Three cases: -1 when there is no contract, 0 for a new one without a stored row, otherwise
    // the key of a stored row.
    const int currentId = hasCurrent ? c.integer(u"UMO_ID"_s) : -1;
    const QStringList currentTexts = hasCurrent
        ? QStringList{c.text(u"UMO_TYP"_s), c.text(u"UMO_SYMBOL"_s), formatShortDate(c.date(u"UMO_DATA_OD"_s)),
                      formatShortDate(c.date(u"UMO_DATA_DO"_s)), c.text(u"UMO_NAZ8"_s)}
        : QStringList();
    // With stored contracts 31 and 35 a new one becomes the third row. If 35 is the current one
    // instead, no row is added and the second shows the texts from the buffer, edits included.
    if (hasCurrent && currentId == 0)
        rows.append({0, currentTexts});
    DGUmowy->setRowCount(int(rows.size()));
    int currentRow = -1;
    for (int row = 0; row < int(rows.size()); ++row) {
        const bool isCurrent = hasCurrent && rows.at(row).id == currentId;
        const QStringList &texts = isCurrent ? currentTexts : rows.at(row).texts;
        if (isCurrent)
            currentRow = row;
        for (int column = 0; column < int(texts.size()); ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            // The id goes with the items so that the selection handler can find the contract; it
            // reads the one in column 0.
            item->setData(Qt::UserRole, rows.at(row).id);
            DGUmowy->setItem(row, column, item);
        }
    }
    // Marks the current contract again after the rebuild. The signals are still blocked, so this
    // does not count as a choice.
    if (currentRow >= 0)
        DGUmowy->setCurrentCell(currentRow, 0);
}

void TPRACOWF1::showStamps()
{
    LZmiana->setText(u"Ostatnia zmiana : "_s + ChangeStampOf(*m_card->QS, u"KON_DATA_ZMI"_s, u"KON_NICK_ZMI"_s));
    LZmianaUmowy->setText(u"Ostatnia zmiana : "_s + ChangeStampOf(*m_card->QS1, u"UMO_DATA_ZMI"_s, u"UMO_NICK_ZMI"_s));
}

void TPRACOWF1::PTChange()
{
    // Reads what a tab needs when it comes into view, so that opening a card does not wait for
    // data that may not be looked at.
    const bool contracts = PT->currentWidget() == TSUmowy;
    LZmianaUmowy->setVisible(contracts);
    if (contracts && !m_card->contractsOpenForEmployee()) {
        // Contracts refer to the employee's id, so a new employee is saved first. The method
        // leaves at once, because afterSave comes back here through UstawKontrolki, then with an
        // id, and opens the contracts. If the save is refused, the tab stays without contracts.
        if (m_card->employeeId() == 0) {
            ZAPISZ(true);
            return;
        }
        runSafely([this] { m_card->openContracts(); });
        showContract();
    }
    // m_skillsOf names the employee whose skills are loaded, so going to and fro between tabs does
    // not read them again.
    if (PT->currentWidget() == TSMatryca && m_skillsOf != m_card->employeeId())
        runSafely([this] { openSkills(); });
    // isHidden tells whether the section itself was hidden; isVisible would also be false while
    // the window or the tab is not on the screen yet.
    if (PT->currentWidget() == TSDodatkowe && !GBPPK->isHidden())
        showPpk();
}

QString TPRACOWF1::sectionState() const
{
    // Gives a text such as "CBTeleadresowe;CBCzas;". The constructor searches it for names, so the
    // order of the boxes is free, but renaming a box loses its stored tick.
    QString state;
    for (QCheckBox *box : {CBTeleadresowe, CBIdentyfikacyjne, CBDodatkowe, CBKarta, CBProdukt, CBSam, CBCzas,
                           CBWynagrodzenie, CBPodatki, CBPPK}) {
        if (box->isChecked())
            state += box->objectName() + u';';
    }
    return state;
}

// ---------------------------------------------------------------- saving

void TPRACOWF1::collectInput()
{
    // Takes over what the bindings do not cover, before the record is checked and written: the id
    // lists, the tax lists and the entries of the HR and skills tabs.
    RecordBuffer &qs = *m_card->QS;
    RecordBuffer &qs1 = *m_card->QS1;
    if (TRYB == 2 && qs.isOpen() && !qs.isEmpty()) {
        const auto mapBack = [&qs](const QString &field, const IdList &list, QComboBox *combo) {
            const std::optional<int> id = pickedId(list, combo);
            // Writes a real change and nothing else: no value means that the user picked nothing,
            // and picking the id that is stored already leaves the record unchanged. The
            // comparison is made as double because KON_DEC1 is a decimal field.
            if (id && qs.number(field) != double(*id))
                qs.setValue(field, *id);
        };
        mapBack(u"KON_FIRMA"_s, m_companies, CBFirma);
        mapBack(u"KON_IDN"_s, m_taxOffices, CBUrzad);
        mapBack(u"KON_DEC1"_s, m_vehicles, CBSamochod);
    }
    if (TRYB == 2 && m_card->contractsOpenForEmployee()) {
        if (!qs1.isEmpty()) {
            const QList<QPair<QComboBox *, QString>> lists = {
                {CBPIT, u"UMO_PIT"_s}, {CBRK, u"UMO_RK"_s}, {CBRU, u"UMO_RU"_s}, {CBWP, u"UMO_WP"_s}};
            for (const auto &[combo, field] : lists) {
                // A blank list, index -1, stands for a stored number without an entry and must not
                // overwrite it.
                if (combo->currentIndex() >= 0 && combo->currentIndex() != qs1.integer(field))
                    qs1.setValue(field, combo->currentIndex());
            }
        }
    } else if (qs1.isOpen()) {
        // Outside mode 2, or when the open contracts belong to another employee, nothing of them
        // may be written: pending edits are dropped and the buffer is closed. The contracts are
        // read again when their tab is shown.
        qs1.cancel();
        m_card->closeContracts();
    }
    // The HR-card tabs: the grids write their cells at once; the single
    // entries of a saved employee are posted here, those of a new one after
    // the employee's first post (they need its KON_ID).
    finishHrTabs();
    if (TRYB == 2 && m_card->employeeId() > 0)
        postHrEntries();
    // The positions and skills grids write their cells at once too.
    finishSkillGrids();
}

bool TPRACOWF1::hasChanges() const
{
    // The HR entries and the skills lie outside the two buffers of the card, so they are asked
    // separately; otherwise a change made there alone would go unnoticed.
    return m_card->hasChanges() || hrEntriesEditing() || m_skillsChanged;
}

bool TPRACOWF1::untouchedNew() const
{
    // A new card in which just an HR entry or a skill was filled in must not pass for an untouched
    // one.
    return CardWindow::untouchedNew() && !hrEntriesEditing() && !m_skillsChanged;
}

void TPRACOWF1::cancelChanges()
{
    m_card->cancelChanges();
    cancelHrEntries();
}

bool TPRACOWF1::checkBeforeSave()
{
    return m_card->confirmSave();
}

bool TPRACOWF1::writeRecord()
{
    if (!m_card->write())
        return false;
    // Runs after a successful write, when a new employee has its KON_ID, which the waiting HR
    // entries need.
    afterEmployeeWritten();
    return true;
}

void TPRACOWF1::afterSave()
{
    // A new employee gets the id while being written, so the window takes it over from the card.
    // The record is then read again by that key, before the controls, title and stamps are
    // refreshed from it.
    ID = m_card->employeeId();
    m_card->QS->openKey(ID);
    UstawKontrolki();
}

// ---------------------------------------------------------------- closing

void TPRACOWF1::storePlacement()
{
    // A local copy, as the function takes the text by a parameter that it also uses for returning
    // the state when loading.
    QString state = sectionState();
    try {
        LoadSaveWindowPlacement(this, false, state);
    } catch (const std::exception &) {
        // The placement is a convenience: a database that refuses it does
        // not keep the card open.
    }
}

void TPRACOWF1::done(int result)
{
    // QDialog leads accept, reject and closing the window here, so there is one place that saves.
    // A save that fails or is refused keeps the card open with its input.
    const bool saved = ZAPISZ(true);
    // The placement and the layouts do not depend on the record, so they are stored even if the
    // card stays open.
    storePlacement();
    storeHrLayouts();
    if (!saved)
        return;
    QDialog::done(result);
}

bool TPRACOWF1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EKonto && event->type() == QEvent::MouseButtonDblClick && TRYB == 2) {
        // Remembered, so that a later UstawKontrolki does not lock the box again; the next
        // FormShow does.
        m_numberUnlocked = true;
        setNumberReadOnly(EKonto, false);
    }
    // The double click is passed on and not swallowed, so the box still handles it in its own way.
    return CardWindow::eventFilter(watched, event);
}

void TPRACOWF1::runSafely(const std::function<void()> &step)
{
    // For steps started from the window: an exception is shown as a message and does not reach
    // Qt's event loop. The caller is not told about the failure and goes on, which is why the
    // contract buttons redraw the contract afterwards.
    try {
        step();
    } catch (const std::exception &) {
        ReportWriteError(WriteAction::Save, u"danych"_s);
    }
}

// ---------------------------------------------------------------- buttons

void TPRACOWF1::Jednostka()
{
    // The module is called through shared numbered parameters. They are cleared and set anew, so
    // that values left by an earlier call cannot be taken for this one's input or answer.
    wPARAM.clear();
    wPARAM.set(0, u"0"_s);
    wPARAM.set(1, u"1"_s);
    wPARAM.set(11, {});
    wPARAM.set(12, {});
    wPARAM.set(13, {});
    const int32_t result = CallModule(QString::fromUtf16(SuiteLibrary::Units), u"JEDNOSTKA"_s, true);
    // These two results leave the card's unit as it is; otherwise the chosen unit is read from
    // parameter 13.
    if (result == 0 || result == -99)
        return;
    RecordBuffer &qs = *m_card->QS;
    if (!qs.isOpen() || qs.isEmpty())
        return;
    qs.setValue(u"KON_STAN"_s, wPARAM.get(13));
}

void TPRACOWF1::Harmonogram()
{
    const auto open = opener<TimeCardSignature>(TimeCardName);
    // A new employee has no id yet and so no time card to open.
    if (!open || ID <= 0)
        return;
    const QDate today = workstationToday();
    open(this, ID, 1, today.year(), today.month());
    // The time card stepped through this card's list: the card follows it.
    if (Z_Przewin && Z_Przewin->currentId().isValid() && Z_Przewin->currentId().toInt() != ID)
        PRZEWIN(0);
}

void TPRACOWF1::Przerwy()
{
    if (ID > 0)
        runOpener(EmployeeAbsencesOpener, this, ID);
}

void TPRACOWF1::Zalaczniki()
{
    // Attachments are filed under the employee's id, so a new employee is saved first. The second
    // test covers a save that reports success but leaves the card without an id.
    if (ID == 0 && !ZAPISZ(false))
        return;
    if (ID == 0)
        return;
    if (const auto open = opener(AttributesWindowOpener)) {
        AttributesWindowCall call;
        call.OBI_ID = AttachmentKind;
        call.DOK_ID = ID;
        // The attachments window is opened in the mode of the card.
        call.TRYB = TRYB;
        open(call);
    }
}

void TPRACOWF1::WWW()
{
    // Brings text still being typed in the box into the record; the field would otherwise give the
    // former address.
    m_card->QS->updateRecord();
    openUrl(QUrl(u"http://"_s + m_card->QS->text(u"KON_WWW"_s), QUrl::TolerantMode));
}

void TPRACOWF1::Email()
{
    m_card->QS->updateRecord();
    openUrl(QUrl(u"mailto:"_s + m_card->QS->text(u"KON_EMAIL"_s), QUrl::TolerantMode));
}

void TPRACOWF1::slownik()
{
    // The button decides both the dictionary and the field that receives the choice. An unknown
    // sender ends the method before a window opens.
    QObject *button = sender();
    int kind = 0;
    QString field;
    if (button == BGrupa) {
        kind = 49;
        field = u"KON_SD"_s;
    } else if (button == BKraj) {
        kind = 4;
        field = u"KON_KRAJ"_s;
    } else if (button == BObyw) {
        kind = 387;
        field = u"KON_OBYW"_s;
    } else {
        return;
    }
    const std::optional<QString> chosen = ChooseDictionaryName(kind);
    RecordBuffer &qs = *m_card->QS;
    if (chosen && qs.isOpen() && !qs.isEmpty()) {
        // The record may still be in browse state, so the edit is started before the value is set.
        if (!qs.isEditing())
            qs.edit();
        // The group is stored as chosen, while country and citizenship pass through RemoveSpaces
        // first.
        qs.setValue(field, kind == 49 ? *chosen : RemoveSpaces(*chosen));
    }
    // Done even if nothing was chosen, since entries may have been added or changed in the
    // dictionary window.
    runSafely([this, button] { Slowniki(button); });
}

void TPRACOWF1::Zmian_Data()
{
    QObject *button = sender();
    // The contract is the usual target, as four of the five buttons belong to it; the date of
    // birth switches to the employee's record.
    RecordBuffer *buffer = m_card->QS1;
    QString field;
    if (button == BDataUr) {
        buffer = m_card->QS;
        field = u"KON_DATAUR"_s;
    } else if (button == BUData) {
        field = u"UMO_DATA"_s;
    } else if (button == BUOd) {
        field = u"UMO_DATA_OD"_s;
    } else if (button == BUDo) {
        field = u"UMO_DATA_DO"_s;
    } else if (button == BURp) {
        field = u"UMO_DATA_RP"_s;
    } else {
        return;
    }
    if (!buffer->isOpen() || buffer->isEmpty())
        return;
    // Takes in a date typed but not yet stored, so that the picker starts from it.
    buffer->updateRecord();
    const QDate current = buffer->date(field);
    // An empty date starts the picker at today's date of the workstation. An invalid answer means
    // that no date was picked and leaves the field alone.
    const QDate chosen = PickDate(current.isValid() ? current : workstationToday());
    if (!chosen.isValid())
        return;
    if (!buffer->isEditing())
        buffer->edit();
    buffer->setValue(field, chosen);
}

void TPRACOWF1::NowaUmowa()
{
    runSafely([this] { m_card->newContract(); });
    showContract();
}

void TPRACOWF1::KasujUmowe()
{
    runSafely([this] { m_card->deleteContract(); });
    showContract();
}

void TPRACOWF1::KopiujUmowe()
{
    runSafely([this] { m_card->copyContract(); });
    showContract();
}

void TPRACOWF1::Platnosc()
{
    m_card->togglePayment();
    showContract();
}

void TPRACOWF1::Historia()
{
    const RecordBuffer &c = *m_card->QS1;
    // 0 stands for no contract as well as for a new one that is not stored. The history hangs on
    // the contract's key, so in both cases the user is asked to choose or save one first.
    const int id = c.isOpen() && !c.isEmpty() ? c.integer(u"UMO_ID"_s) : 0;
    if (id == 0) {
        Message message;
        message.kind = MessageKind::Warning;
        message.icon = MessageIcon::Warning;
        message.text = u"Proszę wybrać / zapisać umowę."_s;
        message.caption = u"Umowy"_s;
        message.taskModal = true;
        showMessage(message);
        return;
    }
    const RecordBuffer &qs = *m_card->QS;
    if (const auto open = opener(EmploymentHistoryOpener))
        open(id, qs.text(u"KON_NAZWA2"_s) + u"  "_s + qs.text(u"KON_NAZWA1"_s));
}

// ---------------------------------------------------------------- opener

namespace {

int openEmployeeCard(QWidget *owner, const EmployeeCardCall &call)
{
    // One employee card exists at a time. If it is open already, it is brought to the front and -1
    // tells the caller that the requested employee was not opened.
    if (TPRACOWF1 *open = existingKeptWindow<TPRACOWF1>(); open && open->isVisible()) {
        FocusOpenEditWindow(open, 2);
        return -1;
    }
    // The card runs its own event loop in execFor, and the window may be destroyed meanwhile, for
    // example with its owner. The QPointer then turns null and the result is 0 instead of a read
    // from a deleted window.
    const QPointer<TPRACOWF1> form = &keptWindow<TPRACOWF1>(owner);
    form->execFor(call.ID, call.TRYB, call.Z_Przewin);
    // Read after closing, so that a caller who opened a new card gets the id the employee received
    // when saved, or 0 if it was not.
    return form ? form->ID : 0;
}

} // namespace

void installEmployeeCardWindow()
{
    // Registers the card under EmployeeCardOpener, so that other windows can open it without
    // including this class. Has to run before the first of them asks for the opener.
    setOpener(EmployeeCardOpener, std::function<int(QWidget *, const EmployeeCardCall &)>(&openEmployeeCard));
}

} // namespace tmr::employees
