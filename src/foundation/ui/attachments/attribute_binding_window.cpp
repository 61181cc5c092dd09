/*
 * Maintains attributes, kept as rows of sobiekty, and the bindings that tie them to object kinds.
 * In TZALF2 the current row of DSO decides what DSB lists, while DSW lists attributes whatever the
 * kind. The buttons take the current keys, call the database helpers and reload the grids they
 * affect. New and changed attributes go through the TZALF3 card, whose ID is then used to find the
 * row again. A way typed in DSB belongs to the kind the grid was opened for, so pending edits are
 * finished before the kind changes or the window closes.
 */
#include "foundation/ui/attachments/attribute_binding_window.h"

#include "db/transaction.h"
#include "foundation/attachments/object_attributes.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/grid/grid_column_builders.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Only the described columns are shown, in their order.
void showDescribed(DataGrid &grid, const QList<GridColumnSpec> &specs)
{
    // The grid must be open already, since the field names come from its result.
    grid.applyColumnSpecs();
    QStringList shown;
    for (const GridColumnSpec &spec : specs)
        shown.append(spec.field);
    // Columns without a description are only hidden; the key columns stay in the result, and the
    // current keys are read from there.
    for (const QString &field : grid.fieldNames())
        grid.setColumnVisible(field, shown.contains(field));
    // Filled from the left, so placing column i does not disturb those before it: OBI_NAZWA goes
    // to 0, then ATR_WARTOSC to 1.
    for (int i = 0; i < shown.size(); ++i)
        grid.moveColumn(shown.at(i), i);
}

QList<GridColumnSpec> kindColumns()
{
    return {ColumnSpec(u"OBI_NAZWA"_s, u"OBIEKTY"_s, 250)};
}

QList<GridColumnSpec> bindingColumns()
{
    GridColumnSpec way = ColumnSpec(u"ATR_WARTOSC"_s, u"Sposób dopisywania"_s, 120);
    way.readOnly = false;
    // The first list holds the stored values, the second the texts shown for them; both must keep
    // the same order.
    way.pickList = PickList{{QString::fromUtf16(ManualBinding), QString::fromUtf16(AutomaticBinding)},
                            {QString::fromUtf16(ManualBindingText), QString::fromUtf16(AutomaticBindingText)}};
    return {ColumnSpec(u"OBI_NAZWA"_s, u"ATRYBUT"_s, 200), way};
}

QList<GridColumnSpec> allAttributeColumns()
{
    return {ColumnSpec(u"OBI_NAZWA"_s, u"ATRYBUTY WSZYSTKIE"_s, 250)};
}

QGroupBox *panel(QWidget *parent, const QString &caption, DataGrid *grid, const QList<QPushButton *> &buttons)
{
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QVBoxLayout(box);
    // Without buttons, as for DSO, no empty row is left above the grid.
    if (!buttons.isEmpty()) {
        auto *row = new QHBoxLayout;
        for (QPushButton *b : buttons)
            row->addWidget(b);
        row->addStretch();
        layout->addLayout(row);
    }
    grid->setParent(box);
    layout->addWidget(grid, 1);
    return box;
}

} // namespace

// ------------------------------------------------------------------ TZALF3

TZALF3::TZALF3(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"ZALF3"_s);
    setWindowTitle(u"Atrybut"_s);

    QATR = new RecordBuffer(u"sobiekty"_s, this);
    QATR->setSql(u"SELECT * FROM sobiekty WHERE OBI_ID = :OBI_ID"_s);
    addBuffer(QATR);

    const auto edit = [this](const QString &name, const QString &field) {
        auto *line = new QLineEdit(this);
        line->setObjectName(name);
        bindField(*QATR, field, line);
        setRightsTag(line, 1);
        return line;
    };
    ENazwa = edit(u"ENazwa"_s, u"OBI_NAZWA"_s);
    EDlugosc = edit(u"EDlugosc"_s, u"OBI_PAR1"_s);
    EMaska = edit(u"EMaska"_s, u"OBI_PAR3"_s);

    auto *form = new QFormLayout;
    form->addRow(u"Nazwa atrybutu :"_s, ENazwa);
    form->addRow(u"Długość pola :"_s, EDlugosc);
    form->addRow(u"Maska wprowadzania :"_s, EMaska);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(createStandardButtons());

    // "Zapisz" closes the card once the attribute is saved.
    disconnect(actionZapisz(), &QAction::triggered, this, nullptr);
    // Earlier connections from this action to the card are gone by now, so a click runs only this
    // lambda. A refused save leaves the card open with what was typed.
    connect(actionZapisz(), &QAction::triggered, this, [this] {
        if (ZAPISZ(false))
            accept();
    });

    resize(ScaledWidth(360), 160);
}

