/*
 * Shows and edits an own company kept in hkontrah, together with its bank accounts and its graphic
 * footer. The company row QK follows the card's cycle: loadRecord opens it, checkBeforeSave
 * settles the currency and writeRecord posts it within a SaveScope. The footer row QStopka and the
 * accounts are written outside that cycle and need the company's KON_ID, so their actions go
 * through saveNewCompany first. ID ties the parts together, as the company, footer and account
 * queries all take it, and writeRecord updates it after posting.
 */
#include "registers/ui/companies/company_card_window.h"

#include "foundation/ui/shell/help_menu.h"
#include "db/query.h"
#include "dictionaries/dictionary_rules.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/desktop_services.h"
#include "platform/messages.h"
#include "registers/companies/geocoding.h"
#include "registers/companies/own_companies.h"
#include "registers/ui/companies/bank_account_dialog.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// Suggestions for KON_WOJ; the combo is editable, so the list does not limit what can be entered.
const QStringList voivodeships = {
    u"Dolnośląskie"_s, u"Kujawsko-Pomorskie"_s, u"Lubelskie"_s,  u"Lubuskie"_s,
    u"Łódzkie"_s,      u"Małopolskie"_s,        u"Mazowieckie"_s, u"Opolskie"_s,
    u"Podkarpackie"_s, u"Podlaskie"_s,          u"Pomorskie"_s,  u"Śląskie"_s,
    u"Świętokrzyskie"_s, u"Warmińsko-Mazurskie"_s, u"Wielkopolskie"_s, u"Zachodniopomorskie"_s};

// "code name" items of a dictionary kind.
void fillCodeNames(QComboBox *combo, int kind, int width)
{
    // Clearing and refilling moves the current index, and without the blocker code listening to
    // the combo would take that for a user's choice. Exceptions of the dictionary read pass
    // through, so callers wrap the call in a try block.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const QVariantList &row : DictionaryEntries(dataModule().POLACZENIE(), kind, {u"SLO_KOD"_s, u"SLO_NAZWA"_s}))
        combo->addItem(dictionaries::CodeNameItem(row.at(0).toString(), row.at(1).toString(), width));
}

} // namespace

