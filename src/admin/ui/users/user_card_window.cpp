/*
 * Edits one user's row in a RecordBuffer that the caller owns. The text fields and the
 * UZY_TERMINARZ box are bound to the buffer, while the levels, restrictions and policy bits stay
 * in their widgets until writeRecord copies them into the row and posts it. FormShow fills those
 * widgets and records their state in m_shownInput, against which later changes are measured. A
 * save is checked in checkBeforeSave before writeRecord touches the row, and done asks ZAPISZ
 * before it lets the card close.
 */
#include "admin/ui/users/user_card_window.h"

#include "admin/users/users.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/query_errors.h"
#include "foundation/records/polish_formats.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

const QString nickField = u"UZY_NICK"_s;
const QString adminField = u"UZY_U0"_s;
// The restrictions and the policy are each kept as one integer, the sum of the values of the
// checked boxes.
const QString restrictionsField = u"UZY_U9"_s;
const QString policyField = u"UZY_HASLO_TYP"_s;

} // namespace

TSYSF12::TSYSF12(RecordBuffer &list, QWidget *parent)
    : CardWindow(parent)
    , m_list(&list)
{
    setObjectName(u"SYSF12"_s);
    setWindowTitle(u"Użytkownicy"_s);

    // The object name is the field name with an E in front, so UZY_NICK gives EUZY_NICK. The
    // binding carries typed text to the row, so these fields need no code in writeRecord.
    auto lineEdit = [this, &list](const QString &field) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(u"E"_s + field);
        bindField(list, field, edit, TextKind::Text);
        return edit;
    };
    EUZY_NICK = lineEdit(nickField);
    EUZY_NAZWISKO = lineEdit(u"UZY_NAZWISKO"_s);
    EUZY_TELEFON = lineEdit(u"UZY_TELEFON"_s);
    EUZY_KOMORKA = lineEdit(u"UZY_KOMORKA"_s);
    EUZY_WEW = lineEdit(u"UZY_WEW"_s);
    EUZY_EMAIL = lineEdit(u"UZY_EMAIL"_s);
    EUZY_DZIAL = lineEdit(u"UZY_DZIAL"_s);
    BDZIAL = new QToolButton(this);
    BDZIAL->setObjectName(u"BDZIAL"_s);
    BDZIAL->setText(u"..."_s);
    connect(BDZIAL, &QToolButton::clicked, this, &TSYSF12::WybierzDzial);
    EUZY_TERMINARZ = new QCheckBox(u"Dostęp do Terminarza"_s, this);
    EUZY_TERMINARZ->setObjectName(u"EUZY_TERMINARZ"_s);
    bindField(list, u"UZY_TERMINARZ"_s, EUZY_TERMINARZ, CheckValue::Integer);

    auto *department = new QHBoxLayout;
    department->addWidget(EUZY_DZIAL, 1);
    department->addWidget(BDZIAL);
    auto *data = new QFormLayout;
    data->addRow(u"Użytkownik :"_s, EUZY_NICK);
    data->addRow(u"NAZWISKO i IMIĘ"_s, EUZY_NAZWISKO);
    data->addRow(u"TELEFON STACJONARNY"_s, EUZY_TELEFON);
    data->addRow(u"TELEFON KOMÓRKOWY"_s, EUZY_KOMORKA);
    data->addRow(u"TELEFON WEWNĘTZRNY"_s, EUZY_WEW);
    data->addRow(u"ADRES EMAIL"_s, EUZY_EMAIL);
    data->addRow(u"DZIAŁ / PRZEDSTAWICIEL"_s, department);
    data->addRow(QString(), EUZY_TERMINARZ);

    // "Uprawnienia :": the administrator flag and one level per module.
    auto *rights = new QGroupBox(u"Uprawnienia :"_s, this);
    auto *rightsForm = new QFormLayout(rights);
    // EU0 is not part of m_moduleCombos, so code that goes through all levels has to add it
    // separately, as FormShow, shownInput, checkBeforeSave and writeRecord do.
    EU0 = levelCombo(u"EU0"_s, admin::AdministratorNames());
    rightsForm->addRow(u"Administrator :"_s, EU0);
    for (const admin::ModuleColumn &module : admin::ModuleColumns()) {
        QComboBox *combo = levelCombo(u"EU"_s + QString::number(module.number), admin::AccessLevelNames());
        rightsForm->addRow(module.name + u" :"_s, combo);
        // Field and combo are kept as a pair, so showing and saving use the same mapping and a
        // further module column needs no code here.
        m_moduleCombos.append({module.field, combo});
    }

    // The restriction boxes under their headings, the rest alone.
    auto *moduleGroup = new QGroupBox(admin::RestrictionGroupHeading(admin::RestrictionBit::Group::Module), this);
    auto *moduleLayout = new QVBoxLayout(moduleGroup);
    auto *accessGroup = new QGroupBox(admin::RestrictionGroupHeading(admin::RestrictionBit::Group::Access), this);
    auto *accessLayout = new QVBoxLayout(accessGroup);
    auto *alone = new QVBoxLayout;
    for (const admin::RestrictionBit &bit : admin::RestrictionBits()) {
        auto *box = new QCheckBox(bit.caption, this);
        box->setObjectName(u"CB"_s + QString::number(bit.value));
        // The group decides only where a box is placed. A new group needs its own case, as its
        // boxes would otherwise be in no layout.
        switch (bit.group) {
        case admin::RestrictionBit::Group::Module:
            moduleLayout->addWidget(box);
            break;
        case admin::RestrictionBit::Group::Access:
            accessLayout->addWidget(box);
            break;
        case admin::RestrictionBit::Group::Alone:
            alone->addWidget(box);
            break;
        }
        // Boxes of all groups go into one list, so reading and writing the bits does not depend on
        // the layout.
        m_restrictions.append({bit.value, box});
    }
    alone->addStretch();
    auto *policy = new QVBoxLayout;
    for (const admin::PolicyBit &bit : admin::PolicyBits()) {
        auto *box = new QCheckBox(bit.caption, this);
        box->setObjectName(u"CBHASLO"_s + QString::number(bit.value));
        policy->addWidget(box);
        m_policies.append({bit.value, box});
    }

    // Alt with the underlined letter presses a button, Enter on a button
    // presses it (the card's key handling) and anywhere else saves.
    BZapisz = new QPushButton(u"&Zapisz"_s, this);
    BZapisz->setObjectName(u"BZapisz"_s);
    BPrzerwij = new QPushButton(u"&Przerwij"_s, this);
    BPrzerwij->setObjectName(u"BPrzerwij"_s);
    BGrafika = new QPushButton(u"&Grafika z podpisem"_s, this);
    BGrafika->setObjectName(u"BGrafika"_s);
    // A focused button would otherwise become the default one in place of BZapisz.
    for (QPushButton *button : {BZapisz, BPrzerwij, BGrafika})
        button->setAutoDefault(false);
    BZapisz->setDefault(true);
    // Typing into a field or picking the department counts as a change.
    connect(&list, &RecordBuffer::fieldChanged, this, [this] { m_typed = true; });
    connect(BZapisz, &QPushButton::clicked, this, &TSYSF12::Zapisz);
    connect(BPrzerwij, &QPushButton::clicked, this, &TSYSF12::Przerwij);
    connect(BGrafika, &QPushButton::clicked, this, &TSYSF12::Grafika);

    auto *left = new QVBoxLayout;
    left->addLayout(data);
    left->addLayout(policy);
    left->addStretch();
    auto *boxes = new QVBoxLayout;
    boxes->addWidget(moduleGroup);
    boxes->addWidget(accessGroup);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addWidget(rights, 1);
    columns->addLayout(boxes, 1);
    columns->addLayout(alone, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BGrafika);
    buttons->addStretch();
    buttons->addWidget(BZapisz);
    buttons->addWidget(BPrzerwij);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

