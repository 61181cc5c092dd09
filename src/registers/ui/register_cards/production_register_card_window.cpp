/*
 * Edits one register of the production category, a row of hrejestry held in the buffer QS, on top
 * of the general CardWindow. prepareRegister() sets the kind and id, loadRecord() opens the row,
 * and UstawKontrolki() fits the controls to the first three letters of the kind. REJ_PAR5 is read
 * by kind: the index of a register type, a mask of blocks, or the value handed to the columns
 * window. Clicks write back into QS, and that field's changes wait there for a save. ZAPISZ()
 * guards the base's save, for which this class supplies the checks, the write and the step
 * afterwards.
 */
#include "registers/ui/register_cards/production_register_card_window.h"

#include "registers/ui/register_form_widgets.h"
#include "foundation/data/data_module.h"
#include "foundation/data/register_kinds.h"
#include "foundation/data/register_settings.h"
#include "foundation/grid/register_defaults.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "platform/messages.h"
#include "registers/register_cards/register_card.h"
#include "registers/register_cards/register_save.h"
#include "registers/ui/register_cards/register_card_extras.h"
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
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The register types of " Rodzaj rejestru : " (REJ_PAR5 0..4) by kind.
QStringList registerTypes(const QString &kind3)
{
    // The position in the list is the value stored in REJ_PAR5, so the order must not change: for
    // PKJ a stored 2 means "działania". Other kinds get an empty list, which makes
    // UstawKontrolki() hide the group.
    if (kind3 == u"PKJ")
        return {u"zewnętrzny"_s, u"wewnętrzny"_s, u"działania"_s, u"materiały"_s, u"-"_s};
    if (kind3 == u"PRS")
        return {u"świadectwo wyrobu"_s, u"audit wyrobu gotowego"_s, u"księga materiałowa"_s,
                u"zatwierdzenie materiału"_s, u"formularze"_s};
    return {};
}

} // namespace

