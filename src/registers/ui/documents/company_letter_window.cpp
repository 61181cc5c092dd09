/*
 * Edits one company letter: a header bound field by field to the record buffer QS, and a rich-text
 * body kept as RTF in GLO_UWAGI. FormShow() opens, creates or copies the letter according to ID
 * and TRYB, reads its register into m_register and fills the lists; UstawKontrolki() then settles
 * rights, numbering and buttons. The body has no field binding: showBody() loads it and
 * collectInput() writes it back. Saving stamps the letter, numbers it if needed and posts it. The
 * register's numbering kind decides whether the user edits a number or the whole symbol.
 */
#include "registers/ui/documents/company_letter_window.h"

#include "registers/ui/register_form_widgets.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/modules/module_calls.h"
#include "foundation/shell/main_window_rules.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/data/working_date.h"
#include "foundation/ui/dialogs/number_dialog.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/text/rich_text_editor.h"
#include "foundation/ui/text/rtf_text.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "registers/documents/documents.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

const QString numberError = u"Błąd numeratora. Proszę poprawić numer"_s;

// The body: a rich-text edit whose text area keeps 6 pixels from its sides.
class LetterBody : public QTextEdit
{
public:
    explicit LetterBody(QWidget *parent)
        : QTextEdit(parent)
    {
        // setViewportMargins() is protected in QAbstractScrollArea, which is why this needs a
        // subclass.
        setViewportMargins(6, 0, 6, 0);
    }
};

// Makes a pair of arrows out of a spin box. The value rests at 500, the middle of 0 to 1000; a
// click makes it 501 or 499, and arrowMoved() reads the direction and puts 500 back, so the arrows
// do not run into the ends of the range. The value itself has no meaning.
QSpinBox *arrows(QWidget *parent, const QString &name)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, 1000);
    s->setValue(500);
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    s->setFixedWidth(s->sizeHint().height()); // only the arrows show
    setRightsTag(s, 12);
    return s;
}

} // namespace

