/*
 * Configures one kept TSYSF list window over the slownik rows of a register and runs it modally to
 * pick a text. ChooseStandardText goes through PrepareStandardTexts, which puts the call's
 * parameters into s_kept; the callbacks, installed once when the window is created, read them
 * there when they run. Opening, recolouring and e-mail editing each load the row into a
 * RecordBuffer of their own, let a dialog change it, post it and then refresh the list by key.
 */
#include "registers/ui/texts/standard_texts.h"

#include "registers/ui/register_lists.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_item_delegate.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/text/rich_text_editor.h"
#include "platform/messages.h"
#include "registers/texts/standard_texts.h"
#include "registers/texts/templates.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// What one call keeps for the list's callbacks, until the next call.
struct Kept
{
    // Goes into SLO_KOD of a new text and into the bindings of the list's query.
    QString code;
    // Stored as text in SLO_PAR1 of a new row, so 12 becomes "12".
    int registerId = 0;
    // Decides the row kind through StandardTextKind and the editor: plain memo for remarks, rich
    // text otherwise.
    bool remarks = false;
};

// The handlers are connected once but must serve the current call, so they read its values here
// instead of capturing those of the first call. Each PrepareStandardTexts overwrites all three.
Kept s_kept;

const QString colourField = u"SLO_KOLOR"_s;

// The field name comes from the model's header data; an index without a model gives an empty name
// instead of a null dereference.
QString fieldOf(const QModelIndex &index)
{
    return index.model() ? index.model()->headerData(index.column(), Qt::Horizontal, GridQueryModel::FieldNameRole)
                               .toString()
                         : QString();
}

// The "Kolor" cell shows the row's colour alone (background and text of
// that colour); the other cells are the grid's own, their text in a colour
// that reads on the background.
class StandardTextsDelegate : public GridItemDelegate
{
public:
    using GridItemDelegate::GridItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant colour = index.data(Qt::EditRole);
        // A text without a colour falls through to the grid's own painting, so NULL is not drawn
        // as colour 0.
        if (fieldOf(index).compare(colourField, Qt::CaseInsensitive) == 0 && !colour.isNull()) {
            // Returning before the base class paints keeps the colour's number off the cell.
            painter->fillRect(option.rect, toQColor(WindowsColor(colour.toLongLong()), option.palette));
            return;
        }
        GridItemDelegate::paint(painter, option, index);
    }
};

TKolumna standardTextsColumn(const QString &field, const QString &caption, int width, bool visible, bool readOnly = false)
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Width = width;
    k.Visible = visible;
    k.ReadOnly = readOnly;
    return k;
}

// Both flags change only the visibility: the hidden columns stay in the list, so its order is the
// same for each call. "Kolor" is read-only in the grid because its value comes from the colour
// dialog.
QList<TKolumna> standardTextsColumns(bool email, bool dateColour)
{
    TKolumna language = standardTextsColumn(u"SLO_PAR2"_s, u"Język"_s, 60, true);
    language.PickList = EmailLanguages();
    TKolumna kind = standardTextsColumn(u"SLO_PAR3"_s, u"Rodzaj"_s, 60, false);
    kind.PickText = {u"1"_s, u"2"_s, u"3"_s};
    return {standardTextsColumn(u"ID"_s, u"ID"_s, 30, false, true),
            standardTextsColumn(u"SLO_NAZWA"_s, u"Opis"_s, 200, true),
            standardTextsColumn(u"SLO_KOD"_s, u"Symbol"_s, 10, false),
            standardTextsColumn(u"SLO_SLOWNIK"_s, u"ID_slownik"_s, 60, false),
            standardTextsColumn(u"SLO_PAR1"_s, u"ID_rejestr"_s, 60, false),
            standardTextsColumn(u"SLO_TEXT"_s, u"Tekst"_s, 60, false),
            language,
            kind,
            standardTextsColumn(u"SLO_PAR9"_s, u"Tytuł e-mail"_s, 60, email),
            standardTextsColumn(u"SLO_PAR10"_s, u"e-mail"_s, 60, email),
            standardTextsColumn(u"SLO_LICZBA1"_s, u"od dnia"_s, 60, dateColour),
            standardTextsColumn(u"SLO_KOLOR"_s, u"Kolor"_s, 60, dateColour, true)};
}

void runEditor(QDialog &editor)
{
    showModal(editor);
}

// Posts the row when an editor left it editing; a refused write is shown
// and the row is not lost from the list's point of view (it is read again).
void postIfEditing(RecordBuffer &row)
{
    // A row that is not being edited has nothing to write.
    if (!row.isEditing())
        return;
    try {
        DefaultNullFields(row);
        row.post();
    } catch (...) {
        // The exception ends here, so the caller goes on to refresh the list; openText learns of a
        // refused post from the buffer's state.
        ReportWriteError(WriteAction::Save, u"tekstu"_s);
    }
}

