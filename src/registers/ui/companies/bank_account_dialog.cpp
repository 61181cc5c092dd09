/*
 * Builds the dialog for a single bank account row of hkontrahb and moves its values between the
 * row and the controls. Text fields and the currency combo are bound to the row, while the two
 * radio groups are carried by hand: showKind and UstawKontrolki read them from the row, a click on
 * an export kind writes KOB_RODZAJ at once, and collectInput writes the use at save time. The
 * instance is shared, so the caller must set KON_ID and TYP before each showing.
 */
#include "registers/ui/companies/bank_account_dialog.h"

#include "foundation/ui/shell/help_menu.h"
#include "dictionaries/dictionary_rules.h"
#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/messages.h"
#include "registers/companies/own_companies.h"
#include "foundation/ui/kept_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The currencies as "code name" items, read once.
void fillCurrencies(QComboBox *combo)
{
    // A failed dictionary read is reported and the constructor carries on, leaving the combo with
    // the items added so far.
    try {
        for (const QVariantList &row : DictionaryEntries(dataModule().POLACZENIE(), CurrencyKind,
                                                         {u"SLO_KOD"_s, u"SLO_NAZWA"_s}))
            combo->addItem(dictionaries::CodeNameItem(row.at(0).toString(), row.at(1).toString(),
                                                      dictionaries::CurrencyCodeWidth));
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace

TKONTRAHF5::TKONTRAHF5(QWidget *parent) : CardWindow(parent)
{
    setObjectName(u"TKONTRAHF5"_s);
    setWindowTitle(u"Konto bankowe"_s);

    QB = new RecordBuffer(u"hkontrahb"_s, this);
    addBuffer(QB);

    // Makes a line edit bound to one column of the account row; the first argument is the object
    // name, the second the column.
    const auto edit = [this](const QString &name, const QString &field) {
        auto *line = new QLineEdit(this);
        line->setObjectName(name);
        bindField(*QB, field, line);
        setRightsTag(line, 1);
        return line;
    };
    EBank = edit(u"EBank"_s, u"KOB_BANK"_s);
    EAdres = edit(u"EAdres"_s, u"KOB_BANK_ADRES"_s);
    ENumer = edit(u"ENumer"_s, u"KOB_BANK_NUMER"_s);
    ESwift = edit(u"ESwift"_s, u"KOB_BANK_SWIFT"_s);
    EWaluta = new QComboBox(this);
    EWaluta->setObjectName(u"EWaluta"_s);
    fillCurrencies(EWaluta);
    // The items read "code name", so the binding works on the first CurrencyCodeWidth characters.
    // fillCurrencies pads with the same constant; the two widths have to stay equal or stored
    // codes no longer match their items.
    bindField(*QB, u"KOB_BANK_WALUTA"_s, EWaluta, ComboValue::Prefix, dictionaries::CurrencyCodeWidth);
    setRightsTag(EWaluta, 1);

    // These two radios have no field binding. UstawKontrolki sets them from KOB_OZN and
    // collectInput writes the choice back.
    GUzycie = new QGroupBox(u" Gdzie używany: "_s, this);
    GUzycie->setObjectName(u"GUzycie"_s);
    RImport = new QRadioButton(u"Import z banku (Zakupy)"_s, GUzycie);
    RImport->setObjectName(u"RImport"_s);
    RSprzedaz = new QRadioButton(u"Indywidualne konto Sprzedaży"_s, GUzycie);
    RSprzedaz->setObjectName(u"RSprzedaz"_s);
    auto *usage = new QVBoxLayout(GUzycie);
    usage->addWidget(RImport);
    usage->addWidget(RSprzedaz);
    setRightsTag(GUzycie, 1);

    GRodzaj = new QGroupBox(u" Rodzaj pliku eksportu do banku: "_s, this);
    GRodzaj->setObjectName(u"GRodzaj"_s);
    m_kinds = new QButtonGroup(this);
    auto *kinds = new QGridLayout(GRodzaj);
    const QStringList captions = BankExportKinds();
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], GRodzaj);
        radio->setObjectName(u"RRodzaj"_s + QString::number(i));
        // The button id is the kind itself, the number kept as text in KOB_RODZAJ, so the order of
        // the captions must not change.
        m_kinds->addButton(radio, i);
        // Fills downwards, five to a column: kind 7 lands in row 2 of column 1.
        kinds->addWidget(radio, i % 5, i / 5);
        RRodzaj.append(radio);
    }
    setRightsTag(GRodzaj, 1);
    // A choice made by the user goes into the row at once.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int kind) {
        // The click has already checked the radio by now, so when the row cannot be edited
        // showKind puts the stored kind back. idClicked comes only from user clicks, so this does
        // not call itself again.
        if (!QB->isOpen() || !QB->requestEdit()) {
            showKind();
            return;
        }
        QB->setValue(u"KOB_RODZAJ"_s, QString::number(kind));
    });
    connect(QB, &RecordBuffer::recordChanged, this, &TKONTRAHF5::showKind);

    auto *form = new QFormLayout;
    form->addRow(u"Nazwa Banku :"_s, EBank);
    EAdres->setAccessibleName(u"Adres banku"_s);
    form->addRow(QString(), EAdres);
    form->addRow(u"Numer Rachunku :"_s, ENumer);
    form->addRow(u"Swift Code :"_s, ESwift);
    form->addRow(u"Waluta :"_s, EWaluta);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(GUzycie);
    layout->addWidget(GRodzaj);
    layout->addLayout(createStandardButtons());
    actionPoprzedni()->setVisible(false);
    actionNastepny()->setVisible(false);
    // Has to follow the complete layout, since the size hint is computed from it.
    setFixedSize(sizeHint());

    // "Zapisz" closes the dialog once the account is saved.
    disconnect(actionZapisz(), &QAction::triggered, this, &CardWindow::Zapisz);
    // With the base slot still connected one click would save twice. When ZAPISZ returns false the
    // dialog stays open.
    connect(actionZapisz(), &QAction::triggered, this, [this] {
        if (ZAPISZ(false))
            accept();
    });
    setProperty(FormHelpFileProperty, u"kontrah\\kontrahf1_konta.html"_s);
    InstallFormHelpKey(this);
}

