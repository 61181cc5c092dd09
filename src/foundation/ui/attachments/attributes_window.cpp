/*
 * Shows the attribute values and attachments of one record in a kept modal window and carries out
 * the operations on them. A call copies the record's kind and id into the window, and the show
 * event then reads both grids afresh. The buttons act on the link of the list's current row,
 * mostly through ObjectAttachments, and then reload the list. Cell edits are written by the cell
 * writers set on the two models, so there is no save step. On closing, open editors are committed
 * first, then the links are counted into TRYB, and only then does hiding the window close the
 * models.
 */
#include "foundation/ui/attachments/attributes_window.h"

#include "db/query.h"
#include "foundation/attachments/attachment_list.h"
#include "foundation/attachments/attachments.h"
#include "foundation/attachments/object_attributes.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/grid_layout.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/data/system_parameters.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/attachments/attachment_description_window.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/desktop_services.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/grid/grid_column_builders.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The column specs, the cell writer, the cell colour and the double click all compare these names,
// so they must match the fields of the list query.
const QString descriptionField = u"LIN_OPIS"_s;
const QString archiveDateField = u"LIN_DATA_ARCH"_s;
const QString archiveNickField = u"LIN_NICK_ARCH"_s;

// The colour of an empty description ($4080FF).
constexpr WindowsColor emptyDescriptionColor = 0x4080FF;

// The list's columns in the order shown; the query's others are hidden.
QList<GridColumnSpec> attachmentColumns()
{
    GridColumnSpec mark = ColumnSpec(QString::fromUtf16(MarkField), QString::fromUtf16(MarkCaption), 30);
    mark.readOnly = false;
    mark.sortable = false;
    GridColumnSpec description = ColumnSpec(descriptionField, u"Opis"_s, 200);
    description.readOnly = false;
    GridColumnSpec changed = Grouped(ColumnSpec(u"LIN_DATA_ZMI"_s, u"Data"_s, 110), u"Ostatnia zmiana"_s);
    changed.displayFormat = u"yyyy/mm/dd hh:nn"_s;
    GridColumnSpec inserted = ColumnSpec(u"LIN_DATA_WYS"_s, u"Data wstawienia"_s, 110);
    inserted.displayFormat = u"yyyy/mm/dd hh:nn"_s;
    GridColumnSpec archived = Grouped(ColumnSpec(archiveDateField, u"Data"_s, 110), u"Archiwum"_s);
    archived.displayFormat = u"yyyy/mm/dd hh:nn"_s;
    // showOnly places the columns in this order, so the two columns of each heading, "Ostatnia
    // zmiana" and "Archiwum", have to stay next to each other here.
    return {mark,
            description,
            ColumnSpec(u"LINK"_s, u"Link"_s, 250),
            changed,
            Grouped(ColumnSpec(u"LIN_NICK_ZMI"_s, u"Użytkownik"_s, 70), u"Ostatnia zmiana"_s),
            inserted,
            archived,
            Grouped(ColumnSpec(archiveNickField, u"Użytkownik"_s, 70), u"Archiwum"_s)};
}

// Only the value can be edited, which matches the cell writer in openAttributes: it stores
// ATR_WARTOSC and ignores other fields.
QList<GridColumnSpec> attributeColumns()
{
    GridColumnSpec name = ColumnSpec(u"OBI_NAZWA"_s, u"Nazwa"_s, 200);
    GridColumnSpec value = ColumnSpec(u"ATR_WARTOSC"_s, u"Wartość"_s, 300);
    value.readOnly = false;
    return {name, value};
}

// Only the listed fields are shown, in their order.
void showOnly(DataGrid &grid, const QList<GridColumnSpec> &specs)
{
    QStringList shown;
    for (const GridColumnSpec &spec : specs)
        shown.append(spec.field);
    // Goes through the fields of the query, not the specs, so that a field added to the SQL stays
    // hidden until it gets a spec. The grid must already be open, otherwise its field names are
    // not known.
    for (const QString &field : grid.fieldNames())
        grid.setColumnVisible(field, shown.contains(field));
    // Places the columns from left to right, so a later move does not push an earlier one away:
    // with OBI_NAZWA and ATR_WARTOSC the first goes to 0 and the second to 1.
    for (int i = 0; i < shown.size(); ++i)
        grid.moveColumn(shown.at(i), i);
}

} // namespace

