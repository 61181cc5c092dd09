// The employee card's HR-card tabs: one per schema, a single entry edited
// with the card or a list of dated entries written at once.

#include "employees/ui/card/employee_card_window.h"

#include "employees/card/employee_card_extras.h"
#include "employees/ui/hr_records/hr_card_template_window.h"
#include "employees/ui/window_pickers.h"
#include "foundation/data/data_module.h"
#include "foundation/data/grid_layout.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/attachments/attachment_openers.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/column_description_window.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/grid/record_navigator_strip.h"
#include "foundation/ui/shell/openers.h"
#include "platform/clock.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The object kind of HR-card entries in attachments.
constexpr int HrEntryAttachmentKind = 54;

} // namespace

// ---------------------------------------------------------------- HR-card tabs

void TPRACOWF1::buildHrTabs()
{
    // Makes one tab for each schema of the two known types, in the order they are read; schemas of
    // another type are passed over. Only the first list tab gets the button for filling from a
    // template, because that action serves the whole employee and not one schema.
    QList<HrCardSchema> schemas;
    try {
        schemas = ReadHrCardSchemas(dataModule().POLACZENIE());
    } catch (const std::exception &) {
        return; // no readable schemas: no tab
    }
    bool firstList = true;
    for (const HrCardSchema &schema : std::as_const(schemas)) {
        if (schema.KAS_TYP != SingleEntrySchema && schema.KAS_TYP != EntryListSchema)
            continue;
        const bool list = schema.KAS_TYP == EntryListSchema;
        buildHrTab(schema, list && firstList);
        if (list)
            firstList = false;
    }
}

