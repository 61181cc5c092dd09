/*
 * Shows and edits one contact entry, a hkontrahk record held in a single record buffer whose
 * fields are bound to the edits and combos. FormShow loads the record, fills the combo lists and
 * then sets the controls, and that last step also shows the contractor's address, trip symbol and
 * contact list. Commands write into the buffer, and those that change the contractor or the trip
 * run UstawKontrolki again. One kept window serves successive entries: NowyClick and KontaktOtworz
 * save first and then load another record into it through switchTo. KON_ID and DATA must be set
 * before a new entry is loaded, because newRecord starts the entry from them.
 */
#include "registers/ui/calendar/contact_entry_window.h"

#include "registers/ui/register_form_widgets.h"
#include "dictionaries/ui/dictionary_window.h"
#include "dictionaries/ui/extra_field_labels_window.h"
#include "employees/card/extra_field_labels.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/attachments/object_kinds.h"
#include "foundation/data/data_module.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/rights.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/grid_columns.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/document_types.h"
#include "foundation/records/records.h"
#include "foundation/ui/attachments/attachment_openers.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "registers/ui/documents/contractor_documents_window.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// Read afresh at each use, for the nick of a new entry and for the one passed to the save.
QString ownNick()
{
    return wSYSTEM.get(SystemSlot::Nick);
}

// Editable, so a value missing from the dictionary can still be typed. NoInsert keeps such a value
// out of the drop-down list. Carries the same tag 1 as the bound line edits.
QComboBox *combo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    setRightsTag(c, 1);
    return c;
}

// KOK_ID and KOK_ZRODLO are hidden but must stay in the list's data: KontaktOtworz and
// KontaktKasuj read them from the current row to learn which record it is and what kind.
QList<GridColumnSpec> contactColumns()
{
    QList<GridColumnSpec> specs{
        Hidden(ColumnSpec(u"KOK_ID"_s, u"KOK_ID"_s, 40)),
        ColumnSpec(u"KOK_DATA"_s, u"Data"_s, 120),
        ColumnSpec(u"KOK_STATUS"_s, u"Status"_s, 100),
        ColumnSpec(u"KOK_SPRAWA"_s, u"Sprawa"_s, 80),
        ColumnSpec(u"KOK_OSOBA"_s, u"Osoba"_s, 60),
        ColumnSpec(u"KOK_PRZEDSTAW"_s, u"Przedstawiciel"_s, 100),
        ColumnSpec(u"KOK_OPIS"_s, u"Opis"_s, 300),
    };
    // Gives KOK_NAZ1 to KOK_NAZ6, the fields bound to the edits of the "Dodatkowy opis" page.
    for (int i = 1; i <= 6; ++i)
        specs.append(Hidden(ColumnSpec(u"KOK_NAZ"_s + QString::number(i), u"KOK_NAZ"_s + QString::number(i), 60)));
    specs.append(Hidden(ColumnSpec(u"KOK_ZRODLO"_s, u"KOK_ZRODLO"_s, 20)));
    // Index 1 is KOK_DATA, so a column added before it would take over this format unless the
    // index moves too.
    specs[1].displayFormat = u"yyyy-mm-dd hh:nn"_s;
    return specs;
}

} // namespace