TKALMOF31::TKALMOF31(QWidget *parent)
    : CardWindow(parent)
    , REJ_REJESTR(ID)
{
    setObjectName(u"KALMOF31"_s);
    setWindowTitle(u"Rejestr : "_s);
    QS = new RecordBuffer(u"hrejestry"_s, this);
    QS->setDatabaseSource([] { return dataModule().POLACZENIE(); });
    addBuffer(QS);

    const auto lineEdit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        setRightsTag(e, RegisterEditTag);
        return e;
    };
    CRodzaj = new QComboBox(this);
    CRodzaj->setObjectName(u"CRodzaj"_s);
    ERejestr = new QLineEdit(this);
    ERejestr->setObjectName(u"ERejestr"_s);
    ERejestr->setReadOnly(true);
    ENazwa = lineEdit(u"ENazwa"_s);
    EWzor = lineEdit(u"EWzor"_s);
    CNumerator = new QComboBox(this);
    CNumerator->setObjectName(u"CNumerator"_s);
    setRightsTag(CNumerator, RegisterEditTag);
    const QStringList numbering = ProductionCardNumberingChoices();
    // The stored value is the position plus one: the first choice is 1. That leaves 0 for "nothing
    // chosen", which checkBeforeSave() refuses.
    for (int i = 0; i < numbering.size(); ++i)
        CNumerator->addItem(numbering.at(i), i + 1);
    LFirmaNazwa = new QLabel(this);
    LFirmaNazwa->setObjectName(u"LFirmaNazwa"_s);
    BFirma = new QPushButton(u"..."_s, this);
    BFirma->setObjectName(u"BFirma"_s);
    setRightsTag(BFirma, RegisterOptionTag);
    ESymbol = lineEdit(u"ESymbol"_s);

    GRodzaj = new QGroupBox(u" Rodzaj rejestru : "_s, this);
    GRodzaj->setObjectName(u"GRodzaj"_s);
    setRightsTag(GRodzaj, RegisterOptionTag);
    auto *types = new QVBoxLayout(GRodzaj);
    for (int i = 0; i < 5; ++i) {
        RRodzaj[i] = new QRadioButton(GRodzaj);
        RRodzaj[i]->setObjectName(u"RRodzaj"_s + QString::number(i));
        types->addWidget(RRodzaj[i]);
        connect(RRodzaj[i], &QRadioButton::clicked, this, &TKALMOF31::RodzajClick);
    }
    GBloki = new QGroupBox(u" dostępne bloki "_s, this);
    GBloki->setObjectName(u"GBloki"_s);
    setRightsTag(GBloki, RegisterOptionTag);
    auto *blocks = new QGridLayout(GBloki);
    const QStringList blockNames = DzgBlockNames();
    for (int i = 0; i < 8; ++i) {
        CBloki[i] = new QCheckBox(blockNames.at(i), GBloki);
        CBloki[i]->setObjectName(u"CBloki"_s + QString::number(i));
        // Two boxes to a row: box 5 goes to row 2, column 1.
        blocks->addWidget(CBloki[i], i / 2, i % 2);
        connect(CBloki[i], &QCheckBox::clicked, this, &TKALMOF31::BlokiClick);
    }
    BKolumny = new QPushButton(u"Kolumny w rejestrze"_s, this);
    BKolumny->setObjectName(u"BKolumny"_s);
    BTekst = new QPushButton(u"Tekst dodawany na wydruk"_s, this);
    BTekst->setObjectName(u"BTekst"_s);

    Legenda = MaskLegendTable(this);
    ShowMaskLegend(Legenda, NumberingMaskLegend({}, {}));

    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    auto *fields = new QGridLayout;
    int r = 0;
    fields->addWidget(label(u"Rodzaj :"_s), r, 0);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(CRodzaj, 1);
    kindRow->addWidget(ERejestr);
    fields->addLayout(kindRow, r++, 1);
    fields->addWidget(label(u"Nazwa :"_s), r, 0);
    fields->addWidget(ENazwa, r++, 1);
    fields->addWidget(label(u"Maska numeratora :"_s), r, 0);
    fields->addWidget(EWzor, r++, 1);
    fields->addWidget(label(u" Rodzaj numeratora : "_s), r, 0);
    fields->addWidget(CNumerator, r++, 1);
    fields->addWidget(label(u"Firma :"_s), r, 0);
    auto *companyRow = new QHBoxLayout;
    companyRow->addWidget(LFirmaNazwa, 1);
    companyRow->addWidget(BFirma);
    fields->addLayout(companyRow, r++, 1);
    fields->addWidget(label(u"Symbol dokumentu ( np. księgi jakości ) :"_s), r, 0);
    fields->addWidget(ESymbol, r++, 1);

    auto *options = new QVBoxLayout;
    options->addWidget(GRodzaj);
    options->addWidget(GBloki);
    options->addWidget(BKolumny);
    options->addWidget(BTekst);
    options->addStretch();

    LayOutRegisterCard(this, fields, options, Legenda, createStandardButtons());
    resize(820, 560);

    // The kind's code is the first three characters of the entry; UstawKontrolki() cuts the same
    // prefix from the combo's text.
    bindField(*QS, u"REJ_OZN"_s, CRodzaj, ComboValue::Prefix, 3);
    bindField(*QS, u"REJ_REJESTR"_s, ERejestr);
    bindField(*QS, u"REJ_NAZWA"_s, ENazwa);
    bindField(*QS, u"REJ_WZOR"_s, EWzor);
    bindField(*QS, u"REJ_NUMERATOR"_s, CNumerator, ComboValue::Data);
    bindField(*QS, u"REJ_NAZ1"_s, ESymbol);

    // A new choice of kind has to swap the type names, the blocks and the columns button, so the
    // whole control setup runs again.
    QS->onFieldChange(u"REJ_OZN"_s, [this](const QString &) { UstawKontrolki(); }, this);
    QS->onFieldChange(u"REJ_FIR_ID"_s, [this](const QString &) { showCompany(); }, this);
    PresetMaskOnNumberingChange(*QS, this);
    KeepRegisterCardCaption(this, *QS);

    // Without the disconnect the action would run the base's save as well as ZapiszZamknij().
    disconnect(actionZapisz(), &QAction::triggered, this, &CardWindow::Zapisz);
    connect(actionZapisz(), &QAction::triggered, this, &TKALMOF31::ZapiszZamknij);
    connect(BFirma, &QPushButton::clicked, this, &TKALMOF31::FirmaClick);
    connect(BKolumny, &QPushButton::clicked, this, &TKALMOF31::KolumnyClick);
    connect(BTekst, &QPushButton::clicked, this, &TKALMOF31::TekstClick);

}

TKALMOF31::~TKALMOF31() = default;

void TKALMOF31::prepareRegister(const QString &kind, int id, int mode, ListNavigator *navigator)
{
    // Set before prepare(), because loadRecord() looks at the kind: a blank one makes it open key
    // 0 instead of ID.
    REJ_OZN = kind;
    prepare(id, mode, navigator);
}

bool TKALMOF31::hasRegister() const
{
    return QS->isOpen() && !QS->isEmpty();
}

// ---------------------------------------------------------------- loading

