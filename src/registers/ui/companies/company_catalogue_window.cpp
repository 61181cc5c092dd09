/*
 * Shows the companies in a modal grid and lets the user open, create, delete or choose one. The
 * list is read whenever the program shows the window and closed when the program hides it, so grid
 * data is available only in between. The commands for the current row take its key from the grid;
 * after a card or a deletion the list is read again and placed on a fitting row. A choice leaves
 * through ID together with the modal result, which the opener registered at the end turns into an
 * optional number.
 */
#include "registers/ui/companies/company_catalogue_window.h"

#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "platform/messages.h"
#include "registers/companies/own_companies.h"
#include "registers/ui/companies/company_card_window.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPointer>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

TFIRMAF::TFIRMAF(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFIRMAF"_s);
    setWindowTitle(u"Katalog Firm"_s);

    auto *menu = new QMenuBar(this);
    ANowy = menu->addAction(u"&Nowy"_s);
    AEdytuj = menu->addAction(u"&Edytuj"_s);
    APodglad = menu->addAction(u"&Podgląd"_s);
    AKasuj = menu->addAction(u"&Kasuj"_s);
    APrzenies = menu->addAction(u"P&rzenieś"_s);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->model()->setKeyField(u"KON_ID"_s);
    // The key column is part of the column list but hidden; the model finds and returns rows by
    // this field.
    GridColumnSpec key = ColumnSpec(u"KON_ID"_s, u"KON_ID"_s, 40);
    key.visible = false;
    DS->setColumnSpecs({ColumnSpec(u"KON_SKROT"_s, u"Akronim"_s, 120), ColumnSpec(u"KON_NIP"_s, u"NIP"_s, 80),
                        ColumnSpec(u"KON_NAZWA1"_s, u"Nazwa"_s, 120), ColumnSpec(u"KON_MIEJSC"_s, u"Miejscowość"_s, 120),
                        ColumnSpec(u"KON_KRAJ"_s, u"Kraj"_s, 30), key});
    DS->setReadOnly(true);
    DS->setMultiSelect(false);
    DS->setAutoSort(false);
    DS->setOrderFields(QString::fromUtf16(CompanyListOrder));

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(DS, 1);
    resize(ScaledWidth(520), 360);

    connect(ANowy, &QAction::triggered, this, &TFIRMAF::Nowy);
    connect(AEdytuj, &QAction::triggered, this, &TFIRMAF::Edytuj);
    connect(APodglad, &QAction::triggered, this, &TFIRMAF::Podglad);
    connect(AKasuj, &QAction::triggered, this, &TFIRMAF::Kasuj);
    connect(APrzenies, &QAction::triggered, this, &TFIRMAF::Przenies);
    connect(DS->view(), &QAbstractItemView::doubleClicked, this, &TFIRMAF::Podglad);
}

void TFIRMAF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Reading again then would throw the user back to the first row.
    if (!event->spontaneous())
        OdswiezNa(0);
}

void TFIRMAF::hideEvent(QHideEvent *event)
{
    // Minimising keeps the list open, matching showEvent(), which does not read it again on
    // restoring.
    if (!event->spontaneous())
        DS->model()->close();
    QDialog::hideEvent(event);
}

void TFIRMAF::OdswiezNa(int companyId)
{
    DS->setQuery(dataModule().POLACZENIE(), CompanyListSql());
    try {
        DS->open(QString::fromUtf16(CompanyListOrder));
        if (companyId > 0) {
            // A company that is no longer in the list gives no row, and the grid stays where
            // open() left it.
            if (const std::optional<int> row = DS->model()->rowOfKey(companyId))
                DS->setCurrentRow(*row);
        }
    } catch (...) {
        reportCurrentException();
    }
}

bool TFIRMAF::hasRows() const
{
    return DS->model()->isOpen() && DS->model()->totalRowCount() > 0;
}

int TFIRMAF::currentCompany() const
{
    // 0 stands for "no company": openCard() passes it on to the card, and OdswiezNa() does not
    // search for it.
    return hasRows() ? DS->currentKey().toInt() : 0;
}

void TFIRMAF::openCard(int companyId, std::optional<int> mode)
{
    TFIRMAF1 &card = FIRMAF1();
    // The card window is kept between calls, so its TRYB still holds the mode of the previous
    // call.
    card.prepare(companyId, mode.value_or(card.TRYB));
    FitAndCentre(&card, this);
    showModal(card);
    // The ID is taken from the card after it closes, because companyId is 0 for a new company.
    OdswiezNa(card.ID);
}

void TFIRMAF::Nowy()
{
    openCard(0, 2);
}

void TFIRMAF::Edytuj()
{
    // On an empty list the card opens empty, in the mode it last had.
    openCard(currentCompany(), hasRows() ? std::optional(2) : std::nullopt);
}

void TFIRMAF::Podglad()
{
    openCard(currentCompany(), hasRows() ? std::optional(1) : std::nullopt);
}

void TFIRMAF::Kasuj()
{
    if (!hasRows())
        return;
    const int company = currentCompany();
    try {
        // The refusal is looked up before the question, so nobody confirms a deletion that cannot
        // happen. If the lookup itself fails, nothing is deleted either.
        if (const std::optional<QString> refusal = CompanyDeleteRefusal(dataModule().POLACZENIE(), company)) {
            info(*refusal);
            return;
        }
    } catch (...) {
        error(u"Błąd kasowania kontrahenta. Proszę spróbować później"_s);
        return;
    }
    if (!askDestructive(u"Czy skasować kontrahenta ?"_s, {}, MessageIcon::Information))
        return;
    // The list then stands on the next company (on the first after the last).
    const int row = DS->currentRow();
    // The key must be read before the deletion, while the row still exists. With 5 rows and row 1
    // current, next is the key of row 2; with row 4 current, 5 < 5 fails and next is 0.
    const int next = row + 1 < DS->model()->totalRowCount() ? DS->model()->keyAt(row + 1).toInt() : 0;
    try {
        DeleteCompany(dataModule().POLACZENIE(), company);
    } catch (...) {
        error(u"Błąd kasowania kontrahenta. Proszę spróbować później"_s);
        return;
    }
    OdswiezNa(next);
}

void TFIRMAF::Przenies()
{
    if (!hasRows())
        return;
    // ID must be set before done(): hiding the window closes the model, and currentCompany() would
    // then return 0.
    ID = currentCompany();
    done(ChosenResult);
}

TFIRMAF &FIRMAF()
{
    return keptWindow<TFIRMAF>();
}

void installCompanyWindows()
{
    setOpener(CompanyCatalogueOpener, std::function<std::optional<int>()>([]() -> std::optional<int> {
                  TFIRMAF &form = FIRMAF();
                  FitAndCentre(&form);
                  // The form is kept, so its ID may come from an earlier choice; it counts only
                  // with this result.
                  if (showModal(form) != TFIRMAF::ChosenResult)
                      return std::nullopt;
                  return form.ID;
              }));
    setOpener<MainWindowActionOpener>(u"Action21"_s, [](TOKNOF &window) {
        TFIRMAF1 &card = FIRMAF1();
        card.prepare(CurrentCompanyId(), 1);
        FitAndCentre(&card, &window);
        showModal(card);
    });
}

} // namespace tmr::registers