TFIRMAF1::TFIRMAF1(QWidget *parent) : CardWindow(parent)
{
    setObjectName(u"TFIRMAF1"_s);
    setWindowTitle(u"Firma : "_s);

    QK = new RecordBuffer(u"hkontrah"_s, this);
    QK->setSql(u"SELECT * FROM hkontrah WHERE KON_ID = :ID"_s);
    addBuffer(QK);
    // A row started by typing into an empty card is a new company.
    connect(QK, &RecordBuffer::stateChanged, this, [this](BufferState state) {
        if (state == BufferState::Insert) {
            // Keeps the field hooks of the buffer from running while the defaults are written.
            const FieldHookBlocker blocker(*QK);
            SetNewCompanyDefaults(*QK);
        }
    });
    // The footer lies in the same table as a row of kind 'Z' whose KON_FIRMA points at the
    // company. It is not passed to addBuffer and not listed in writeRecord's scope; DodajStopke
    // and KasujStopke post it themselves.
    QStopka = new RecordBuffer(u"hkontrah"_s, this);
    QStopka->setSql(u"SELECT * FROM hkontrah WHERE (KON_TYP = 'Z') AND (KON_FIRMA = :ID)"_s);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);

    // "Opis kontrahenta"
    auto *description = new QWidget;
    auto *form = new QFormLayout(description);
    // Makes a line edit bound to one column of the company row. Without a name the column name
    // serves as the object name.
    const auto edit = [this](const QString &field, const QString &name = {}) {
        auto *line = new QLineEdit(this);
        line->setObjectName(name.isEmpty() ? field : name);
        bindField(*QK, field, line);
        setRightsTag(line, 1);
        return line;
    };
    // Puts a control and its "..." button side by side in one form row; adding them to the layout
    // makes the new row widget their parent.
    const auto withButton = [](QWidget *control, QToolButton *button) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(control, 1);
        layout->addWidget(button);
        return row;
    };
    const auto toolButton = [this](const QString &name) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(u"..."_s);
        return button;
    };
    ESkrot = edit(u"KON_SKROT"_s, u"ESkrot"_s);
    ENazwa1 = edit(u"KON_NAZWA1"_s, u"ENazwa1"_s);
    ENazwa2 = edit(u"KON_NAZWA2"_s, u"ENazwa2"_s);
    EPoczta = edit(u"KON_POCZTA"_s, u"EPoczta"_s);
    EMiejsc = edit(u"KON_MIEJSC"_s, u"EMiejsc"_s);
    EWWW = edit(u"KON_WWW"_s, u"EWWW"_s);
    EEmail = edit(u"KON_EMAIL"_s, u"EEmail"_s);
    EWoj = new QComboBox(this);
    EWoj->setObjectName(u"EWoj"_s);
    EWoj->setEditable(true);
    // Typed text goes to the row through the binding but is not added to the list of suggestions.
    EWoj->setInsertPolicy(QComboBox::NoInsert);
    EWoj->addItems(voivodeships);
    bindField(*QK, u"KON_WOJ"_s, EWoj);
    setRightsTag(EWoj, 1);
    EKraj = new QComboBox(this);
    EKraj->setObjectName(u"EKraj"_s);
    // Binds by code prefix, so the width must be the one fillLists uses to build the items. The
    // list is still empty here and is filled at each showing.
    bindField(*QK, u"KON_KRAJ"_s, EKraj, ComboValue::Prefix, dictionaries::CountryCodeWidth);
    setRightsTag(EKraj, 1);
    EWaluta = new QComboBox(this);
    EWaluta->setObjectName(u"EWaluta"_s);
    bindField(*QK, u"KON_WALUTA"_s, EWaluta, ComboValue::Prefix, dictionaries::CurrencyCodeWidth);
    setRightsTag(EWaluta, 1);
    BKraj = toolButton(u"BKraj"_s);
    setRightsTag(BKraj, 11);
    BWWW = toolButton(u"BWWW"_s);
    BEmail = toolButton(u"BEmail"_s);
    QLineEdit *position = edit(u"KON_POLOZENIE"_s, u"EPolozenie"_s);
    position->setToolTip(u"Szerokość i długość geograficzna, np. 52.2297,21.0122"_s);
    BLokalizacja = toolButton(u"BLokalizacja"_s);

    form->addRow(u"Akronim :"_s, ESkrot);
    form->addRow(u"NIP :"_s, edit(u"KON_NIP"_s));
    form->addRow(u"REGON :"_s, edit(u"KON_REGON"_s));
    form->addRow(u"KRS :"_s, edit(u"KON_KRS"_s));
    form->addRow(u"Wartość kapitału zakładowego :"_s, edit(u"KON_LIMIT"_s));
    form->addRow(u"Numer rejestrowy :"_s, edit(u"KON_EAN"_s));
    form->addRow(u"Nazwa :"_s, ENazwa1);
    ENazwa2->setAccessibleName(u"Nazwa (2. linia)"_s);
    form->addRow(QString(), ENazwa2);
    form->addRow(u"Ulica :"_s, edit(u"KON_ULICA"_s));
    form->addRow(u"Kod :"_s, edit(u"KON_KOD"_s));
    form->addRow(u"Poczta :"_s, EPoczta);
    form->addRow(u"Miejscowość :"_s, EMiejsc);
    form->addRow(u"Powiat :"_s, edit(u"KON_POWIAT"_s));
    form->addRow(u"Wojew. :"_s, EWoj);
    form->addRow(u"Kraj :"_s, withButton(EKraj, BKraj));
    form->addRow(u"Lokalizacja :"_s, withButton(position, BLokalizacja));
    form->addRow(u"Osoba reprezentująca :"_s, edit(u"KON_OSOBA"_s));
    form->addRow(u"Telefon :"_s, edit(u"KON_TEL"_s));
    form->addRow(u"FAX :"_s, edit(u"KON_FAX"_s));
    form->addRow(u"WWW :"_s, withButton(EWWW, BWWW));
    form->addRow(u"e-mail :"_s, withButton(EEmail, BEmail));
    form->addRow(u"Nr rachunku :"_s, edit(u"KON_NUMER"_s));
    form->addRow(u"Nazwa banku :"_s, edit(u"KON_BANK"_s));
    form->addRow(u"Adres banku :"_s, edit(u"KON_BANK_ADRES"_s));
    form->addRow(u"Waluta :"_s, EWaluta);
    auto *scroll = new QScrollArea;
    scroll->setWidget(description);
    scroll->setWidgetResizable(true);
    PageControl1->addTab(scroll, u"Opis kontrahenta"_s);

    // "Konta bankowe"
    auto *accounts = new QWidget;
    auto *accountsLayout = new QVBoxLayout(accounts);
    auto *accountsMenu = new QMenuBar(accounts);
    ANowyB = accountsMenu->addAction(u"&Nowy"_s);
    AEdytujB = accountsMenu->addAction(u"&Edytuj"_s);
    APodgladB = accountsMenu->addAction(u"&Podgląd"_s);
    AKasujB = accountsMenu->addAction(u"&Kasuj"_s);
    DSB = new DataGrid(accounts);
    DSB->setObjectName(u"DSB"_s);
    // BANKI and KasujKonto take the account number from this key, and openAccounts uses it to find
    // a row again.
    DSB->model()->setKeyField(u"KOB_ID"_s);
    DSB->setColumnSpecs({ColumnSpec(u"KOB_BANK"_s, u"Nazwa banku"_s, 153),
                         ColumnSpec(u"KOB_BANK_ADRES"_s, u"Adres banku"_s, 123),
                         ColumnSpec(u"KOB_BANK_NUMER"_s, u"Numer rachunku"_s, 250),
                         ColumnSpec(u"KOB_BANK_SWIFT"_s, u"Swift Code"_s, 60),
                         ColumnSpec(u"KOB_BANK_WALUTA"_s, u"Waluta"_s, 60)});
    DSB->setReadOnly(true);
    DSB->setMultiSelect(false);
    accountsLayout->addWidget(accountsMenu);
    accountsLayout->addWidget(DSB, 1);
    PageControl1->addTab(accounts, u"Konta bankowe"_s);

    // "LOGO" and "Stopka graficzna"
    const auto picturePage = [this](QLabel *&image, const QString &imageName, QPushButton *&add,
                                    const QString &addName, QPushButton *&remove, const QString &removeName) {
        // The label and button members come in by reference and are assigned here, so one lambda
        // builds both picture pages.
        auto *page = new QWidget;
        auto *layout = new QHBoxLayout(page);
        auto *buttons = new QVBoxLayout;
        add = new QPushButton(u"Dodaj"_s, page);
        add->setObjectName(addName);
        remove = new QPushButton(u"Kasuj"_s, page);
        remove->setObjectName(removeName);
        for (QPushButton *button : {add, remove}) {
            // Otherwise pressing Enter elsewhere in the dialog could trigger one of these buttons.
            button->setAutoDefault(false);
            setRightsTag(button, 11);
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        image = new QLabel(page);
        image->setObjectName(imageName);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image->setMinimumSize(200, 150);
        layout->addLayout(buttons);
        layout->addWidget(image, 1);
        return page;
    };
    PageControl1->addTab(picturePage(ILogo, u"ILogo"_s, BitBtn6, u"BitBtn6"_s, BitBtn7, u"BitBtn7"_s), u"LOGO"_s);
    PageControl1->addTab(picturePage(IStopka, u"IStopka"_s, BitBtn4, u"BitBtn4"_s, BitBtn5, u"BitBtn5"_s),
                         u"Stopka graficzna"_s);
    // The labels exist only after the two picturePage calls above. Both pictures use the column
    // KON_ZDJECIE, but in different rows: the logo in the company's own, the footer in the 'Z'
    // row.
    m_logo = bindField(*QK, u"KON_ZDJECIE"_s, ILogo);
    m_footer = bindField(*QStopka, u"KON_ZDJECIE"_s, IStopka);

    // "Stopka tekstowa / Adres korespondencyjny"
    auto *footerText = new QWidget;
    auto *footerLayout = new QVBoxLayout(footerText);
    footerLayout->addWidget(
        new QLabel(u"W stopce proszę wprowadzić maksymalnie 4 linie. Pozostłe linie nie bedą  drukowane."_s));
    EUwagi = new QPlainTextEdit(footerText);
    EUwagi->setObjectName(u"EUwagi"_s);
    bindField(*QK, u"KON_UWAGI"_s, EUwagi);
    setRightsTag(EUwagi, 1);
    footerLayout->addWidget(EUwagi, 1);
    auto *addressBar = new QLabel(u"Adres korespondencyjny"_s);
    addressBar->setFrameShape(QFrame::Panel);
    footerLayout->addWidget(addressBar);
    int addressLine = 0;
    for (const QString &field : {u"KON_NAZ7"_s, u"KON_NAZ8"_s, u"KON_NAZ9"_s}) {
        QLineEdit *line = edit(field);
        line->setAccessibleName(u"Adres korespondencyjny (linia "_s + QString::number(++addressLine) + u')');
        footerLayout->addWidget(line);
    }
    PageControl1->addTab(footerText, u"Stopka tekstowa / Adres korespondencyjny"_s);

    LZmiana = new QLabel(this);
    LZmiana->setObjectName(u"LZmiana"_s);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"Ostatnia zmiana :"_s));
    bottom->addWidget(LZmiana, 1);
    bottom->addLayout(createStandardButtons());
    actionPoprzedni()->setVisible(false);
    actionNastepny()->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    resize(ScaledWidth(560), 560);

    // Keeps the last-change label in step with the row; a closed or empty buffer clears it so that
    // the stamp of an earlier company does not remain.
    connect(QK, &RecordBuffer::recordChanged, this, [this] {
        if (!QK->isOpen() || QK->isEmpty()) {
            LZmiana->clear();
            return;
        }
        LZmiana->setText(ChangeStampText(QK->dateTime(u"KON_DATA_ZMI"_s), QK->text(u"KON_NICK_ZMI"_s)));
    });
    // "Zapisz" closes the card once the company is saved.
    disconnect(actionZapisz(), &QAction::triggered, this, &CardWindow::Zapisz);
    // Stands in for the base slot disconnected above; both together would save twice per click. A
    // failed save leaves the card open.
    connect(actionZapisz(), &QAction::triggered, this, [this] {
        if (ZAPISZ(false))
            accept();
    });
    InstallFormHelpKey(this);
    connect(BKraj, &QToolButton::clicked, this, &TFIRMAF1::Slownik);
    connect(BWWW, &QToolButton::clicked, this, &TFIRMAF1::OtworzWWW);
    connect(BEmail, &QToolButton::clicked, this, &TFIRMAF1::OtworzEmail);
    connect(BLokalizacja, &QToolButton::clicked, this, &TFIRMAF1::LOKALIZACJA);
    connect(EPoczta, &QLineEdit::editingFinished, this, &TFIRMAF1::DBEdit9Exit);
    connect(BitBtn6, &QPushButton::clicked, this, &TFIRMAF1::DodajLogo);
    connect(BitBtn7, &QPushButton::clicked, this, &TFIRMAF1::KasujLogo);
    connect(BitBtn4, &QPushButton::clicked, this, &TFIRMAF1::DodajStopke);
    connect(BitBtn5, &QPushButton::clicked, this, &TFIRMAF1::KasujStopke);
    // Each action is captured by value because BANKI tells the three commands apart by comparing
    // the pointer.
    for (QAction *action : {ANowyB, AEdytujB, APodgladB})
        connect(action, &QAction::triggered, this, [this, action] { BANKI(action); });
    connect(AKasujB, &QAction::triggered, this, &TFIRMAF1::KasujKonto);
    // A double click acts as "Podgląd", so it opens the account in view mode even when the card is
    // being edited.
    connect(DSB->view(), &QAbstractItemView::doubleClicked, this, [this] { BANKI(APodgladB); });
}