TKALMOF30::TKALMOF30(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"KALMOF30"_s);
    setWindowTitle(u"Pismo firmowe"_s);
    QS = new RecordBuffer(u"hglowka"_s, this);
    QS->setDatabaseSource([] { return dataModule().POLACZENIE(); });
    addBuffer(QS);

    Zakladki = new QTabWidget(this);
    auto *page = new QWidget(Zakladki);
    Zakladki->addTab(page, u"Nagłówek"_s);
    auto *grid = new QGridLayout(page);

    BNumer = new QPushButton(u"Numer :"_s, page);
    BNumer->setObjectName(u"BNumer"_s);
    setRightsTag(BNumer, 12);
    ENumer = NamedLineEdit(page, u"ENumer"_s, 2);
    ERok = NamedLineEdit(page, u"ERok"_s, 2);
    URok = arrows(page, u"URok"_s);
    EMc = NamedLineEdit(page, u"EMc"_s, 0);
    UMc = arrows(page, u"UMc"_s);
    EDataWys = NamedLineEdit(page, u"EDataWys"_s, 2);
    EDataDok = NamedLineEdit(page, u"EDataDok"_s, 2);
    ETermin = NamedLineEdit(page, u"ETermin"_s, 2);
    BDataWys = NamedToolButton(page, u"BDataWys"_s, u"..."_s, 12);
    BDataDok = NamedToolButton(page, u"BDataDok"_s, u"..."_s, 12);
    BTermin = NamedToolButton(page, u"BTermin"_s, u"..."_s, 12);
    EStan = new QComboBox(page);
    EStan->setObjectName(u"EStan"_s);
    ESprawa = new QComboBox(page);
    ESprawa->setObjectName(u"ESprawa"_s);
    ESprawa->setEditable(true);
    BSymbol = new QPushButton(u"Ustal symbol dokumentu"_s, page);
    BSymbol->setObjectName(u"BSymbol"_s);
    setRightsTag(BSymbol, 12);
    ESymbol = NamedLineEdit(page, u"ESymbol"_s, 0);
    ESymbol->setReadOnly(true);
    ETemat = NamedLineEdit(page, u"ETemat"_s, 2);
    EPodpisKod = NamedLineEdit(page, u"EPodpisKod"_s, 2);
    EPodpis = NamedLineEdit(page, u"EPodpis"_s, 2);
    BPodpis = NamedToolButton(page, u"BPodpis"_s, u"..."_s, 12);
    ENabywca = NamedLineEdit(page, u"ENabywca"_s, 2);
    ENip = NamedLineEdit(page, u"ENip"_s, 2);
    BKontrahent = NamedToolButton(page, u"BKontrahent"_s, u"..."_s, 12);
    ENazwa1 = NamedLineEdit(page, u"ENazwa1"_s, 2);
    ENazwa2 = NamedLineEdit(page, u"ENazwa2"_s, 2);
    EUlica = NamedLineEdit(page, u"EUlica"_s, 2);
    EKod = NamedLineEdit(page, u"EKod"_s, 2);
    EPoczta = NamedLineEdit(page, u"EPoczta"_s, 2);
    EKraj = new QComboBox(page);
    EKraj->setObjectName(u"EKraj"_s);
    setRightsTag(EKraj, 12);
    BKraj = NamedToolButton(page, u"BKraj"_s, u"..."_s, 12);
    EOsoba = new QComboBox(page);
    EOsoba->setObjectName(u"EOsoba"_s);
    EOsoba->setEditable(true);
    setRightsTag(EOsoba, 12);
    ETelefon = NamedLineEdit(page, u"ETelefon"_s, 1);
    EEmail = NamedLineEdit(page, u"EEmail"_s, 1);

    const auto label = [page](const QString &text) { return new QLabel(text, page); };
    // Columns 0 and 1 hold the letter's data, 2 and 3 the recipient's. The r++ stands on the last
    // widget of each row, so a widget added to a row must go before it.
    int r = 0;
    grid->addWidget(BNumer, r, 0);
    grid->addWidget(WidgetRow(page, {ENumer, BSymbol, ESymbol}), r, 1);
    grid->addWidget(label(u"NABYWCA :"_s), r, 2);
    grid->addWidget(WidgetRow(page, {ENabywca, BKontrahent, label(u"NIP :"_s), ENip}), r++, 3);
    grid->addWidget(label(u"Rok :"_s), r, 0);
    grid->addWidget(WidgetRow(page, {ERok, URok, label(u"Miesiąc :"_s), EMc, UMc}), r, 1);
    grid->addWidget(label(u"Nazwa :"_s), r, 2);
    grid->addWidget(ENazwa1, r++, 3);
    grid->addWidget(label(u"Data wystawienia :"_s), r, 0);
    grid->addWidget(WidgetRow(page, {EDataWys, BDataWys}), r, 1);
    // The second name line has no label of its own, so screen readers get its name from here.
    ENazwa2->setAccessibleName(u"Nazwa (2. linia)"_s);
    grid->addWidget(ENazwa2, r++, 3);
    grid->addWidget(label(u"Data dokumentu :"_s), r, 0);
    grid->addWidget(WidgetRow(page, {EDataDok, BDataDok}), r, 1);
    grid->addWidget(label(u"Ulica :"_s), r, 2);
    grid->addWidget(EUlica, r++, 3);
    grid->addWidget(label(u"Termin :"_s), r, 0);
    grid->addWidget(WidgetRow(page, {ETermin, BTermin}), r, 1);
    grid->addWidget(label(u"Kod :"_s), r, 2);
    grid->addWidget(WidgetRow(page, {EKod, label(u"Poczta :"_s), EPoczta}), r++, 3);
    grid->addWidget(label(u"Stan :"_s), r, 0);
    grid->addWidget(EStan, r, 1);
    grid->addWidget(label(u"Kraj :"_s), r, 2);
    grid->addWidget(WidgetRow(page, {EKraj, BKraj}), r++, 3);
    grid->addWidget(label(u"Sprawa :"_s), r, 0);
    grid->addWidget(ESprawa, r, 1);
    grid->addWidget(label(u"Osoba :"_s), r, 2);
    grid->addWidget(EOsoba, r++, 3);
    grid->addWidget(label(u"Temat :"_s), r, 0);
    grid->addWidget(ETemat, r, 1);
    grid->addWidget(label(u"Telefon :"_s), r, 2);
    grid->addWidget(ETelefon, r++, 3);
    grid->addWidget(label(u"Podpis :"_s), r, 0);
    grid->addWidget(WidgetRow(page, {EPodpisKod, EPodpis, BPodpis}), r, 1);
    grid->addWidget(label(u"Email :"_s), r, 2);
    grid->addWidget(EEmail, r++, 3);

    Editor = new LetterBody(this);
    Editor->setObjectName(u"Editor"_s);
    // Pasted text arrives plain, without foreign fonts, tables or pictures; formatting is applied
    // with the toolbar.
    Editor->setAcceptRichText(false);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->document()->setDefaultFont(QFont(u"Arial"_s, 14));
    setRightsTag(Editor, 2);
    Toolbar = new RichTextToolbar(Editor, this);
    setRightsTag(Toolbar, 12);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(u"Czcionka:"_s, this));
    fontRow->addWidget(Toolbar, 1);

    EDataZmi = NamedLineEdit(this, u"EDataZmi"_s, 0);
    ENickZmi = NamedLineEdit(this, u"ENickZmi"_s, 0);
    EDataZatw = NamedLineEdit(this, u"EDataZatw"_s, 0);
    ENickZatw = NamedLineEdit(this, u"ENickZatw"_s, 0);
    // These four show who changed and who approved the letter; the change stamp is set in
    // writeRecord(), not typed.
    for (QLineEdit *stamp : {EDataZmi, ENickZmi, EDataZatw, ENickZatw})
        stamp->setReadOnly(true);
    BDrukuj = new QPushButton(u"Drukuj"_s, this);
    BDrukuj->setObjectName(u"BDrukuj"_s);
    auto *stamps = new QHBoxLayout;
    stamps->addWidget(new QLabel(u"Ostatnia zmiana :"_s, this));
    stamps->addWidget(EDataZmi);
    stamps->addWidget(ENickZmi);
    stamps->addWidget(new QLabel(u"Zatwierdził :"_s, this));
    stamps->addWidget(EDataZatw);
    stamps->addWidget(ENickZatw);
    QHBoxLayout *buttons = createStandardButtons();
    buttons->insertWidget(2, BDrukuj);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Zakladki);
    layout->addLayout(fontRow);
    layout->addWidget(Editor, 1);
    layout->addLayout(stamps);
    layout->addLayout(buttons);
    resize(820, 640);

    // Bindings (the number edit is bound by the register's numbering kind).
    bindField(*QS, u"GLO_ROK"_s, ERok);
    bindField(*QS, u"GLO_MC"_s, EMc);
    bindDate(*QS, u"GLO_DATA_WYS"_s, EDataWys);
    bindDate(*QS, u"GLO_DATA_DOK"_s, EDataDok);
    bindDate(*QS, u"GLO_DATA_ZAK"_s, ETermin);
    // The combo shows the status name, while the field gets the code kept as item data; FormShow()
    // fills both.
    bindField(*QS, u"GLO_STATUS"_s, EStan, ComboValue::Data);
    bindField(*QS, u"GLO_TECZKA"_s, ESprawa);
    bindField(*QS, u"GLO_SYMBOL"_s, ESymbol);
    bindField(*QS, u"GLO_TYT1"_s, ETemat);
    bindField(*QS, u"GLO_NAZ7"_s, EPodpisKod);
    bindField(*QS, u"GLO_NAZ8"_s, EPodpis);
    bindField(*QS, u"GLO_ODB_SKROT"_s, ENabywca);
    bindField(*QS, u"GLO_ODB_NIP"_s, ENip);
    bindField(*QS, u"GLO_ODB_NAZWA1"_s, ENazwa1);
    bindField(*QS, u"GLO_ODB_NAZWA2"_s, ENazwa2);
    bindField(*QS, u"GLO_ODB_ULICA"_s, EUlica);
    bindField(*QS, u"GLO_ODB_KOD"_s, EKod);
    bindField(*QS, u"GLO_ODB_POCZTA"_s, EPoczta);
    // Only the first two characters of the item are matched with the field; fillCountries()
    // selects by the same rule.
    bindField(*QS, u"GLO_ODB_KRAJ"_s, EKraj, ComboValue::Prefix, 2);
    bindField(*QS, u"GLO_OSOBA"_s, EOsoba);
    bindField(*QS, u"GLO_KONTAKT"_s, ETelefon);
    bindField(*QS, u"GLO_EMAIL"_s, EEmail);
    bindField(*QS, u"GLO_DATA_ZMI"_s, EDataZmi, TextKind::DateTime);
    bindField(*QS, u"GLO_NICK_ZMI"_s, ENickZmi);
    bindField(*QS, u"GLO_DATA_ZATW"_s, EDataZatw, TextKind::DateTime);
    bindField(*QS, u"GLO_NICK_ZATW"_s, ENickZatw);

    // A contact person chosen for a recipient brings his telephone and e-mail.
    QS->onFieldChange(u"GLO_OSOBA"_s, [this](const QString &) { TakeContactPerson(*QS); }, this);
    // The body is not bound to the buffer, so it has to be loaded again when the record changes.
    // The flag keeps showBody() from being entered again while it is already running.
    connect(QS, &RecordBuffer::recordChanged, this, [this] {
        if (!m_showingBody)
            showBody();
    });

    connect(BNumer, &QPushButton::clicked, this, &TKALMOF30::NumerClick);
    connect(BSymbol, &QPushButton::clicked, this, &TKALMOF30::SymbolClick);
    connect(URok, &QSpinBox::valueChanged, this, [this](int value) { arrowMoved(URok, value); });
    connect(UMc, &QSpinBox::valueChanged, this, [this](int value) { arrowMoved(UMc, value); });
    connect(BDataWys, &QToolButton::clicked, this, [this] { DateClick(EDataWys); });
    connect(BDataDok, &QToolButton::clicked, this, [this] { DateClick(EDataDok); });
    connect(BTermin, &QToolButton::clicked, this, [this] { DateClick(ETermin); });
    connect(BKontrahent, &QToolButton::clicked, this, &TKALMOF30::KontrahentClick);
    connect(BKraj, &QToolButton::clicked, this, &TKALMOF30::KrajClick);
    connect(BPodpis, &QToolButton::clicked, this, &TKALMOF30::PodpisClick);
    connect(BDrukuj, &QPushButton::clicked, this, &TKALMOF30::DrukujClick);
}

