/*
 * Edits one row of slinki together with its history rows from slinkih. The constructor binds the
 * controls to the QZAL buffer; loadRecord opens the row for ID, or starts a new one for 0, and
 * openHistory fills the grid by the same ID. On a save checkBeforeSave may refuse, writeRecord
 * stamps the row and afterSave reopens the history. History rows reach the database at once, not
 * with the card, so a link still in insert state is saved first, when the grid gets the focus or a
 * row is added. The dictionary and date buttons write into QZAL, not into the controls.
 */
#include "foundation/ui/attachments/attachment_description_window.h"

#include "foundation/ui/widgets/form_widgets.h"

#include "db/query.h"
#include "foundation/attachments/attachments.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// A combo's field, dictionary kind and the caption of its dictionary.
struct ComboKind
{
    const char16_t *field;
    // Goes both to DictionaryTexts and to the dictionary picker, so the drop-down list and the
    // picker show the same dictionary.
    int kind;
    const char16_t *caption;
};

// A combo needs its row here: without one fillCombo leaves its list alone and pickFromDictionary
// returns at once.
constexpr ComboKind comboKinds[] = {
    {u"LIN_OPIS", 157, u"Opis załącznika"},
    {u"LIN_MIEJSCE", 236, u"Pochodzenie załącznika"},
    {u"LIN_GRUPA", 237, u"Grupa załączników"},
    {u"LIN_REWIZJA", 238, u"Czasookres rewizji"},
};

// Exact match on the field name; a field outside the table, such as LIN_OSOBA, gives nullptr. The
// result points into the constant table, so it stays valid.
const ComboKind *comboKindOf(const QString &field)
{
    for (const ComboKind &k : comboKinds) {
        if (field == QStringView(k.field))
            return &k;
    }
    return nullptr;
}

// The fields a supervised document needs, with their names in the message.
struct RequiredField
{
    const char16_t *field;
    // Joined to the message as it stands, hence the leading blank and the trailing comma: two gaps
    // read " Opis, Grupa,".
    const char16_t *text;
};

// Checked for every link, supervised or not.
constexpr RequiredField alwaysRequired[] = {
    {u"LIN_OPIS", u" Opis,"},
    {u"LIN_STATUS", u" Dokumet nadzorowany,"},
};

// Checked only while LIN_STATUS is 1. LIN_NUMER and LIN_LINK stand in neither table, so they may
// stay empty.
constexpr RequiredField supervisedRequired[] = {
    {u"LIN_DATA", u" Data dodania,"},       {u"LIN_DATA_ZMIANA", u" Ostatnia zmiana,"},
    {u"LIN_TERMIN", u" Termin rewizji,"},   {u"LIN_REWIZJA", u" Czasookres,"},
    {u"LIN_OSOBA", u" Osoba,"},             {u"LIN_MIEJSCE", u" Pochodzenie,"},
    {u"LIN_GRUPA", u" Grupa,"},
};

} // namespace