// Builds the widgets and connections only. Nothing is read from the database here, because the
// window is kept and the record is known only when it is shown.
TZALF1::TZALF1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"ZALF1"_s);
    setWindowTitle(u"Atrybuty i załączniki"_s);

    PAtrybuty = new QGroupBox(u"ATRYBUTY"_s, this);
    PAtrybuty->setObjectName(u"PAtrybuty"_s);
    DSA = new DataGrid(PAtrybuty);
    DSA->setObjectName(u"DSA"_s);
    DSA->setColumnSpecs(attributeColumns());
    DSA->setMinimumHeight(60);
    auto *attributes = new QVBoxLayout(PAtrybuty);
    attributes->addWidget(DSA);

    PZalaczniki = new QGroupBox(u"ZAŁĄCZNIKI"_s, this);
    PZalaczniki->setObjectName(u"PZalaczniki"_s);
    DS = new DataGrid(PZalaczniki);
    DS->setObjectName(u"DS"_s);
    DS->setColumnSpecs(attachmentColumns());
    DS->setMinimumHeight(60);
    // Marks attachments that still lack a description. A description of spaces alone counts as
    // empty, and nullopt leaves a cell in its usual colour.
    DS->setCellColor([this](int row, int col) -> std::optional<WindowsColor> {
        if (DS->model()->fieldName(col) != descriptionField)
            return std::nullopt;
        if (!DS->model()->value(row, col).toString().trimmed().isEmpty())
            return std::nullopt;
        return emptyDescriptionColor;
    });
    BDodaj = NamedButton(PZalaczniki, u"BDodaj"_s, u"Dodaj"_s);
    BKasuj = NamedButton(PZalaczniki, u"BKasuj"_s, u"Kasuj"_s);
    BOtworz = NamedButton(PZalaczniki, u"BOtworz"_s, u"Otwórz"_s);
    BEdytuj = NamedButton(PZalaczniki, u"BEdytuj"_s, u"Edytuj"_s);
    BOpis = NamedButton(PZalaczniki, u"BOpis"_s, u"Opis"_s);
    BSkaner = NamedButton(PZalaczniki, u"BSkaner"_s, u"Skaner"_s);
    BKatalog = NamedButton(PZalaczniki, u"BKatalog"_s, u"Katalog"_s);
    CArchiwum = new QCheckBox(u"Archiwum"_s, PZalaczniki);
    CArchiwum->setObjectName(u"CArchiwum"_s);
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(BDodaj), static_cast<QWidget *>(BKasuj),
                       static_cast<QWidget *>(BOtworz), static_cast<QWidget *>(BEdytuj),
                       static_cast<QWidget *>(BOpis), static_cast<QWidget *>(BSkaner),
                       static_cast<QWidget *>(BKatalog)})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(CArchiwum);
    auto *attachments = new QVBoxLayout(PZalaczniki);
    attachments->addLayout(buttons);
    attachments->addWidget(DS, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PAtrybuty, 1);
    layout->addWidget(PZalaczniki, 1);

    connect(BDodaj, &QPushButton::clicked, this, &TZALF1::Dodaj);
    connect(BKasuj, &QPushButton::clicked, this, &TZALF1::Kasuj);
    connect(BOtworz, &QPushButton::clicked, this, &TZALF1::Otworz);
    connect(BEdytuj, &QPushButton::clicked, this, &TZALF1::Edytuj);
    connect(BOpis, &QPushButton::clicked, this, &TZALF1::Opis);
    connect(BSkaner, &QPushButton::clicked, this, &TZALF1::Skaner);
    connect(BKatalog, &QPushButton::clicked, this, &TZALF1::Katalog);
    // The clicked signal comes only from the user, so setting the box from code would not reload
    // the list.
    connect(CArchiwum, &QCheckBox::clicked, this, &TZALF1::OdswiezZalaczniki);
    // The grid has two table views, and both are connected so that a double click does the same in
    // either. The handler gets the field name, which does not depend on the column's number.
    for (QTableView *view : {DS->view(), DS->frozenView()}) {
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                cellDoubleClicked(index.row(), DS->model()->fieldName(index.column()));
        });
    }

    resize(ScaledWidth(700), HeightWithoutAttributes);
}

TZALF1::~TZALF1() = default;

bool TZALF1::viewOnly() const
{
    return IsViewOnlyAccessLevel();
}

// Gives 0 while the list is closed, has no current row or has a key that is no number. The callers
// treat 0 or less as "no link" and must check it before passing it on.
int TZALF1::currentLink() const
{
    if (!DS->model()->isOpen() || DS->currentRow() < 0)
        return 0;
    return DS->currentKey().toInt();
}