TKALMOF30::~TKALMOF30() = default;

// An open buffer may still have no row, for instance when FormShow() stops because the company is
// missing. The commands ask this first and do nothing without a letter.
bool TKALMOF30::hasLetter() const
{
    return QS->isOpen() && !QS->isEmpty();
}

// A letter counts as approved once GLO_NICK_ZATW holds anything but spaces; the approval date is
// not looked at.
bool TKALMOF30::approved() const
{
    return hasLetter() && !RemoveSpaces(QS->text(u"GLO_NICK_ZATW"_s)).isEmpty();
}

// ---------------------------------------------------------------- showing

void TKALMOF30::FormShow()
{
    // Holds the toolbar back while the editor is being filled. It must be released on each way
    // out, which is why the early return below resets it too.
    Toolbar->FUpdating = true;
    Zakladki->setCurrentIndex(0);
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        QS->openKey(ID);
        // An existing letter opened for viewing or editing brings its own kind and register. New
        // letters and copies take the register set in GLO_REJESTR, even if the source of the copy
        // lies in another one.
        if (ID != 0 && (TRYB == 1 || TRYB == 2) && hasLetter())
            m_register = ReadLetterRegister(db, QS->text(u"GLO_OZN"_s), QS->integer(u"GLO_REJESTR"_s));
        else
            m_register = ReadLetterRegister(db, QString::fromUtf16(LetterKind), GLO_REJESTR);
        int source = 0;
        // A copy is written at once: not without the right to write in the register.
        if (TRYB == 3 && !CheckRights(2, RegisterRights(QString::fromUtf16(LetterKind), GLO_REJESTR, false, 4), true))
            TRYB = 1;
        // From here a copy is handled as a new letter: ID becomes 0 and source remembers the
        // original. If the right to write was refused above, TRYB is already 1, this step is
        // skipped and the original is shown for viewing.
        if (TRYB == 3) {
            source = ID;
            ID = 0;
            QS->openKey(0);
        }
        if (ID == 0) {
            // Without the register's company no row is appended, so hasLetter() stays false.
            if (!CompanyExists(db, m_register.company)) {
                warning(u"Błąd definicji firmy"_s);
                Toolbar->FUpdating = false;
                setCaption();
                return;
            }
            QS->append();
            StartNewLetter(*QS, GLO_REJESTR, WorkingDate());
            if (source != 0) {
                // The new row is started first and the columns of the source are laid over it; the
                // order decides which values remain.
                CopyLetterColumns(*QS, source);
                showBody();
                // The mode must be 2 before the save, because ZAPISZ() cancels the changes in any
                // other mode and the copy would be lost.
                TRYB = 2;
                ZAPISZ(false); // the copy is numbered now
            }
        }
        showBody();
        // Letters have no statuses of their own: the list is read with kind 0.
        EStan->clear();
        // The name is shown and the code goes into the item data, where the binding of GLO_STATUS
        // looks for it.
        for (const QVariantList &row : DictionaryEntries(db, LetterStatusKind,
                                                         {u"SLO_KOD"_s, u"SLO_NAZWA"_s}, DictionaryOrder::ByCode))
            EStan->addItem(row.at(1).toString(), row.at(0).toString());
        fillCases();
        fillCountries();
    } catch (...) {
        reportCurrentException();
    }
    for (QSpinBox *arrow : {URok, UMc}) {
        // The reset must stay silent: arrowMoved() takes any value not above 500 as a step back,
        // so a signal with 500 would move the year or month by -1.
        const QSignalBlocker block(arrow);
        arrow->setValue(500);
    }
    // Needs the letter, m_register and m_bodyLocked settled, so it comes after loading. The notice
    // about a locked body comes last, when the window is already filled.
    UstawKontrolki();
    Toolbar->FUpdating = false;
    Toolbar->updateFromSelection();
    tellLockedBody();
}

