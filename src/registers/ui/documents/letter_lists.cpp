/*
 * Sets up two uses of the list window TSYSF, company letters and the user's internal orders, with
 * the flag `orders` choosing between them. Each list has a kept window of its own: its commands
 * are connected once, when it is created, while columns, callbacks and geometry are set again at
 * each preparation. The callbacks split the work: one fills the register panel, one builds the
 * document query from the panel's current register and the period boxes, and one opens the chosen
 * document. The query depends on the panel, so the panel has to be filled first.
 */
#include "registers/ui/documents/letter_lists.h"

#include "registers/ui/register_lists.h"
#include "db/sql_dialect.h"
#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/messages.h"
#include "registers/documents/company_letters.h"
#include "registers/documents/documents.h"
#include "registers/ui/documents/company_letter_window.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/prepared_modal.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSpinBox>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {


// Builds one read-only column, since documents are changed in their own card and not in the list.
// The contractor columns share one `header` text; the others leave it empty.
TKolumna letterListsColumn(const QString &field, const QString &caption, int width, bool visible,
                const QString &header = {})
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Width = width;
    k.Visible = visible;
    k.ReadOnly = true;
    k.Naglowek = header;
    return k;
}

// Field names must match the SELECT in openDocuments, including its alias ID. GLO_UWAGI appears in
// both places only for orders, so a change to one needs the same change in the other.
QList<TKolumna> letterListColumns(bool orders)
{
    const QString contractor = u"Kontrahent"_s;
    QList<TKolumna> list{letterListsColumn(u"ID"_s, u"ID"_s, 30, false),
                         letterListsColumn(u"GLO_SYMBOL"_s, u"Symbol"_s, 80, true),
                         letterListsColumn(u"GLO_TYT1"_s, u"Numer pisma"_s, 80, true),
                         letterListsColumn(u"GLO_DATA_WYS"_s, u"Data wystawienia"_s, 60, false),
                         letterListsColumn(u"GLO_ODB_SKROT"_s, u"Numer"_s, 40, true, contractor),
                         letterListsColumn(u"GLO_ODB_NAZWA1"_s, u"Nazwa"_s, 80, true, contractor),
                         letterListsColumn(u"GLO_ODB_NAZWA2"_s, u"Nazwa2"_s, 100, true, contractor),
                         letterListsColumn(u"GLO_ODB_POCZTA"_s, u"Miejscowość"_s, 63, true, contractor),
                         letterListsColumn(u"GLO_DATA_ZAK"_s, u"Termin"_s, 63, true, contractor)};
    // The order's text is a memo: it is shown and printed, never summed.
    if (orders)
        list.append(letterListsColumn(u"GLO_UWAGI"_s, u"Treść"_s, 200, true));
    // Hidden from the user, but the query must keep the field: printLetters reads it from the row
    // and hands it to PrintLetter.
    list.append(letterListsColumn(u"GLO_ODB_ID"_s, u"ODB_ID"_s, 30, false));
    return list;
}

// Gives 0 when the panel has no current row; openDocuments then asks for documents of register 0.
int currentRegister(const TSYSF &w)
{
    const RegisterQuery::Row *row = w.QG->currentRow();
    return row ? row->REJ_REJESTR : 0;
}

// The documents of the current register in the period of the year and
// month boxes (half-open ranges of GLO_DATA_WYS); orders only the user's own.
void openDocuments(TSYSF &w, bool orders)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const db::SqlDialect &dialect = db::dialectOf(db);
    QString sql = u"SELECT GLO_ID AS [ID], GLO_SYMBOL, GLO_TYT1, GLO_DATA_WYS, GLO_ODB_SKROT, GLO_ODB_NAZWA1, "
                  u"GLO_ODB_NAZWA2, GLO_ODB_POCZTA, GLO_DATA_ZAK, "_s
        + (orders ? u"GLO_UWAGI, "_s : QString()) + u"GLO_ODB_ID\n  FROM hglowka\n WHERE ( GLO_REJESTR = :REJESTR )"_s;
    db::Bindings values{{u":REJESTR"_s, currentRegister(w)}};
    // The register view rights, as in every list of documents.
    const SqlCondition viewable = ViewableDocumentsCondition(db);
    // The rights condition brings its own placeholders, so its text and its bindings have to be
    // added together.
    sql += u"\n   AND "_s + viewable.sql;
    values.append(viewable.bindings);
    if (orders) {
        sql += u"\n   AND ( "_s + dialect.equalsIgnoreCase(u"GLO_NICK_WYS"_s, u":NICK"_s) + u" )"_s;
        values.append({u":NICK"_s, wSYSTEM.get(SystemSlot::Nick)});
    }
    // The two boxes give four cases: year and month, year alone, month alone, or neither, which
    // adds no date condition.
    const bool year = w.SROK->isChecked();
    const bool month = w.SMC->isChecked();
    if (year) {
        // With 2024 and month 12 the range runs from 2024-12-01 to 2025-01-01; with 2024 alone,
        // from 2024-01-01 to 2025-01-01. The upper bound is the first midnight outside the period,
        // so a document dated late on the last day still counts.
        const QDate from = month ? QDate(w.EROK->value(), std::clamp(w.EMC->value(), 1, 12), 1)
                                 : QDate(w.EROK->value(), 1, 1);
        const QDate to = month ? from.addMonths(1) : from.addYears(1);
        sql += u"\n   AND "_s + dialect.inRange(u"GLO_DATA_WYS"_s, u":OD"_s, u":DO"_s);
        values.append({u":OD"_s, QDateTime(from, QTime(0, 0))});
        values.append({u":DO"_s, QDateTime(to, QTime(0, 0))});
    } else if (month) {
        // A month of any year.
        sql += u"\n   AND ( "_s + dialect.monthOf(u"GLO_DATA_WYS"_s) + u" = :MC )"_s;
        values.append({u":MC"_s, std::clamp(w.EMC->value(), 1, 12)});
    }
    w.OpenQS(sql, values, u"GLO_SYMBOL"_s);
}

