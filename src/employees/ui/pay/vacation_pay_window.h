#pragma once

// TPLACEF18 ("Podstawa dla urlopu"): every figure of the vacation-pay base
// of an absence, read-only, with its printout.

#include "employees/pay/vacation_pay_sheet.h"
#include "foundation/ui/shell/openers.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <array>

class QLineEdit;
class QPushButton;

namespace tmr::employees {

// Shows TPLACEF18 modally over the owner for the employee and the
// absence's first and last day; gives the text of its last field (the
// total hourly base the absence editor offers) as it closed.
inline constexpr OpenerKey<QString(QWidget *owner, int employeeId, const QDateTime &from, const QDateTime &to)>
    VacationPayBaseOpener{u"TPLACEF18"};

// The vacation-pay base window.
class TPLACEF18 : public QDialog
{
    Q_OBJECT

public:
    explicit TPLACEF18(QWidget *parent = nullptr);

    // Set by the opener before showing: the employee and the absence's days.
    int KON_ID = 0;
    QDateTime UPR_OD;
    QDateTime UPR_DO;

    // Section 1: the contract's fixed pay.
    QLineEdit *EPodstawaS = nullptr;      // "Podstawa"
    QLineEdit *EGodzinyS = nullptr;       // "Ilość godzin"
    QLineEdit *EStawkaS = nullptr;        // "Podstawa na godzinę:"
    // Section 2: the variable pay, columns month 3, 2, 1 (index 0 is month 1).
    std::array<QLineEdit *, 3> EMiesiac{};
    std::array<QLineEdit *, 3> EPodstawaM{};
    std::array<QLineEdit *, 3> EGodzinyM{};
    QLineEdit *ESumaPodstaw = nullptr;    // "Suma podstaw :"
    QLineEdit *ESumaGodzin = nullptr;     // "Suma godzin :"
    QLineEdit *EStawkaZ = nullptr;        // "Podstawa na godzinę :"
    // Section 3: the total hourly base.
    QLineEdit *EStawka = nullptr;         // "Podstawa na godzinę :"
    QPushButton *BWydruk = nullptr;       // "Wydruk"

    // Computes the base for KON_ID at UPR_OD and fills the fields (empty
    // when the computation gave nothing; its error has been shown).
    void FormShow();

public slots:
    // "Wydruk": the sheet through line printing.
    void Wydruk();

protected:
    void showEvent(QShowEvent *event) override;

private:
    VacationPaySheetTexts m_texts;
};

// Registers the opener of TPLACEF18.
void installVacationPayWindow();

} // namespace tmr::employees
