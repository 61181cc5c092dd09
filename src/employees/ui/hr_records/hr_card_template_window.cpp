/*
 * Runs two kept dialogs for HR-card templates. TPRACOWF6 lists the templates in its upper grid and
 * has one tab for each list schema; when the current template changes, FollowTemplate reopens
 * every tab with that template's entries. From there the user copies a template, hands its id back
 * through ID, or opens TPRACOWF7, which writes one new date to the marked entries. Both dialogs
 * load their data at each show, and TPRACOWF6 closes its queries again in done. Callers of
 * TPRACOWF7 must set its public fields before showing it.
 */
#include "employees/ui/hr_records/hr_card_template_window.h"

#include "employees/ui/window_pickers.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/grid_layout.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/column_description_window.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/grid/record_navigator_strip.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

const QString dateFormat = u"yyyy-MM-dd"_s;
const QString markField = QString::fromUtf16(MarkField);

} // namespace

GridColumnSpec HrCardGridColumn(const HrCardColumn &c)
{
    GridColumnSpec s;
    s.field = c.field;
    s.caption = c.caption;
    s.group = c.group;
    s.width = c.width;
    s.visible = c.visible;
    s.readOnly = c.readOnly;
    // A click on a caption in the schema tabs opens a dictionary (TitleClicked), so it must not
    // sort as well.
    s.sortable = false;
    // Any text may be typed; the list only offers.
    s.pickList.texts = c.pickList;
    return s;
}

// ------------------------------------------------------------------ TPRACOWF7

TPRACOWF7::TPRACOWF7(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"PRACOWF7"_s);
    setWindowTitle(u"Potwierdzenie"_s);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"Nowy termin :"_s, this));
    EDATA = new QLineEdit(this);
    EDATA->setObjectName(u"EDATA"_s);
    // The date cannot be typed here; it comes from FormShow or from the picker behind EDS1.
    EDATA->setReadOnly(true);
    bar->addWidget(EDATA);
    EDS1 = new QToolButton(this);
    EDS1->setObjectName(u"EDS1"_s);
    EDS1->setText(u"..."_s);
    bar->addWidget(EDS1);
    BWykonaj = new QPushButton(u"Wykonaj"_s, this);
    BWykonaj->setObjectName(u"BWykonaj"_s);
    bar->addWidget(BWykonaj);
    bar->addStretch();
    layout->addLayout(bar);
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    layout->addWidget(DS);
    DS->setColumnSpecs({[] {
                            GridColumnSpec mark =
                                ColumnSpec(QString::fromUtf16(MarkField), QString::fromUtf16(MarkCaption), 30, false);
                            mark.sortable = false;
                            return mark;
                        }(),
                        ColumnSpec(u"KON_SKROT"_s, u"Nazwisko i Imię"_s, 200),
                        ColumnSpec(u"KAD_TEKST1"_s, u"Nazwa szkolenia"_s, 100),
                        ColumnSpec(u"KAD_DATA1"_s, u"Termin szkolenia"_s, 90)});
    connect(EDS1, &QToolButton::clicked, this, &TPRACOWF7::EDS1Click);
    connect(BWykonaj, &QPushButton::clicked, this, &TPRACOWF7::Wykonaj);
    resize(ScaledWidth(450), 500);
}

void TPRACOWF7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would reset the chosen date and the marks.
    if (!event->spontaneous())
        FormShow();
}

// Relies on PoleNazwy, Poledaty, WartoscNazwy and KAS_ID as set by the opener. The proposed date
// is computed anew at each show, so a date picked last time does not linger in the kept window.
void TPRACOWF7::FormShow()
{
    EDATA->setText(ProposedConfirmationDate(workstationToday()).toString(dateFormat));
    try {
        DS->model()->close();
        // The two field names become part of the SQL text because a column name cannot be bound as
        // a value; the name looked for and the schema id are bound.
        DS->setQuery(dataModule().POLACZENIE(), ConfirmationSql(PoleNazwy, Poledaty),
                     {{u":NAZWA"_s, WartoscNazwy}, {u":KAS_ID"_s, KAS_ID}});
        DS->model()->setKeyField(u"KAD_ID"_s);
        DS->open(u"KON_SKROT"_s);
        DS->applyColumnSpecs();
        // The query delivers more fields than the four described in the constructor; the others
        // are hidden here, after the open has made the field names known.
        for (const QString &field : DS->fieldNames()) {
            if (field != markField && field != u"KON_SKROT"_s && field != u"KAD_TEKST1"_s && field != u"KAD_DATA1"_s)
                DS->setColumnVisible(field, false);
        }
        // Every entry starts out marked, so the user takes away the marks of those who are not to
        // be confirmed.
        DS->markAll();
    } catch (...) {
        reportCurrentException();
    }
}