// Reads the list again and stands on the text `id` (else where Odswiez
// leaves it).
void refreshOn(TSYSF &list, const QVariant &id)
{
    list.Odswiez();
    if (id.isValid() && list.QS->isOpen()) {
        // Looked up by key after the reading, since a renamed or new text can stand in another
        // place than before. A key that is not found leaves the row where it is.
        if (const std::optional<int> row = list.QS->rowOfKey(id))
            list.DS->setCurrentRow(*row);
    }
}

// The memo editor on a field of the text's row.
void editPlain(RecordBuffer &row, const QString &field, const QString &caption)
{
    TSYSF34 &editor = SYSF34();
    editor.ZRODLO = &row;
    editor.POLE = field;
    editor.TRYB = 2;
    editor.OPIS = caption;
    runEditor(editor);
    // The row is a local buffer of the caller while the editor lives on, so the editor must not
    // keep its address.
    editor.ZRODLO = nullptr;
}

// Works like editPlain with the rich-text editor and the fixed field SLO_TEXT. The editor changes
// only the buffer's row; posting is left to the caller.
void editRich(RecordBuffer &row)
{
    TSYSF18 &editor = SYSF18();
    editor.OPIS = u"Tekst"_s;
    editor.ZRODLO = &row;
    editor.POLE = u"SLO_TEXT"_s;
    editor.TRYB = 2;
    runEditor(editor);
    editor.ZRODLO = nullptr;
}

// Calls inside this unnamed namespace bind to this function, which hides the one of the same name
// from register_lists.h. The connection is set first because openKey reads through it.
bool OpenListRow(RecordBuffer &row, const QVariant &id)
{
    row.setDatabase(dataModule().POLACZENIE());
    row.openKey(id);
    return !row.isEmpty();
}

// The "Kolor" cell: the dictionary window's colour dialog on the row's colour.
void chooseColour(TSYSF &list)
{
    RecordBuffer row(u"slownik"_s);
    if (!OpenListRow(row, list.ID))
        return;
    // A text without a colour reads as 0, so the dialog then starts from WindowsColor(0).
    const std::optional<WindowsColor> chosen =
        dictionaries::SLOWNIKF().ChooseColour(WindowsColor(row.value(colourField).toLongLong()));
    if (!chosen)
        return;
    row.setValue(colourField, int(*chosen));
    postIfEditing(row);
    refreshOn(list, list.ID);
}

// "Nowy", "Podgląd" and a double click. A new text ("Nowy", ID 0) is a row
// of the register's kind named "Nowy tekst"; on the "Kolor" cell of a text
// only the colour is chosen.
void openText(TSYSF &list)
{
    const int id = list.ID.toInt();
    const QModelIndex current = list.DS->view()->currentIndex();
    // The cell is recognised by its caption, so this literal must match the one in
    // standardTextsColumns. The test for id > 0 lets "Nowy" add a text even when the current cell
    // is in the "Kolor" column.
    if (id > 0 && current.isValid() && list.DS->captionOf(current.column()) == u"Kolor"_s) {
        chooseColour(list);
        return;
    }
    list.TRYB = 2;
    RecordBuffer row(u"slownik"_s);
    if (id == 0) {
        row.setDatabase(dataModule().POLACZENIE());
        row.append();
        // Kind, register id and code are the values the list's query is bound to; a row with
        // others would not appear in this list after the refresh.
        row.setValue(u"SLO_SLOWNIK"_s, StandardTextKind(s_kept.remarks));
        row.setValue(u"SLO_PAR1"_s, QString::number(s_kept.registerId));
        row.setValue(u"SLO_KOD"_s, s_kept.code);
        row.setValue(u"SLO_NAZWA"_s, u"Nowy tekst"_s);
        row.setValue(u"SLO_PAR2"_s, u"Polski"_s);
    } else if (!OpenListRow(row, id)) {
        return;
    }
    if (s_kept.remarks)
        editPlain(row, u"SLO_TEXT"_s, u"Tekst uwag"_s);
    else
        editRich(row);
    postIfEditing(row);
    // A buffer outside Browse state was not stored, so no key is passed and refreshOn leaves the
    // position to Odswiez.
    refreshOn(list, row.state() == BufferState::Browse ? row.currentId() : QVariant());
}

// "Treść e-mail": the e-mail body of the current text.
void editEmail(TSYSF &list)
{
    if (!list.QS->isOpen() || list.QS->totalRowCount() == 0)
        return;
    RecordBuffer row(u"slownik"_s);
    // Takes the key of the grid's current row, where openText goes by list.ID.
    if (!OpenListRow(row, list.DS->currentKey()))
        return;
    editPlain(row, u"SLO_PAR10"_s, u"Tekst e-mail"_s);
    postIfEditing(row);
    refreshOn(list, row.currentId());
}