// A spontaneous event comes from the window system, for example when a minimised window is
// restored. Loading again then would throw away the user's place in the lists, so only a show by
// the program loads the data.
void TZALF1::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Prepares the kept window for the record now set, undoing what the previous use left, such as an
// editable list. The key field, the cell writer and the pick list are set before the list is
// opened, and the attributes follow last.
void TZALF1::FormShow()
{
    setWindowTitle(ServiceCaption(u"Atrybuty i załączniki"_s, objectName()));
    const bool readOnly = viewOnly();
    // "Edytuj" is left out on purpose: with parameter 153 set to "1" it still opens the
    // description window for a user who may only view.
    for (QPushButton *b : {BDodaj, BSkaner, BKasuj, BOpis})
        b->setEnabled(!readOnly);
    BDodaj->setVisible(true);
    BKasuj->setVisible(true);
    BEdytuj->setVisible(true);
    BSkaner->setVisible(true);

    // The attachment list starts read-only; "Edytuj" opens its description.
    DS->setReadOnly(true);
    DS->model()->setKeyField(u"LIN_ID"_s);
    // Runs when an editor of the list commits. Other fields are passed over, so only a description
    // reaches the database; the key is the LIN_ID set above.
    DS->model()->setCellWriter([](const QVariant &key, const QString &field, const QVariant &value) {
        if (field == descriptionField)
            WriteAttachmentDescription(dataModule().POLACZENIE(), key.toInt(), value.toString());
    });
    fillDescriptionList();
    OdswiezZalaczniki();
    // If opening failed, the error is already reported and there are no columns to arrange. The
    // default order comes first and the stored layout after it, so that the user's own arrangement
    // wins.
    if (DS->model()->isOpen()) {
        arrangeAttachmentColumns();
        DS->loadSaveLayout(objectName(), DS->objectName(), GridLoad);
        SyncGridMarkOption(*DS);
    }

    openAttributes();
}

// Offers the names from the dictionary as choices in the description column. If reading them
// fails, the error is reported and the choices stay empty, but the window still opens.
void TZALF1::fillDescriptionList()
{
    QStringList names;
    try {
        names = DictionaryTexts(dataModule().POLACZENIE(), AttachmentNameKind, u"SLO_NAZWA"_s, DictionaryOrder::ByName);
    } catch (const std::exception &) {
        reportCurrentException();
    }
    // Starts from fresh specs each time, so a repeated call replaces the earlier choices instead
    // of adding to them.
    QList<GridColumnSpec> specs = attachmentColumns();
    for (GridColumnSpec &spec : specs) {
        if (spec.field == descriptionField)
            spec.pickList.texts = names;
    }
    DS->setColumnSpecs(specs);
}

// Decides whether the attribute panel is shown, adds the rows in mode 2 and opens the grid. The
// rows are added before the query runs, otherwise they would be absent from the grid until the
// next opening.
void TZALF1::openAttributes()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    QList<int> automatic;
    try {
        // The list is filled before any rows are added. If reading it fails, the panel is hidden;
        // if only adding the rows fails, the panel is still shown.
        automatic = AutomaticAttributes(db, OBI_ID);
        if (TRYB == 2 && !automatic.isEmpty())
            AddAutomaticAttributeRows(db, OBI_ID, DOK_ID);
    } catch (const std::exception &) {
        reportCurrentException();
    }
    const bool shown = !automatic.isEmpty();
    PAtrybuty->setVisible(shown);
    // Only the height changes, to 520 with the panel or 370 without it; the width the user has set
    // is kept.
    resize(width(), shown ? HeightWithAttributes : HeightWithoutAttributes);

    // The cell writer captures these copies, not the members, so a value goes to the record the
    // grid was opened for even if OBI_ID or DOK_ID is set anew meanwhile.
    const int kind = OBI_ID;
    const int record = DOK_ID;
    DSA->setQuery(db, AttributeValuesSql(), {{u":OBI_ID"_s, OBI_ID}, {u":DOK_ID"_s, DOK_ID}});
    DSA->model()->setKeyField(u"ATR_ATR_ID"_s);
    DSA->model()->setCellWriter([kind, record](const QVariant &key, const QString &field, const QVariant &value) {
        if (field == u"ATR_WARTOSC"_s)
            WriteAttributeValue(dataModule().POLACZENIE(), kind, record, key.toInt(), value);
    });
    DSA->setReadOnly(viewOnly());
    try {
        DSA->open(u"OBI_NAZWA"_s);
        DSA->applyColumnSpecs();
        showOnly(*DSA, attributeColumns());
    } catch (const std::exception &) {
        reportCurrentException();
    }
}

