#pragma once

// TKONTRAHF5 "Konto bankowe": one further bank account of a party (an own
// company), with its use and, for a company, the kind of the bank's export
// file. Saving in edit mode first writes the use chosen (KOB_OZN), so an
// account saved there always has one.

#include "foundation/ui/grid/card_window.h"

#include <QList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace tmr {
class RecordBuffer;
}

namespace tmr::registers {

// The account dialog on the card base: ID the account (KOB_ID, 0 new),
// TRYB 1 view, 2 edit (0: not to be shown).
class TKONTRAHF5 : public CardWindow
{
    Q_OBJECT

public:
    explicit TKONTRAHF5(QWidget *parent = nullptr);

    // The owner's KON_ID, written into the account at every save.
    int KON_ID = 0;
    // The owner's kind as a character code: 70 ('F'), an own company, shows
    // the export-file choice.
    int TYP = 0;

    RecordBuffer *QB = nullptr;          // the account row
    QLineEdit *EBank = nullptr;          // KOB_BANK
    QLineEdit *EAdres = nullptr;         // KOB_BANK_ADRES
    QLineEdit *ENumer = nullptr;         // KOB_BANK_NUMER
    QLineEdit *ESwift = nullptr;         // KOB_BANK_SWIFT
    QComboBox *EWaluta = nullptr;        // KOB_BANK_WALUTA, "code name" items
    QGroupBox *GUzycie = nullptr;        // " Gdzie używany: "
    QRadioButton *RImport = nullptr;     // "Import z banku (Zakupy)"
    QRadioButton *RSprzedaz = nullptr;   // "Indywidualne konto Sprzedaży"
    QGroupBox *GRodzaj = nullptr;        // " Rodzaj pliku eksportu do banku: "
    QList<QRadioButton *> RRodzaj;       // KOB_RODZAJ "0" to "9"

    void UstawKontrolki() override;

protected:
    void FormShow() override;
    void collectInput() override;
    bool checkBeforeSave() override;

private:
    void showKind();
    QButtonGroup *m_kinds = nullptr;
};

// The dialog of the program, created on first use and kept.
TKONTRAHF5 &KONTRAHF5();

} // namespace tmr::registers
