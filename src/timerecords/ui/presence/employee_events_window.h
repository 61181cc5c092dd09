#pragma once

// TTMRF10 "RCP Pracownika": one employee's presence and break events of a
// month, read-only, with their print.

#include "foundation/print/report_document.h"

#include <QDialog>

class QPushButton;

namespace tmr {
class DataGrid;
}

namespace tmr::timerecords {

class TTMRF10 : public QDialog
{
    Q_OBJECT

public:
    explicit TTMRF10(QWidget *parent = nullptr);

    // Set by the caller before showing.
    int ID = 0;    // the employee's KON_ID
    int ROK = 0;   // the year
    int MC = 0;    // the month, 1 to 12

    DataGrid *DS = nullptr;
    QPushButton *BWydruk = nullptr;   // "Wydruk"

    // The printout "Wydruk" previews.
    ReportDocument buildPrint();

public slots:
    void Wydruk();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

// The one TTMRF10, kept once made and placed under `owner`.
TTMRF10 &TMRF10(QWidget *owner = nullptr);

// Shows the employee's events of the month modally.
void openEmployeeEvents(QWidget *owner, int employeeId, int year, int month);

} // namespace tmr::timerecords