// The lists are filled ahead of the base call so that the combos have their items before it runs.
// The caption comes last because it reads KON_SKROT from the row. The tab is reset since the
// window is kept between showings.
void TFIRMAF1::FormShow()
{
    PageControl1->setCurrentIndex(0);
    fillLists();
    CardWindow::FormShow();
    setWindowTitle(ServiceCaption(u"Firma : "_s + QK->text(u"KON_SKROT"_s), objectName()));
}

void TFIRMAF1::fillLists()
{
    // Both lists share one try block: if the countries fail, the currencies are not read either.
    // The error is reported and the card is still shown.
    try {
        fillCodeNames(EKraj, 4, dictionaries::CountryCodeWidth);
        fillCodeNames(EWaluta, 12, dictionaries::CurrencyCodeWidth);
    } catch (...) {
        reportCurrentException();
    }
}

// The parameters are set before each open because the queries select by :ID. The currency is
// remembered here, before the user can change it, for the comparison in checkBeforeSave.
void TFIRMAF1::loadRecord()
{
    QK->setParameter(u"ID"_s, ID);
    QK->open();
    m_loadedCurrency = QK->text(u"KON_WALUTA"_s);
    QStopka->setParameter(u"ID"_s, ID);
    QStopka->open();
    openAccounts();
}