// The register panel over the registers of one kind the user may view, with
// the year and month boxes.
void registerPanel(TSYSF &w, const QString &kind)
{
    w.Sterowanie1->show();
    w.Sterowanie2->hide();
    w.QG->OZN = kind;
    w.QG->OpenRows(ViewableRegistersOfKind(dataModule().POLACZENIE(), kind));
}

// Reads the list again and stands on `id`, else on the first row.
void reopenOn(TSYSF &w, const QVariant &id)
{
    // Rows may shift when the list is read again, so the place is found by key and not by the old
    // row number. An invalid `id` goes straight to the first row.
    w.Odswiez();
    if (!w.QS->isOpen() || w.QS->totalRowCount() == 0)
        return;
    const std::optional<int> row = id.isValid() ? w.QS->rowOfKey(id) : std::nullopt;
    w.DS->setCurrentRow(row ? *row : 0);
}

bool hasRows(const TSYSF &w)
{
    return w.QS->isOpen() && w.QS->totalRowCount() > 0;
}

// Runs the letter editor modally and then brings the list up to date. The editor gets the entry,
// the mode and the register before it is shown.
void openLetter(TSYSF &w)
{
    TKALMOF30 &editor = KALMOF30();
    editor.prepare(w.ID.toInt(), w.TRYB, w.navigator());
    editor.GLO_REJESTR = w.REJESTR;
    showModal(editor);
    // The editor may close on another letter than it was opened with, for instance after saving a
    // new one, so the list follows the editor's ID and not its own. If that letter is outside the
    // current register or period, the row stays where the refresh left it.
    const int shown = editor.ID;
    w.Odswiez();
    if (shown > 0 && w.QS->isOpen()) {
        if (const std::optional<int> row = w.QS->rowOfKey(shown))
            w.DS->setCurrentRow(*row);
    }
}

// The purchases library's order card; a read-only user's level is raised
// to "2" for the call and restored on every way out.
void openOrder(TSYSF &w)
{
    const QString level = wSYSTEM.get(SystemSlot::AccessLevel);
    // The guard holds its own copy of the level and is set before the level changes, so an
    // exception from the call still puts the old value back.
    const auto restore = qScopeGuard([level] { wSYSTEM.set(SystemSlot::AccessLevel, level); });
    if (level == u"1")
        wSYSTEM.set(SystemSlot::AccessLevel, u"2"_s);
    // The parameters are shared between calls, so they are cleared first to keep values of an
    // earlier call from reaching the order card. The card gets the entry in 0, the mode in 1, the
    // document kind in 11 and the register in 12.
    wPARAM.clear();
    wPARAM.set(0, QString::number(w.ID.toInt()));
    wPARAM.set(1, QString::number(w.TRYB));
    wPARAM.set(11, QString::fromUtf16(InternalOrderKind));
    wPARAM.set(12, QString::number(w.REJESTR));
    wPARAM.set(13, u"0"_s);
    CallModule(QString::fromUtf16(SuiteLibrary::Purchases), QString::fromUtf16(SuiteExport::InternalOrderCard), true);
    w.Odswiez();
}

// Letters need the delete right for the current register before anything happens; orders go
// directly to their own delete function. A false result from either function leaves the list as it
// is.
void deleteDocument(TSYSF &w, bool orders)
{
    if (!hasRows(w))
        return;
    if (!orders && !CheckRights(4, RegisterRights(u"PF"_s, currentRegister(w), false, 4), true))
        return;
    // hasRows has ensured that row 0 exists, so the floor of 0 gives keyAt a valid index. With
    // five rows and current row 2, the key of row 3 is kept for later; on row 4, the last, there
    // is no next row and the deleted key is used.
    const int current = std::max(w.DS->currentRow(), 0);
    const int id = w.QS->keyAt(current).toInt();
    const QSqlDatabase db = dataModule().POLACZENIE();
    if (!(orders ? DeleteInternalOrder(db, id) : DeleteLetter(db, id)))
        return;
    // The next row, else the deleted one (not found again: the first row).
    const QVariant next = current + 1 < w.QS->totalRowCount() ? w.QS->keyAt(current + 1) : QVariant(id);
    // The document is already deleted at this point, so a failure to read the list again is
    // reported here and does not reach the caller as a failed deletion.
    try {
        reopenOn(w, next);
    } catch (...) {
        error(QString::fromUtf16(DeleteDocumentErrorText));
    }
}