// Builds the three pages and the bars first, then binds the fields and connects the commands,
// since both need the finished widgets. No record is loaded here; that waits for FormShow.
TTERMINARZF1::TTERMINARZF1(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"TERMINARZF1"_s);
    setWindowTitle(u"Kontakt"_s);
    QS = new RecordBuffer(u"hkontrahk"_s, this);
    // Given as a function, so the connection is fetched when the buffer asks for it and not fixed
    // while the window is being built.
    QS->setDatabaseSource([] { return dataModule().POLACZENIE(); });
    addBuffer(QS);
    const auto label = [](QWidget *parent, const QString &text) { return new QLabel(text, parent); };

    Zakladki = new QTabWidget(this);
    Zakladki->setObjectName(u"Zakladki"_s);

    // ---- "Opis"
    TabOpis = new QWidget(Zakladki);
    TabOpis->setObjectName(u"TabOpis"_s);
    EData = NamedLineEdit(TabOpis, u"EData"_s, 1);
    BData = NamedToolButton(TabOpis, u"BData"_s, u"..."_s, 11);
    BTeraz = NamedToolButton(TabOpis, u"BTeraz"_s, u"Teraz"_s, 11);
    ECzas = NamedLineEdit(TabOpis, u"ECzas"_s, 1);
    ESprawa = combo(TabOpis, u"ESprawa"_s);
    BSprawa = NamedToolButton(TabOpis, u"BSprawa"_s, u"..."_s, 11);
    EStatus = combo(TabOpis, u"EStatus"_s);
    BStatus = NamedToolButton(TabOpis, u"BStatus"_s, u"..."_s, 11);
    EWlasciciel = combo(TabOpis, u"EWlasciciel"_s);
    EPrzypomnij = NamedLineEdit(TabOpis, u"EPrzypomnij"_s, 1);
    BPrzypomnij = NamedToolButton(TabOpis, u"BPrzypomnij"_s, u"..."_s, 11);
    BPrzypomnijKasuj = new QPushButton(u"Kasuj"_s, TabOpis);
    BPrzypomnijKasuj->setObjectName(u"BPrzypomnijKasuj"_s);
    // Not bound to a field: the record holds the trip's number in KOK_PLAN, and showContractor
    // turns it into the symbol shown here.
    EDelegacja = ShownOnlyLineEdit(TabOpis, u"EDelegacja"_s);
    BDelegacja = NamedToolButton(TabOpis, u"BDelegacja"_s, u"..."_s, 11);
    BDelegacjaKasuj = NamedToolButton(TabOpis, u"BDelegacjaKasuj"_s, u"X"_s, 11);
    BNowy = new QPushButton(u"Nowy"_s, TabOpis);
    BNowy->setObjectName(u"BNowy"_s);
    setRightsTag(BNowy, 11);
    ESkrot = ShownOnlyLineEdit(TabOpis, u"ESkrot"_s);
    BKontrahent = NamedToolButton(TabOpis, u"BKontrahent"_s, u"..."_s, 11);
    ENazwa1 = ShownOnlyLineEdit(TabOpis, u"ENazwa1"_s);
    ENazwa2 = ShownOnlyLineEdit(TabOpis, u"ENazwa2"_s);
    EUlica = ShownOnlyLineEdit(TabOpis, u"EUlica"_s);
    EKod = ShownOnlyLineEdit(TabOpis, u"EKod"_s);
    EPoczta = ShownOnlyLineEdit(TabOpis, u"EPoczta"_s);
    EOsoba = combo(TabOpis, u"EOsoba"_s);
    ETelefon = NamedLineEdit(TabOpis, u"ETelefon"_s, 1);
    EOpis = new QPlainTextEdit(TabOpis);
    EOpis->setObjectName(u"EOpis"_s);
    setRightsTag(EOpis, 1);

    auto *left = new QGridLayout;
    // The row moves on with the field and not with the label: "Data :" and its edit both land in
    // row 0, and r++ then makes the next pair row 1.
    int r = 0;
    left->addWidget(label(TabOpis, u"Data :"_s), r, 0);
    left->addWidget(WidgetRow(TabOpis, {EData, BData, BTeraz}), r++, 1);
    left->addWidget(label(TabOpis, u"Czas :"_s), r, 0);
    left->addWidget(ECzas, r++, 1);
    left->addWidget(label(TabOpis, u"Sprawa :"_s), r, 0);
    left->addWidget(WidgetRow(TabOpis, {ESprawa, BSprawa}), r++, 1);
    left->addWidget(label(TabOpis, u"Status :"_s), r, 0);
    left->addWidget(WidgetRow(TabOpis, {EStatus, BStatus}), r++, 1);
    left->addWidget(label(TabOpis, u"Właściciel :"_s), r, 0);
    left->addWidget(EWlasciciel, r++, 1);
    left->addWidget(label(TabOpis, u"Przypomnij :"_s), r, 0);
    left->addWidget(WidgetRow(TabOpis, {EPrzypomnij, BPrzypomnij, BPrzypomnijKasuj}), r++, 1);
    left->addWidget(label(TabOpis, u"Delegacja :"_s), r, 0);
    left->addWidget(WidgetRow(TabOpis, {EDelegacja, BDelegacja, BDelegacjaKasuj}), r++, 1);
    left->addWidget(BNowy, r++, 1);
    auto *right = new QGridLayout;
    r = 0;
    right->addWidget(label(TabOpis, u"Kontrahent :"_s), r, 0);
    right->addWidget(WidgetRow(TabOpis, {ESkrot, BKontrahent}), r++, 1);
    right->addWidget(label(TabOpis, u"Nazwa :"_s), r, 0);
    right->addWidget(ENazwa1, r++, 1);
    // Has no label of its own and so takes the row under ENazwa1, row 2 of this column.
    right->addWidget(ENazwa2, r++, 1);
    right->addWidget(label(TabOpis, u"Ulica :"_s), r, 0);
    right->addWidget(EUlica, r++, 1);
    right->addWidget(label(TabOpis, u"Kod :"_s), r, 0);
    right->addWidget(WidgetRow(TabOpis, {EKod, label(TabOpis, u"Poczta :"_s), EPoczta}), r++, 1);
    right->addWidget(label(TabOpis, u"Osoba :"_s), r, 0);
    right->addWidget(EOsoba, r++, 1);
    right->addWidget(label(TabOpis, u"Telefon :"_s), r, 0);
    right->addWidget(ETelefon, r++, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *opisLayout = new QVBoxLayout(TabOpis);
    opisLayout->addLayout(columns);
    opisLayout->addWidget(label(TabOpis, u"Ustalenia :"_s));
    opisLayout->addWidget(EOpis, 1);
    Zakladki->addTab(TabOpis, u"Opis"_s);

    // ---- "Dodatkowy opis": hidden until the labels name them.
    TabDodatkowy = new QWidget(Zakladki);
    TabDodatkowy->setObjectName(u"TabDodatkowy"_s);
    auto *extras = new QGridLayout(TabDodatkowy);
    for (int i = 0; i < 6; ++i) {
        // The arrays count from 0 and the names from 1: ED[0] is named "ED1", and EP[0] is later
        // bound to KOK_NAZ1.
        const QString n = QString::number(i + 1);
        ED[i] = label(TabDodatkowy, u"Dodatkowy opis "_s + n + u" :"_s);
        ED[i]->setObjectName(u"ED"_s + n);
        EP[i] = NamedLineEdit(TabDodatkowy, u"EP"_s + n, 1);
        ED[i]->hide();
        EP[i]->hide();
        extras->addWidget(ED[i], i, 0);
        extras->addWidget(EP[i], i, 1);
    }
    BEtykiety = new QPushButton(u"Etykiety"_s, TabDodatkowy);
    BEtykiety->setObjectName(u"BEtykiety"_s);
    setRightsTag(BEtykiety, 11);
    // Row 6 lies just under the six label and field rows 0 to 5. The empty row 7 takes the spare
    // height, so the rows stay together at the top.
    extras->addWidget(BEtykiety, 6, 1, Qt::AlignRight);
    extras->setRowStretch(7, 1);
    Zakladki->addTab(TabDodatkowy, u"Dodatkowy opis"_s);

    // ---- "Kontakty"
    TabKontakty = new QWidget(Zakladki);
    TabKontakty->setObjectName(u"TabKontakty"_s);
    auto *menu = new QMenuBar(TabKontakty);
    AKNowy = menu->addAction(u"Nowy"_s);
    AKEdytuj = menu->addAction(u"Edytuj"_s);
    AKPodglad = menu->addAction(u"Podgląd"_s);
    AKKasuj = menu->addAction(u"Kasuj"_s);
    // "Podgląd" is left out, as it opens an entry for viewing and changes nothing.
    for (QAction *a : {AKNowy, AKEdytuj, AKKasuj})
        setRightsTag(a, 11);
    DSKontakty = new DataGrid(TabKontakty);
    DSKontakty->setObjectName(u"DSKontakty"_s);
    DSKontakty->setReadOnly(true);
    DSKontakty->setColumnSpecs(contactColumns());
    auto *contactsLayout = new QVBoxLayout(TabKontakty);
    contactsLayout->setMenuBar(menu);
    contactsLayout->addWidget(DSKontakty);
    Zakladki->addTab(TabKontakty, u"Kontakty"_s);

    // ---- top and bottom bars
    BOpisKontrahenta = new QPushButton(u"Opis kontrahenta"_s, this);
    BOpisKontrahenta->setObjectName(u"BOpisKontrahenta"_s);
    BDokumenty = new QPushButton(u"Dokumenty"_s, this);
    BDokumenty->setObjectName(u"BDokumenty"_s);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(BOpisKontrahenta);
    top->addWidget(BDokumenty);

    QLineEdit *dataZmi = ShownOnlyLineEdit(this, u"EDataZmi"_s);
    QLineEdit *nickZmi = ShownOnlyLineEdit(this, u"ENickZmi"_s);
    QLineEdit *dataWys = ShownOnlyLineEdit(this, u"EDataWys"_s);
    QLineEdit *nickWys = ShownOnlyLineEdit(this, u"ENickWys"_s);
    QLineEdit *id = ShownOnlyLineEdit(this, u"EId"_s);
    auto *stamps = new QHBoxLayout;
    stamps->addWidget(label(this, u"Ostatnia zmiana :"_s));
    stamps->addWidget(dataZmi);
    stamps->addWidget(nickZmi);
    stamps->addWidget(label(this, u"Wystawił :"_s));
    stamps->addWidget(dataWys);
    stamps->addWidget(nickWys);
    stamps->addWidget(id);

    BZalaczniki = new QPushButton(u"Załączniki"_s, this);
    BZalaczniki->setObjectName(u"BZalaczniki"_s);
    QHBoxLayout *buttons = createStandardButtons();
    // The position counts within the layout made by createStandardButtons, so a change to the
    // standard buttons shifts where this one stands.
    buttons->insertWidget(3, BZalaczniki);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Zakladki, 1);
    layout->addLayout(stamps);
    layout->addLayout(buttons);
    resize(760, 560);

    bindField(*QS, u"KOK_DATA"_s, EData, TextKind::DateTime);
    bindField(*QS, u"KOK_CZAS"_s, ECzas);
    // The binders of the four combos are kept because Slowniki refills the lists and must then
    // refresh them. The plain edits need no such handle.
    m_matterBinder = bindField(*QS, u"KOK_SPRAWA"_s, ESprawa, ComboValue::Text);
    m_statusBinder = bindField(*QS, u"KOK_STATUS"_s, EStatus, ComboValue::Text);
    m_ownerBinder = bindField(*QS, u"KOK_PRZEDSTAW"_s, EWlasciciel, ComboValue::Text);
    bindField(*QS, u"KOK_PRZYPOMINACZ"_s, EPrzypomnij, TextKind::DateTime);
    m_personBinder = bindField(*QS, u"KOK_OSOBA"_s, EOsoba, ComboValue::Text);
    bindField(*QS, u"KOK_TEL"_s, ETelefon);
    bindField(*QS, u"KOK_OPIS"_s, EOpis);
    for (int i = 0; i < 6; ++i)
        bindField(*QS, u"KOK_NAZ"_s + QString::number(i + 1), EP[i]);
    bindField(*QS, u"KOK_DATA_ZMI"_s, dataZmi, TextKind::DateTime);
    bindField(*QS, u"KOK_NICK_ZMI"_s, nickZmi);
    bindField(*QS, u"KOK_DATA_WYS"_s, dataWys, TextKind::DateTime);
    // A date-time shows whole ("2026-12-13 09:00:00").
    for (QLineEdit *edit : {EData, EPrzypomnij, dataZmi, dataWys})
        edit->setMinimumWidth(ScaledWidth(125));
    bindField(*QS, u"KOK_NICK_WYS"_s, nickWys);
    bindField(*QS, u"KOK_ID"_s, id);
    // Runs on a change of the person made by code as well, so showContractor setting KOK_OSOBA
    // also comes through takePersonTelephone.
    QS->onFieldChange(u"KOK_OSOBA"_s, [this](const QString &) { takePersonTelephone(QS->text(u"KOK_OSOBA"_s)); },
                      this);

    // The bottom buttons are never restricted; "Zapisz" saves and closes.
    setRightsTag(actionZapisz(), 0);
    // Drops the base class's own handler; with it still connected, one press of "Zapisz" would run
    // both the plain save and saveAndClose.
    disconnect(actionZapisz(), &QAction::triggered, this, &CardWindow::Zapisz);
    connect(actionZapisz(), &QAction::triggered, this, &TTERMINARZF1::saveAndClose);
    connect(BData, &QToolButton::clicked, this, [this] { DateClick(EData); });
    connect(BPrzypomnij, &QToolButton::clicked, this, [this] { DateClick(EPrzypomnij); });
    connect(BTeraz, &QToolButton::clicked, this, &TTERMINARZF1::TerazClick);
    connect(BPrzypomnijKasuj, &QPushButton::clicked, this, &TTERMINARZF1::PrzypomnijKasujClick);
    connect(BSprawa, &QToolButton::clicked, this, [this] { SlownikClick(MatterKind); });
    connect(BStatus, &QToolButton::clicked, this, [this] { SlownikClick(ContactStatusKind); });
    connect(BKontrahent, &QToolButton::clicked, this, &TTERMINARZF1::KontrahentClick);
    connect(BDelegacja, &QToolButton::clicked, this, &TTERMINARZF1::DelegacjaClick);
    connect(BDelegacjaKasuj, &QToolButton::clicked, this, &TTERMINARZF1::DelegacjaKasujClick);
    connect(BNowy, &QPushButton::clicked, this, &TTERMINARZF1::NowyClick);
    connect(BOpisKontrahenta, &QPushButton::clicked, this, &TTERMINARZF1::OpisKontrahentaClick);
    connect(BDokumenty, &QPushButton::clicked, this, &TTERMINARZF1::DokumentyClick);
    connect(BZalaczniki, &QPushButton::clicked, this, &TTERMINARZF1::ZalacznikiClick);
    connect(BEtykiety, &QPushButton::clicked, this, &TTERMINARZF1::EtykietyClick);
    connect(AKNowy, &QAction::triggered, this, &TTERMINARZF1::NowyClick);
    connect(AKEdytuj, &QAction::triggered, this, [this] { KontaktOtworz(2); });
    connect(AKPodglad, &QAction::triggered, this, [this] { KontaktOtworz(1); });
    connect(AKKasuj, &QAction::triggered, this, &TTERMINARZF1::KontaktKasuj);
    // The row argument is ignored, because KontaktOtworz takes the grid's current row itself.
    connect(DSKontakty, &DataGrid::rowActivated, this, [this](int) { KontaktOtworz(1); });

    // Kept as a replaceable function; KontaktOtworz calls it for rows that are orders or offers.
    openDocument = [](int id, const QString &kind, int mode) { return OpenDocumentByType(id, kind, mode, 0, 0, false); };

    applyLabels();
}