// Builds the page in one of two shapes. A single entry gets a RecordBuffer with bound edits and is
// posted with the card; a list gets a DataGrid whose cells are written straight to the database.
// The later methods tell the two apart by whether tab.grid or tab.entry is set, so a tab must have
// just one of them.
void TPRACOWF1::buildHrTab(const HrCardSchema &schema, bool firstList)
{
    const QString id = QString::number(schema.KAS_ID);
    // Copied by value for the lambdas below, which outlive the schema reference.
    const int schemaId = schema.KAS_ID;
    HrTab tab;
    tab.schema = schema;
    tab.list = schema.KAS_TYP == EntryListSchema;
    tab.page = new QWidget(PT);
    tab.page->setObjectName(u"TSK"_s + id);
    tab.page->setProperty("tag", schemaId);
    PT->addTab(tab.page, schema.KAS_NAZWA);

    if (!tab.list) {
        // One entry: the texts whose caption holds a character, at fixed places.
        tab.entry = new RecordBuffer(u"zkart"_s, this);
        tab.entry->setObjectName(u"QSK"_s + id);
        tab.entry->setSql(u"SELECT * FROM zkart WHERE KAD_KAS_ID = :KAS_ID AND KAD_KON_ID = :KON_ID AND KAD_TYP=1 "
                          u"ORDER BY KAD_DATA, KAD_ID"_s);
        RecordBuffer *entry = tab.entry;
        // Stamps owner, schema, author and time on the entry at each post. The employee id is read
        // at that moment and not when the tab is built, because a new employee gets its id only
        // when first saved.
        entry->onBeforePost(
            [this, entry, schemaId] {
                entry->setValue(u"KAD_TYP"_s, EmployeeEntry);
                entry->setValue(u"KAD_KON_ID"_s, m_card->employeeId());
                entry->setValue(u"KAD_KAS_ID"_s, schemaId);
                entry->setValue(u"KAD_NICK_ZMI"_s, EmployeeCard::nick());
                entry->setValue(u"KAD_DATA_ZMI"_s, ServerNow());
                return true;
            },
            this);
        addBuffer(entry);
        auto *panel = new QWidget(tab.page);
        panel->setObjectName(u"PSK1"_s + id);
        auto *layout = new QVBoxLayout(tab.page);
        layout->addWidget(panel, 1);
        for (int n = 1; n <= 5; ++n) {
            const QString caption = schema.KAS_TEKST.value(n - 1);
            if (caption.trimmed().isEmpty())
                continue;
            auto *label = new QLabel(caption, panel);
            label->setObjectName(u"BSK"_s + id + QString::number(n));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The row follows from n, not from the number of captions shown, so a blank caption
            // leaves a gap. For n = 3 the label is at y = 60 and the edit at y = 57.
            label->setGeometry(0, 20 * n, 200, 17);
            auto *edit = new QLineEdit(panel);
            edit->setObjectName(u"ESK"_s + id + QString::number(n));
            edit->setGeometry(205, 20 * n - 3, 200, 21);
            edit->setProperty("tag", 1);
            setRightsTag(edit, 1);
            bindField(*entry, u"KAD_TEKST"_s + QString::number(n), edit);
            tab.edits[n - 1] = edit;
        }
        m_hrTabs.append(tab);
        return;
    }

    auto *layout = new QVBoxLayout(tab.page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(tab.page);
    panel->setObjectName(u"PSK"_s + id);
    panel->setFixedHeight(30);
    if (firstList) {
        tab.templates = new QPushButton(u"Schematy wypełnienia"_s, panel);
        tab.templates->setObjectName(u"SSK"_s + id);
        tab.templates->setGeometry(10, 2, 150, 25);
        tab.templates->setAutoDefault(false);
        setRightsTag(tab.templates, 11);
        connect(tab.templates, &QPushButton::clicked, this, &TPRACOWF1::SchematyWypelnienia);
    }
    tab.attachment = new QPushButton(u"Załącznik"_s, panel);
    tab.attachment->setObjectName(u"KSK"_s + id);
    tab.attachment->setGeometry(200, 2, 80, 25);
    tab.attachment->setAutoDefault(false);
    // Captures the schema id and not the tab: the local tab is copied into m_hrTabs, so the
    // handler looks the stored one up when clicked.
    connect(tab.attachment, &QPushButton::clicked, this, [this, schemaId] { ZalacznikWpisu(schemaId); });
    const InsertRemoveStrip navigator = BuildInsertRemoveStrip(panel, u"NSK"_s + id, 11);
    tab.insert = navigator.insert;
    tab.remove = navigator.remove;
    layout->addWidget(panel);

    tab.grid = new DataGrid(tab.page);
    tab.grid->setObjectName(u"DSK"_s + id);
    tab.grid->model()->setObjectName(u"QSK"_s + id);
    tab.grid->setAutoSort(false);
    tab.grid->setRowInsertDelete(true);
    setRightsTag(tab.grid, 1);
    layout->addWidget(tab.grid, 1);
    // The lambdas take the grid pointer itself, since the local tab is gone once this method
    // returns.
    DataGrid *grid = tab.grid;
    connect(tab.insert, &QToolButton::clicked, grid, [grid] { grid->insertRow(); });
    connect(tab.remove, &QToolButton::clicked, grid, [grid] { grid->deleteCurrentRow(); });
    connect(grid->header(), &QHeaderView::sectionClicked, this, [this, schemaId](int logical) {
        for (const HrTab &t : std::as_const(m_hrTabs)) {
            if (t.schema.KAS_ID != schemaId || !t.grid)
                continue;
            const QString field = t.grid->model()->fieldName(logical);
            // The plan is made with an empty name reader here, because only the header hints are
            // needed. A hint that parses as a number above 0 is the dictionary kind to open; other
            // hints do nothing.
            for (const HrCardColumn &c : HrCardColumnPlan(t.schema, {})) {
                bool numeric = false;
                const int kind = c.headerHint.toInt(&numeric);
                if (c.field == field && numeric && kind > 0)
                    OpenNamedDictionary(kind, c.hint);
            }
        }
    });
    connect(grid->view(), &QTableView::doubleClicked, this, [this, grid, schemaId](const QModelIndex &index) {
        const QString field = grid->model()->fieldName(index.column());
        // A double click toggles the confirmation only on the two confirmation columns; elsewhere
        // it has no effect here.
        if (field == u"KAD_NICK_ZATW"_s || field == u"KAD_DATA_ZATW"_s)
            PotwierdzenieWpisu(schemaId);
    });
    // Appended before the grid is opened, so that openHrGrid works on the stored tab. The
    // reference taken next is good only until another append, which may move the list's elements.
    m_hrTabs.append(tab);

    // The columns from the schema, then the user's stored layout.
    HrTab &added = m_hrTabs.last();
    // Opened once just to create the columns the stored layout applies to, then closed again;
    // openHrTabs loads the entries later. A failure also ends with the grid closed, and the tab
    // stays.
    try {
        openHrGrid(added);
        added.grid->loadSaveLayout(objectName(), added.grid->objectName(), GridLoad);
        added.grid->model()->close();
    } catch (const std::exception &) {
        added.grid->model()->close();
    }
}

// Sets up and opens the list for the card's current employee. It may be called again at any time,
// as after a confirmation: pending edits are settled first, then columns, writers and query are
// all set anew.
void TPRACOWF1::openHrGrid(HrTab &tab)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const int employee = m_card->employeeId();
    const int schemaId = tab.schema.KAS_ID;
    DataGrid *grid = tab.grid;
    grid->dropUntouchedNewRow();
    grid->finishEditing();
    // The reader supplies the names of the dictionary kinds the plan asks for, so they are as
    // fresh as this opening.
    const QList<HrCardColumn> plan =
        HrCardColumnPlan(tab.schema, [&db](int kind) { return ReadDictionaryNames(db, kind); });
    QList<GridColumnSpec> specs;
    for (const HrCardColumn &c : plan)
        specs.append(HrCardGridColumn(c));
    grid->setColumnSpecs(specs);
    // Each changed cell is written on its own with the author's nick and the server's time; there
    // is no later post for a list. The lambda holds its own copy of the connection handle because
    // it outlives this method.
    grid->model()->setCellWriter([db](const QVariant &key, const QString &field, const QVariant &value) {
        WriteHrCardEntryCell(db, key.toInt(), field, value, EmployeeCard::nick(), ServerNow());
    });
    // A new entry is dated with the workstation's day, while its change stamp uses the server's
    // time. The employee id is read when the row is inserted.
    grid->model()->setRowInserter([this, db, schemaId]() -> QVariant {
        return InsertHrCardEntry(db, m_card->employeeId(), schemaId, workstationToday(), EmployeeCard::nick(),
                                 ServerNow());
    });
    grid->model()->setRowDeleter(GridQueryModel::tableDeleter(db, u"zkart"_s, u"KAD_ID"_s));
    grid->setQuery(db, EmployeeHrCardEntriesSql(), {{u":KAS_ID"_s, schemaId}, {u":KON_ID"_s, employee}});
    // The key value is what the cell writer, PotwierdzenieWpisu and ZalacznikWpisu receive to
    // identify the entry.
    grid->model()->setKeyField(u"KAD_ID"_s);
    grid->open(u"KAD_DATA"_s);
    grid->applyColumnSpecs();
    // Visibility and hints go by field name from the same plan the columns were made from.
    for (const HrCardColumn &c : plan) {
        grid->setColumnVisible(c.field, c.visible);
        setColumnHint(*grid, c.field, c.hint);
    }
    // A new employee has no entries yet: they wait for its first save.
    grid->setReadOnly(TRYB != 2 || employee == 0);
}

