#include "admin/ui/users/rights_editors.h"

#include "admin/users/rights_lists.h"
#include "foundation/data/data_module.h"
#include "foundation/data/register_kinds.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/kept_window.h"
#include "platform/messages.h"
#include "foundation/ui/modal/prepared_modal.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

const QString rightsGroup = u"Użytkownicy uprawnieni do"_s;

// The list the picker marks at its next open, and its confirmed answer.
QString s_pickerList;
QString s_pickerAnswer;
// Whether the held list has been shown as marks since the picker was prepared.
bool s_pickerMarksShown = false;

TKolumna column(const QString &field, const QString &caption, int width, bool editable,
                const QString &group = {})
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Width = width;
    k.ReadOnly = !editable;
    k.Naglowek = group;
    return k;
}

TKolumna hiddenColumn(const QString &field, const QString &caption, int width)
{
    TKolumna k = column(field, caption, width, false);
    k.Visible = false;
    return k;
}

QList<TKolumna> rightsColumns(const QStringList &fields)
{
    const QStringList captions{u"Podgląd"_s, u"Edycja"_s, u"Zatwierdzenie"_s, u"Kasowanie"_s, u"Dodatkowe"_s};
    QList<TKolumna> columns;
    for (int i = 0; i < fields.size(); ++i)
        columns.append(column(fields.at(i), captions.at(i), 100, true, rightsGroup));
    return columns;
}

// Kept list windows of this area, one each.
struct RegisterRightsList;
struct FormRightsList;
struct UserPickerList;

// A new list window of this area: the actions that open items are hidden
// and so are the control panels.
void setUpList(TSYSF *list, const QString &name)
{
    list->setObjectName(name);
    list->UstawPasek = [](TSYSF &w) {
        w.Sterowanie1->hide();
        w.Sterowanie2->hide();
    };
    for (QAction *a : {list->Action1, list->Action2, list->Action3, list->Action4, list->Action5, list->Action6})
        a->setVisible(false);
}

void place(TSYSF &list)
{
    list.setWindowState(Qt::WindowNoState);
    list.setGeometry(QRect(0, 80, ScaledWidth(800), 570));
    LoadSaveWindowPlacement(&list, true, list.PARAM);
}

// Writes edited cells by the key, each rights list completed with ";" first.
GridQueryModel::CellWriter rightsWriter(const QString &table, const QString &key)
{
    const GridQueryModel::CellWriter write = GridQueryModel::tableWriter(dataModule().POLACZENIE(), table, key);
    return [write](const QVariant &id, const QString &field, const QVariant &value) {
        write(id, field, CompleteRightsValue(field, value));
    };
}

// The register editor's double click: the picker on a rights cell; a
// confirmed list that differs from the cell is written. A cancelled pick
// (empty answer) leaves the cell as it was.
void pickForCell(TSYSF &w)
{
    const QModelIndex index = w.DS->view()->currentIndex();
    if (!index.isValid())
        return;
    const QString field = w.QS->fieldName(index.column());
    if (!field.startsWith(u"REJ_UPR"_s, Qt::CaseInsensitive))
        return;
    const QString current = w.QS->value(index.row(), field).toString();
    const QString chosen = PickUsers(current);
    if (!chosen.isEmpty() && chosen != current)
        w.QS->setData(w.QS->index(index.row(), index.column()), chosen);
}

QList<TKolumna> registerColumns()
{
    TKolumna kind = column(u"REJ_OZN"_s, u"Typ"_s, 100, false, u"REJESTR"_s);
    for (const RegisterKind &k : RegisterKinds()) {
        kind.PickList.append(k.code());
        kind.PickText.append(k.name().left(50));
    }
    QList<TKolumna> columns{hiddenColumn(u"ID"_s, u"ID"_s, 30), kind,
                            column(u"REJ_NAZWA"_s, u"Nazwa"_s, 150, false, u"REJESTR"_s)};
    columns.append(rightsColumns(RegisterRightsColumns()));
    return columns;
}