TTERMINARZF1::~TTERMINARZF1() = default;

// The guard at the start of the commands that touch the record: an open but empty buffer, as when
// no record was found, counts as no entry.
bool TTERMINARZF1::hasEntry() const
{
    return QS->isOpen() && !QS->isEmpty();
}

// Gives 0 without an entry, so callers can test for > 0 and need no separate check of the buffer.
// It reads the buffer and so follows a newly picked contractor before any save, while KON_ID still
// holds the earlier one.
int TTERMINARZF1::contractorId() const
{
    return hasEntry() ? QS->integer(u"KOK_KON_ID"_s) : 0;
}

// Runs once at construction and again after the labels were edited. When reading fails or there
// are no labels, captions and visibility stay as they were, and at construction that means hidden.
void TTERMINARZF1::applyLabels()
{
    std::optional<QList<employees::ExtraLabel>> labels;
    try {
        labels = employees::ExtraFieldEntryLabels(dataModule().POLACZENIE(), QString::fromUtf16(ContactLabelsCode));
    } catch (const std::exception &) {
        return; // the fields stay as they are
    }
    if (!labels)
        return;
    // Bounded by both the six fields and the list: with four labels, the fifth and sixth fields
    // keep their present state.
    for (int i = 0; i < 6 && i < labels->size(); ++i) {
        const employees::ExtraLabel &l = labels->at(i);
        ED[i]->setVisible(l.visible);
        EP[i]->setVisible(l.visible);
        // A field being hidden keeps its old caption, which nobody sees until a later label shows
        // the field and sets the text anew.
        if (l.visible)
            ED[i]->setText(l.caption);
    }
}

