#pragma once

// The production and quality register card TKALMOF31 ("Rejestr : " +
// name): one register of hrejestry of the kinds of category P, with its
// name, numbering, company, register type (PKJ, PRS), action blocks (DZG),
// register columns (PRK) and printout text.

#include "foundation/ui/grid/card_window.h"

#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tmr {
class RecordBuffer;
}

namespace tmr::registers {

// TKALMOF31 on the card base: REJ_OZN and REJ_REJESTR the register (empty
// and 0 for a new one; after a save the saved row's), TRYB 1 view or 2
// edit, Z_Przewin the opener's list.
class TKALMOF31 : public CardWindow
{
    Q_OBJECT

public:
    explicit TKALMOF31(QWidget *parent = nullptr);
    ~TKALMOF31() override;

    QString REJ_OZN;
    int &REJ_REJESTR;

    // Readies the window for an opening on the register (kind and id).
    void prepareRegister(const QString &kind, int id, int mode, ListNavigator *navigator = nullptr);

    RecordBuffer *QS = nullptr;

    QComboBox *CRodzaj = nullptr;        // "Rodzaj :" REJ_OZN
    QLineEdit *ERejestr = nullptr;       // REJ_REJESTR
    QLineEdit *ENazwa = nullptr;         // "Nazwa :"
    QLineEdit *EWzor = nullptr;          // "Maska numeratora :"
    QComboBox *CNumerator = nullptr;     // " Rodzaj numeratora : "
    QLabel *LFirmaNazwa = nullptr;       // "Firma :" the company's name
    QPushButton *BFirma = nullptr;       // its picker
    QLineEdit *ESymbol = nullptr;        // "Symbol dokumentu ( np. księgi jakości ) :"
    QGroupBox *GRodzaj = nullptr;        // " Rodzaj rejestru : "
    std::array<QRadioButton *, 5> RRodzaj{};
    QGroupBox *GBloki = nullptr;         // " dostępne bloki "
    std::array<QCheckBox *, 8> CBloki{};
    QPushButton *BKolumny = nullptr;     // "Kolumny w rejestrze"
    QPushButton *BTekst = nullptr;       // "Tekst dodawany na wydruk"
    QTableWidget *Legenda = nullptr;     // the mask legend

    bool ZAPISZ(bool ask) override;
    void UstawKontrolki() override;

public slots:
    void ZapiszZamknij();
    void FirmaClick();
    void BlokiClick();
    void RodzajClick();
    void KolumnyClick();
    void TekstClick();

protected:
    void loadRecord() override;
    void newRecord() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
    void afterSave() override;

private:
    bool hasRegister() const;
    void showCompany();

    bool m_applying = false;
};

// The window, created on first use and kept.
TKALMOF31 &KALMOF31();

} // namespace tmr::registers