void TKALMOF31::loadRecord()
{
    {
        // The kinds of category P, in the table's order.
        const QSignalBlocker block(CRodzaj);
        // Signals are blocked while the entries are replaced, so the refill is not taken for a
        // choice of kind.
        CRodzaj->clear();
        for (const RegisterKind &kind : RegisterKindsOfferedTo(u'P'))
            CRodzaj->addItem(kind.entry);
    }
    try {
        // A register is opened by its id; its kind is taken from the row, so
        // the card follows the list when it is browsed.
        QS->openKey(REJ_OZN.trimmed().isEmpty() ? 0 : ID);
        // The row decides from here on. When none was found, kind and id are both cleared, and the
        // blank kind makes UstawKontrolki() start a new register.
        if (hasRegister()) {
            REJ_OZN = QS->text(u"REJ_OZN"_s);
        } else {
            REJ_OZN.clear();
            ID = 0;
        }
    } catch (...) {
        reportCurrentException();
    }
    showCompany();
    ShowRegisterCardCaption(this, *QS);
}

void TKALMOF31::newRecord()
{
    CardWindow::newRecord();
    ApplyNewRegisterDefaults(*QS, RegisterCard::Production);
}

void TKALMOF31::showCompany()
{
    // The name stays empty without a register or when reading fails, so the label does not go on
    // showing the previous company.
    QString name;
    if (hasRegister()) {
        try {
            name = ReadCardCompany(dataModule().POLACZENIE(), QS->integer(u"REJ_FIR_ID"_s)).name;
        } catch (...) {
            reportCurrentException();
        }
    }
    LFirmaNazwa->setText(name);
}

void TKALMOF31::UstawKontrolki()
{
    // Starting a new record or setting fields below can change REJ_OZN, whose handler calls this
    // method again. The flag ends that recursion, and BlokiClick() and RodzajClick() also ignore
    // clicks while it is set.
    if (m_applying)
        return;
    m_applying = true;
    CardWindow::UstawKontrolki();
    try {
        // A blank kind stands for a new register. The test for editing keeps a second new record
        // from being started while one is already being filled in.
        if (REJ_OZN.trimmed().isEmpty() && !QS->isEditing()) {
            if (!QS->isOpen())
                QS->openKey(0);
            newRecord();
        }
    } catch (...) {
        reportCurrentException();
    }
    // This looks at the member, not at the field, so the kind can still be changed while a new
    // register is being filled in. afterSave() sets the member, and the next run locks the combo.
    CRodzaj->setEnabled(REJ_OZN.trimmed().isEmpty());

    const QString kindText = CRodzaj->currentIndex() >= 0 ? CRodzaj->currentText() : QString();
    const QString k3 = kindText.left(3);
    // One number with two readings below: for PKJ and PRS it is the index of the checked type, for
    // DZG it holds a flag for each of the eight blocks.
    const int par5 = hasRegister() ? QS->integer(u"REJ_PAR5"_s) : 0;

    BKolumny->setVisible(k3 == u"PRK");
    const QStringList types = registerTypes(k3);
    GRodzaj->setVisible(!types.isEmpty());
    for (int i = 0; i < 5; ++i) {
        const QSignalBlocker block(RRodzaj[i]);
        RRodzaj[i]->setText(types.value(i));
        // An exclusive radio button that is checked can't be unchecked directly. Exclusivity is
        // lifted for the moment so that a value outside 0 to 4, or a kind without types, leaves
        // the button cleared.
        RRodzaj[i]->setAutoExclusive(false);
        RRodzaj[i]->setChecked(!types.isEmpty() && par5 == i);
        RRodzaj[i]->setAutoExclusive(true);
    }
    const bool blocks = k3 == u"DZG";
    GBloki->setVisible(blocks);
    for (int i = 0; i < 8; ++i) {
        const QSignalBlocker block(CBloki[i]);
        CBloki[i]->setChecked(blocks && DzgBlockSet(par5, i));
    }

    // Suggests a name from the kind, but just while the row is edited and the name is empty, so a
    // typed name is kept. mid(6, 30) skips the code and its separator: an entry of the form "ABC -
    // Name" gives "Name", cut to 30 characters.
    if (hasRegister() && QS->isEditing() && QS->text(u"REJ_NAZWA"_s).isEmpty() && !kindText.isEmpty())
        QS->setValue(u"REJ_NAZWA"_s, kindText.mid(6, 30));
    showCompany();
    ShowRegisterCardCaption(this, *QS);
    m_applying = false;
}

// ---------------------------------------------------------------- saving

bool TKALMOF31::ZAPISZ(bool ask)
{
    // Without a row there is nothing to save, and true lets the caller go on.
    if (!hasRegister())
        return true;
    return CardWindow::ZAPISZ(ask);
}