void TZALF1::arrangeAttachmentColumns()
{
    DS->applyColumnSpecs();
    showOnly(*DS, attachmentColumns());
}

// Reads the list again and goes back to the row with the same key. The row number would not do: if
// link 41 stands in row 3 and a row above it is deleted, it is found again in row 2.
void TZALF1::OdswiezZalaczniki()
{
    // On the first load after showing, the model is closed and the key is invalid, so no row is
    // looked for.
    const QVariant current = DS->model()->isOpen() ? DS->currentKey() : QVariant();
    const bool fullLink = SystemParameter(278).trimmed() == u"1"_s;
    DS->setQuery(dataModule().POLACZENIE(), AttachmentListSql(fullLink, CArchiwum->isChecked()),
                 {{u":OBI_ID"_s, OBI_ID}, {u":DOK_ID"_s, DOK_ID}});
    try {
        DS->open(descriptionField);
        if (current.isValid()) {
            // A link that is no longer listed gives no row, and the current row stays where
            // opening the list put it.
            if (const std::optional<int> row = DS->model()->rowOfKey(current))
                DS->setCurrentRow(*row);
        }
    } catch (const std::exception &) {
        reportCurrentException();
    }
}

void TZALF1::Dodaj()
{
    if (viewOnly())
        return;
    QString path;
    const int link = ObjectAttachments(AttachChosenFiles, OBI_ID, DOK_ID, INDEKS, path, 0, {});
    // Record id 0 writes no link (result 1): there is nothing to describe.
    if (link > 0 && DOK_ID > 0 && SystemParameter(153).trimmed() == u"1"_s)
        ZALF5().execFor(link, 2);
    // The new link is not in the model until the list is read again, so this must come before the
    // search for its row. That search then replaces the row restored by the reload.
    OdswiezZalaczniki();
    if (link > 0 && DOK_ID > 0) {
        if (const std::optional<int> row = DS->model()->rowOfKey(link))
            DS->setCurrentRow(*row);
    }
}

// Deletes the marked links or, when none is marked, the link of the current row. If the marks
// cannot be read it stops, since falling back to the current row could delete a link the user did
// not mean.
void TZALF1::Kasuj()
{
    if (viewOnly() || !DS->model()->isOpen())
        return;
    QVariantList marked;
    try {
        marked = DS->model()->markedKeys();
    } catch (const std::exception &) {
        reportCurrentException();
        return;
    }
    QString path;
    if (marked.isEmpty()) {
        // Without a current row there is no link to delete (a link id of 0
        // would be taken for the record id).
        const int link = currentLink();
        if (link <= 0)
            return;
        ObjectAttachments(DeleteAsking, OBI_ID, DOK_ID, INDEKS, path, link, {});
    } else {
        // One question covers all the marked links, and each is then deleted without asking: three
        // marks give one question and three calls.
        Message question{MessageKind::Question, u"Czy skasować oznaczone pozycje ?"_s, u"Załączniki"_s,
                         MessageIcon::Question, true};
        if (!askDestructive(question))
            return;
        for (const QVariant &key : std::as_const(marked)) {
            // The path is passed by reference and can be changed by the call, so each deletion
            // starts with an empty one.
            path.clear();
            ObjectAttachments(DeleteSilently, OBI_ID, DOK_ID, INDEKS, path, key.toInt(), {});
        }
    }
    OdswiezZalaczniki();
}

void TZALF1::Otworz()
{
    const int link = currentLink();
    if (link <= 0)
        return;
    QString path;
    ObjectAttachments(OpenAttachment, OBI_ID, DOK_ID, INDEKS, path, link, {});
    OdswiezZalaczniki();
}

void TZALF1::cellDoubleClicked(int row, const QString &field)
{
    if (row < 0 || !DS->model()->isOpen())
        return;
    // The clicked row has to become current first, because both opening and archiving take their
    // link from currentLink().
    DS->setCurrentRow(row);
    if (field != archiveDateField && field != archiveNickField) {
        Otworz();
        return;
    }
    if (viewOnly())
        return;
    const int link = currentLink();
    if (link <= 0)
        return;
    try {
        ToggleAttachmentArchive(dataModule().POLACZENIE(), link);
    } catch (const std::exception &) {
        ReportWriteError(WriteAction::Save, u"załącznika"_s);
    }
    OdswiezZalaczniki();
}