void TKALMOF30::loadRecord()
{
    QS->openKey(ID);
    // The lock belongs to the letter, so showBody() works it out anew before the user is told.
    showBody();
    tellLockedBody();
}

// Loads the stored text into the editor, or empties the editor when there is no letter. If the RTF
// holds something outside the subset that ReadRtf() handles, the body is locked: writing it back
// from the editor would drop those parts. The editor's signals are blocked meanwhile, so loading
// is not taken for typing.
void TKALMOF30::showBody()
{
    m_showingBody = true;
    m_bodyLocked = false;
    const QString stored = hasLetter() ? QS->text(u"GLO_UWAGI"_s) : QString();
    {
        const QSignalBlocker block(Editor);
        Editor->document()->setDefaultFont(QFont(u"Arial"_s, 14));
        const RtfReadResult read = ReadRtf(stored, *Editor->document());
        m_bodyLocked = read.outsideSubset;
        // An empty document has no character to take a format from, and the document's default
        // font is not part of the character format. Setting it here makes the first typed text
        // carry Arial 14 itself.
        if (!IsRtfText(stored) && stored.isEmpty()) {
            QTextCharFormat format;
            format.setFontFamilies({u"Arial"_s});
            format.setFontPointSize(14);
            Editor->setCurrentCharFormat(format);
        }
        // Loading may mark the document as modified; collectInput() relies on this flag to tell
        // the user's edits from loaded text.
        Editor->document()->setModified(false);
    }
    m_showingBody = false;
}

