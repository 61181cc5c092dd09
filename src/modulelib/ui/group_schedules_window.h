#pragma once

// TTMRF7 "Harmonogramowanie": the month rows of a group of employees (the
// library's employee-id list) in one grid, one line per employee and the
// 31 days as columns, in a schedule view and an execution view. Typed days
// are recalculated and written at once; the marked rows are generated,
// approved, verified and printed. Kept for the library's life: the period,
// the view's layout and the marks stay between calls.

#include "foundation/grid/grid_export.h"
#include "foundation/ui/grid/data_grid.h"
#include "modulelib/group_schedule_actions.h"
#include "modulelib/schedule_overview.h"
#include "modulelib/attendance_list.h"
#include "modulelib/schedule_sheets.h"
#include "modulelib/yearly_cards.h"
#include "timerecords/time_card/month_sheet.h"
#include "timerecords/rows/night_window.h"
#include "timerecords/rows/time_row.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tmr::modulelib {

class TTMRF7 : public QDialog
{
    Q_OBJECT

public:
    explicit TTMRF7(QWidget *parent = nullptr);
    ~TTMRF7() override;

    QComboBox *EMC = nullptr;           // "Styczeń" to "Grudzień"
    QSpinBox *EROK = nullptr;           // 2000 to 2050
    QToolButton *S1 = nullptr;          // previous month
    QToolButton *S2 = nullptr;          // next month
    QLineEdit *ENomGodziny = nullptr;   // "Nominalnych godzin pracy :", the calendar's TMR_H
    QLineEdit *ENomDni = nullptr;       // "Nominalnych dni pracy :", the calendar's TMR_C1
    QPushButton *BitBtn7 = nullptr;     // "Generuj harmonogram"
    QPushButton *BitBtn11 = nullptr;    // "Zatwierdź"
    QPushButton *BitBtn1 = nullptr;     // "Odtwierdź"
    QPushButton *Bwykonanie = nullptr;  // the view switch, named after the other view
    QPushButton *BitBtn10 = nullptr;    // "Harmonogram": the time card
    QPushButton *XFBitBtn1 = nullptr;   // "Wydruki"
    QPushButton *XFBitBtn2 = nullptr;   // "Weryfikuj"
    QPushButton *XFBitBtn3 = nullptr;   // "Kasuj"
    QPushButton *XFBitBtn4 = nullptr;   // "Excel"
    DataGrid *DS = nullptr;
    QMenu *DSP = nullptr;               // the grid menu
    QAction *AEkran = nullptr;          // "Ekran"
    QAction *AZablokowane = nullptr;    // "Zablokowane kolumny"
    QAction *APrzywroc = nullptr;       // "Przywróć domyślny układ ekranu"
    QMenu *PopupWydruki = nullptr;      // the print menu
    QAction *AWydrukHarmonogramu = nullptr;        // "Wydruk harmonogramu"
    QAction *AWydrukListyObecnosci = nullptr;      // "Wydruk listy obecności"
    QAction *AWydrukEwidencji = nullptr;           // "Wydruk ewidencji"
    QAction *AWydrukEwidencjiRoczny = nullptr;     // "Wydruk ewidencji roczny"
    QAction *AKartaEwidencji = nullptr;            // "Karta ewidencji Czasu Pracy"
    QAction *AWydrukHarmonogramuCalosc = nullptr;  // "Wydruk harmonogramu całość"

    int year() const;
    int month() const;
    // The execution view (days CG and C1) rather than the schedule view.
    bool executionView() const { return m_execution; }
    // Read at every showing.
    const timerecords::NightWindow &nightWindow() const { return m_night; }
    int settlementMode() const { return m_mode; }
    // The company calendar's row of the month shown.
    const timerecords::TimeRow &calendar() const { return m_calendar; }
    // The background of a cell by the rules of the window (nothing: the
    // grid's colour).
    std::optional<WindowsColor> cellColor(int row, int column) const;

    // The name the grid's layout is stored under.
    static constexpr char16_t GridName[] = u"DS";

public slots:
    // Commits an open cell editor, creates the missing month rows of the
    // list, reads the calendar row and opens the grid (the period's changes
    // and every showing).
    void USTAW_QS();
    void S1Click();
    void S2Click();
    void Wykonanie();          // the view switch
    void GenerujHarmonogram();
    void Zatwierdz();
    void Odtwierdz();
    void Weryfikuj();
    void Kasuj();
    void Harmonogram();        // the time card of the current row
    void Excel();
    void WydrukEwidencji();
    void WydrukHarmonogramuCalosc();
    void WydrukHarmonogramu();
    void KartaEwidencji();     // TTMRF4, then the month card
    void WydrukListyObecnosci();
    void WydrukEwidencjiRoczny();
    void Ekran();
    void ZablokowaneKolumny(bool on);
    void PrzywrocUklad();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildGrid();
    QList<GridColumnSpec> columnSpecs() const;
    void setExecutionView(bool execution);
    void setApproval(bool approve);
    // Opens the grid's rows again, keeping the marks that still name a row,
    // and stands on the row with the key (else the first).
    void reopen(const QVariant &currentKey = {});
    // The rows an action works on: the marked ones in the grid's order, else
    // the current one; none on an empty grid.
    QList<GroupScheduleRow> actionRows() const;
    // Runs the action on the action rows (none: nothing), shows what it
    // throws, then opens the rows again on the same current row.
    void runOnActionRows(const std::function<void(const QList<GroupScheduleRow> &)> &action);
    void writeCell(const QVariant &key, const QString &field, const QVariant &value);
    void stepMonth(int direction);
    void applyFixedColumns();
    QWidget *reportParent();

    bool m_settingPeriod = false;
    bool m_execution = false;
    bool m_layoutLoaded = false;
    timerecords::NightWindow m_night;
    int m_mode = 0;
    timerecords::TimeRow m_calendar;
    QStringList m_extraTitles;         // KON_NAZ1 to KON_NAZ6, from dictionary 110 "O"
    QStringList m_schemes;             // the codes of dictionary 90
    std::pair<int, int> m_openPeriod;  // year and month of the rows the grid holds
    timerecords::TTMRW3 m_sheet;       // "Wydruk ewidencji"
    TTMRW7 m_overview;                 // "Wydruk harmonogramu całość"
    TTMRW2 m_sheets;                   // "Wydruk harmonogramu"
    TTMRW4 m_attendance;               // "Wydruk listy obecności"
    TTMRW6 m_yearlyCard;               // "Wydruk ewidencji roczny"
};

// The one TTMRF7, created on first use.
TTMRF7 &TMRF7();

} // namespace tmr::modulelib