void TPRACOWF1::openHrTabs()
{
    const int employee = m_card->employeeId();
    for (HrTab &tab : m_hrTabs) {
        // Each tab is opened under its own runSafely, so trouble with one schema does not stop the
        // loop for the others.
        runSafely([this, &tab, employee] {
            if (tab.list) {
                openHrGrid(tab);
            } else {
                // The buffer takes parameter names without the colon; the grid's bindings in
                // openHrGrid carry it.
                tab.entry->setParameter(u"KAS_ID"_s, tab.schema.KAS_ID);
                tab.entry->setParameter(u"KON_ID"_s, employee);
                tab.entry->open();
            }
        });
    }
}

// Settles the lists before something else reads or replaces them. Editing is finished first, so
// that a value still in the cell editor reaches its row before the row is judged untouched.
void TPRACOWF1::finishHrTabs()
{
    for (HrTab &tab : m_hrTabs) {
        if (tab.grid) {
            tab.grid->finishEditing();
            tab.grid->dropUntouchedNewRow();
        }
    }
}

// Posts only the single entries being edited; the lists have already written their cells. The
// employee must have an id by now, as the handler set in buildHrTab stores it in the entry.
void TPRACOWF1::postHrEntries()
{
    for (HrTab &tab : m_hrTabs) {
        if (tab.entry && tab.entry->isEditing())
            tab.entry->post();
    }
}

// Only single entries can hold changes waiting for the card's save, so list tabs are not asked.
bool TPRACOWF1::hrEntriesEditing() const
{
    for (const HrTab &tab : m_hrTabs) {
        if (tab.entry && tab.entry->isEditing())
            return true;
    }
    return false;
}

void TPRACOWF1::cancelHrEntries()
{
    for (HrTab &tab : m_hrTabs) {
        if (tab.entry)
            tab.entry->cancel();
    }
}