void TKALMOF30::tellLockedBody()
{
    if (m_bodyLocked)
        info(QString::fromUtf16(RtfOutsideSubsetText));
}

void TKALMOF30::setCaption()
{
    // A new letter has ID 0 until it is saved and is captioned "nowe" even if it already has a
    // symbol.
    const QString caption = hasLetter() && ID != 0 ? u"Pismo firmowe : "_s + QS->text(u"GLO_SYMBOL"_s)
                                                   : u"Pismo firmowe : nowe"_s;
    setWindowTitle(ServiceCaption(caption, objectName()));
}

void TKALMOF30::bindNumber()
{
    // With numbering kind 5 the user edits the whole symbol; with the other kinds he edits the
    // number, and the symbol is built from the register's pattern.
    const QString field = m_register.numbering == 5 ? u"GLO_SYMBOL"_s : u"GLO_NUMER"_s;
    if (m_numberBinder && m_numberBinder->field() == field)
        return;
    // The old binder goes first, otherwise the edit would be tied to both fields at once. On the
    // first call the pointer is null and delete does nothing.
    delete m_numberBinder;
    m_numberBinder = bindField(*QS, field, ENumer);
}

void TKALMOF30::UstawKontrolki()
{
    // The right is checked against the letter's own kind and register, not against GLO_REJESTR. A
    // check that fails with an exception also ends in view mode, so writing is open only after a
    // positive answer.
    if (TRYB > 1 && hasLetter()) {
        try {
            const int level = RegisterRights(QS->text(u"GLO_OZN"_s), QS->integer(u"GLO_REJESTR"_s), false, 4);
            if (!CheckRights(2, level, true))
                TRYB = 1;
        } catch (...) {
            reportCurrentException();
            TRYB = 1;
        }
    }
    // Runs after the check, so that the base class sees the lowered mode, and before the lock, so
    // that it cannot make a locked body editable again.
    CardWindow::UstawKontrolki();
    if (m_bodyLocked)
        Editor->setReadOnly(true);
    bindNumber();
    // With kind 5 the symbol is entered directly, so there is nothing for this button to build.
    BSymbol->setVisible(m_register.numbering < 5);
    // The printout is the invoicing module's: without it "Drukuj" is off
    // and says why (service mode loads without looking).
    const QString invoicing = QString::fromUtf16(SuiteLibrary::Invoicing);
    const bool printable = wSYSTEM.get(SystemSlot::ServiceMode) == u"1"_s || isModuleInstalled(invoicing);
    BDrukuj->setEnabled(printable);
    BDrukuj->setToolTip(printable ? QString() : ModuleNotInstalledText(invoicing, {}));
    setCaption();
    fillContactPersons();
}