// "Kasuj": needs the right to approve (operation 3) at the user's level.
void deleteText(TSYSF &list)
{
    // The right, the shared query and the list are checked before the question, so the user is
    // asked only when a deletion can follow.
    if (!CheckRights(3, -10, true))
        return;
    if (ReportQueryError(QString()))
        return;
    if (!list.QS->isOpen() || list.QS->totalRowCount() == 0)
        return;
    const int current = list.DS->currentRow();
    if (current < 0)
        return;
    // Key and name are read before the question and the deletion goes by the key, so it does not
    // depend on the row number staying the same.
    const int id = list.QS->keyAt(current).toInt();
    const QString name = list.QS->value(current, u"SLO_NAZWA"_s).toString();
    if (!askDestructive(u"Czy skasować tekst "_s + name + u" ?"_s))
        return;
    try {
        DeleteStandardText(dataModule().POLACZENIE(), id);
    } catch (...) {
        ReportWriteError(WriteAction::Delete, u"tekstu"_s);
        // After a failed deletion the list keeps its rows and its position.
        return;
    }
    // One row back; Odswiez stands on it again (on the first text, the next).
    if (current > 0)
        list.DS->setCurrentRow(current - 1);
    list.Odswiez();
}

// Must run once per window: a second run would connect the actions again, and one click on "Kasuj"
// would then run deleteText twice.
void setUpStandardTextsList(TSYSF *list)
{
    auto *delegate = new StandardTextsDelegate(list->DS);
    list->DS->view()->setItemDelegate(delegate);
    // The frozen columns are drawn by a view of their own, which needs the delegate as well.
    list->DS->frozenView()->setItemDelegate(delegate);
    list->UstawPasek = [](TSYSF &w) {
        w.Sterowanie1->hide();
        w.Sterowanie2->hide();
    };
    list->UstawQS = [](TSYSF &w) {
        w.OpenQS(StandardTextsSelect(),
                 StandardTextsBindings(StandardTextKind(s_kept.remarks), s_kept.code, s_kept.registerId),
                 u"SLO_NAZWA"_s);
    };
    list->Otwarcie = openText;
    // RunListCommand catches what the command throws, since an exception must not leave a slot
    // into Qt's event loop. With the list as context the connection ends with the window.
    QObject::connect(list->Action5, &QAction::triggered, list, [list] { RunListCommand(*list, deleteText); });
    list->klaw1->setText(u"Treść e-mail"_s);
    QObject::connect(list->klaw1, &QAction::triggered, list, [list] { RunListCommand(*list, editEmail); });
}

// Serves only as a tag in keptWindow's template arguments, setting this list apart from the other
// kept TSYSF windows; it needs no definition.
struct StandardTextsList;

} // namespace

TSYSF &PrepareStandardTexts(const QString &code, int registerId, bool remarks, bool email, bool dateColour)
{
    s_kept = {code, registerId, remarks};
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, StandardTextsList>(nullptr, &created);
    if (created)
        setUpStandardTextsList(list);
    list->setObjectName(remarks ? u"TEKSTU"_s : u"TEKST"_s);
    list->TYTUL = remarks ? u"Teksty uwag"_s : u"Teksty"_s;
    // Set on each call, not in the one-time set-up, because the flags can differ from the previous
    // call.
    list->KOLUMNY = standardTextsColumns(email, dateColour);
    list->ID = 0;
    list->QS->setCellWriter(GridQueryModel::tableWriter(dataModule().POLACZENIE(), u"slownik"_s, u"SLO_ID"_s));
    for (QAction *a : {list->Action1, list->Action3, list->Action5, list->Action7, list->Action8, list->Action9})
        a->setVisible(true);
    for (QAction *a : {list->Action2, list->Action4, list->Action6})
        a->setVisible(false);
    list->klaw1->setVisible(email);
    list->setWindowState(Qt::WindowNoState);
    // A default place and size; the remembered placement is loaded after it and so has the last
    // word.
    list->setGeometry(QRect(30, 30, ScaledWidth(720), 500));
    LoadSaveWindowPlacement(list, true, list->PARAM);
    return *list;
}

void ChooseStandardText(const QString &code, int registerId, bool remarks, bool email, bool dateColour,
                        QString &result)
{
    // Cleared first, so each early return and a caught exception leave the caller with an empty
    // result.
    result.clear();
    try {
        if (ReportQueryError(QString()))
            return;
        // Done before the list is prepared, so that a text taken over is already in the table when
        // the list reads it.
        if (!remarks)
            TakeOverRegisterText(dataModule().POLACZENIE(), code, registerId);
        TSYSF &list = PrepareStandardTexts(code, registerId, remarks, email, dateColour);
        // Emptied just before showing, so an id chosen earlier in another list cannot pass for
        // this answer.
        ChosenIdList().clear();
        const int answer = showModal(list);
        // Both the answer 6 and a chosen id are needed. The shared query is tested again because
        // its state can have changed while the window was open.
        if (answer != 6 || ChosenIdList().isEmpty() || ReportQueryError(QString()))
            return;
        // Only the first id counts, even if several were chosen.
        result = ChosenStandardText(dataModule().POLACZENIE(), ChosenIdList().first(), remarks);
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace tmr::registers
