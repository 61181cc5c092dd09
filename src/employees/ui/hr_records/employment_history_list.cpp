/*
 * Sets up two kept TSYSF windows and aims them at one owner per call. On first use historyList and
 * ppkList give their window its callbacks and hide the actions that are not wanted; later calls
 * get the same window back. The Prepare functions then store the owner's id in s_contractId or
 * s_partyId, set the title and the grid's writers, and place the window. The query and insert
 * callbacks read that id when they run, so the Prepare function has to come before the window is
 * shown. The Show functions add the modal run and report any exception.
 */
#include "employees/ui/hr_records/employment_history_list.h"

#include "employees/hr_records/ppk_state.h"
#include "foundation/data/data_module.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The flag is inverted on its way into ReadOnly: a column is editable unless the caller says
// otherwise.
TKolumna historyColumn(const QString &field, const QString &caption, int width, bool editable = true)
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Width = width;
    k.ReadOnly = !editable;
    return k;
}

// The column stays in the list and in the query but is neither shown nor editable; it serves the
// key and the owner id.
TKolumna hidden(const QString &field, const QString &caption, int width)
{
    TKolumna k = historyColumn(field, caption, width, false);
    k.Visible = false;
    return k;
}

TKolumna money(const QString &field, const QString &caption)
{
    TKolumna k = historyColumn(field, caption, 80);
    k.Format_Waluty = true;
    return k;
}

// The group goes into Naglowek and tells apart columns with equal captions: "podstawowa" and
// "dodatkowa" each occur once for the employee and once for the employer.
TKolumna rate(const QString &field, const QString &caption, const QString &group, bool visible)
{
    TKolumna k = historyColumn(field, caption, 80);
    k.Naglowek = group;
    k.Visible = visible;
    return k;
}

// Rows are written at once by the grid: every cell by the row's key, a new
// row with its owner already set, so it belongs to the list from the start.
void editInGrid(TSYSF &list, const QString &table, const QString &keyColumn, const QString &ownerColumn,
                const std::function<int()> &owner)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    GridQueryModel *qs = list.QS;
    qs->setCellWriter(GridQueryModel::tableWriter(db, table, keyColumn));
    // The owner is passed as a function and asked at the moment of the insert, not when the grid
    // is set up. A row added later therefore gets the id that the static holds at that time.
    qs->setRowInserter([db, table, ownerColumn, owner]() -> QVariant {
        return insertRow(db, table, {{ownerColumn, owner()}});
    });
    qs->setRowDeleter(GridQueryModel::tableDeleter(db, table, keyColumn));
}

// The window state is reset first because a kept window may have been left maximised or minimised,
// and the rectangle is meant for the normal state.
void place(TSYSF &list, const QRect &rect)
{
    list.setWindowState(Qt::WindowNoState);
    list.setGeometry(rect);
}

// --- Employment history ----------------------------------------------------------

int s_contractId = 0;

// Has no body: it is a tag that gives the history list its own keptWindow instance, apart from the
// other lists of the same class TSYSF.
struct HistoryListWindow;