void TKALMOF30::fillContactPersons()
{
    // The name comes from the letter, since clear() also empties an editable combo's text. Signals
    // are blocked so that this clearing does not reach the field. A person who is not among the
    // recipient's contacts is still shown, and so is the name when reading the list fails.
    const QString current = hasLetter() ? QS->text(u"GLO_OSOBA"_s) : QString();
    const QSignalBlocker block(EOsoba);
    EOsoba->clear();
    try {
        if (hasLetter())
            EOsoba->addItems(ContactPersons(QS->database(), QS->integer(u"GLO_ODB_ID"_s)));
    } catch (...) {
        reportCurrentException();
    }
    EOsoba->setCurrentText(current);
}

void TKALMOF30::fillCases()
{
    // Taken before clear(): without a letter, the text that stood in the box is put back after the
    // list is filled.
    const QString current = ESprawa->currentText();
    const QSignalBlocker block(ESprawa);
    ESprawa->clear();
    ESprawa->addItems(LetterCases(dataModule().POLACZENIE()));
    ESprawa->setCurrentText(hasLetter() ? QS->text(u"GLO_TECZKA"_s) : current);
}

void TKALMOF30::fillCountries()
{
    const QSignalBlocker block(EKraj);
    EKraj->clear();
    EKraj->addItems(CountryItems(dataModule().POLACZENIE()));
    const QString code = hasLetter() ? QS->text(u"GLO_ODB_KRAJ"_s).left(2) : QString();
    int index = -1;
    for (int i = 0; i < EKraj->count(); ++i) {
        // An empty code must be left out, because every text starts with an empty string and the
        // last country would be selected. With "PL" the item beginning with "PL" is chosen; if
        // several begin so, the last one wins. Without a match the index stays -1 and nothing is
        // selected.
        if (!code.isEmpty() && EKraj->itemText(i).startsWith(code))
            index = i;
    }
    EKraj->setCurrentIndex(index);
}