void TPRACOWF7::EDS1Click()
{
    // The picker starts at the date shown, or at today when the text is no date. A picker left
    // without a choice gives an invalid date, and the text then stays as it was.
    const QDate picked = PickDate(parseDate(EDATA->text().trimmed()).value_or(workstationToday()));
    if (picked.isValid())
        EDATA->setText(picked.toString(dateFormat));
}

// Writes the date to the marked entries only. Nothing happens while the list is closed, without a
// valid date or without marks.
void TPRACOWF7::Wykonaj()
{
    if (!DS->model()->isOpen())
        return;
    const std::optional<QDate> typed = FilterDate(EDATA);
    if (!typed || !typed->isValid())
        return;
    const QDate date = *typed;
    try {
        QList<int> ids;
        // The keys are taken before the write because the reopened list has to be marked again
        // from them.
        const QVariantList keys = DS->model()->markedKeys();
        for (const QVariant &key : keys)
            ids.append(key.toInt());
        if (ids.isEmpty())
            return;
        ConfirmEntries(dataModule().POLACZENIE(), ids, Poledaty, date);
        // The list shows the new dates; the marks stay.
        const int row = DS->currentRow();
        DS->open(u"KON_SKROT"_s);
        for (const QVariant &key : keys)
            DS->model()->setKeyMarked(key, true);
        // The row is restored by its position, which is checked against the new count since the
        // reopened list may be shorter.
        if (row >= 0 && row < DS->model()->totalRowCount())
            DS->setCurrentRow(row);
    } catch (...) {
        reportCurrentException();
    }
}

// The same dialog is returned each time and its public fields keep their last values, so an opener
// has to set all of them.
TPRACOWF7 &PRACOWF7()
{
    return keptWindow<TPRACOWF7>();
}

// ------------------------------------------------------------------ TPRACOWF6

TPRACOWF6::TPRACOWF6(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"PRACOWF6"_s);
    setWindowTitle(u"Słownik schematów wypełnienia danych kadrowych"_s);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    BKopiuj = new QPushButton(u"Kopiuj"_s, this);
    BKopiuj->setObjectName(u"BKopiuj"_s);
    BPrzenies = new QPushButton(u"Przenieś do pracownika"_s, this);
    BPrzenies->setObjectName(u"BPrzenies"_s);
    BPotwierdzenie = new QPushButton(u"Potwierdzenie wykonania"_s, this);
    BPotwierdzenie->setObjectName(u"BPotwierdzenie"_s);
    bar->addWidget(BKopiuj);
    bar->addWidget(BPrzenies);
    bar->addWidget(BPotwierdzenie);
    bar->addStretch();
    layout->addLayout(bar);

    XDBGrid1 = new DataGrid(this);
    XDBGrid1->setObjectName(u"XDBGrid1"_s);
    // The key stays out of sight: the list shows the names only.
    GridColumnSpec key = ColumnSpec(u"SLO_ID"_s, u"SLO_ID"_s, 30);
    key.visible = false;
    XDBGrid1->setColumnSpecs({key, ColumnSpec(u"SLO_NAZWA"_s, u"Nazwa schematu"_s, 500, false)});
    XDBGrid1->setRowInsertDelete(true);
    layout->addWidget(XDBGrid1, 1);

    PT = new QTabWidget(this);
    PT->setObjectName(u"PT"_s);
    layout->addWidget(PT, 2);

    connect(BKopiuj, &QPushButton::clicked, this, &TPRACOWF6::Kopiuj);
    connect(BPrzenies, &QPushButton::clicked, this, &TPRACOWF6::PrzeniesDoPracownika);
    connect(BPotwierdzenie, &QPushButton::clicked, this, &TPRACOWF6::PotwierdzenieWykonania);
    // Opening the template list moves the current row too. m_opening holds back those signals, and
    // the code that opens the list calls FollowTemplate once itself when it is done.
    connect(XDBGrid1, &DataGrid::currentRowChanged, this, [this] {
        if (!m_opening)
            FollowTemplate();
    });

    // The list schemas, each a tab; without a readable schema table the
    // window has the templates alone.
    QList<HrCardSchema> schemas;
    try {
        schemas = ReadHrCardSchemas(dataModule().POLACZENIE());
    } catch (...) {
        schemas.clear();
    }
    // Tabs are built here alone, once in the life of the kept window. A schema added later gets no
    // tab until the window is created again, although openTab does reread the schemas that have
    // one.
    for (const HrCardSchema &schema : std::as_const(schemas)) {
        if (schema.KAS_TYP == EntryListSchema)
            buildTab(schema);
    }
    resize(ScaledWidth(800), 600);
}

