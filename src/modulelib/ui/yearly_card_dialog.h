#pragma once

// TTMRF15 "Wydruk Ewidencji Czasu Pracy": the yearly cards TTMRW5 of the
// marked employees of the company, previewed or printed one after another
// (export TMR18); and the direct printing the library's card printouts
// share. Kept for the library's life.

#include "foundation/print/report_document.h"
#include "foundation/ui/grid/data_grid.h"
#include "modulelib/yearly_cards.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace tmr::modulelib {

// Previews the document over the parent, or prints it on the default
// printer at once. False when it could not be printed (no printer
// installed: the report layer's warning), so a loop of printouts stops.
bool PreviewOrPrint(const ReportDocument &document, bool preview, QWidget *parent);

class TTMRF15 : public QDialog
{
    Q_OBJECT

public:
    explicit TTMRF15(QWidget *parent = nullptr);

    QSpinBox *SpinEdit1 = nullptr;    // "Rok :", 2000 to 2100
    QPushButton *BitBtn1 = nullptr;   // "Przelicz"
    QPushButton *BitBtn2 = nullptr;   // "Drukuj"
    QCheckBox *CheckBox1 = nullptr;   // "Podgląd"
    DataGrid *DS = nullptr;           // the company's employees with rows in the year

public slots:
    // Lists the employees of slot 9's company that have a row in the year.
    void Przelicz();
    // The card of each marked employee in marking order, with cancellable
    // progress; nothing before "Przelicz".
    void Drukuj();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TTMRW5 m_card;
};

// The one TTMRF15, created on first use.
TTMRF15 &TMRF15();

} // namespace tmr::modulelib