// ---------------------------------------------------------------- showing

void TTERMINARZF1::FormShow()
{
    Zakladki->setCurrentWidget(TabOpis);
    m_contractorPicked = false;
    try {
        loadRecord();
        // From here on KON_ID follows the record. The value set by the caller has served its
        // purpose, as newRecord takes it during loading.
        KON_ID = contractorId();
        Slowniki();
    } catch (...) {
        reportCurrentException();
    }
    // Stands outside the try so that the controls are set even after a failed load and do not go
    // on showing the previous entry's state.
    UstawKontrolki();
    // Every opening starts on the first field, "Data :".
    EData->setFocus();
}

// The base class prepares the record first, and StartContact then fills in the starting values.
// The time comes from the server, so entries made on different workstations share one clock.
void TTERMINARZF1::newRecord()
{
    CardWindow::newRecord();
    NewContact values;
    values.contractorId = KON_ID;
    values.start = DATA;
    values.serverNow = ServerNow();
    values.nick = ownNick();
    StartContact(*QS, values);
}

// With onlyPersons just the persons are read again, as theirs is the one list that depends on the
// contractor; statuses, owners and matters are the same for any contractor.
void TTERMINARZF1::Slowniki(bool onlyPersons)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const auto fill = [](QComboBox *box, const QStringList &items, ComboBinder *binder) {
        {
            // Refilling an emptied combo makes its first item current. With signals let through,
            // that could pass for the user's choice and reach the record. The binder is refreshed
            // after the block ends, to bring the box back in line with the field.
            const QSignalBlocker block(box);
            box->clear();
            box->addItems(items);
        }
        if (binder)
            binder->refresh();
    };
    if (!onlyPersons) {
        fill(EStatus, DictionaryCodes(db, ContactStatusKind), m_statusBinder);
        fill(EWlasciciel, UserNicks(db), m_ownerBinder);
        fill(ESprawa, DictionaryCodes(db, MatterKind), m_matterBinder);
    }
    fill(EOsoba, ContactEntryPersons(db, contractorId()), m_personBinder);
}

