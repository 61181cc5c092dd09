#pragma once

// TTMRF4 "Wydruk": the unit, year and month of the month card TTMRW1, and
// the card's opener shared by the export TMR4 and the group schedules
// window. Both the dialog and the report are kept for the library's life.

#include "modulelib/month_card.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace tmr::modulelib {

class TTMRF4 : public QDialog
{
    Q_OBJECT

public:
    // Fills the units, the current year and month (once: the dialog is kept).
    explicit TTMRF4(QWidget *parent = nullptr);

    QComboBox *ESKAD = nullptr;   // "Jednostka :": "Wszystkie", then the units
    QSpinBox *EROK = nullptr;     // "Rok :", 2000 to 2100
    QComboBox *EMC = nullptr;     // "Miesiąc :", "1" to "12"
    QPushButton *BOK = nullptr;
    QPushButton *BAbort = nullptr;

    // The unit the chosen item names ("Wszystkie" or a short name).
    QString unit() const;
    int year() const;
    int month() const;
};

// The one TTMRF4, created on first use.
TTMRF4 &TMRF4();

// The one TTMRW1; its fields stay until the opener sets them again.
TTMRW1 &TMRW1();

// The parent of a library report: the window whose handle wSYSTEM slot 50
// holds in decimal, else the fallback, else the application's active window.
QWidget *LibraryReportParent(QWidget *fallback = nullptr);

// TTMRF4 modal; on OK the card of the chosen month and unit (all employees
// of the unit, ID 0) previewed.
void PrintMonthCard(QWidget *fallbackParent = nullptr);

} // namespace tmr::modulelib