void TKONTRAHF5::FormShow()
{
    setWindowTitle(ServiceCaption(u"Konto bankowe"_s, objectName()));
    CardWindow::FormShow();
    // TYP is read at each showing, so the caller sets it beforehand.
    GRodzaj->setVisible(TYP == 70);
}


// The base runs first so that the states set here are the final ones. A closed or empty row, a
// null KOB_OZN and a 0 all select RImport; any other number selects RSprzedaz.
void TKONTRAHF5::UstawKontrolki()
{
    CardWindow::UstawKontrolki();
    actionZapisz()->setEnabled(TRYB == 2);
    const bool sales = QB->isOpen() && !QB->isEmpty() && !QB->isNull(u"KOB_OZN"_s) && QB->integer(u"KOB_OZN"_s) != 0;
    (sales ? RSprzedaz : RImport)->setChecked(true);
    showKind();
}

void TKONTRAHF5::showKind()
{
    const QSignalBlocker blocker(m_kinds);
    bool ok = false;
    // The text "3" checks the radio with id 3. Text that is no number, or a row that is closed or
    // empty, leaves ok false, and then no radio is checked.
    const int kind = QB->isOpen() && !QB->isEmpty() ? QB->text(u"KOB_RODZAJ"_s).toInt(&ok) : -1;
    // An exclusive group refuses to uncheck its checked button, so a row without a kind would go
    // on showing the previous one. Exclusivity is lifted for the loop only.
    m_kinds->setExclusive(false);
    for (QAbstractButton *button : m_kinds->buttons())
        button->setChecked(ok && m_kinds->id(button) == kind);
    m_kinds->setExclusive(true);
}

// In view mode the row is left alone; only TRYB 2 carries the use into it.
void TKONTRAHF5::collectInput()
{
    if (TRYB == 2)
        ApplyAccountUsage(*QB, RSprzedaz->isChecked());
}

// Never refuses a save itself. It completes the row with the owner's KON_ID, which must therefore
// be set before the dialog is run.
bool TKONTRAHF5::checkBeforeSave()
{
    PrepareAccountForPost(*QB, KON_ID);
    return true;
}

TKONTRAHF5 &KONTRAHF5()
{
    return keptWindow<TKONTRAHF5>();
}

} // namespace tmr::registers