// Has two ways, chosen by parameter 153: the value "1" opens the description window, in mode 1 for
// a user who may only view and otherwise in mode 2; any other value unlocks the list for typing.
void TZALF1::Edytuj()
{
    if (SystemParameter(153).trimmed() == u"1"_s) {
        const int link = currentLink();
        if (link <= 0)
            return;
        ZALF5().execFor(link, viewOnly() ? 1 : 2);
        OdswiezZalaczniki();
        return;
    }
    if (viewOnly())
        return;
    // Only the description column is editable (the others are described
    // read-only).
    DS->setReadOnly(false);
}

// Does nothing when no text picker is installed. A chosen text is written at once, even an empty
// one, while no choice leaves the description as it was.
void TZALF1::Opis()
{
    if (viewOnly() || !dictionaryTextPicker())
        return;
    const std::optional<QString> chosen = dictionaryTextPicker()(157, u"Opis załącznika"_s);
    const int link = currentLink();
    if (chosen && link > 0) {
        try {
            WriteAttachmentDescription(dataModule().POLACZENIE(), link, *chosen);
        } catch (const std::exception &) {
            ReportWriteError(WriteAction::Save, u"załącznika"_s);
        }
    }
    // Runs even when nothing was chosen, so that the choices in the column follow any change made
    // to the dictionary meanwhile.
    fillDescriptionList();
    OdswiezZalaczniki();
}

void TZALF1::Skaner()
{
    if (viewOnly())
        return;
    // Empties the shared slots first; a text left there by an earlier call would otherwise be
    // taken for a scanned file.
    wPARAM.clear();
    CallModule(QString::fromUtf16(SuiteLibrary::Scanner), QString::fromUtf16(SuiteExport::Scan), true);
    // The library leaves the paths of the scanned files in the slots.
    QStringList scanned;
    for (int slot = 0; slot < Record::Slots; ++slot) {
        const QString file = wPARAM.get(slot);
        if (!file.trimmed().isEmpty())
            scanned.append(file);
    }
    // The paths were copied out of the slots before the first file is attached, so this loop does
    // not depend on the slots staying unchanged.
    for (const QString &file : std::as_const(scanned)) {
        QString path = file;
        ObjectAttachments(AttachGivenFile, OBI_ID, DOK_ID, INDEKS, path, 0, {});
    }
    OdswiezZalaczniki();
}

// Opens the folder of the current attachment's local copy or, without a current link, the record's
// storage folder. For a copy at C:/tmp/a.pdf the folder is C:/tmp; in the other case the path
// returned is the folder itself. An empty result opens nothing.
void TZALF1::Katalog()
{
    QString path;
    QString folder;
    const int link = currentLink();
    if (link > 0) {
        ObjectAttachments(LocalAttachmentCopy, OBI_ID, DOK_ID, INDEKS, path, link, {});
        if (!path.trimmed().isEmpty())
            folder = QFileInfo(path).absolutePath();
    } else {
        ObjectAttachments(RecordStorageFolder, OBI_ID, DOK_ID, INDEKS, path, 0, {});
        folder = path;
    }
    if (!folder.trimmed().isEmpty())
        openFile(folder);
}

void TZALF1::done(int result)
{
    // What is still typed into a cell is stored before the count is taken.
    DSA->finishEditing();
    DS->finishEditing();
    // Has to be counted before QDialog::done, which hides the window and so closes the model. A
    // list that could not be opened counts as 0.
    TRYB = DS->model()->isOpen() ? DS->model()->totalRowCount() : 0;
    QDialog::done(result);
}

// Skips spontaneous events, so minimising keeps the lists open. Otherwise the editors are
// committed again, for a hide that did not pass through done(), and the layout is stored while the
// list is still open.
void TZALF1::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        DSA->finishEditing();
        DS->finishEditing();
        if (DS->model()->isOpen())
            DS->loadSaveLayout(objectName(), DS->objectName(), GridStore);
        DS->model()->close();
        DSA->model()->close();
    }
    QDialog::hideEvent(event);
}

TZALF1 &ZALF1()
{
    return keptWindow<TZALF1>();
}

int ShowAttributesWindow(const AttributesWindowCall &call)
{
    TZALF1 &form = ZALF1();
    form.OBI_ID = call.OBI_ID;
    form.DOK_ID = call.DOK_ID;
    form.TRYB = call.TRYB;
    if (call.INDEKS)
        form.INDEKS = *call.INDEKS;
    showModal(form);
    // TRYB is the mode on the way in and the count on the way out: a call with mode 2 that ends
    // with seven listed links returns 7.
    return form.TRYB;
}

void installAttributesWindow()
{
    setOpener(AttributesWindowOpener, std::function<int(const AttributesWindowCall &)>(&ShowAttributesWindow));
}

} // namespace tmr