TZALF5::TZALF5(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"ZALF5"_s);
    setWindowTitle(u"Opis załącznika"_s);

    // Created before the controls, because the lambdas below bind to it. It gets its database only
    // in loadRecord.
    QZAL = new RecordBuffer(u"slinki"_s, this);
    QZAL->setSql(u"SELECT * \nFROM slinki\nWHERE LIN_ID = :ID"_s);
    addBuffer(QZAL);

    // Text outside the dictionary may be typed, and NoInsert keeps it out of the list. The
    // tmrField property is what fieldOf reads later to get from the control back to its column.
    const auto combo = [this](const QString &name, const QString &field) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setProperty("tmrField", field);
        bindField(*QZAL, field, box);
        setRightsTag(box, 1);
        return box;
    };
    const auto edit = [this](const QString &name, const QString &field) {
        auto *line = new QLineEdit(this);
        line->setObjectName(name);
        line->setProperty("tmrField", field);
        // Date columns are bound by bindDate; a new date field has to be added to this condition
        // as well.
        if (field == u"LIN_DATA"_s || field == u"LIN_DATA_ZMIANA"_s || field == u"LIN_TERMIN"_s)
            bindDate(*QZAL, field, line);
        else
            bindField(*QZAL, field, line);
        setRightsTag(line, 1);
        return line;
    };

    EOpis = combo(u"EOpis"_s, u"LIN_OPIS"_s);
    ERewizja = combo(u"ERewizja"_s, u"LIN_REWIZJA"_s);
    EMiejsce = combo(u"EMiejsce"_s, u"LIN_MIEJSCE"_s);
    EGrupa = combo(u"EGrupa"_s, u"LIN_GRUPA"_s);
    EData = edit(u"EData"_s, u"LIN_DATA"_s);
    EDataZmiana = edit(u"EDataZmiana"_s, u"LIN_DATA_ZMIANA"_s);
    ETermin = edit(u"ETermin"_s, u"LIN_TERMIN"_s);
    EOsoba = edit(u"EOsoba"_s, u"LIN_OSOBA"_s);
    ENumer = edit(u"ENumer"_s, u"LIN_NUMER"_s);
    CStatus = new QCheckBox(u"Dokument nadzorowany"_s, this);
    CStatus->setObjectName(u"CStatus"_s);
    bindField(*QZAL, u"LIN_STATUS"_s, CStatus, CheckValue::Integer);
    setRightsTag(CStatus, 1);
    ELink = new QLineEdit(this);
    ELink->setObjectName(u"ELink"_s);
    ELink->setReadOnly(true);
    bindField(*QZAL, u"LIN_LINK"_s, ELink);

    BOpis = PickButton(this, u"BOpis"_s);
    BRewizja = PickButton(this, u"BRewizja"_s);
    BMiejsce = PickButton(this, u"BMiejsce"_s);
    BGrupa = PickButton(this, u"BGrupa"_s);
    BData = PickButton(this, u"BData"_s);
    BDataZmiana = PickButton(this, u"BDataZmiana"_s);
    BTermin = PickButton(this, u"BTermin"_s);
    BPodglad = new QPushButton(u"Podgląd"_s, this);
    BPodglad->setObjectName(u"BPodglad"_s);
    // Qt makes push buttons in a dialog auto-default, so without this Enter in a field could open
    // the attachment.
    BPodglad->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(u"Link :"_s, ELink);
    form->addRow(u"Opis :"_s, WithButton(this, EOpis, BOpis));
    form->addRow(QString(), CStatus);
    form->addRow(u"Data dodania :"_s, WithButton(this, EData, BData));
    form->addRow(u"Data ostatniej zmiany dokuemntu :"_s, WithButton(this, EDataZmiana, BDataZmiana));
    form->addRow(u"Datę następnej rewizji :"_s, WithButton(this, ETermin, BTermin));
    form->addRow(u"Czasookres rewizji :"_s, WithButton(this, ERewizja, BRewizja));
    form->addRow(u"Osoba :"_s, EOsoba);
    form->addRow(u"Pochodzenie :"_s, WithButton(this, EMiejsce, BMiejsce));
    form->addRow(u"Grupa :"_s, WithButton(this, EGrupa, BGrupa));
    form->addRow(u"Norma :"_s, ENumer);

    DSH = new DataGrid(this);
    DSH->setObjectName(u"DSH"_s);
    QList<GridColumnSpec> specs;
    // The returned pointer is good only until the next append, which may move the list's storage;
    // use it at once, as the pick list below does.
    const auto column = [&specs](const QString &field, const QString &caption, int width) {
        GridColumnSpec spec;
        spec.field = field;
        spec.caption = caption;
        spec.width = width;
        spec.readOnly = false;
        specs.append(spec);
        return &specs.last();
    };
    // Stored numbers against shown names: 0 is "Rewizja", 1 "Zmiana", 2 "Inne". addHistoryRow
    // starts a row with 0.
    column(u"LIH_TYP"_s, u"Rodzaj"_s, 80)->pickList = PickList{{u"0"_s, u"1"_s, u"2"_s}, {u"Rewizja"_s, u"Zmiana"_s, u"Inne"_s}};
    column(u"LIH_DATA"_s, u"Data"_s, 80);
    column(u"LIH_OSOBA"_s, u"Osoba"_s, 100);
    column(u"LIH_OPIS"_s, u"Opis"_s, 250);
    DSH->setColumnSpecs(specs);
    DSH->setRowInsertDelete(true);
    setRightsTag(DSH, 1);
    // The filter sits on the inner table view, since eventFilter compares the watched object with
    // that view and not with DSH.
    DSH->view()->installEventFilter(this);
    auto *history = new QGroupBox(u"Historia"_s, this);
    auto *historyLayout = new QVBoxLayout(history);
    historyLayout->addWidget(DSH);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(history, 1);
    auto *buttons = createStandardButtons();
    buttons->insertWidget(0, BPodglad);
    layout->addLayout(buttons);

    for (QComboBox *box : {EOpis, ERewizja, EMiejsce, EGrupa})
        fillCombo(box);
    const std::pair<QToolButton *, QComboBox *> comboButtons[] = {
        {BOpis, EOpis}, {BRewizja, ERewizja}, {BMiejsce, EMiejsce}, {BGrupa, EGrupa}};
    for (const auto &[button, box] : comboButtons) {
        // A copy for the lambda to capture by value: the loop's own names are gone when the click
        // comes.
        QComboBox *target = box;
        connect(button, &QToolButton::clicked, this, [this, target] { pickFromDictionary(target); });
    }
    const std::pair<QToolButton *, QLineEdit *> dateButtons[] = {
        {BData, EData}, {BDataZmiana, EDataZmiana}, {BTermin, ETermin}};
    for (const auto &[button, line] : dateButtons) {
        QLineEdit *target = line;
        connect(button, &QToolButton::clicked, this, [this, target] { pickDate(target); });
    }
    connect(BPodglad, &QPushButton::clicked, this, &TZALF5::Podglad);

    resize(520, 560);
}