// ---------------------------------------------------------------- saving

bool TKALMOF30::ZAPISZ(bool ask)
{
    // True means that the caller may go on, not that something was written.
    if (!hasLetter())
        return true;
    // Only mode 2 writes (a new row left in view mode after a refusal is dropped).
    if (TRYB != 2) {
        cancelChanges();
        return true;
    }
    return CardWindow::ZAPISZ(ask);
}

void TKALMOF30::collectInput()
{
    // A locked body keeps its stored RTF untouched. An unedited one is not written either, so
    // opening and saving a letter does not rewrite its text.
    if (m_bodyLocked || !hasLetter() || !Editor->document()->isModified())
        return;
    QS->setValue(u"GLO_UWAGI"_s, WriteRtf(*Editor->document()));
    // The buffer now holds this text, so a second save does not write it again unless the user
    // edits further.
    Editor->document()->setModified(false);
}

// Prepares the letter and posts it; false means that it was not written. The symbol decides about
// numbering: NumberLetter() is called only while the symbol is blank, so a letter that has one
// keeps its number on later saves.
bool TKALMOF30::writeRecord()
{
    RecordBuffer &letter = *QS;
    letter.setValue(u"GLO_DATA_ZMI"_s, workstationNow());
    letter.setValue(u"GLO_NICK_ZMI"_s, wSYSTEM.get(SystemSlot::Nick));
    if (RemoveSpaces(letter.text(u"GLO_SYMBOL"_s)).isEmpty() && !NumberLetter(letter))
        return false;
    if (m_register.numbering != 5) {
        // Built again at each save, so that changes to the fields it is made of show up in it. The
        // comparison avoids setting the field when nothing differs.
        const QString symbol = LetterSymbol(letter, m_register.pattern);
        if (symbol != letter.text(u"GLO_SYMBOL"_s))
            letter.setValue(u"GLO_SYMBOL"_s, symbol);
    }
    // A buffer that is not in edit state has nothing to post, which counts as success.
    if (!letter.isEditing())
        return true;
    // Comes after the stamps, number and symbol, directly before posting, so that it works on the
    // final values.
    DefaultNullFields(letter);
    return letter.post();
}

void TKALMOF30::afterSave()
{
    CardWindow::afterSave();
    // ID must hold the key of the written letter by now; with 0 the buffer would open as it does
    // for a new letter. The body is loaded again from the stored text, which also clears its
    // modified flag.
    QS->openKey(ID);
    showBody();
    setCaption();
}

// ---------------------------------------------------------------- commands

void TKALMOF30::NumerClick()
{
    if (!hasLetter())
        return;
    // The same choice as in bindNumber(), so the dialog changes the field that the number edit
    // shows.
    const QString field = m_register.numbering == 5 ? u"GLO_SYMBOL"_s : u"GLO_NUMER"_s;
    const QString current = QS->text(field);
    TSYSF5 dialog(this);
    dialog.NowyNumer = current;
    showModal(dialog);
    const QString typed = dialog.NowyNumer;
    // The modal result is not looked at; only a changed text counts, so closing the dialog without
    // a change leaves the letter alone.
    if (typed == current)
        return;
    if (field == u"GLO_NUMER"_s) {
        bool ok = false;
        // Spaces around the number are accepted: " 12 " gives 12. "12a" or an empty text brings
        // the warning and the old number stays.
        const int number = typed.trimmed().toInt(&ok);
        if (!ok) {
            warning(numberError);
            return;
        }
        QS->setValue(field, number);
    } else {
        QS->setValue(field, typed);
    }
}

