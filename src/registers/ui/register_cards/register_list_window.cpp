/*
 * Shows the current company's registers in a read-only grid and leads from there to their cards,
 * to deletion and to picking one. Showing the window clears the last pick and runs the query
 * through reopen(); hiding it closes the model again. Creating, editing and viewing meet in
 * OtworzKarte(), which runs a card modally and then reloads the list on the register the card
 * ended with. A caller that wants a picker sets SYMBOL before each showing, because done() clears
 * it, and reads ID and NAZWA afterwards.
 */
#include "registers/ui/register_cards/register_list_window.h"

#include "foundation/data/data_module.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "platform/messages.h"
#include "registers/register_cards/register_list.h"
#include "registers/ui/register_cards/production_register_card_window.h"
#include "registers/ui/register_cards/register_card_window.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

TKALMOF2::TKALMOF2(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"KALMOF2"_s);
    setWindowTitle(u"Rejestry"_s);

    Menu = new QMenuBar(this);
    const auto action = [this](const QString &name, const QString &caption) {
        auto *a = Menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    // The four card categories: trade, production and quality, accounting,
    // rental.
    ActNowyH = action(u"ActNowyH"_s, u"Nowy HANDEL"_s);
    ActNowyP = action(u"ActNowyP"_s, u"Nowy PRODUKCJA I JAKOŚĆ"_s);
    ActNowyZ = action(u"ActNowyZ"_s, u"Nowy KSIĘGOWOŚĆ"_s);
    ActNowyW = action(u"ActNowyW"_s, u"Nowy WYPOŻYCZALNIA"_s);
    ActEdytuj = action(u"ActEdytuj"_s, u"&Edytuj"_s);
    ActPodglad = action(u"ActPodglad"_s, u"&Podgląd"_s);
    ActKasuj = action(u"ActKasuj"_s, u"&Kasuj"_s);
    ActPrzenies = action(u"ActPrzenies"_s, u"P&rzenieś"_s);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setReadOnly(true);
    DS->setMultiSelect(false);
    // Titles two lines high.
    DS->header()->setMinimumHeight(2 * DS->header()->lineHeight());
    // One navigator serves the window's whole life. The cards get it as a raw pointer from
    // OtworzKarte(), while this window keeps ownership.
    m_navigator = std::make_unique<DataGridNavigator>(DS);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    Panel1 = new QLabel(status);
    Panel1->setFixedWidth(250);
    Panel2 = new QLabel(status);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setFixedWidth(50);
    status->addWidget(Panel1);
    status->addWidget(Panel2);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(Menu);
    layout->addWidget(DS, 1);
    layout->addWidget(status);
    resize(760, 460);

    connect(ActNowyH, &QAction::triggered, this, [this] { OtworzKarte(u'H', 2); });
    connect(ActNowyP, &QAction::triggered, this, [this] { OtworzKarte(u'P', 2); });
    connect(ActNowyZ, &QAction::triggered, this, [this] { OtworzKarte(u'Z', 2); });
    connect(ActNowyW, &QAction::triggered, this, [this] { OtworzKarte(u'W', 2); });
    connect(ActEdytuj, &QAction::triggered, this, &TKALMOF2::Edytuj);
    connect(ActPodglad, &QAction::triggered, this, &TKALMOF2::Podglad);
    connect(ActKasuj, &QAction::triggered, this, &TKALMOF2::Kasuj);
    connect(ActPrzenies, &QAction::triggered, this, &TKALMOF2::Przenies);
    connect(DS, &DataGrid::rowActivated, this, [this](int) { Podglad(); });

}

TKALMOF2::~TKALMOF2() = default;

void TKALMOF2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Handling them like a real opening would wipe the pick and reload the grid under
    // the user.
    if (event->spontaneous())
        return;
    ID = 0;
    NAZWA.clear();
    setWindowTitle(ServiceCaption(u"Rejestry"_s, objectName()));
    TREJ_SYMBOL = ExtraRegisterKindCodes(wSYSTEM.get(SystemSlot::ModuleCode));
    // The picker action depends on SYMBOL at this moment, so the filter has to be set before the
    // window is shown.
    ActPrzenies->setVisible(!SYMBOL.isEmpty());
    reopen();
}

void TKALMOF2::hideEvent(QHideEvent *event)
{
    // Minimising also sends a hide event, a spontaneous one, and must leave the rows in place;
    // only a real hide closes the query.
    if (!event->spontaneous() && DS->model()->isOpen())
        DS->model()->close();
    QDialog::hideEvent(event);
}

void TKALMOF2::done(int result)
{
    // Both accept() and reject() end here, so the filter lasts for one showing. Left set, it would
    // narrow the next plain opening to one kind and show "Przenieś" there.
    SYMBOL.clear();
    QDialog::done(result);
}