// The set-up below runs once, when the window is created. What depends on the contract (title, id,
// writers, placement) is left to PrepareEmploymentHistory, which runs at every call.
TSYSF &historyList()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, HistoryListWindow>(nullptr, &created);
    if (!created)
        return *list;
    list->setObjectName(u"PRACOW3"_s);
    list->KOLUMNY = {hidden(u"ID"_s, u"ID"_s, 30),
                     historyColumn(u"ZUH_DATAOD"_s, u"Data od"_s, 63),
                     historyColumn(u"ZUH_DATADO"_s, u"Data do"_s, 63),
                     historyColumn(u"ZUH_STAN"_s, u"Stanowisko"_s, 150),
                     historyColumn(u"ZUH_JEDNOSTKA"_s, u"Jednostka"_s, 150),
                     money(u"ZUH_STAWKA"_s, u"Stawka"_s),
                     money(u"ZUH_FUNKCYJNY"_s, u"Funkcyjny"_s),
                     hidden(u"ZUH_UMO_ID"_s, u"ZUH_UMO_ID"_s, 40)};
    // EmploymentHistoryBuildQuery
    list->UstawQS = [](TSYSF &w) {
        // The id is read at each run of the callback, so one callback serves every contract.
        // ZUH_ID comes back under the alias ID, the name used in KOLUMNY, while writes to the
        // table still go by ZUH_ID.
        w.OpenQS(u"SELECT ZUH_ID AS [ID], ZUH_DATAOD, ZUH_DATADO, ZUH_STAN, ZUH_JEDNOSTKA, ZUH_STAWKA, "
                 u"ZUH_FUNKCYJNY, ZUH_UMO_ID\n"
                 u"  FROM zumowyh\n"
                 u" WHERE ZUH_UMO_ID = :ID"_s,
                 {{u":ID"_s, s_contractId}}, u"ZUH_DATAOD"_s);
    };
    // EmploymentHistoryHidePanels
    list->UstawPasek = [](TSYSF &w) {
        w.Sterowanie1->hide();
        w.Sterowanie2->hide();
    };
    for (QAction *a : {list->Action1, list->Action2, list->Action3, list->Action4, list->Action5, list->Action6})
        a->setVisible(false);
    return *list;
}

// --- PPK events --------------------------------------------------------------------

int s_partyId = 0;

struct PpkListWindow;

// Unlike historyList this sets no columns and no object name, as both depend on whether the party
// is the own company; PreparePpkEvents assigns them at every call.
TSYSF &ppkList()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, PpkListWindow>(nullptr, &created);
    if (!created)
        return *list;
    // PpkGridBuildQuery
    list->UstawQS = [](TSYSF &w) {
        w.OpenQS(u"SELECT PPK_ID AS [ID], PPK_DATA, PPK_RODZAJ, PPK_SPP, PPK_SPD, PPK_SZP, PPK_SZD, PPK_NUMER, "
                 u"PPK_RACH, PPK_KON_ID\n"
                 u"  FROM ppk\n"
                 u" WHERE PPK_KON_ID = :IF"_s,
                 {{u":IF"_s, s_partyId}}, u"PPK_DATA"_s);
    };
    // PpkGridSetBar
    list->UstawPasek = [](TSYSF &w) {
        w.Sterowanie1->hide();
        w.Sterowanie2->hide();
    };
    for (QAction *a : {list->Action2, list->Action3, list->Action4, list->Action6, list->Action7, list->Action8,
                       list->Action11, list->Action9})
        a->setVisible(false);
    list->Action1->setVisible(true);
    list->Action5->setVisible(true);
    list->DS->setDeleteQuestion(u"Czy skasować zapis ?"_s);
    // PpkInsert: "Nowy" appends a row to the grid instead of opening an item.
    QObject::disconnect(list->Action1, &QAction::triggered, list, nullptr);
    // The connections below are made once, on creation. Making them at every call would stack them
    // up, and one click on "Nowy" would then insert several rows.
    TSYSF *w = list;
    QObject::connect(list->Action1, &QAction::triggered, list, [w] { w->DS->insertRow(); });
    QObject::connect(list->Action5, &QAction::triggered, list, [w] { PpkDelete(*w); });
    return *list;
}