// The defaults of such a row come from the stateChanged handler in the constructor, once the
// buffer enters Insert.
void TFIRMAF1::newRecord()
{
    // A new company starts when the user types into the empty card.
}

// Reads the accounts of the company in ID again. With a valid key the row of that account becomes
// current; a key no longer in the list changes nothing. Errors are reported here, so callers need
// no try block.
void TFIRMAF1::openAccounts(const QVariant &key)
{
    DSB->setQuery(dataModule().POLACZENIE(), u"SELECT * FROM hkontrahb WHERE KOB_KON_ID = :ID"_s, {{u":ID"_s, ID}});
    try {
        DSB->open(u"KOB_ID"_s);
        if (key.isValid()) {
            if (const std::optional<int> row = DSB->model()->rowOfKey(key))
                DSB->setCurrentRow(*row);
        }
    } catch (...) {
        reportCurrentException();
    }
}

// Everything here follows the base call, so it overrides what the base has set. With TRYB 1 and
// three accounts "Podgląd" is enabled while "Edytuj" and "Kasuj" are not; with no accounts only
// "Nowy" remains, in either mode.
void TFIRMAF1::UstawKontrolki()
{
    CardWindow::UstawKontrolki();
    // The footer row is changed only through explicit edit calls in its own methods, never by
    // input in a bound control.
    QStopka->setAutoEdit(false);
    actionZapisz()->setEnabled(TRYB == 2);
    const bool accounts = DSB->model()->isOpen() && DSB->model()->totalRowCount() > 0;
    ANowyB->setEnabled(true);
    APodgladB->setEnabled(accounts);
    AEdytujB->setEnabled(TRYB == 2 && accounts);
    AKasujB->setEnabled(TRYB == 2 && accounts);
    BWWW->setEnabled(true);
    BEmail->setEnabled(true);
    BLokalizacja->setEnabled(true);
    fitPictures();
}