QList<TKolumna> formColumns()
{
    QList<TKolumna> columns{hiddenColumn(u"ID"_s, u"ID"_s, 30), column(u"SLO_KOD"_s, u"Formularz"_s, 100, true),
                            column(u"SLO_NAZWA"_s, u"Obiekt"_s, 100, true)};
    columns.append(rightsColumns(FormRightsColumns()));
    columns.append(hiddenColumn(u"SLO_SLOWNIK"_s, u"SLO_SLOWNIK"_s, 10));
    return columns;
}

QList<TKolumna> pickerColumns()
{
    TKolumna mark = column(u"DS_OZN"_s, u"Ozn."_s, 30, true);
    return {hiddenColumn(u"ID"_s, u"ID"_s, 30),
            mark,
            column(u"UZY_NICK"_s, u"Login"_s, 100, false),
            column(u"UZY_NAZWISKO"_s, u"Imię i Nazwisko"_s, 150, false),
            column(u"UZY_DZIAL"_s, u"Stanowisko"_s, 100, false),
            column(u"UZY_TELEFON"_s, u"Telefon"_s, 100, false),
            column(u"UZY_KOMORKA"_s, u"Tel. komórkowy"_s, 100, false),
            column(u"UZY_EMAIL"_s, u"E-mail"_s, 100, false)};
}

// After the picker's query opened: the rows named by the held list are
// marked. Every open of the list drops its marks (the first showing opens
// it twice), so the list is applied at each open until "Użyj".
void markListedUsers(TSYSF &w)
{
    s_pickerMarksShown = true;
    if (s_pickerList.isEmpty())
        return;
    for (int row = 0; row < w.QS->totalRowCount(); ++row) {
        if (PickerListNames(s_pickerList, w.QS->value(row, u"UZY_NICK"_s).toString()))
            w.QS->setMarked(row, true);
    }
    if (w.QS->totalRowCount() > 0)
        w.DS->setCurrentRow(0);
}

// Before the picker's list is read again (a filter, a search): the held list
// takes over the marks as the administrator left them. Users the current
// reading does not hold could not be changed and keep their place.
void keepPickerMarks(TSYSF &w)
{
    if (!s_pickerMarksShown || !w.QS->isOpen())
        return;
    QStringList nicks;
    for (const QString &nick : s_pickerList.split(u';', Qt::SkipEmptyParts))
        if (!w.QS->rowOfKey(nick))
            nicks.append(nick);
    for (const QVariant &key : w.QS->markedKeys())
        nicks.append(key.toString());
    s_pickerList = nicks.isEmpty() ? QString() : PickerResult(nicks);
}

// "Użyj": the marked users (the current one when none is marked) in
// marking order; nothing happens on an empty list.
void confirmPick(TSYSF &w)
{
    w.DS->finishEditing();
    s_pickerList.clear();
    if (!w.QS->isOpen() || w.QS->totalRowCount() == 0)
        return;
    try {
        if (w.QS->markedCount() == 0)
            w.QS->setMarked(w.DS->currentRow(), true);
        QStringList nicks;
        for (const QVariant &key : w.QS->markedKeys())
            nicks.append(key.toString());
        s_pickerAnswer = PickerResult(nicks);
    } catch (...) {
        reportCurrentException();
        return;
    }
    w.done(6);
}

} // namespace

TSYSF &PrepareRegisterRightsEditor()
{
    EnsureCatalogueRegisters(dataModule().POLACZENIE(), CurrentCompanyId());
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, RegisterRightsList>(nullptr, &created);
    if (created) {
        setUpList(list, u"UPRF3"_s);
        list->klaw1->setText(u"Symbole użytkowników wpisujemy rozdzielając średnikiem bez spacji - ! jeżeli widzi tylko swoje"_s);
        list->klaw1->setVisible(true);
    }
    list->TYTUL = u"Uprawnienia do Rejestrów i Katalogów"_s;
    list->KOLUMNY = registerColumns();
    list->UstawQS = [](TSYSF &w) {
        w.OpenQS(u"SELECT REJ_REJESTR AS [ID], REJ_OZN, REJ_NAZWA, REJ_UPR1, REJ_UPR2, REJ_UPR3, REJ_UPR4, REJ_UPR9\n"
                 u"  FROM hrejestry\n"
                 u" WHERE ( REJ_FIR_ID = :FIRMA )"_s,
                 {{u":FIRMA"_s, CurrentCompanyId()}}, u"REJ_OZN"_s);
    };
    list->Otwarcie = pickForCell;
    list->QS->setCellWriter(rightsWriter(u"hrejestry"_s, u"REJ_REJESTR"_s));
    place(*list);
    return *list;
}