TZALF3::~TZALF3() = default;

// The database is set at each load, not in the constructor, as the card is kept between uses. An
// ID that finds no row is treated like 0 and starts a new attribute.
void TZALF3::loadRecord()
{
    QATR->setDatabase(dataModule().POLACZENIE());
    QATR->setParameter(u"OBI_ID"_s, ID);
    QATR->open();
    // A new attribute starts on the empty result.
    if (ID == 0 || QATR->isEmpty())
        newRecord();
}

// Only the name is demanded, and blanks do not count as one; length and mask may stay empty.
bool TZALF3::checkBeforeSave()
{
    if (QATR->text(u"OBI_NAZWA"_s).trimmed().isEmpty()) {
        info(u"Proszę uzupełnić nazwę atrybutu"_s);
        return false;
    }
    return true;
}

// Replaces the base's write so that the choice of the id and the insert share one transaction. An
// unchanged row counts as written.
bool TZALF3::writeRecord()
{
    if (!QATR->isEditing())
        return true;
    const QSqlDatabase db = QATR->database();
    SaveScope scope(db, {QATR});
    QATR->setValue(u"OBI_OBI"_s, 0);
    if (QATR->state() == BufferState::Insert) {
        // One workstation at a time takes the next id.
        scope.transaction().lock(QString::fromUtf16(NewAttributeLock));
        // Read only after the lock is held: otherwise two workstations could be given the same
        // number before either had stored its row. An edited attribute keeps its id and needs no
        // lock.
        QATR->setValue(u"OBI_ID"_s, NewAttributeId(db));
    }
    DefaultNullFields(*QATR);
    if (!QATR->post())
        return false;
    // Reached only when post succeeded; a failed post returns before the commit.
    scope.commit();
    return true;
}

TZALF3 &ZALF3()
{
    return keptWindow<TZALF3>();
}

// ------------------------------------------------------------------ TZALF2

TZALF2::TZALF2(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"ZALF2"_s);
    setWindowTitle(u"KALMO"_s);

    DSO = new DataGrid(this);
    DSO->setObjectName(u"DSO"_s);
    DSO->setColumnSpecs(kindColumns());
    DSO->setReadOnly(true);
    DSB = new DataGrid(this);
    DSB->setObjectName(u"DSB"_s);
    DSB->setColumnSpecs(bindingColumns());
    DSW = new DataGrid(this);
    DSW->setObjectName(u"DSW"_s);
    DSW->setColumnSpecs(allAttributeColumns());
    DSW->setReadOnly(true);

    BPowiaz = NamedButton(this, u"BPowiaz"_s, u"Powiąż"_s);
    BKasujPowiazanie = NamedButton(this, u"BKasujPowiazanie"_s, u"Kasuj"_s);
    BZapisz = NamedButton(this, u"BZapisz"_s, u"Zapisz"_s);
    BNowy = NamedButton(this, u"BNowy"_s, u"Nowy"_s);
    BEdytuj = NamedButton(this, u"BEdytuj"_s, u"Edytuj"_s);
    BKasujAtrybut = NamedButton(this, u"BKasujAtrybut"_s, u"Kasuj"_s);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(panel(this, u"OBIEKTY"_s, DSO, {}), 1);
    layout->addWidget(panel(this, u"ATRYBUT"_s, DSB, {BPowiaz, BKasujPowiazanie, BZapisz}), 1);
    layout->addWidget(panel(this, u"ATRYBUTY WSZYSTKIE"_s, DSW, {BNowy, BEdytuj, BKasujAtrybut}), 1);

    connect(BPowiaz, &QPushButton::clicked, this, &TZALF2::Powiaz);
    connect(BKasujPowiazanie, &QPushButton::clicked, this, &TZALF2::KasujPowiazanie);
    connect(BZapisz, &QPushButton::clicked, this, &TZALF2::Zapisz);
    connect(BNowy, &QPushButton::clicked, this, &TZALF2::Nowy);
    connect(BEdytuj, &QPushButton::clicked, this, &TZALF2::Edytuj);
    connect(BKasujAtrybut, &QPushButton::clicked, this, &TZALF2::KasujAtrybut);
    // Moving through the kinds reloads the bindings by itself, without a button.
    connect(DSO, &DataGrid::currentRowChanged, this, &TZALF2::showBindings);

    resize(ScaledWidth(900), 450);
}