void TFIRMAF1::fitPictures()
{
    for (QLabel *label : {ILogo, IStopka}) {
        // A label on a tab page that is not on top is not visible and may not have its real size
        // yet, so 400 by 300 stands in. While the first tab is shown this holds for both pictures;
        // after "Dodaj" on a picture page that page's label gives its own size.
        const QSize area = label->size().isValid() && label->isVisible() ? label->size() : QSize(400, 300);
        (label == ILogo ? m_logo : m_footer)->setFitSize(area);
    }
}

// PrepareCompanySave reports whether the currency question has to be asked. Declining it does not
// stop the save: the currency goes back to the one loaded with the card and the other changes are
// still written. The result is therefore true in every case.
bool TFIRMAF1::checkBeforeSave()
{
    if (PrepareCompanySave(*QK, m_loadedCurrency)) {
        Message question;
        question.kind = MessageKind::Question;
        question.text = CurrencyChangeQuestion();
        question.caption = QString::fromUtf16(CompanyCardCaption);
        question.icon = MessageIcon::Warning;
        question.taskModal = true;
        if (!showMessage(question))
            QK->setValue(u"KON_WALUTA"_s, CompanyCurrency(m_loadedCurrency));
    }
    return true;
}

// Stamps the row before posting so that the change date and nick are stored with it. PostCompany's
// result becomes the card's ID, which is how a new company passes from 0 to its number. If the
// buffer is still editing afterwards the post did not go through, and the method returns before
// the commit.
bool TFIRMAF1::writeRecord()
{
    SaveScope scope(dataModule().POLACZENIE(), {QK});
    StampCompanyRow(*QK);
    ID = PostCompany(*QK, ID);
    if (QK->isEditing())
        return false;
    scope.commit();
    return true;
}