// Contractor data is taken over into the record just after a pick or while the entry is new. An
// existing entry opened for editing passes false, so its stored person and telephone are not
// touched merely by being shown.
void TTERMINARZF1::UstawKontrolki()
{
    CardWindow::UstawKontrolki();
    try {
        showContractor(m_contractorPicked || (hasEntry() && QS->state() == BufferState::Insert));
    } catch (...) {
        reportCurrentException();
    }
}

// Without a contractor the contact page and both contractor buttons disappear, the list is closed
// and the address cleared, so nothing of the previous contractor remains in the kept window.
void TTERMINARZF1::showContractor(bool takeOver)
{
    const int contractor = contractorId();
    const bool has = contractor > 0;
    Zakladki->setTabVisible(Zakladki->indexOf(TabKontakty), has);
    BOpisKontrahenta->setVisible(has);
    BDokumenty->setVisible(has);
    // The trip's symbol shows with or without a contractor.
    const QSqlDatabase db = dataModule().POLACZENIE();
    EDelegacja->setText(hasEntry() ? TripSymbol(db, QS->integer(u"KOK_PLAN"_s)) : QString());
    if (!has) {
        DSKontakty->model()->close();
        for (QLineEdit *e : {ESkrot, ENazwa1, ENazwa2, EUlica, EKod, EPoczta})
            e->clear();
        return;
    }
    // A contractor number with no data behind it gives empty texts, not an error.
    const ContactContractor c = ReadContactContractor(db, contractor).value_or(ContactContractor());
    ESkrot->setText(c.shortName);
    ENazwa1->setText(c.name1);
    ENazwa2->setText(c.name2);
    EUlica->setText(c.street);
    EKod->setText(c.postCode);
    EPoczta->setText(c.postOffice);
    if (takeOver) {
        // A contractor just picked brings its person and telephone; otherwise
        // (a new entry's controls set again, say after a trip pick) they only
        // fill what is still empty, so typed values stay.
        const bool replace = m_contractorPicked;
        // Both are tested before anything is written, because setting the person can fill KOK_TEL
        // through takePersonTelephone. With both empty, the person's number may arrive first, yet
        // telephoneEmpty is still true and the contractor's number goes in last, as intended.
        const bool personEmpty = QS->text(u"KOK_OSOBA"_s).trimmed().isEmpty();
        const bool telephoneEmpty = QS->text(u"KOK_TEL"_s).trimmed().isEmpty();
        // The person first: its own telephone is then replaced by the contractor's.
        if (replace || personEmpty)
            QS->setValue(u"KOK_OSOBA"_s, c.person);
        if (replace || telephoneEmpty)
            QS->setValue(u"KOK_TEL"_s, c.telephone);
    }
    openContactList(contractor, c.account);
    // The record already holds the new contractor here, so the person list is read for that one.
    // On an ordinary opening FormShow has just filled the lists.
    if (m_contractorPicked)
        Slowniki(true);
}

