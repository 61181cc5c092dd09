#pragma once

// The library's presence reports from the desktop: the dialog TSYSF25
// asking for a date and an hour, and the two procedures the exports run.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tmr::modulelib {

// TSYSF25 "Okres": a date (EOD, "yyyy-MM-dd") with its calendar button
// (SOD) and an hour (EH, "hh:nn", the first digit optional); accepted with
// the result Yes only when the two make a real moment, else the warning
// "Bład konwersji daty" and the dialog stays open with what was typed.
class TSYSF25 : public QDialog
{
    Q_OBJECT

public:
    // The modal result of an accepted moment.
    static constexpr int Yes = 6;

    explicit TSYSF25(QWidget *parent = nullptr);

    QLineEdit *EOD = nullptr;
    QToolButton *SOD = nullptr;
    QLineEdit *EH = nullptr;
    QPushButton *BPrzerwij = nullptr;
    QPushButton *BTak = nullptr;

public slots:
    // The calendar button: the shared date picker on EOD's date (today when
    // it is no date); the picked date goes back into EOD.
    void SODClick();
    void done(int result) override;
};

// The shared TSYSF25, created on first use.
TSYSF25 &SYSF25();

// TMR15: asks for the moment (today and now proposed), prints who should be
// at work then and who is missing, and shows the print window modally with
// the report (with direct output the output is closed instead).
void PrintPresenceAtMoment();

// TMR16: asks for the month (TSYSF6) and prints the monthly presence table;
// the print window stays showing it.
void PrintMonthlyPresenceReport();

} // namespace tmr::modulelib