void TPRACOWF6::buildTab(const HrCardSchema &schema)
{
    const QString id = QString::number(schema.KAS_ID);
    Tab tab;
    tab.schema = schema;
    tab.page = new QWidget(PT);
    tab.page->setProperty("tag", schema.KAS_ID);
    auto *layout = new QVBoxLayout(tab.page);
    layout->setContentsMargins(0, 0, 0, 0);
    tab.grid = new DataGrid(tab.page);
    // The schema id makes the object names unique: schema 12 gives DSK12, QSK12, PSK12 and NSK12.
    // The grid's name is also passed to loadSaveLayout, so each schema has a layout of its own.
    tab.grid->setObjectName(u"DSK"_s + id);
    tab.grid->model()->setObjectName(u"QSK"_s + id);
    tab.grid->setAutoSort(false);
    tab.grid->setRowInsertDelete(true);
    layout->addWidget(tab.grid, 1);
    auto *panel = new QWidget(tab.page);
    panel->setObjectName(u"PSK"_s + id);
    panel->setFixedHeight(30);
    const InsertRemoveStrip navigator = BuildInsertRemoveStrip(panel, u"NSK"_s + id);
    tab.insert = navigator.insert;
    tab.remove = navigator.remove;
    layout->addWidget(panel);
    PT->addTab(tab.page, schema.KAS_NAZWA);

    DataGrid *grid = tab.grid;
    const int schemaId = schema.KAS_ID;
    connect(tab.insert, &QToolButton::clicked, grid, [grid] { grid->insertRow(); });
    connect(tab.remove, &QToolButton::clicked, grid, [grid] { grid->deleteCurrentRow(); });
    // The handler captures the schema id and not the tab, because m_tabs may move its elements
    // when further tabs are appended; TitleClicked looks the tab up again.
    connect(grid->header(), &QHeaderView::sectionClicked, this,
            [this, schemaId](int logical) { TitleClicked(schemaId, logical); });
    m_tabs.append(tab);

    // The first columns from the schema, then the user's stored layout; the
    // query is closed and the layout applied again, as it is shown later.
    Tab &added = m_tabs.last();
    try {
        openTab(added, 0);
        added.grid->applyColumnSpecs();
        added.grid->loadSaveLayout(objectName(), added.grid->objectName(), GridLoad);
        added.grid->model()->close();
        added.grid->loadSaveLayout(objectName(), added.grid->objectName(), GridLoad);
    } catch (...) {
        reportCurrentException();
    }
}