// Prints the marked letters, or the current one when none is marked; in that case it also marks
// the current one.
void printLetters(TSYSF &w)
{
    if (!hasRows(w))
        return;
    QVariantList marked = w.QS->markedKeys();
    // The question about recipient sheets is asked only for two or more marked letters, because
    // the size test comes first. One letter is printed without sheets.
    const bool sheets = marked.size() >= 2 && RecipientSheetsWanted();
    if (marked.isEmpty()) {
        const QVariant current = w.DS->currentKey();
        w.QS->setKeyMarked(current, true);
        marked = {current};
    }
    // Works on the list of keys taken before printing. A key without a row in the list is skipped,
    // and the current row moves along with the letter being printed.
    for (const QVariant &key : std::as_const(marked)) {
        const std::optional<int> row = w.QS->rowOfKey(key);
        if (!row)
            continue;
        w.DS->setCurrentRow(*row);
        PrintLetter(key.toInt(), w.QS->value(*row, u"GLO_ODB_ID"_s).toString(), sheets);
    }
}

// Must run once per window: a second pass would connect the actions again and each command would
// run twice per click.
void connectLetterListCommands(TSYSF *list, bool orders)
{
    // The keys of the catalogues: Insert a new document, Ctrl+Delete
    // deletes (after its question).
    SetActionKey(list->Action1, QKeySequence(Qt::Key_Insert));
    SetActionKey(list->Action5, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QObject::connect(list->Action5, &QAction::triggered, list,
                     [list, orders] { RunListCommand(*list, [orders](TSYSF &w) { deleteDocument(w, orders); }); });
    // An order prints only the current row, while letters go through printLetters and its marks.
    QObject::connect(list->Action6, &QAction::triggered, list, [list, orders] {
        RunListCommand(*list, [orders](TSYSF &w) {
            if (orders) {
                if (hasRows(w))
                    PrintInternalOrder(w.DS->currentKey().toInt());
            } else {
                printLetters(w);
            }
        });
    });
}

// Runs before each showing, so it resets the title, columns, callbacks and actions. The callbacks
// are called later, after this function has returned, and therefore capture `orders` and `kind` by
// value.
void configureLetterList(TSYSF &list, bool orders)
{
    list.setObjectName(orders ? u"KALMO_ZW"_s : u"KALMO_PF"_s);
    list.TYTUL = orders ? u"Zamowienie wewnętrzne"_s : u"Pismo firmowe"_s;
    list.KOLUMNY = letterListColumns(orders);
    const QString kind = orders ? u"ZZ"_s : u"PF"_s;
    list.UstawPasek = [kind](TSYSF &w) { registerPanel(w, kind); };
    list.UstawQS = [orders](TSYSF &w) { openDocuments(w, orders); };
    list.Otwarcie = orders ? openOrder : openLetter;
    for (QAction *a : {list.Action1, list.Action2, list.Action3, list.Action5, list.Action6, list.Action7,
                       list.Action8})
        a->setVisible(true);
    list.Action4->setVisible(!orders);
    list.Action9->setVisible(false);
    list.Wydruk_Orientacja = PageOrientation::Landscape;
    // The order matters: the window state is reset and the default rectangle set first, so that
    // the remembered placement loaded afterwards can override them.
    list.setWindowState(Qt::WindowNoState);
    list.setGeometry(QRect(10, 80, ScaledWidth(880), 570));
    LoadSaveWindowPlacement(&list, true, list.PARAM);
}

// Tags without a definition. Both lists are of type TSYSF, and the tag is what gives each its own
// kept window.
struct CompanyLetterList;
struct InternalOrderList;

} // namespace

// `created` turns true only in the call that builds the window, which limits connecting the
// commands to that one time. The configuration is repeated on each call.
TSYSF &PrepareCompanyLetterList()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, CompanyLetterList>(nullptr, &created);
    if (created)
        connectLetterListCommands(list, false);
    configureLetterList(*list, false);
    return *list;
}

TSYSF &PrepareInternalOrderList()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, InternalOrderList>(nullptr, &created);
    if (created)
        connectLetterListCommands(list, true);
    configureLetterList(*list, true);
    return *list;
}

// Passes the preparing function itself, not a window prepared beforehand, so the preparation
// belongs to the modal call.
void ShowCompanyLetterList()
{
    showPreparedModal(PrepareCompanyLetterList);
}

void ShowInternalOrderList()
{
    showPreparedModal(PrepareInternalOrderList);
}

} // namespace tmr::registers