QComboBox *TSYSF12::levelCombo(const QString &name, const QStringList &items)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    // A level may also be typed as a number (110, 111, 112 ...).
    combo->setEditable(true);
    // Typed numbers must not become items: showLevel takes the last index from the item count, and
    // an added item would shift that limit.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    return combo;
}

// Finds the combo by its field name in any letter case; a field without a module column gives
// null.
QComboBox *TSYSF12::moduleCombo(const QString &field) const
{
    for (const LevelCombo &c : m_moduleCombos) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.combo;
    }
    return nullptr;
}

QCheckBox *TSYSF12::restrictionBox(int value) const
{
    // The value must match one box exactly; a sum of several bits finds nothing and gives null.
    for (const BitBox &b : m_restrictions) {
        if (b.value == value)
            return b.box;
    }
    return nullptr;
}

QCheckBox *TSYSF12::policyBox(int bit) const
{
    for (const BitBox &b : m_policies) {
        if (b.value == bit)
            return b.box;
    }
    return nullptr;
}

int TSYSF12::ShowModal()
{
    const int result = showModal(*this);
    // Any close but a save drops what is pending.
    if (m_list && m_list->isEditing())
        m_list->cancel();
    return result;
}

// Passes the last item's index as the limit, so a combo of four items passes 3. A negative index
// means that the stored level has no item and is shown as text. The text is set after the index,
// because setting the index to -1 empties the edit line.
void TSYSF12::showLevel(QComboBox *combo, const QVariant &stored)
{
    const admin::ComboShowing showing = admin::ComboForLevel(stored, combo->count() - 1);
    combo->setCurrentIndex(showing.index);
    if (showing.index < 0)
        combo->setEditText(showing.text);
}

