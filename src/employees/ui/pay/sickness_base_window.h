#pragma once

// TPLACEF19 ("Podstawa chorobowego"): the sheet of a sickness-benefit base,
// twelve month columns (month 1, the most recent, at the left) over the
// sheet's row, its totals, "Przelicz" and the printout. The rules are
// SicknessBaseSheet's; the window binds its fields to the sheet's row.

#include "employees/pay/sickness_base_sheet.h"
#include "foundation/ui/grid/card_window.h"
#include "platform/money.h"

#include <QDateTime>
#include <QString>

#include <array>

class QAction;
class QLineEdit;
class QPushButton;

namespace tmr::employees {

class TPLACEF19 : public CardWindow
{
    Q_OBJECT

public:
    explicit TPLACEF19(QWidget *parent = nullptr);

    // Set by the opener before showing (with ID and TRYB): the employee,
    // the absence's first day, a day in the reference month and the
    // absence's social-insurance code.
    int KON_ID = 0;
    QDateTime DATAOD;
    QDateTime OKRES;
    QString KOD_ZUS;
    // Set when the window is hidden (with ID := UPO_ID): UPO_PD and UPO_OKRES1.
    Money PODSTAWA;
    QDateTime DATA;

    SicknessBaseSheet &sheet() { return m_sheet; }

    // The month fields, index 0 is month 1.
    std::array<QLineEdit *, SicknessBaseMonthCount> EOKRES{};
    std::array<QLineEdit *, SicknessBaseMonthCount> EDNIN{};
    std::array<QLineEdit *, SicknessBaseMonthCount> EDNI{};
    std::array<QLineEdit *, SicknessBaseMonthCount> EKWOTA{};
    std::array<QLineEdit *, SicknessBaseMonthCount> ESKL{};
    std::array<QLineEdit *, SicknessBaseMonthCount> EPOD{};
    QLineEdit *ESUMA = nullptr;  // "Suma podstaw :"
    QLineEdit *EILM = nullptr;   // "Ilość miesięcy :"
    QLineEdit *EPD = nullptr;    // "Kwota zasiłku na dzień :"
    QAction *actionPrzelicz = nullptr;
    QPushButton *BWydruk = nullptr;

    // ZAPISZ through the sheet; ID then holds UPO_ID.
    bool ZAPISZ(bool ask) override;

public slots:
    // "Przelicz": fills the sheet again.
    void Przelicz();
    // "Wydruk": the sheet through line printing.
    void Wydruk();

protected:
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;

private:
    void showMonths();

    SicknessBaseSheet m_sheet;
};

// Registers the opener of TPLACEF19 (SicknessBaseOpener).
void installSicknessBaseWindow();

} // namespace tmr::employees