void EditRegisterRights(QWidget *)
{
    showPreparedModal(PrepareRegisterRightsEditor);
}

TSYSF &PrepareFormRightsEditor()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, FormRightsList>(nullptr, &created);
    if (created) {
        setUpList(list, u"UPRF4"_s);
        list->DS->setToolTip(u"Symbole użytkowników wpisujemy rozdzielając średnikiem"_s);
    }
    list->TYTUL = u"Uprawnienia do Formularzy"_s;
    list->KOLUMNY = formColumns();
    list->UstawQS = [](TSYSF &w) {
        w.OpenQS(u"SELECT SLO_ID AS [ID], SLO_KOD, SLO_NAZWA, SLO_PAR1, SLO_PAR2, SLO_PAR3, SLO_PAR4, SLO_PAR9, "
                 u"SLO_SLOWNIK\n"
                 u"  FROM slownik\n"
                 u" WHERE ( SLO_SLOWNIK = :KIND )"_s,
                 {{u":KIND"_s, FormRightsKind}}, u"SLO_KOD"_s);
    };
    // New rows are typed in the grid: Insert adds an empty kind-10000 row,
    // dropped again when the user leaves it untouched. Rows are not deleted.
    const QSqlDatabase db = dataModule().POLACZENIE();
    list->QS->setCellWriter(rightsWriter(u"slownik"_s, u"SLO_ID"_s));
    list->QS->setRowInserter([db] { return InsertFormRightsRow(db); });
    list->QS->setRowDeleter([db](const QVariant &id) { DeleteUntypedFormRightsRow(db, id); });
    list->DS->setRowInsertDelete(true);
    place(*list);
    return *list;
}

void EditFormRights(QWidget *)
{
    showPreparedModal(PrepareFormRightsEditor);
}

TSYSF &PrepareUserPicker(const QString &list)
{
    bool created = false;
    TSYSF *picker = &keptWindow<TSYSF, UserPickerList>(nullptr, &created);
    if (created) {
        setUpList(picker, u"UPRF5"_s);
        TSYSF *w = picker;
        picker->Action9->setVisible(true);
        QObject::disconnect(picker->Action9, &QAction::triggered, picker, nullptr);
        QObject::connect(picker->Action9, &QAction::triggered, picker, [w] { confirmPick(*w); });
    }
    s_pickerList = PickerStartList(list);
    s_pickerMarksShown = false;
    s_pickerAnswer.clear();
    picker->TYTUL = u"Użytkownicy"_s;
    picker->KOLUMNY = pickerColumns();
    picker->UstawQS = [](TSYSF &w) {
        keepPickerMarks(w);
        w.OpenQS(u"SELECT UZY_NICK AS [ID], NULL AS DS_OZN, UZY_NICK, UZY_NAZWISKO, UZY_DZIAL, UZY_TELEFON, "
                 u"UZY_KOMORKA, UZY_EMAIL\n"
                 u"  FROM snick"_s,
                 {}, u"UZY_NICK"_s);
    };
    picker->OtwarcieQS = markListedUsers;
    place(*picker);
    return *picker;
}

QString UserPickerAnswer(int result)
{
    return result == 6 ? s_pickerAnswer : QString();
}

QString PickUsers(const QString &list)
{
    TSYSF &picker = PrepareUserPicker(list);
    return UserPickerAnswer(showModal(picker));
}

} // namespace tmr::admin