void TSYSF12::FormShow()
{
    setWindowTitle(ServiceCaption(u"Użytkownicy"_s, u"TSYSF12"_s));
    // The flag may still be set from an earlier showing, and done would then report Accepted for a
    // card that was not saved.
    m_saved = false;
    if (!m_list)
        return;
    RecordBuffer &row = *m_list;
    // The new row has to exist before the values are read below, or the combos and boxes would
    // show the row that was current before.
    if (TRYB == 2)
        row.append();

    showLevel(EU0, row.value(adminField));
    for (const LevelCombo &c : std::as_const(m_moduleCombos))
        showLevel(c.combo, row.value(c.field));

    const int restrictions = row.integer(restrictionsField);
    const QString site = wSYSTEM[SystemSlot::SiteVariant];
    for (const BitBox &b : std::as_const(m_restrictions)) {
        // Each box tests its own bit: a stored 5 checks the boxes with values 1 and 4 and leaves 2
        // clear.
        b.box->setChecked((restrictions & b.value) != 0);
        // A hidden box still takes its bit from the row, so a save writes that bit back although
        // the user cannot see it.
        b.box->setVisible(admin::RestrictionBitShown(b.value, site));
    }

    // The policy column may be absent from the query. The boxes are then cleared and hidden, and
    // writeRecord leaves the field out.
    const bool hasPolicy = row.hasField(policyField);
    const int policy = hasPolicy ? row.integer(policyField) : 0;
    for (const BitBox &b : std::as_const(m_policies)) {
        b.box->setChecked(hasPolicy && (policy & b.value) != 0);
        b.box->setVisible(hasPolicy);
    }

    BDZIAL->setVisible(bool(dictionaryTextPicker()));
    BGrafika->setVisible(hasOpener(UserSignatureImageOpener));
    EUZY_NICK->setFocus();
    FitAndCentre(this);
    // Taken once all combos and boxes are filled; an earlier snapshot would make the filling
    // itself look like a change by the user.
    m_shownInput = shownInput();
    m_typed = false;
}

// Lists what the unbound widgets show in a fixed order: EU0, the module combos, the restriction
// boxes, then the policy boxes. Two such lists can therefore be compared directly. Bound fields
// are left out because the buffer tracks them itself.
QStringList TSYSF12::shownInput() const
{
    QStringList shown{EU0->currentText()};
    for (const LevelCombo &c : m_moduleCombos)
        shown.append(c.combo->currentText());
    for (const QList<BitBox> *boxes : {&m_restrictions, &m_policies})
        for (const BitBox &b : *boxes)
            shown.append(b.box->isChecked() ? u"1"_s : u"0"_s);
    return shown;
}

// The index of an editable combo can stay on the old item while other text is typed, so the text
// and the item names are passed along with it.
std::optional<int> TSYSF12::levelOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return admin::LevelFromCombo(combo->currentIndex(), combo->currentText(), items);
}

void TSYSF12::collectInput()
{
    if (m_list)
        m_list->updateRecord();
}

// The buffer's editing state covers the bound fields and the snapshot covers the combos and boxes,
// so both are needed. Without a list there is nothing to save and the answer is no.
bool TSYSF12::hasChanges() const
{
    // "Zapisz" writes the row even unchanged: the save keeps an administrator.
    return m_list && (m_saveAsked || m_list->isEditing() || shownInput() != m_shownInput);
}

// The new snapshot accepts whatever the widgets show now, so hasChanges answers no afterwards and
// the card can close without asking again.
void TSYSF12::cancelChanges()
{
    if (m_list && m_list->isEditing())
        m_list->cancel();
    // The combos and boxes are written into the row only by a save.
    m_shownInput = shownInput();
}

// An appended row is pending from the start, so hasChanges alone would treat an untouched new user
// as changed. The typing flag covers the bound fields here and the snapshot covers the rest.
bool TSYSF12::untouchedNew() const
{
    return m_list && m_list->state() == BufferState::Insert && !m_typed && shownInput() == m_shownInput;
}