TZALF2::~TZALF2() = default;

// 0 stands for a closed grid or no current row; the callers take it as "nothing selected".
int TZALF2::currentKind() const
{
    return DSO->model()->isOpen() && DSO->currentRow() >= 0 ? DSO->currentKey().toInt() : 0;
}

int TZALF2::currentAttribute() const
{
    return DSW->model()->isOpen() && DSW->currentRow() >= 0 ? DSW->currentKey().toInt() : 0;
}

// The key of DSB is ATR_ATR_ID, so this is the bound attribute's id, the same number that
// currentAttribute gives for that attribute in DSW.
int TZALF2::currentBinding() const
{
    return DSB->model()->isOpen() && DSB->currentRow() >= 0 ? DSB->currentKey().toInt() : 0;
}

void TZALF2::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; reloading then would lose the selected rows.
    if (!event->spontaneous()) {
        setWindowTitle(ServiceCaption(u"KALMO"_s, objectName()));
        // No kind that currentKind gives for an empty selection equals -1, so a reopened window
        // reads the bindings again instead of keeping those of its last use.
        m_shownKind = -1;
        DSO->setQuery(dataModule().POLACZENIE(), ObjectKindsSql());
        DSO->model()->setKeyField(u"OBI_ID"_s);
        try {
            DSO->open(u"OBI_ID"_s);
            showDescribed(*DSO, kindColumns());
        } catch (const std::exception &) {
            reportCurrentException();
        }
        openAttributes(0);
        // Called directly as well, in case opening DSO emitted no row change; if it did, the kind
        // is already shown and this returns at once.
        showBindings();
    }
    QDialog::showEvent(event);
}

void TZALF2::showBindings()
{
    const int kind = currentKind();
    // The row signal may come again for the same kind; skipping it keeps the selection in DSB.
    if (kind == m_shownKind && DSB->model()->isOpen())
        return;
    openBindings(0);
}

void TZALF2::openBindings(int locate)
{
    // A way typed for the kind shown so far is stored under that kind.
    DSB->finishEditing();
    // Taken after the pending edit is finished. While that edit is stored, the old cell writer
    // still holds the old kind.
    const int kind = currentKind();
    m_shownKind = kind;
    DSB->setQuery(dataModule().POLACZENIE(), AttributeValuesSql(), {{u":OBI_ID"_s, kind}, {u":DOK_ID"_s, 0}});
    DSB->model()->setKeyField(u"ATR_ATR_ID"_s);
    // The kind is captured by value, so a write goes to the kind these rows were read for, even
    // when DSO has moved on. The document id is 0, as in the query above, and other columns are
    // not written.
    DSB->model()->setCellWriter([kind](const QVariant &key, const QString &field, const QVariant &value) {
        if (field == u"ATR_WARTOSC"_s)
            WriteAttributeValue(dataModule().POLACZENIE(), kind, 0, key.toInt(), value);
    });
    try {
        DSB->open(u"OBI_NAZWA"_s);
        showDescribed(*DSB, bindingColumns());
        // 0 asks for no particular row; a key that is not in the result leaves the selection as
        // open made it.
        if (locate > 0) {
            if (const std::optional<int> row = DSB->model()->rowOfKey(locate))
                DSB->setCurrentRow(*row);
        }
    } catch (const std::exception &) {
        reportCurrentException();
    }
}