// Stores under the same window and grid names that buildHrTab loads with; a changed object name
// would lose the users' layouts.
void TPRACOWF1::storeHrLayouts()
{
    for (HrTab &tab : m_hrTabs) {
        if (!tab.grid)
            continue;
        try {
            tab.grid->loadSaveLayout(objectName(), tab.grid->objectName(), GridStore);
        } catch (const std::exception &) {
            // A layout is a convenience: a refused store keeps nothing back.
        }
    }
}

// This only takes editing away. A list is made writable in openHrGrid, which applies the same
// condition when it opens.
void TPRACOWF1::showHrTabs()
{
    // The lists of a new employee wait for its first save.
    const bool editable = TRYB == 2 && m_card->employeeId() > 0;
    for (HrTab &tab : m_hrTabs) {
        if (tab.grid && !editable)
            tab.grid->setReadOnly(true);
    }
}

// Toggles the confirmation of the current entry, so calling it twice undoes it. It needs edit mode
// and a current row in an open list, and otherwise returns without a message.
void TPRACOWF1::PotwierdzenieWpisu(int schemaId)
{
    for (HrTab &tab : m_hrTabs) {
        if (tab.schema.KAS_ID != schemaId || !tab.grid)
            continue;
        GridQueryModel *model = tab.grid->model();
        const int row = tab.grid->currentRow();
        if (TRYB != 2 || !model->isOpen() || row < 0 || row >= model->totalRowCount())
            return;
        tab.grid->finishEditing();
        // The key is kept because reopening the list replaces its rows and may move the entry to
        // another position.
        const int entry = tab.grid->currentKey().toInt();
        runSafely([entry] { ToggleHrCardConfirmation(dataModule().POLACZENIE(), entry, EmployeeCard::nick(), ServerNow()); });
        // Run separately from the toggle, so the list is loaded again even when the toggle failed.
        // The row is found by key; an entry no longer listed leaves the selection alone.
        runSafely([this, &tab, entry] {
            openHrGrid(tab);
            if (const std::optional<int> at = tab.grid->model()->rowOfKey(entry))
                tab.grid->setCurrentRow(*at);
        });
        return;
    }
}

// Opens the attachments of the current entry. It works in view mode too, as TRYB is passed on to
// the window instead of being tested here.
void TPRACOWF1::ZalacznikWpisu(int schemaId)
{
    for (HrTab &tab : m_hrTabs) {
        if (tab.schema.KAS_ID != schemaId || !tab.grid)
            continue;
        // Row and key are read only after this, since dropping an untouched new row can change
        // which row is current.
        tab.grid->finishEditing();
        tab.grid->dropUntouchedNewRow();
        GridQueryModel *model = tab.grid->model();
        const int row = tab.grid->currentRow();
        if (!model->isOpen() || row < 0 || row >= model->totalRowCount())
            return;
        const int entry = tab.grid->currentKey().toInt();
        if (entry <= 0)
            return;
        // Without a registered opener the click does nothing.
        if (const auto open = opener(AttributesWindowOpener)) {
            AttributesWindowCall call;
            call.INDEKS = u"PRAC"_s + m_card->QS->text(u"KON_KONTO"_s);
            call.OBI_ID = HrEntryAttachmentKind;
            call.DOK_ID = entry;
            call.TRYB = TRYB;
            open(call);
        }
        return;
    }
}

// Copies a chosen template's entries to the employee. Open edits are finished first, because the
// card is loaded again at the end.
void TPRACOWF1::SchematyWypelnienia()
{
    finishHrTabs();
    TPRACOWF6 &templates = PRACOWF6();
    // ID counts only when the dialog ends with Chosen; any other ending gives 0 and stops here,
    // whatever ID still holds.
    const int templateId = showModal(templates) == TPRACOWF6::Chosen ? templates.ID : 0;
    if (templateId <= 0)
        return;
    // The entries belong to the employee: a new one is saved first.
    if (m_card->employeeId() == 0 && !ZAPISZ(false))
        return;
    // Read again, because the save above may just have given a new employee its id.
    const int id = m_card->employeeId();
    if (id == 0)
        return;
    // A failed copy is reported, and the card is still loaded again below so that it shows what
    // the database holds.
    try {
        CopyHrCardTemplateToEmployee(dataModule().POLACZENIE(), templateId, id, EmployeeCard::nick(), ServerNow());
    } catch (const std::exception &) {
        ReportWriteError(WriteAction::Save, u"danych kadrowych"_s);
    }
    // Saved without asking and loaded again.
    PRZEWIN(0);
}

} // namespace tmr::employees