// The flag decides which contribution columns are seen. For the own company just PPK_SZP, the
// employer's "podstawowa", is visible of the four rates, and the account column is hidden. For
// another party it is the reverse: PPK_SPP, PPK_SPD, PPK_SZD and the account are visible and
// PPK_SZP is hidden. Hidden columns stay in the list, since the query selects all of them.
QList<TKolumna> ppkColumns(bool ownCompany)
{
    TKolumna kind = historyColumn(u"PPK_RODZAJ"_s, u"Rodzaj zdarzenia"_s, 150);
    kind.PickList = PpkEventKindValues();
    kind.PickText = PpkEventKindTexts();
    const QString employee = u"Składka pracownika"_s;
    const QString employer = u"Składka zakladowa"_s;
    TKolumna account = historyColumn(u"PPK_RACH"_s, u"PPK Rachunk / PPK Nazwa Instytucji "_s, 80);
    account.Visible = !ownCompany;
    return {hidden(u"ID"_s, u"ID"_s, 50),
            historyColumn(u"PPK_DATA"_s, u"Data zdarzenia"_s, 63),
            kind,
            rate(u"PPK_SPP"_s, u"podstawowa"_s, employee, !ownCompany),
            rate(u"PPK_SPD"_s, u"dodatkowa"_s, employee, !ownCompany),
            rate(u"PPK_SZP"_s, u"podstawowa"_s, employer, ownCompany),
            rate(u"PPK_SZD"_s, u"dodatkowa"_s, employer, !ownCompany),
            historyColumn(u"PPK_NUMER"_s, u"PPK Numer "_s, 80),
            account,
            hidden(u"PPK_KON_ID"_s, u"PPK_KON_ID"_s, 50)};
}

} // namespace

TSYSF &PrepareEmploymentHistory(int contractId, const QString &name)
{
    TSYSF &list = historyList();
    // Has to be set before the list is opened: the query binds this id, and new rows receive it as
    // ZUH_UMO_ID.
    s_contractId = contractId;
    list.TYTUL = u"Historia przebiegu zatrudnienia dla pracownika: "_s + name;
    editInGrid(list, u"zumowyh"_s, u"ZUH_ID"_s, u"ZUH_UMO_ID"_s, [] { return s_contractId; });
    place(list, QRect(30, 80, ScaledWidth(600), 800));
    // Comes after the default rectangle, so that a stored placement can replace it.
    LoadSaveWindowPlacement(&list, true, list.PARAM);
    return list;
}

// The try block covers both the preparation and the modal run, so a failure in either is reported
// here and does not reach the opener.
void ShowEmploymentHistory(int contractId, const QString &name)
{
    try {
        showModal(PrepareEmploymentHistory(contractId, name));
    } catch (...) {
        reportCurrentException();
    }
}

TSYSF &PreparePpkEvents(int partyId, const QString &name)
{
    TSYSF &list = ppkList();
    s_partyId = partyId;
    const bool ownCompany = partyId == CurrentCompanyId();
    // One window serves both kinds of party. Name and columns are set anew at every call because
    // the previous call may have been for the other kind.
    list.setObjectName(ownCompany ? u"PLACE_F7F"_s : u"PLACE_F7"_s);
    list.TYTUL = u"PPK "_s + name;
    list.KOLUMNY = ppkColumns(ownCompany);
    editInGrid(list, u"ppk"_s, u"PPK_ID"_s, u"PPK_KON_ID"_s, [] { return s_partyId; });
    // Centred in the free area of the primary screen; without a screen it stays at 0, 0. With a
    // width of 500 and a free area of 1920 by 1040 starting at 0, 0, the top left corner lands at
    // 710, 220.
    QRect rect(0, 0, ScaledWidth(500), 600);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        rect.moveCenter(screen->availableGeometry().center());
    place(list, rect);
    return list;
}

void ShowPpkEvents(int partyId, const QString &name)
{
    try {
        showModal(PreparePpkEvents(partyId, name));
    } catch (...) {
        reportCurrentException();
    }
}

void PpkDelete(TSYSF &list)
{
    // A closed or empty list has no row to delete, so the question is not asked at all.
    if (!list.QS->isOpen() || list.QS->totalRowCount() == 0)
        return;
    Message question;
    question.kind = MessageKind::Question;
    question.text = u"Czy skasować zapis ?"_s;
    question.caption = u"PPK zdarzenia"_s;
    question.icon = MessageIcon::Warning;
    question.taskModal = true;
    if (!askDestructive(question))
        return;
    // Goes to the model directly, as the question has already been answered above. The model uses
    // the row deleter set by editInGrid, which removes the row from ppk by PPK_ID.
    list.QS->deleteRow(list.DS->currentRow());
}

} // namespace tmr::employees