// Stops at the first field that is missing and names it, so the user sees one message at a time.
// Spaces are removed before the test, so a name made of blanks counts as empty.
bool TKALMOF31::checkBeforeSave()
{
    if (RemoveSpaces(QS->text(u"REJ_OZN"_s)).isEmpty()) {
        info(u"Proszę uzupełnić pole rodzaj"_s);
        return false;
    }
    if (RemoveSpaces(QS->text(u"REJ_NAZWA"_s)).isEmpty()) {
        info(u"Proszę uzupełnić pole nazwy"_s);
        return false;
    }
    if (QS->integer(u"REJ_NUMERATOR"_s) == 0) {
        info(u"Proszę uzupełnić rodzaj numeratora"_s);
        return false;
    }
    if (QS->integer(u"REJ_FIR_ID"_s) == 0) {
        info(u"Proszę uzupełnić pole Firma"_s);
        return false;
    }
    return true;
}

bool TKALMOF31::writeRecord()
{
    return SaveRegister(*QS);
}

void TKALMOF31::afterSave()
{
    // Taken over before the base's step, so that whatever runs there already sees the saved kind.
    REJ_OZN = QS->text(u"REJ_OZN"_s);
    CardWindow::afterSave();
}

// ---------------------------------------------------------------- commands

void TKALMOF31::ZapiszZamknij()
{
    // A refused or failed save leaves the card open with its contents.
    if (ZAPISZ(false))
        accept();
}

void TKALMOF31::FirmaClick()
{
    // Does nothing when no company catalogue is registered as an opener. If the user picks
    // nothing, the row is not even put into edit mode; a pick sets REJ_FIR_ID, whose handler
    // refreshes the name shown.
    if (!hasRegister() || !hasOpener(CompanyCatalogueOpener))
        return;
    const std::optional<int> chosen = opener(CompanyCatalogueOpener)();
    if (!chosen)
        return;
    if (!QS->isEditing())
        QS->edit();
    QS->setValue(u"REJ_FIR_ID"_s, *chosen);
}

void TKALMOF31::BlokiClick()
{
    if (!hasRegister() || m_applying)
        return;
    // The mask is built from zero out of the eight boxes, so nothing left in REJ_PAR5 from an
    // earlier kind survives a click.
    int mask = 0;
    for (int i = 0; i < 8; ++i)
        mask = WithDzgBlock(mask, i, CBloki[i]->isChecked());
    if (!QS->isEditing())
        QS->edit();
    QS->setValue(u"REJ_PAR5"_s, mask);
}

void TKALMOF31::RodzajClick()
{
    if (!hasRegister() || m_applying)
        return;
    // Stores the index of the checked button, so the fourth one writes 3.
    for (int i = 0; i < 5; ++i) {
        if (RRodzaj[i]->isChecked()) {
            if (!QS->isEditing())
                QS->edit();
            QS->setValue(u"REJ_PAR5"_s, i);
            return;
        }
    }
}

void TKALMOF31::KolumnyClick()
{
    // The card is saved first, and ID is tested after that, so a new register gets its chance to
    // be stored before its columns are opened.
    if (!hasRegister() || !ZAPISZ(false) || ID == 0)
        return;
    TKALMOF32 &window = KALMOF32();
    window.NAZWA = QS->text(u"REJ_NAZWA"_s);
    window.REJESTR = ID;
    window.WYDRUK = QS->integer(u"REJ_PAR5"_s);
    showModal(window);
    // Unchanged columns leave the row out of edit mode. A changed value goes into the buffer and
    // waits there for the card's next save.
    if (window.WYDRUK != QS->integer(u"REJ_PAR5"_s)) {
        if (!QS->isEditing())
            QS->edit();
        QS->setValue(u"REJ_PAR5"_s, window.WYDRUK);
    }
}

void TKALMOF31::TekstClick()
{
    if (!hasRegister())
        return;
    // The text window posts the row when it closes: what the card holds goes
    // through the card's checks and is saved first, so that post carries the
    // text alone (a name cleared on the card is refused here, not stored).
    if (!ZAPISZ(false) || ID == 0)
        return;
    TKALMOF9 &window = KALMOF9();
    // The text window gets the card's own buffer and the name of the field, so it works on the
    // same row and not on a copy.
    window.ZRODLO = QS;
    window.POLE = u"REJ_TEKST"_s;
    window.TRYB = TRYB;
    window.OPIS.clear();
    showModal(window);
}

TKALMOF31 &KALMOF31()
{
    return keptWindow<TKALMOF31>();
}

} // namespace tmr::registers