// Tries the list with the contractor's orders and offers, and on a failure falls back to contacts
// alone. An error in the second attempt is not caught here and reaches UstawKontrolki, which
// reports it.
void TTERMINARZF1::openContactList(int contractor, const QString &account)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    ContactListQuery query = ContractorContactsQuery(contractor, account, true);
    try {
        DSKontakty->setQuery(db, query.sql, query.bindings);
        DSKontakty->model()->setKeyField(u"KOK_ID"_s);
        DSKontakty->open(QString::fromUtf16(ContactListOrder));
        return;
    } catch (const std::exception &) {
        // The orders and offers are an addition: the contacts alone still show.
    }
    query = ContractorContactsQuery(contractor, account, false);
    DSKontakty->setQuery(db, query.sql, query.bindings);
    DSKontakty->model()->setKeyField(u"KOK_ID"_s);
    DSKontakty->open(QString::fromUtf16(ContactListOrder));
}

// A person without a known telephone leaves KOK_TEL as it is. Errors are reported here because the
// call comes from inside a field change, and an exception would otherwise break off whatever set
// the field.
void TTERMINARZF1::takePersonTelephone(const QString &person)
{
    const int contractor = contractorId();
    if (person.isEmpty() || contractor <= 0)
        return;
    try {
        if (const std::optional<QString> tel = PersonTelephone(dataModule().POLACZENIE(), contractor, person))
            QS->setValue(u"KOK_TEL"_s, *tel);
    } catch (...) {
        reportCurrentException();
    }
}

// ---------------------------------------------------------------- saving

bool TTERMINARZF1::ZAPISZ(bool ask)
{
    if (!hasEntry())
        return true;
    return CardWindow::ZAPISZ(ask);
}

// Tests new entries and lets existing ones through, even when they have been emptied. On refusal
// it brings up the first page and puts the cursor in the description, where the user can start
// filling the entry.
bool TTERMINARZF1::checkBeforeSave()
{
    if (QS->state() != BufferState::Insert || !IsEmptyContact(*QS))
        return true;
    warning(QString::fromUtf16(EmptyContactText));
    Zakladki->setCurrentWidget(TabOpis);
    EOpis->setFocus();
    return false;
}

bool TTERMINARZF1::writeRecord()
{
    return SaveContact(*QS, ServerNow(), ownNick());
}

