#pragma once

// The register card TKALMOF3 ("Rejestr : " + name): one register of
// hrejestry of every kind but the production and quality ones, with its
// kind, name, numbering, currency, warehouse, accounting, date and bank
// options. Which options show is decided by registers/register_card_rules.h;
// the card applies the answer and writes the options back when it saves.

#include "foundation/ui/grid/card_window.h"
#include "registers/register_cards/register_card.h"
#include "registers/register_cards/register_card_rules.h"

#include <QChar>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tmr {
class ComboBinder;
class RecordBuffer;
} // namespace tmr

namespace tmr::registers {

// TKALMOF3 on the card base: REJ_REJESTR the register (0 a new one; after a
// save the saved id), TRYB 1 view or 2 edit, PROG the category whose kinds
// the kind list offers, TREJ_SYMBOL further kind codes, Z_Przewin the
// opener's list for "Poprzedni" and "Następny".
class TKALMOF3 : public CardWindow
{
    Q_OBJECT

public:
    explicit TKALMOF3(QWidget *parent = nullptr);
    ~TKALMOF3() override;

    int &REJ_REJESTR;
    QChar PROG = u'H';
    QStringList TREJ_SYMBOL;

    // The register's row.
    RecordBuffer *QS = nullptr;

    // Controls, named as the card names them.
    QLineEdit *ELp = nullptr;             // "Lp.:" REJ_DEC10
    QComboBox *CRodzaj = nullptr;         // "Rodzaj :" REJ_OZN
    QLabel *LStan = nullptr;              // "Słownik stanu  :"
    QPushButton *BStan = nullptr;
    QPushButton *BKolory = nullptr;
    QLineEdit *ENazwa = nullptr;          // "Nazwa :"
    QLineEdit *EWzor = nullptr;           // "Maska numeratora :"
    QComboBox *CNumerator = nullptr;      // " Rodzaj numeratora : "
    QLabel *LKonto = nullptr;             // "Konto księgowe :"
    QComboBox *CKonto = nullptr;          // REJ_KONTO
    std::array<QLabel *, 4> LLista{};     // the option lists' labels
    std::array<QComboBox *, 4> CLista{};  // the four option lists
    QLabel *LWaluta = nullptr;            // "Waluta :"
    QComboBox *CWaluta = nullptr;
    QToolButton *BWaluta = nullptr;
    QLabel *LBank = nullptr;              // "Numer rachunku :"
    QComboBox *CBank = nullptr;           // REJ_DEC1
    QLabel *LMiejsce = nullptr;           // "Miejsce wystawienia :" and its other captions
    QLineEdit *EMiejsce = nullptr;        // REJ_NAZ2
    QLineEdit *EFirma = nullptr;          // "Firma :" REJ_FIR_ID
    QLabel *LFirmaNazwa = nullptr;
    QLineEdit *ESymbol = nullptr;         // "Symbol dokumentu ( np. księgi jakości ) :" REJ_NAZ1
    QCheckBox *CMagazyn = nullptr;        // "Wpływa na magazyn :" / "Odpady własne :" REJ_MAG
    QLabel *LMagazynD = nullptr;          // "Domyślny magazyn:"
    QComboBox *CMagazynD = nullptr;       // REJ_MAGD
    QCheckBox *CKPKW = nullptr;           // "Automatyczne KP / KW :"
    QCheckBox *CKS = nullptr;             // "Wpływa do księgowości :" / "Wpływa do KPiR :"
    QCheckBox *CDekret = nullptr;         // "Automatyczne wystaw. dekretu przy zatw.:"
    QCheckBox *CNadrzedne = nullptr;      // "Zamówienie nadrzędne :"
    QCheckBox *CBrutto = nullptr;         // "Dostępna cena BRUTTO : "
    QGroupBox *GRodzaj = nullptr;         // " Rodzaj rejestru : "
    std::array<QCheckBox *, 6> CRodzajRej{};
    QGroupBox *GDomyslny = nullptr;       // " Domyślny dla : "
    QCheckBox *CPlace = nullptr;          // "płace"
    QCheckBox *CNiewidoczny = nullptr;    // "Niewidoczny :" REJ_DEC2
    QCheckBox *CBrakZmiany = nullptr;     // "Brak automatycznej zmiany statusu:" REJ_DEC8
    QPushButton *BTekst = nullptr;        // "Tekst dodawany na wydruk"
    QPushButton *BDekret = nullptr;       // "Automatyczny deket"
    QPushButton *BPochodny = nullptr;     // "Sugerowany dokument pochodny"
    QTableWidget *Legenda = nullptr;      // the mask legend

    // The kind-dependent state last applied.
    const RegisterCardView &view() const { return m_view; }
    const RegisterCardContext &context() const { return m_context; }
    // The option controls that view mode disables.
    QList<QWidget *> optionControls() const;

    bool ZAPISZ(bool ask) override;
    void UstawKontrolki() override;

public slots:
    // "Zapisz": saves without the question and closes.
    void ZapiszZamknij();
    // A click on one of the option boxes (CheckBox1Click, CKSClick).
    void CheckBox1Click();
    void TekstClick();
    void PochodnyClick();
    void DekretClick();
    void WalutaClick();
    void StanClick();
    void KoloryClick();

protected:
    void FormShow() override;
    void newRecord() override;
    void collectInput() override;
    void cancelChanges() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;

private:
    bool hasRegister() const;
    // The dictionary window on a kind, modally; its result (TSLOWNIKF::Chosen
    // when a row was chosen).
    int openDictionary(int kind);
    QString kindText() const;
    void readContext();
    void fillBanks();
    void applyView(const RegisterCardView &view);
    RegisterCardView cardState() const;

    RegisterCardContext m_context;
    RegisterCardView m_view;
    QList<BankAccountItem> m_banks;
    QPointer<ComboBinder> m_bankBinder;
    bool m_hasDefaultWarehouse = false;
    bool m_applying = false;
};

// The window, created on first use and kept.
TKALMOF3 &KALMOF3();

} // namespace tmr::registers