void TFIRMAF1::hideEvent(QHideEvent *event)
{
    CardWindow::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising, and the data
    // must then stay open. Only a hide made by the program closes the footer and the accounts,
    // which loadRecord opens again.
    if (!event->spontaneous()) {
        QStopka->close();
        DSB->model()->close();
    }
}

void TFIRMAF1::Slownik()
{
    dictionaries::TSLOWNIKF &picker = dictionaries::SLOWNIKF();
    picker.call().newCall(4);
    // The chosen country is written only if the row is open and allows automatic editing;
    // otherwise the picker serves for looking only.
    if (showModal(picker) == dictionaries::TSLOWNIKF::Chosen && QK->autoEdit() && QK->isOpen()) {
        try {
            QK->edit();
            QK->setValue(u"KON_KRAJ"_s, RemoveSpaces(picker.NAZWA));
        } catch (...) {
            reportCurrentException();
        }
    }
    // Runs after a cancelled choice too, so entries changed while the picker was open reach the
    // combo.
    try {
        fillCodeNames(EKraj, 4, dictionaries::CountryCodeWidth);
    } catch (...) {
        reportCurrentException();
    }
}

// Brings the text just typed into the row first, since the checks below read the row and not the
// controls. With post town "Kraków" and an empty locality, the locality becomes "Kraków"; a
// locality already filled in is kept.
void TFIRMAF1::DBEdit9Exit()
{
    QK->updateRecord();
    if (TRYB != 2 || !QK->isOpen() || QK->isEmpty() || !QK->text(u"KON_MIEJSC"_s).isEmpty())
        return;
    if (QK->requestEdit())
        QK->setValue(u"KON_MIEJSC"_s, QK->text(u"KON_POCZTA"_s));
}

std::optional<QByteArray> TFIRMAF1::choosePicture()
{
    FileDialogRequest request;
    request.filter = u"Obrazy (*.bmp *.jpg *.jpeg *.png *.gif);;Wszystkie pliki (*)"_s;
    const std::optional<QString> path = askOpenFileName(this, request);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file that cannot be opened leaves bytes empty, so unreadable, empty and undecodable files
    // all end in the same warning. The decoded image serves only as a test; the caller gets the
    // bytes as they are in the file.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        warning(u"Plik "_s + QFileInfo(*path).fileName() + u" nie zawiera obrazu. Obrazu nie zapisano."_s);
        return std::nullopt;
    }
    return bytes;
}

// Only changes the field in the buffer and does not post, unlike DodajStopke. A cancelled choice
// or a closed row leaves everything as it was.
void TFIRMAF1::DodajLogo()
{
    const std::optional<QByteArray> picture = choosePicture();
    if (!picture || !QK->isOpen())
        return;
    try {
        QK->edit();
        QK->setValue(u"KON_ZDJECIE"_s, *picture);
    } catch (...) {
        reportCurrentException();
    }
    fitPictures();
}