// KON_ID is brought up to date before the base class goes on, as the contractor may have been
// changed since loading.
void TTERMINARZF1::afterSave()
{
    KON_ID = contractorId();
    CardWindow::afterSave();
}

// Closes when ZAPISZ succeeds; a refused save leaves the window open with the typed values.
void TTERMINARZF1::saveAndClose()
{
    if (ZAPISZ(false))
        accept();
}

void TTERMINARZF1::done(int result)
{
    CardWindow::done(result);
}

// ---------------------------------------------------------------- commands

void TTERMINARZF1::DateClick(QLineEdit *edit)
{
    if (!hasEntry())
        return;
    const QString field = edit == EPrzypomnij ? u"KOK_PRZYPOMINACZ"_s : u"KOK_DATA"_s;
    // Comes before the field is read, so that the picker starts from what the edit now holds.
    QS->updateRecord();
    QDate preset = QS->dateTime(field).date();
    // An empty field, such as a reminder just removed, starts the picker at today.
    if (!preset.isValid())
        preset = workstationToday();
    // A picker closed without choosing keeps the field as it was (its time of day too).
    TDATAF &picker = DATAF();
    picker.DATA = preset;
    if (showModal(picker) == QDialog::Accepted && picker.DATA.isValid())
        QS->setValue(field, QDateTime(picker.DATA, QTime(0, 0)));
}

void TTERMINARZF1::TerazClick()
{
    if (hasEntry())
        QS->setValue(u"KOK_DATA"_s, ServerNow());
}

// Sets the field to null, meaning no reminder at all, and the picker then starts from today.
void TTERMINARZF1::PrzypomnijKasujClick()
{
    if (hasEntry())
        QS->setNull(u"KOK_PRZYPOMINACZ"_s);
}

// One dictionary window serves both buttons, so the kind is set before each showing. The chosen
// name is stored as text in the field; a result other than Chosen leaves the field alone.
void TTERMINARZF1::SlownikClick(int kind)
{
    if (!hasEntry())
        return;
    dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
    form.call().newCall(kind);
    if (showModal(form) == dictionaries::TSLOWNIKF::Chosen)
        QS->setValue(kind == ContactStatusKind ? u"KOK_STATUS"_s : u"KOK_SPRAWA"_s, form.NAZWA);
}

// Cancelling or picking the same contractor changes nothing, so person and telephone are not
// replaced needlessly.
void TTERMINARZF1::KontrahentClick()
{
    if (!hasEntry())
        return;
    const int current = contractorId();
    const int chosen = ChooseContactContractor(current);
    if (chosen <= 0 || chosen == current)
        return;
    QS->setValue(u"KOK_KON_ID"_s, chosen);
    // Raised just for this one refresh, in which showContractor replaces person and telephone. If
    // it stayed set, a later refresh, say after a trip pick, would overwrite what the user typed
    // since.
    m_contractorPicked = true;
    UstawKontrolki();
    m_contractorPicked = false;
}

// Opens the linked trip, or offers a choice when there is none. Plan 12 is looked up by
// ReadTripLink, plan -5 goes to OpenTrip unread, and plan 0 leads to the picker, as does a lookup
// that returns id 0.
void TTERMINARZF1::DelegacjaClick()
{
    if (!hasEntry())
        return;
    const int plan = QS->integer(u"KOK_PLAN"_s);
    try {
        TripLink trip;
        if (plan > 0)
            trip = ReadTripLink(dataModule().POLACZENIE(), plan);
        else
            trip.id = plan;
        if (trip.id != 0) {
            OpenTrip(trip);
            return;
        }
        const int chosen = PickOrCreateTrip();
        // Nothing chosen, or the same trip again, leaves the record unchanged.
        if (chosen <= 0 || chosen == plan)
            return;
        QS->setValue(u"KOK_PLAN"_s, chosen);
        UstawKontrolki();
    } catch (...) {
        reportCurrentException();
    }
}

void TTERMINARZF1::DelegacjaKasujClick()
{
    if (!hasEntry())
        return;
    // The link is removed by storing 0, which DelegacjaClick takes as no trip and answers with the
    // picker.
    QS->setValue(u"KOK_PLAN"_s, 0);
    EDelegacja->clear();
    UstawKontrolki();
}

void TTERMINARZF1::OpisKontrahentaClick()
{
    if (contractorId() > 0)
        OpenContractorCard(contractorId());
}

void TTERMINARZF1::DokumentyClick()
{
    if (contractorId() > 0)
        ShowContractorDocuments(contractorId());
}