void TKALMOF30::SymbolClick()
{
    if (!hasLetter())
        return;
    // A numbered letter gets its symbol built again at once. Without a number the letter is saved
    // instead, because numbering happens in writeRecord().
    if (QS->integer(u"GLO_NUMER"_s) != 0)
        QS->setValue(u"GLO_SYMBOL"_s, LetterSymbolFromDate(*QS, m_register.pattern));
    else
        ZAPISZ(false);
}

void TKALMOF30::arrowMoved(QSpinBox *arrow, int value)
{
    // Only the direction counts: a page step that takes the value from 500 to 510 still moves by
    // one year or month.
    const int step = value > 500 ? 1 : -1;
    {
        // Without the blocker, putting 500 back would call this method again and count as a step
        // back.
        const QSignalBlocker block(arrow);
        arrow->setValue(500);
    }
    if (arrow == URok)
        StepYear(step);
    else
        StepMonth(step);
}

void TKALMOF30::StepYear(int step)
{
    if (hasLetter())
        StepLetterYear(*QS, step);
}

void TKALMOF30::StepMonth(int step)
{
    if (hasLetter())
        StepLetterMonth(*QS, step);
}

void TKALMOF30::DateClick(QLineEdit *edit)
{
    if (!hasLetter())
        return;
    // Any edit other than the first two is taken for ETermin; a further date field needs its own
    // case here.
    const QString field = edit == EDataWys ? u"GLO_DATA_WYS"_s
                          : edit == EDataDok ? u"GLO_DATA_DOK"_s
                                             : u"GLO_DATA_ZAK"_s;
    PickFieldDate(*QS, field);
}

void TKALMOF30::KontrahentClick()
{
    if (!hasLetter())
        return;
    try {
        const int chosen = ChooseContractor(QS->integer(u"GLO_ODB_ID"_s));
        // A result below 1 means that no contractor was chosen, and the letter keeps its
        // recipient.
        if (chosen < 1)
            return;
        FillLetterRecipient(*QS, chosen);
        // The list of persons depends on GLO_ODB_ID, so it is read again once the new recipient is
        // in the letter.
        fillContactPersons();
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF30::KrajClick()
{
    if (!hasLetter())
        return;
    try {
        dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
        // The dictionary window is shared with PodpisClick(), so the dictionary to show has to be
        // set before each use.
        form.call().newCall(4);
        if (showModal(form) != dictionaries::TSLOWNIKF::Chosen)
            return;
        QS->setValue(u"GLO_ODB_KRAJ"_s, form.NAZWA);
        // Reads the countries again and selects the new one by the first two characters of the
        // field just set.
        fillCountries();
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF30::PodpisClick()
{
    if (!hasLetter())
        return;
    try {
        dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
        form.call().newCall(217);
        if (showModal(form) != dictionaries::TSLOWNIKF::Chosen)
            return;
        // The form hands over the ID of the chosen entry; its code and name are read from the
        // table, since the signature needs both.
        db::Query row(QS->database(), u"SELECT SLO_KOD, SLO_NAZWA FROM slownik WHERE SLO_ID = :ID"_s);
        row.bind(u":ID"_s, form.ID).exec();
        if (!QS->isEditing())
            QS->edit();
        // If the entry no longer exists, the signature stays as it was.
        if (row.next()) {
            QS->setValue(u"GLO_NAZ7"_s, row.value(0).toString());
            QS->setValue(u"GLO_NAZ8"_s, row.value(1).toString());
        }
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF30::DrukujClick()
{
    if (!hasLetter())
        return;
    try {
        // Only the keys of the letter and the recipient are handed over, not the content of the
        // editor.
        PrintLetter(QS->integer(u"GLO_ID"_s), QS->text(u"GLO_ODB_ID"_s), RecipientSheetsWanted());
    } catch (...) {
        reportCurrentException();
    }
}

// One window serves all letters, so its members outlive a call; FormShow() has to set the
// register, the body lock and the arrows anew each time.
TKALMOF30 &KALMOF30()
{
    return keptWindow<TKALMOF30>();
}

} // namespace tmr::registers