TZALF5::~TZALF5() = default;

// Gives an empty text for a control without the property; comboKindOf and pickDate then find no
// field to work on.
QString TZALF5::fieldOf(const QObject *control) const
{
    return control->property("tmrField").toString();
}

// Rereads the dictionary into the list and leaves the text of the combo as it was. Does nothing
// before the data module exists, which is why loadRecord fills the combos again after the
// constructor.
void TZALF5::fillCombo(QComboBox *combo)
{
    const ComboKind *kind = comboKindOf(fieldOf(combo));
    if (!kind || !TDANE::current())
        return;
    const QString typed = combo->currentText();
    // Clearing and refilling would otherwise emit the combo's change signals although the field's
    // value has not changed.
    const QSignalBlocker blocker(combo);
    combo->clear();
    try {
        combo->addItems(DictionaryTexts(dataModule().POLACZENIE(), kind->kind, u"SLO_NAZWA"_s, DictionaryOrder::ByName));
    } catch (const std::exception &) {
        reportCurrentException();
    }
    // Adding items to an emptied combo selects the first one. Dropping that selection and putting
    // the text back keeps a value that is not in the dictionary, also when the read failed.
    combo->setCurrentIndex(-1);
    combo->setEditText(typed);
}

void TZALF5::loadRecord()
{
    QZAL->setDatabase(dataModule().POLACZENIE());
    for (QComboBox *box : {EOpis, ERewizja, EMiejsce, EGrupa})
        fillCombo(box);
    QZAL->setParameter(u"ID"_s, ID);
    QZAL->open();
    // newRecord comes after open, so the new row is started on an opened result.
    if (ID == 0)
        newRecord();
    // Asked at each load, so a picker registered after the window was created still brings the
    // buttons up. Without a picker the combos keep their lists.
    for (QToolButton *button : {BOpis, BRewizja, BMiejsce, BGrupa})
        button->setVisible(bool(dictionaryTextPicker()));
    openHistory();
}