// Attachments hang on the entry's number, so a new entry is saved first, and a refused save ends
// the command.
void TTERMINARZF1::ZalacznikiClick()
{
    if (!hasEntry())
        return;
    if (QS->state() == BufferState::Insert && !ZAPISZ(false))
        return;
    // Read after the save above, so that it is the number of the stored entry.
    const int id = QS->integer(u"KOK_ID"_s);
    try {
        AttributesWindowCall call;
        call.OBI_ID = ObjectKindId(QString::fromUtf16(ContactObjectKind));
        // Without a number for this kind of object there is nothing to attach to, and the command
        // ends silently. The account, by contrast, may stay empty when the entry has no
        // contractor.
        if (call.OBI_ID == 0)
            return;
        QString account;
        if (const int contractor = contractorId(); contractor > 0) {
            if (const std::optional<ContactContractor> c = ReadContactContractor(dataModule().POLACZENIE(), contractor))
                account = c->account;
        }
        call.INDEKS = account;
        call.DOK_ID = id;
        call.TRYB = TRYB;
        if (const auto open = opener(AttributesWindowOpener))
            open(call);
    } catch (...) {
        reportCurrentException();
    }
}

// Checks for an administrator itself, in addition to the button's rights tag.
void TTERMINARZF1::EtykietyClick()
{
    if (!IsAdministrator()) {
        info(u"Brak uprawnień do obsługi procedury."_s);
        return;
    }
    dictionaries::TSLOWNIKF1 &editor = dictionaries::SLOWNIKF1();
    editor.SLOWNIK = 110;
    editor.KOD = QString::fromUtf16(ContactLabelsCode);
    editor.NAZWA = u"Kontakty"_s;
    showModal(editor);
    // Takes over the new captions at once; the window is kept, so the constructor's call will not
    // come again.
    applyLabels();
}

// Loads another entry into the open window. It saves nothing itself, so callers run ZAPISZ first;
// NowyClick passes id 0 for a new entry.
void TTERMINARZF1::switchTo(int id, int mode)
{
    ID = id;
    TRYB = mode;
    FormShow();
}

void TTERMINARZF1::NowyClick()
{
    if (!ZAPISZ(true))
        return;
    // Read before the switch replaces the record, so the new entry starts with the same contractor
    // as the present one.
    KON_ID = contractorId();
    switchTo(0, 2);
}

// Mode 2 edits and mode 1 views. "Edytuj" with no current row starts a new entry instead, while
// viewing then does nothing.
void TTERMINARZF1::KontaktOtworz(int mode)
{
    if (!ZAPISZ(true))
        return;
    GridQueryModel *list = DSKontakty->model();
    const int row = DSKontakty->currentRow();
    if (!list->isOpen() || list->totalRowCount() == 0 || row < 0) {
        if (mode == 2)
            NowyClick();
        return;
    }
    const int id = list->value(row, u"KOK_ID"_s).toInt();
    // KOK_ID belongs to whatever KOK_ZRODLO names: for an order or offer it is that document's
    // number, and passing it to switchTo would load an unrelated contact. Documents open in mode 1
    // even from "Edytuj".
    switch (ContactSource(list->value(row, u"KOK_ZRODLO"_s).toInt())) {
    case ContactSource::Order:
        openDocument(id, u"ZS"_s, 1);
        return;
    case ContactSource::Offer:
        openDocument(id, u"OS"_s, 1);
        return;
    case ContactSource::Contact:
        switchTo(id, mode);
        return;
    }
}

// Rows that come from orders or offers are skipped without a message, as their KOK_ID is not a
// contact's number. After a delete the list is opened again to drop the row.
void TTERMINARZF1::KontaktKasuj()
{
    GridQueryModel *list = DSKontakty->model();
    const int row = DSKontakty->currentRow();
    if (!list->isOpen() || list->totalRowCount() == 0 || row < 0)
        return;
    if (ContactSource(list->value(row, u"KOK_ZRODLO"_s).toInt()) != ContactSource::Contact)
        return;
    if (!askDestructive(u"Czy skasować kontakt ?"_s, {}, MessageIcon::Information))
        return;
    try {
        DeleteContact(dataModule().POLACZENIE(), list->value(row, u"KOK_ID"_s).toInt());
        DSKontakty->open(QString::fromUtf16(ContactListOrder));
    } catch (...) {
        reportCurrentException();
    }
}

// The same window comes back from each call, so its members keep their values between showings.
TTERMINARZF1 &TERMINARZF1()
{
    return keptWindow<TTERMINARZF1>();
}

// The contractor and start time go in before execFor, because loading a new entry reads them. The
// result is that of the modal showing.
int ShowContactEntry(const ContactEntryCall &call)
{
    TTERMINARZF1 &window = TERMINARZF1();
    window.KON_ID = call.KON_ID;
    if (call.DATA)
        window.DATA = *call.DATA;
    return window.execFor(call.ID, call.TRYB);
}

} // namespace tmr::registers