// Points one tab at a template; 0 means none and leaves the grid read-only. It is also called with
// 0 while the tab is built, to obtain the columns before any template is known.
void TPRACOWF6::openTab(Tab &tab, int templateId)
{
    DataGrid *grid = tab.grid;
    // Editing is ended before writers and query are replaced, because an open cell or an unused
    // new row belongs to the previous template.
    grid->dropUntouchedNewRow();
    grid->finishEditing();
    // The schema is read again at every open: captions, visibility and pick lists follow it.
    const QSqlDatabase db = dataModule().POLACZENIE();
    // When the schema can no longer be found, the one read last stays in use.
    if (const std::optional<HrCardSchema> schema = ReadHrCardSchema(db, tab.schema.KAS_ID))
        tab.schema = *schema;
    const QList<HrCardColumn> plan = HrCardColumnPlan(tab.schema, [&db](int kind) { return ReadDictionaryNames(db, kind); });
    QList<GridColumnSpec> specs;
    for (const HrCardColumn &c : plan)
        specs.append(HrCardGridColumn(c));
    grid->setColumnSpecs(specs);
    // The entries are written at once; a new one belongs to the current
    // template and the tab's schema from the start, without stamps.
    const int schemaId = tab.schema.KAS_ID;
    grid->model()->setCellWriter(GridQueryModel::tableWriter(db, u"zkart"_s, u"KAD_ID"_s));
    // The template is asked for at the moment of the insert and not taken from templateId, so the
    // entry goes to the row that is current in the upper grid.
    grid->model()->setRowInserter([this, db, schemaId]() -> QVariant {
        return insertRow(db, u"zkart"_s,
                         {{u"KAD_KON_ID"_s, currentTemplate()},
                          {u"KAD_KAS_ID"_s, schemaId},
                          {u"KAD_TYP"_s, TemplateEntry}});
    });
    grid->model()->setRowDeleter(GridQueryModel::tableDeleter(db, u"zkart"_s, u"KAD_ID"_s));
    grid->setQuery(db, TemplateEntriesSql(), {{u":KAS_ID"_s, tab.schema.KAS_ID}, {u":KON_ID"_s, templateId}});
    grid->model()->setKeyField(u"KAD_ID"_s);
    grid->open(u"KAD_DATA"_s);
    for (const HrCardColumn &c : plan) {
        grid->setColumnVisible(c.field, c.visible);
        setColumnHint(*grid, c.field, c.hint);
    }
    // Without a template there is nothing to add entries to.
    grid->setReadOnly(templateId <= 0);
}

// Gives 0 for a closed or empty list, and callers treat any value up to 0 as no template.
int TPRACOWF6::currentTemplate() const
{
    if (!XDBGrid1->model()->isOpen() || XDBGrid1->model()->totalRowCount() == 0)
        return 0;
    return XDBGrid1->currentKey().toInt();
}

// The pointer refers into m_tabs and holds only as long as the list is not changed; null when the
// schema has no tab.
const TPRACOWF6::Tab *TPRACOWF6::tabOf(int schemaId) const
{
    for (const Tab &tab : m_tabs) {
        if (tab.schema.KAS_ID == schemaId)
            return &tab;
    }
    return nullptr;
}

void TPRACOWF6::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TPRACOWF6::FormShow()
{
    // A window closed without "Przenieś do pracownika" thus leaves 0 and not the template chosen
    // last time.
    ID = 0;
    const QSqlDatabase db = dataModule().POLACZENIE();
    m_opening = true;
    try {
        XDBGrid1->model()->close();
        XDBGrid1->setQuery(db, DictionaryEntriesSql(HrCardTemplateKind, {u"SLO_ID"_s, u"SLO_NAZWA"_s}));
        XDBGrid1->model()->setKeyField(u"SLO_ID"_s);
        XDBGrid1->model()->setCellWriter(GridQueryModel::tableWriter(db, u"slownik"_s, u"SLO_ID"_s));
        XDBGrid1->model()->setRowInserter([db]() -> QVariant {
            // The dictionary table is shared by several kinds of entry. The kind is written with
            // the new row, as the list is filtered by it and would otherwise lose the row at the
            // next open.
            return insertRow(db, u"slownik"_s, {{u"SLO_SLOWNIK"_s, HrCardTemplateKind}});
        });
        // Templates do not use the plain tableDeleter of the entries, because rows in zkart refer
        // to a template through KAD_KON_ID.
        XDBGrid1->model()->setRowDeleter([db](const QVariant &key) { DeleteHrCardTemplate(db, key.toInt()); });
        XDBGrid1->open(u"SLO_NAZWA"_s);
        XDBGrid1->applyColumnSpecs();
    } catch (...) {
        reportCurrentException();
    }
    m_opening = false;
    // No result of currentTemplate for an empty list equals -1, so the tabs are reopened even when
    // there is no template.
    m_followed = -1;
    FollowTemplate();
}

