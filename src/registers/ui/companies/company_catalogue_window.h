#pragma once

// TFIRMAF "Katalog Firm": the own companies, from which the user picks the
// company to work in ("Przenieś", modal result 6) and opens, creates and
// deletes company cards.

#include <QDialog>

#include <functional>
#include <optional>

class QAction;

namespace tmr {
class DataGrid;
}

namespace tmr::registers {

class TFIRMAF1;

// The company catalogue.
class TFIRMAF : public QDialog
{
    Q_OBJECT

public:
    explicit TFIRMAF(QWidget *parent = nullptr);

    static constexpr int ChosenResult = 6;

    int ID = 0;     // out: the chosen company's KON_ID after "Przenieś"
    int TRYB = 0;   // no effect

    DataGrid *DS = nullptr;
    QAction *ANowy = nullptr;      // "&Nowy"
    QAction *AEdytuj = nullptr;    // "&Edytuj"
    QAction *APodglad = nullptr;   // "&Podgląd"
    QAction *AKasuj = nullptr;     // "&Kasuj"
    QAction *APrzenies = nullptr;  // "P&rzenieś"

public slots:
    void Nowy();
    void Edytuj();
    void Podglad();
    void Kasuj();
    // Acts only when the list has rows: ID := the current company, result 6.
    void Przenies();
    // Reads the list again, standing on the company (0: the first row).
    void OdswiezNa(int companyId);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool hasRows() const;
    int currentCompany() const;
    // Shows the card for the company in the mode (none: the mode the card
    // last had); then the list stands on the card's ID.
    void openCard(int companyId, std::optional<int> mode);
};

// The catalogue of the program, created on first use and kept.
TFIRMAF &FIRMAF();

// Registers the catalogue under CompanyCatalogueOpener ("Zmiana Firmy") and
// the main window's "Dane o Firmie" (the login's company, mode 1).
void installCompanyWindows();

} // namespace tmr::registers