void TZALF2::openAttributes(int locate)
{
    DSW->setQuery(dataModule().POLACZENIE(), AllAttributesSql());
    DSW->model()->setKeyField(u"OBI_ID"_s);
    try {
        DSW->open(u"OBI_NAZWA"_s);
        showDescribed(*DSW, allAttributeColumns());
        if (locate > 0) {
            if (const std::optional<int> row = DSW->model()->rowOfKey(locate))
                DSW->setCurrentRow(*row);
        }
    } catch (const std::exception &) {
        reportCurrentException();
    }
}

void TZALF2::Powiaz()
{
    const int kind = currentKind();
    const int attribute = currentAttribute();
    if (kind == 0 || attribute == 0)
        return;
    try {
        // An existing binding ends the call without a reload, so the grid keeps its row.
        if (BindingExists(dataModule().POLACZENIE(), kind, attribute)) {
            info(u"Powiązanie istnieje."_s);
            return;
        }
        AddBinding(dataModule().POLACZENIE(), kind, attribute);
    } catch (const std::exception &) {
        reportCurrentException();
    }
    // Also reached after a reported failure, so the grid shows what the database really holds; the
    // new binding becomes the current row.
    openBindings(attribute);
}

void TZALF2::KasujPowiazanie()
{
    const int kind = currentKind();
    const int attribute = currentBinding();
    if (kind == 0 || attribute == 0)
        return;
    if (!askDestructive(u"Czy skasować powiązanie ?"_s))
        return;
    try {
        DeleteBinding(dataModule().POLACZENIE(), kind, attribute);
    } catch (const std::exception &) {
        error(u"Błąd kasowania powiązania. Proszę spróbować później"_s);
    }
    // Reloaded after a failed delete too, so the list matches the database.
    openBindings(0);
}

// Writes nothing by itself: ending the cell edit sends the value through the cell writer set in
// openBindings.
void TZALF2::Zapisz()
{
    DSB->finishEditing();
}

// With id 0 the card starts a new attribute. If its ID is still 0 afterwards, no row is looked for
// in DSW.
void TZALF2::editAttribute(int id)
{
    TZALF3 &card = ZALF3();
    card.execFor(id, 2);
    openAttributes(card.ID);
    // A renamed attribute shows its new name among the bindings too.
    openBindings(currentBinding());
}

void TZALF2::Nowy()
{
    editAttribute(0);
}

void TZALF2::Edytuj()
{
    const int attribute = currentAttribute();
    if (attribute > 0)
        editAttribute(attribute);
}

void TZALF2::KasujAtrybut()
{
    const int attribute = currentAttribute();
    if (attribute == 0)
        return;
    // The use is checked before the question is asked. If the check itself fails, nothing is
    // deleted, as it is not known whether the attribute is in use.
    try {
        if (AttributeUsed(dataModule().POLACZENIE(), attribute)) {
            info(u"Atrybut użyty w bazie. Brak możliwości skasowania."_s);
            return;
        }
    } catch (const std::exception &) {
        reportCurrentException();
        return;
    }
    if (!askDestructive(u"Czy skasować atrybut ?"_s))
        return;
    try {
        DeleteAttribute(dataModule().POLACZENIE(), attribute);
    } catch (const std::exception &) {
        error(u"Błąd kasowania atrybutu. Proszę spróbować później"_s);
    }
    // A deleted attribute has to leave both lists, so both are read again.
    openAttributes(0);
    openBindings(0);
}

// QDialog's accept and reject both end here, so a way still being typed is stored however the
// dialog is closed, with Escape too.
void TZALF2::done(int result)
{
    DSB->finishEditing();
    QDialog::done(result);
}

TZALF2 &ZALF2()
{
    return keptWindow<TZALF2>();
}

} // namespace tmr