// Sets up columns, query and order anew, then moves to registerId if that row is in the result; 0
// asks for no move. A failure is reported here and does not reach the caller.
void TKALMOF2::reopen(int registerId)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    try {
        GridColumnSpec kind = ColumnSpec(u"REJ_OZN"_s, u"Rodzaj"_s, 45);
        GridColumnSpec description = ColumnSpec(u"OPIS"_s, u"Opis"_s, 150);
        description.pickList = RegisterKindDescriptions();
        description.sortable = false;
        GridColumnSpec numbering = ColumnSpec(u"REJ_NUMERATOR"_s, u"Rodzaj numeratora"_s, 80);
        numbering.pickList = RegisterNumberingTexts();
        GridColumnSpec id = ColumnSpec(u"REJ_REJESTR"_s, u"REJ_REJESTR"_s, 40);
        id.visible = false;
        DS->setColumnSpecs({id, kind, description, ColumnSpec(u"REJ_NAZWA"_s, u"Nazwa"_s, 150),
                            ColumnSpec(u"REJ_WZOR"_s, u"Maska numeratora"_s, 150),
                            ColumnSpec(u"REJ_KONTO"_s, u"Konto księgowe"_s, 80), numbering});
        db::Bindings bindings{{u":FIRMA"_s, CurrentCompanyId()}};
        // The :OZN value is bound under the same condition that RegisterListSql() receives, so
        // statement and bindings stay in step.
        if (!SYMBOL.isEmpty())
            bindings.append({u":OZN"_s, SYMBOL});
        DS->setQuery(db, RegisterListSql(!SYMBOL.isEmpty()), bindings);
        DS->model()->setKeyField(u"REJ_REJESTR"_s);
        DS->setOrderFields(u"REJ_OZN"_s);
        DS->open(u"REJ_OZN, REJ_REJESTR"_s);
        DS->applyColumnSpecs();
        DS->setColumnVisible(u"REJ_REJESTR"_s, false);
        if (registerId != 0) {
            // The register can be missing from the result, for instance when the kind filter
            // leaves it out; the grid then keeps its own position.
            if (const std::optional<int> row = DS->model()->rowOfKey(registerId))
                DS->setCurrentRow(*row);
        }
    } catch (...) {
        reportCurrentException();
    }
    // Runs after a failed load too, and shows 0 when the model did not open.
    Panel2->setText(u"Ilość : "_s + QString::number(DS->model()->isOpen() ? DS->model()->totalRowCount() : 0));
}

// A null category means the current row, whose kind code then decides the category. With a given
// category the id stays 0, which stands for a new register: (u'H', 2) opens KALMOF3 with PROG 'H'
// and id 0 in edit mode.
void TKALMOF2::OtworzKarte(QChar category, int mode)
{
    int registerId = 0;
    QString kindCode;
    if (category.isNull()) {
        const int row = DS->currentRow();
        if (row < 0)
            return;
        kindCode = DS->model()->value(row, u"REJ_OZN"_s).toString();
        registerId = DS->model()->value(row, u"REJ_REJESTR"_s).toInt();
        // A kind code that belongs to no category opens no card.
        const std::optional<QChar> found = RegisterCardCategory(kindCode);
        if (!found)
            return;
        category = *found;
    }
    int shown = 0;
    if (category == u'P') {
        TKALMOF31 &card = KALMOF31();
        card.prepareRegister(kindCode, registerId, mode, m_navigator.get());
        showModal(card);
        shown = card.REJ_REJESTR;
    } else {
        TKALMOF3 &card = KALMOF3();
        card.PROG = category;
        card.TREJ_SYMBOL = TREJ_SYMBOL;
        card.prepare(registerId, mode, m_navigator.get());
        showModal(card);
        // Read only after the modal run, since saving a new register replaces the 0 with its id.
        // Taking registerId instead would leave the list off the new row.
        shown = card.REJ_REJESTR;
    }
    reopen(shown);
}

void TKALMOF2::Edytuj()
{
    OtworzKarte(QChar(), 2);
}

void TKALMOF2::Podglad()
{
    OtworzKarte(QChar(), 1);
}

void TKALMOF2::Kasuj()
{
    const int row = DS->currentRow();
    if (!DS->model()->isOpen() || DS->model()->totalRowCount() == 0 || row < 0)
        return;
    const int registerId = DS->model()->value(row, u"REJ_REJESTR"_s).toInt();
    const QString kindCode = DS->model()->value(row, u"REJ_OZN"_s).toString();
    const QSqlDatabase db = dataModule().POLACZENIE();
    try {
        // Counted before the question, so the user is not asked to confirm a deletion that is then
        // refused. If the count itself fails, nothing is deleted.
        if (RegisterDocumentCount(db, registerId, kindCode) > 0) {
            info(u"W rejestrze są dokumenty.\rBrak możliwości skasowania"_s);
            return;
        }
    } catch (...) {
        reportCurrentException();
        return;
    }
    if (!askDestructive(u"Czy skasować rejestr ?"_s, {}, MessageIcon::Information))
        return;
    try {
        DeleteRegisterRow(db, registerId, kindCode);
    } catch (...) {
        error(u"Błąd kasowania dokumentu. Proszę spróbować później"_s);
        return;
    }
    reopen();
}

void TKALMOF2::Przenies()
{
    const int row = DS->currentRow();
    if (row < 0)
        return;
    // Both values are copied before accept(), because closing hides the window and hideEvent()
    // closes the model they come from. They stay readable until the next showing resets them.
    ID = DS->model()->value(row, u"REJ_REJESTR"_s).toInt();
    NAZWA = DS->model()->value(row, u"REJ_NAZWA"_s).toString();
    accept();
}

TKALMOF2 &KALMOF2()
{
    return keptWindow<TKALMOF2>();
}

} // namespace tmr::registers