// Reopens the tabs only when the template has really changed: going from 7 to 9 reopens all of
// them, and a second signal for 9 returns at once. The new id is noted before the tabs are opened,
// so a failing tab is not retried on each signal. Each tab has its own try block, and one failure
// does not stop the others.
void TPRACOWF6::FollowTemplate()
{
    const int current = currentTemplate();
    if (current == m_followed)
        return;
    m_followed = current;
    for (Tab &tab : m_tabs) {
        try {
            openTab(tab, current);
        } catch (...) {
            reportCurrentException();
        }
    }
}

void TPRACOWF6::Kopiuj()
{
    const int source = currentTemplate();
    if (source <= 0)
        return;
    // Values still being typed have to reach the database first, since the copy is made from the
    // stored rows.
    finishGrids();
    int copy = 0;
    try {
        copy = CopyHrCardTemplate(dataModule().POLACZENIE(), source, wSYSTEM.get(SystemSlot::Nick), ServerNow());
    } catch (...) {
        ReportWriteError(WriteAction::Save, u"szablonu"_s);
        return;
    }
    m_opening = true;
    try {
        XDBGrid1->open(u"SLO_NAZWA"_s);
        // The copy is found by its key because its position follows from the sorting by name. When
        // it is not listed, whichever row is current after the open is followed.
        if (const std::optional<int> row = XDBGrid1->model()->rowOfKey(copy))
            XDBGrid1->setCurrentRow(*row);
    } catch (...) {
        reportCurrentException();
    }
    m_opening = false;
    FollowTemplate();
}

void TPRACOWF6::PrzeniesDoPracownika()
{
    // Must come before done, which closes the template list; afterwards currentTemplate would give
    // 0.
    ID = currentTemplate();
    done(Chosen);
}

void TPRACOWF6::PotwierdzenieWykonania()
{
    // Without a list schema there is no entry to confirm.
    const int index = PT->currentIndex();
    // The index of a tab is also its index in m_tabs, because buildTab adds to both in the same
    // order.
    if (index < 0 || index >= m_tabs.size())
        return;
    const Tab &tab = m_tabs.at(index);
    tab.grid->finishEditing();
    TPRACOWF7 &confirmation = PRACOWF7();
    confirmation.Poledaty = u"KAD_DATA1"_s;
    confirmation.PoleNazwy = u"KAD_TEKST1"_s;
    const int row = tab.grid->currentRow();
    // The current entry's name selects what is to be confirmed; without an open list or a current
    // row it is empty.
    confirmation.WartoscNazwy = tab.grid->model()->isOpen() && row >= 0
                                    ? tab.grid->model()->value(row, u"KAD_TEKST1"_s).toString()
                                    : QString();
    confirmation.KAS_ID = tab.schema.KAS_ID;
    showModal(confirmation);
}

void TPRACOWF6::TitleClicked(int schemaId, int logical)
{
    const Tab *tab = tabOf(schemaId);
    if (!tab)
        return;
    const QString field = tab->grid->model()->fieldName(logical);
    // Just the fields and their hints are needed, so no reader for dictionary names is passed.
    const QList<HrCardColumn> plan = HrCardColumnPlan(tab->schema, {});
    for (const HrCardColumn &c : plan) {
        if (c.field != field)
            continue;
        bool numeric = false;
        // The header hint doubles as the dictionary's kind when it is a positive number: "12"
        // opens dictionary 12, while a text or "0" does nothing.
        const int kind = c.headerHint.toInt(&numeric);
        if (numeric && kind > 0)
            OpenNamedDictionary(kind, c.hint);
        return;
    }
}

// An unused new row in the template grid is left alone here; done removes it before closing.
void TPRACOWF6::finishGrids()
{
    for (Tab &tab : m_tabs) {
        tab.grid->finishEditing();
        tab.grid->dropUntouchedNewRow();
    }
    XDBGrid1->finishEditing();
}

// QDialog's accept and reject both end here, so the clean-up runs however the window is closed.
// Edits are finished while the queries are still open, and m_followed is reset so that the next
// show loads the closed tabs again.
void TPRACOWF6::done(int result)
{
    finishGrids();
    XDBGrid1->dropUntouchedNewRow();
    for (Tab &tab : m_tabs)
        tab.grid->model()->close();
    XDBGrid1->model()->close();
    m_followed = -1;
    QDialog::done(result);
}

TPRACOWF6 &PRACOWF6()
{
    return keptWindow<TPRACOWF6>();
}

} // namespace tmr::employees