// TRYB stays 1 afterwards, so the tests for TRYB 2 in pickFromDictionary, pickDate and eventFilter
// hold for such a user too.
void TZALF5::UstawKontrolki()
{
    // A user who may only read views the link whatever the mode asked.
    if (IsViewOnlyAccessLevel())
        TRYB = 1;
    CardWindow::UstawKontrolki();
}

// Runs at load and again after each save. A new link is queried with ID 0 at load; the later call
// takes the ID as it stands after the save.
void TZALF5::openHistory()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    DSH->setQuery(db, u"SELECT * \nFROM slinkih\nWHERE LIH_LIN_ID = :ID"_s, {{u":ID"_s, ID}});
    DSH->setOrderFields(u"LIH_DATA DESC"_s);
    // The writer and the deleter below address a row by this same column.
    DSH->model()->setKeyField(u"LIH_ID"_s);
    DSH->model()->setCellWriter(GridQueryModel::tableWriter(db, u"slinkih"_s, u"LIH_ID"_s));
    // An invalid QVariant tells the model that no row was added.
    DSH->model()->setRowInserter([this]() -> QVariant { return addHistoryRow() ? m_newHistoryId : QVariant(); });
    DSH->model()->setRowDeleter(GridQueryModel::tableDeleter(db, u"slinkih"_s, u"LIH_ID"_s));
    // A failure is reported and goes no further, so the card itself can still be used.
    try {
        DSH->open(u"LIH_DATA DESC"_s);
        DSH->applyColumnSpecs();
    } catch (const std::exception &) {
        reportCurrentException();
    }
}

bool TZALF5::addHistoryRow()
{
    // Cleared first, so a call that fails leaves no number of an earlier row behind.
    m_newHistoryId = QVariant();
    // The history belongs to a stored link: a new one is saved first.
    if ((ID == 0 || QZAL->state() == BufferState::Insert) && !ZAPISZ(false))
        return false;
    // Tested again after the save, because a history row must carry a real link number.
    if (ID == 0)
        return false;
    try {
        // The date is the workstation's, unlike the server time that writeRecord stamps. The
        // person comes from the buffer, so one not yet saved counts as well.
        m_newHistoryId = insertRow(dataModule().POLACZENIE(), u"slinkih"_s,
                                   {{u"LIH_LIN_ID"_s, ID},
                                    {u"LIH_TYP"_s, 0},
                                    {u"LIH_DATA"_s, QDate::currentDate()},
                                    {u"LIH_OSOBA"_s, QZAL->text(u"LIN_OSOBA"_s)}});
    } catch (const std::exception &) {
        ReportWriteError(WriteAction::Save, u"historii załącznika"_s);
        return false;
    }
    return true;
}

bool TZALF5::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the history grid saves a link not saved yet.
    if (watched == DSH->view() && event->type() == QEvent::FocusIn && TRYB == 2 && QZAL->isOpen()
        && QZAL->state() == BufferState::Insert) {
        ZAPISZ(false);
    }
    // The focus event is passed on whether or not the save succeeded; after a refusal
    // addHistoryRow tries the save again.
    return CardWindow::eventFilter(watched, event);
}

// Null, empty and blank texts all count as missing. With LIN_STATUS at 1 and only LIN_GRUPA blank
// the result is " Grupa,"; with another status the same row gives an empty text.
QString TZALF5::missingFields() const
{
    QString list;
    for (const RequiredField &f : alwaysRequired) {
        const QString field = QString::fromUtf16(f.field);
        if (QZAL->isNull(field) || QZAL->text(field).trimmed().isEmpty())
            list += QString::fromUtf16(f.text);
    }
    if (QZAL->integer(u"LIN_STATUS"_s) == 1) {
        for (const RequiredField &f : supervisedRequired) {
            const QString field = QString::fromUtf16(f.field);
            if (QZAL->isNull(field) || QZAL->text(field).trimmed().isEmpty())
                list += QString::fromUtf16(f.text);
        }
    }
    return list;
}

