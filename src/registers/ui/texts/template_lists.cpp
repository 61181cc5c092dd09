/*
 * Configures two kept TSYSF windows, one over the table smail and one over ssms. Cells edited in
 * the grid go to the table through a cell writer, while the message text is a hidden read-only
 * column whose row is loaded by key and edited in the memo editor. Names, action visibility and
 * the panel callback are set once when a window is created; title, columns, query, cell writer and
 * placement are set on each Prepare call, before the window is shown.
 */
#include "registers/ui/texts/template_lists.h"

#include "registers/ui/register_lists.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/query_errors.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/messages.h"
#include "registers/texts/templates.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/prepared_modal.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

TKolumna templateListsColumn(const QString &field, const QString &caption, int width, bool visible = true,
                bool readOnly = false)
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Width = width;
    k.Visible = visible;
    k.ReadOnly = readOnly;
    return k;
}

// Values and texts are taken from one PickChoices, so the two lists keep belonging together.
TKolumna picked(const QString &field, const QString &caption, int width, const PickChoices &choices)
{
    TKolumna k = templateListsColumn(field, caption, width);
    k.PickList = choices.values;
    k.PickText = choices.texts;
    return k;
}

// The field names must match the select in PrepareEmailTemplates, where EMA_ID arrives under the
// alias ID. A column added here needs its field there too.
QList<TKolumna> emailColumns()
{
    TKolumna languages = templateListsColumn(u"EMA_JEZYK"_s, u"Język"_s, 100);
    languages.PickList = EmailLanguages();
    return {templateListsColumn(u"ID"_s, u"ID"_s, 30, false, true),
            picked(u"EMA_OZN"_s, u"Typ dokumentu"_s, 80, EmailDocumentTypeChoices()),
            templateListsColumn(u"EMA_REJESTR"_s, u"Rodzaj dokumentu"_s, 100),
            languages,
            templateListsColumn(u"EMA_PROG"_s, u"Nazwa - wyświetlana"_s, 115),
            picked(u"EMA_GDZIE"_s, u"Gdzie używany"_s, 100, EmailUseChoices()),
            templateListsColumn(u"EMA_TYTUL"_s, u"Tytuł"_s, 200),
            templateListsColumn(u"EMA_TRESC"_s, u"Treść"_s, 300, false, true),
            templateListsColumn(u"EMA_EMAIL"_s, u"Adresy - rozdzielać \";\""_s, 300),
            templateListsColumn(u"EMA_PUNKT"_s, u"Nazwa załącznika"_s, 100)};
}

// Matches the select in PrepareSmsTemplates in the same way, with SSM_ID as ID.
QList<TKolumna> smsColumns()
{
    return {templateListsColumn(u"ID"_s, u"ID"_s, 30, false, true),
            picked(u"SSM_GDZIE"_s, u"Gdzie używany"_s, 150, SmsUseChoices()),
            templateListsColumn(u"SSM_TYTUL"_s, u"Tytuł"_s, 200),
            templateListsColumn(u"SSM_TRESC"_s, u"Treść"_s, 200, false, true)};
}

// The memo editor on the template's text; the row is posted afterwards
// when the editor left it editing.
void editText(RecordBuffer &row, const QString &field)
{
    TSYSF34 &editor = SYSF34();
    editor.ZRODLO = &row;
    editor.POLE = field;
    editor.TRYB = 2;
    editor.OPIS = u"Tekst"_s;
    showModal(editor);
    // Both callers pass a local row, while the editor lives on; the pointer is dropped before the
    // row goes away.
    editor.ZRODLO = nullptr;
    // If the editor left the row unchanged or ended the edit itself, there is nothing to post.
    if (row.isEditing()) {
        try {
            DefaultNullFields(row);
            row.post();
        } catch (...) {
            // The error is reported here and goes no further, so a refused write does not reach
            // the list window as an exception.
            ReportWriteError(WriteAction::Save, u"szablonu"_s);
        }
    }
}

// The template row of the list's current ID, or nothing when it is gone.
void openEmailText(TSYSF &list)
{
    RecordBuffer row(u"smail"_s);
    if (OpenListRow(row, list.ID))
        editText(row, u"EMA_TRESC"_s);
}