void TFIRMAF1::KasujLogo()
{
    if (!QK->isOpen())
        return;
    try {
        QK->edit();
        QK->setNull(u"KON_ZDJECIE"_s);
    } catch (...) {
        reportCurrentException();
    }
}

// A row in Insert state counts as having no company, whatever its KON_ID field holds, because it
// has not been posted yet. Callers test for 0, so no stored company may have that number.
int TFIRMAF1::storedCompany() const
{
    if (!QK->isOpen() || QK->isEmpty() || QK->state() == BufferState::Insert)
        return 0;
    return QK->integer(u"KON_ID"_s);
}

// A company already stored is not saved here, so its pending edits stay pending. After a save
// attempt the row is asked again, and that answer decides rather than the result of ZAPISZ.
bool TFIRMAF1::saveNewCompany()
{
    if (storedCompany() == 0)
        ZAPISZ(false);
    return storedCompany() != 0;
}

// The picture is chosen before the company is saved, so cancelling the file dialog does not store
// a new company as a side effect.
void TFIRMAF1::DodajStopke()
{
    const std::optional<QByteArray> picture = choosePicture();
    if (!picture || !saveNewCompany())
        return;
    const int company = storedCompany();
    try {
        // For a company saved a moment ago the buffer was still opened with the old ID of 0. The
        // owner is compared, and on a mismatch the footer is read again for the right company
        // before a row is edited or appended.
        if (!QStopka->isOpen() || QStopka->integer(u"KON_FIRMA"_s) != company) {
            QStopka->setParameter(u"ID"_s, company);
            QStopka->open();
        }
        EditOrAppendFooter(*QStopka, *QK, company);
        QStopka->setValue(u"KON_ZDJECIE"_s, *picture);
        StampCompanyRow(*QStopka);
        QStopka->post();
    } catch (...) {
        // Drops the unfinished change so that the footer row is not left in edit state after a
        // failure.
        QStopka->cancel();
        reportCurrentException();
    }
    fitPictures();
}

// Empties the picture but keeps the 'Z' row, which is stamped and posted at once without waiting
// for "Zapisz".
void TFIRMAF1::KasujStopke()
{
    if (!QStopka->isOpen() || QStopka->isEmpty())
        return;
    try {
        QStopka->edit();
        QStopka->setNull(u"KON_ZDJECIE"_s);
        StampCompanyRow(*QStopka);
        QStopka->post();
    } catch (...) {
        QStopka->cancel();
        reportCurrentException();
    }
}

// Runs the account dialog for the three account commands. The company needs its KON_ID first, as
// the account is stored with it, so a new company is saved on the way and a failed save ends the
// command. "Edytuj" and "Podgląd" without any account leave mode at 0, and the dialog is not
// opened.
void TFIRMAF1::BANKI(QAction *action)
{
    if (!saveNewCompany())
        return;
    const bool accounts = DSB->model()->isOpen() && DSB->model()->totalRowCount() > 0;
    TKONTRAHF5 &dialog = KONTRAHF5();
    int account = accounts ? DSB->currentKey().toInt() : 0;
    int mode = 0;
    if (action == ANowyB) {
        mode = 2;
        // Drops the selected account, since 0 tells the dialog to start a new one.
        account = 0;
    } else if (action == AEdytujB && accounts) {
        mode = 2;
    } else if (action == APodgladB && accounts) {
        mode = 1;
    }
    // Set on every call because the dialog is shared and keeps its old values. 70 marks an own
    // company and makes the dialog show the export-file choice.
    dialog.KON_ID = storedCompany();
    dialog.TYP = 70;
    if (mode == 0)
        return;
    FitAndCentre(&dialog, this);
    dialog.execFor(account, mode);
    // The list is read again however the dialog was closed, with its account made current. The
    // controls follow because the count may have changed: a first account enables "Edytuj" and
    // "Kasuj" in edit mode.
    openAccounts(dialog.ID);
    UstawKontrolki();
}