// Needs m_list to be set, which hasChanges requires before it reports any change. Each refusal
// shows a warning, puts the focus on the field concerned and returns false with nothing written to
// the row.
bool TSYSF12::checkBeforeSave()
{
    RecordBuffer &row = *m_list;
    // Spaces are removed only for this test, so a nick made of spaces alone counts as empty while
    // the row keeps its text.
    if (RemoveSpaces(row.text(nickField)).isEmpty()) {
        warning(QString::fromUtf16(admin::EmptyNickMessage));
        EUZY_NICK->setFocus();
        return false;
    }
    // Only a new or renamed nick is checked: two users whose nicks another
    // program stored differing in case can still be edited.
    const bool nickChanged = row.state() == BufferState::Insert || row.text(nickField) != row.originalValue(nickField).toString();
    // An unchanged nick skips the query altogether. With a user JAN stored, a new user Jan is
    // refused and the message names JAN. The original nick is passed too, so that a renamed user
    // can be told from the others.
    if (const std::optional<QString> other = !nickChanged ? std::nullopt : admin::NickDifferingInCase(
            row.database(), row.text(nickField), row.originalValue(nickField).toString())) {
        warning(admin::NickDifferingInCaseMessage(*other));
        EUZY_NICK->setFocus();
        return false;
    }
    // Every level is read before anything is written: a typed text that
    // is no number is refused with the combo's text kept.
    QList<LevelCombo> levels{{adminField, EU0}};
    levels += m_moduleCombos;
    for (const LevelCombo &c : std::as_const(levels)) {
        if (!levelOf(c.combo)) {
            warning(invalidIntegerText(c.combo->currentText().trimmed()));
            c.combo->setFocus();
            return false;
        }
    }
    return true;
}

bool TSYSF12::writeRecord()
{
    RecordBuffer &row = *m_list;
    try {
        // When only combos or boxes were changed the row is not being edited yet, and it has to be
        // before values are set. A new row is already pending and must stay an insert.
        if (!row.isEditing())
            row.edit();
        QList<LevelCombo> levels{{adminField, EU0}};
        levels += m_moduleCombos;
        // The level can be read without a test because checkBeforeSave has refused every combo
        // that gives none.
        for (const LevelCombo &c : std::as_const(levels))
            row.setValue(c.field, *levelOf(c.combo));

        // This reverses the bit tests in FormShow: checked boxes of values 1 and 4 add up to 5.
        // Adding works because each value occurs once.
        int restrictions = 0;
        for (const BitBox &b : std::as_const(m_restrictions)) {
            if (b.box->isChecked())
                restrictions += b.value;
        }
        row.setValue(restrictionsField, restrictions);

        if (row.hasField(policyField)) {
            int policy = 0;
            for (const BitBox &b : std::as_const(m_policies)) {
                if (b.box->isChecked())
                    policy += b.value;
            }
            row.setValue(policyField, policy);
        }

        // Comes after the values from the widgets are set, so that only fields still without a
        // value are left to it, and before the post that sends the row.
        DefaultNullFields(row);
        // The table never stays without an administrator: with no other
        // one, the user saved becomes one.
        if (admin::OtherAdministratorCount(row.database(), row.text(nickField)) == 0)
            row.setValue(adminField, 1);

        // A rejected post shows its error and keeps the row pending.
        return row.post();
    } catch (...) {
        // An exception ends like a rejected post: the result is false, so Zapisz does not close
        // the card.
        ReportWriteError(WriteAction::Save, u"użytkownika"_s);
        return false;
    }
}

// Without the new snapshot the saved combos and boxes would still differ from the old one, and
// done would find changes again right after the save.
void TSYSF12::afterSave()
{
    m_saved = true;
    m_shownInput = shownInput();
}

void TSYSF12::Zapisz()
{
    // Makes hasChanges answer yes during this one call. It is cleared before done, which would
    // otherwise see a change in a card that has just been saved.
    m_saveAsked = true;
    const bool saved = ZAPISZ(false);
    m_saveAsked = false;
    if (saved)
        done(QDialog::Accepted);
}

void TSYSF12::Przerwij()
{
    Anuluj();
}

void TSYSF12::WybierzDzial()
{
    const DictionaryTextPicker &pick = dictionaryTextPicker();
    if (!pick || !m_list)
        return;
    const std::optional<QString> chosen = pick(DepartmentKind, QString());
    // An empty optional is a cancelled pick and changes nothing, whereas an empty text counts as a
    // choice and is written to the field.
    if (!chosen)
        return;
    try {
        // The row must be in editing before the value is set; it may not be if nothing has been
        // typed yet.
        if (!m_list->isEditing())
            m_list->edit();
        m_list->setValue(u"UZY_DZIAL"_s, *chosen);
    } catch (...) {
        reportCurrentException();
    }
}

void TSYSF12::Grafika()
{
    // The nick comes from the row as it stands, including one typed but not yet posted.
    if (m_list)
        runOpener(UserSignatureImageOpener, u"UZY"_s, 0, m_list->text(nickField));
}

void TSYSF12::done(int result)
{
    // The card rule: a close with changes asks "Czy zapisać zmiany ?" ("Nie"
    // drops them, a refused save keeps the card open); a new user nobody
    // typed into goes without the question.
    if (!ZAPISZ(true))
        return;
    // A save made while closing also ends as Accepted, whatever result the caller of done passed
    // in, so the result tells whether the row was stored.
    QDialog::done(m_saved ? QDialog::Accepted : result);
}

} // namespace tmr