void openSmsText(TSYSF &list)
{
    RecordBuffer row(u"ssms"_s);
    if (!OpenListRow(row, list.ID))
        return;
    // toInt gives 0 for an empty, blank or non-numeric field, so all three count as no use chosen;
    // " 2 " is trimmed and read as 2.
    const int use = row.text(u"SSM_GDZIE"_s).trimmed().toInt();
    if (use == 0) {
        showMessage({MessageKind::Warning, u"Brak wybranego pola \"Gdzie używany\""_s, u"Szablony SMS"_s,
                     MessageIcon::Warning, true});
        return;
    }
    // The default is offered only when the text holds nothing but spaces, so a text already
    // written is not replaced. It depends on the use, which is why the use is checked first.
    if (RemoveSpaces(row.text(u"SSM_TRESC"_s)).isEmpty()) {
        // The row is thus already being edited when the editor opens, and the default text can be
        // posted without the user typing anything, unless the editor ends the edit.
        row.edit();
        // A code that is not among the known uses matches nothing; the text stays empty and the
        // editor opens all the same.
        for (const SmsUse &known : SmsUses()) {
            if (known.code == use)
                row.setValue(u"SSM_TRESC"_s, known.defaultText);
        }
    }
    editText(row, u"SSM_TRESC"_s);
}

// The set-up both lists share: the grid writes edited cells at once by the
// key, only "Podgląd", "Ekran" and "Eksport" are offered and both control
// panels are hidden.
void setUpTemplateList(TSYSF *list, const QString &name)
{
    list->setObjectName(name);
    list->UstawPasek = [](TSYSF &w) {
        w.Sterowanie1->hide();
        w.Sterowanie2->hide();
    };
    for (QAction *a : {list->Action1, list->Action2, list->Action4, list->Action5, list->Action6, list->Action9})
        a->setVisible(false);
    for (QAction *a : {list->Action3, list->Action7, list->Action8})
        a->setVisible(true);
}

// Runs on each preparation, unlike setUpTemplateList.
void configureTemplateList(TSYSF &list, const QString &table, const QString &key)
{
    // The key is the table's own column, such as EMA_ID, and not the alias ID of the select,
    // because the writer addresses the table itself.
    list.QS->setCellWriter(GridQueryModel::tableWriter(dataModule().POLACZENIE(), table, key));
    list.setWindowState(Qt::WindowNoState);
    // The default place comes first, so that a remembered placement can replace it.
    list.setGeometry(QRect(30, 30, ScaledWidth(720), 500));
    LoadSaveWindowPlacement(&list, true, list.PARAM);
}

// Tags only, never defined. Two different tags give two separate windows of the same class; with a
// shared one the second list would find a window already created and skip its own set-up.
struct EmailTemplatesList;
struct SmsTemplatesList;

} // namespace

TSYSF &PrepareEmailTemplates()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, EmailTemplatesList>(nullptr, &created);
    // The object name is given only at creation: it belongs to the tag and does not change between
    // calls.
    if (created)
        setUpTemplateList(list, u"EMAIL"_s);
    list->TYTUL = u"Szablony email"_s;
    list->KOLUMNY = emailColumns();
    list->UstawQS = [](TSYSF &w) {
        w.OpenQS(u"SELECT EMA_ID AS [ID], EMA_OZN, EMA_REJESTR, EMA_JEZYK, EMA_PROG, EMA_GDZIE, EMA_TYTUL, "
                 u"EMA_TRESC, EMA_EMAIL, EMA_PUNKT\n"
                 u"  FROM smail"_s,
                 {}, u"EMA_PUNKT"_s);
    };
    // Assigned without a capture: the callback gets the list as its argument and finds the
    // template by list.ID.
    list->Otwarcie = openEmailText;
    configureTemplateList(*list, u"smail"_s, u"EMA_ID"_s);
    return *list;
}

TSYSF &PrepareSmsTemplates()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, SmsTemplatesList>(nullptr, &created);
    if (created)
        setUpTemplateList(list, u"SMS"_s);
    list->TYTUL = u"Szablony SMS"_s;
    list->KOLUMNY = smsColumns();
    list->UstawQS = [](TSYSF &w) {
        w.OpenQS(u"SELECT SSM_ID AS [ID], SSM_GDZIE, SSM_TYTUL, SSM_TRESC\n"
                 u"  FROM ssms"_s,
                 {}, u"SSM_GDZIE"_s);
    };
    list->Otwarcie = openSmsText;
    configureTemplateList(*list, u"ssms"_s, u"SSM_ID"_s);
    return *list;
}

void ShowEmailTemplates()
{
    // The function itself is passed, not its result, so the list is prepared inside
    // showPreparedModal, which can then handle errors of the preparation too.
    showPreparedModal(PrepareEmailTemplates);
}

void ShowSmsTemplates()
{
    showPreparedModal(PrepareSmsTemplates);
}

} // namespace tmr::registers