void TFIRMAF1::KasujKonto()
{
    if (!DSB->model()->isOpen() || DSB->model()->totalRowCount() == 0)
        return;
    if (!askDestructive(u"Czy skasować Konto bankowe ?"_s, {}, MessageIcon::Information))
        return;
    try {
        // A returned text is the reason for refusing and is shown; no value means there was no
        // refusal.
        if (const std::optional<QString> refusal = DeleteBankAccount(dataModule().POLACZENIE(), DSB->currentKey().toInt()))
            warning(*refusal);
    } catch (...) {
        reportCurrentException();
    }
    // Read again in every case, after a refusal or an error as well, so the grid shows what is
    // stored.
    openAccounts();
    UstawKontrolki();
}

// Needs a configured geocoding service and an open row; without the settings the user gets a
// message and nothing else happens.
void TFIRMAF1::LOKALIZACJA()
{
    const GeocodingSettings settings = ReadGeocodingSettings();
    if (!settings.configured()) {
        info(GeocodingNotConfiguredMessage());
        return;
    }
    if (!QK->isOpen())
        return;
    try {
        // Moves text still being typed into the row, so the address sent is the one on the screen.
        QK->updateRecord();
        GeocodeAddressInput address;
        address.shortName = QK->text(u"KON_SKROT"_s);
        address.name1 = QK->text(u"KON_NAZWA1"_s);
        address.name2 = QK->text(u"KON_NAZWA2"_s);
        address.country = QK->text(u"KON_KRAJ"_s);
        address.postCode = QK->text(u"KON_KOD"_s);
        address.postTown = QK->text(u"KON_POCZTA"_s);
        address.locality = QK->text(u"KON_MIEJSC"_s);
        address.street = QK->text(u"KON_ULICA"_s);
        address.storedPosition = QK->text(u"KON_POLOZENIE"_s);
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The screen size is passed along, with 1024 by 768 used when no primary screen is known.
        const GeocodeResult result =
            GeocodeAddress(address, true, settings, screen ? screen->size() : QSize(1024, 768));
        // An address that had a position before the call keeps all its values; the row is not even
        // put into edit. A position made up of spaces counts as none.
        if (!RemoveSpaces(address.storedPosition).isEmpty())
            return;
        // The position found (and the blank address values) go into the
        // row, also in view mode; the next save stores them.
        QK->edit();
        if (!result.position.isEmpty())
            QK->setValue(u"KON_POLOZENIE"_s, result.position);
        const std::pair<const char16_t *, QString> found[] = {{u"KON_GMINA", result.commune},
                                                              {u"KON_WOJ", result.voivodeship},
                                                              {u"KON_KRAJ", result.country},
                                                              {u"KON_KOD", result.postCode}};
        for (const auto &[column, value] : found) {
            const QString field = QString::fromUtf16(column);
            // Only blank fields are filled, and only with values that were found: a KON_KOD of two
            // spaces takes the post code found, while "30-001" stays. The user's own entries are
            // thus never overwritten.
            if (!value.isEmpty() && RemoveSpaces(QK->text(field)).isEmpty())
                QK->setValue(field, value);
        }
    } catch (...) {
        reportCurrentException();
    }
}

void TFIRMAF1::OtworzWWW()
{
    // The scheme is put in front here, so KON_WWW is expected to hold the address without one.
    openUrl(QUrl(u"http://"_s + QK->text(u"KON_WWW"_s)));
}

void TFIRMAF1::OtworzEmail()
{
    openUrl(QUrl(u"mailto:"_s + QK->text(u"KON_EMAIL"_s)));
}

// One instance serves all companies, so what is not reset on showing or loading carries over from
// the previous company.
TFIRMAF1 &FIRMAF1()
{
    return keptWindow<TFIRMAF1>();
}

} // namespace tmr::registers