bool TZALF5::checkBeforeSave()
{
    // Set before missingFields runs, so the status counts as filled and the longer list applies.
    // While ID is 0 this happens at each save, so unticking the box on such a new link does not
    // last.
    if (ID == 0 && zlNADZOROWANY && QZAL->isEditing())
        QZAL->setValue(u"LIN_STATUS"_s, 1);
    const QString missing = missingFields();
    if (!missing.isEmpty()) {
        info(u"Proszę uzupełnić pole "_s + missing);
        return false;
    }
    return true;
}

bool TZALF5::writeRecord()
{
    if (QZAL->isEditing()) {
        const QDateTime now = ServerNow();
        // Without a valid server time the change stamp is emptied instead of keeping the time of
        // an earlier save.
        QZAL->setValue(u"LIN_DATA_ZMI"_s, now.isValid() ? QVariant(now) : QVariant());
        QZAL->setValue(u"LIN_NICK_ZMI"_s, wSYSTEM.get(SystemSlot::Nick));
        // Written only while null, so later saves keep the first time.
        if (QZAL->isNull(u"LIN_DATA_WYS"_s) && now.isValid())
            QZAL->setValue(u"LIN_DATA_WYS"_s, now);
        // Kept after the null test above, which has to see LIN_DATA_WYS as it was loaded.
        DefaultNullFields(*QZAL);
    }
    return CardWindow::writeRecord();
}

void TZALF5::afterSave()
{
    CardWindow::afterSave();
    openHistory();
}

// Takes path and numbers from the buffer as it stands, without saving first; with the buffer
// closed they are an empty text and zeros.
void TZALF5::Podglad()
{
    QString path = QZAL->isOpen() ? QZAL->text(u"LIN_LINK"_s) : QString();
    const int link = QZAL->isOpen() ? QZAL->integer(u"LIN_ID"_s) : 0;
    const int kind = QZAL->isOpen() ? QZAL->integer(u"LIN_OBI_ID"_s) : 0;
    ObjectAttachments(OpenAttachment, kind, QZAL->isOpen() ? QZAL->integer(u"LIN_DOK_ID"_s) : 0, {}, path, link, {});
}

void TZALF5::pickFromDictionary(QComboBox *combo)
{
    const ComboKind *kind = comboKindOf(fieldOf(combo));
    if (!kind || !dictionaryTextPicker() || TRYB != 2)
        return;
    const std::optional<QString> chosen = dictionaryTextPicker()(kind->kind, QString::fromUtf16(kind->caption));
    // Reread even when nothing was chosen, so the list also shows entries that were added in the
    // meantime.
    fillCombo(combo);
    if (!chosen)
        return;
    // The buffer is put into edit state before setValue; a row already being edited or inserted is
    // left in its state.
    if (!QZAL->isEditing())
        QZAL->edit();
    QZAL->setValue(QString::fromUtf16(kind->field), *chosen);
}

void TZALF5::pickDate(QLineEdit *edit)
{
    const QString field = fieldOf(edit);
    if (field.isEmpty() || TRYB != 2 || !QZAL->isOpen())
        return;
    QZAL->updateRecord();
    const QDate current = QZAL->date(field);
    TDATAF &picker = DATAF();
    // DATA carries the date both ways: the picker starts on the field's date, or on today when
    // there is none, and the result is read from the same member.
    picker.DATA = current.isValid() ? current : QDate::currentDate();
    showModal(picker);
    if (!picker.DATA.isValid())
        return;
    if (!QZAL->isEditing())
        QZAL->edit();
    QZAL->setValue(field, picker.DATA);
}

// The kept object carries zlNADZOROWANY from one use to the next and nothing in this class resets
// it, so a caller sets it each time.
TZALF5 &ZALF5()
{
    return keptWindow<TZALF5>();
}

} // namespace tmr
