#pragma once

// The company-letter editor TKALMOF30 ("Pismo firmowe"): one letter (a row
// of hglowka of kind "PF ") with its recipient, dates, subject, case,
// signature and a formatted body stored as RTF in GLO_UWAGI, numbered
// through its register and printed by the suite's invoicing library. The
// rules without widgets are registers/company_letters.h.

#include "foundation/ui/grid/card_window.h"
#include "registers/documents/company_letters.h"

#include <QDate>
#include <QPointer>
#include <QString>


class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace tmr {
class LineEditBinder;
class RecordBuffer;
class RichTextToolbar;
} // namespace tmr

namespace tmr::registers {

// TKALMOF30 on the card base: ID the letter (0 a new one), TRYB 1 view, 2
// edit or new, 3 copy of ID; GLO_REJESTR the register of a new letter or a
// copy; Z_Przewin the list for "Poprzedni" and "Następny". A save that
// fails shows the error and keeps the window open with the edits.
class TKALMOF30 : public CardWindow
{
    Q_OBJECT

public:
    explicit TKALMOF30(QWidget *parent = nullptr);
    ~TKALMOF30() override;

    int GLO_REJESTR = 0;

    // The letter's row.
    RecordBuffer *QS = nullptr;
    // The register kept while the window is open.
    const LetterRegister &letterRegister() const { return m_register; }
    // Whether a letter is shown (not after "Błąd definicji firmy").
    bool hasLetter() const;

    QTabWidget *Zakladki = nullptr;      // "Nagłówek"
    QPushButton *BNumer = nullptr;       // "Numer :"
    QLineEdit *ENumer = nullptr;         // GLO_NUMER, or GLO_SYMBOL for numbering kind 5
    QLineEdit *ERok = nullptr;
    QSpinBox *URok = nullptr;
    QLineEdit *EMc = nullptr;
    QSpinBox *UMc = nullptr;
    QLineEdit *EDataWys = nullptr;
    QLineEdit *EDataDok = nullptr;
    QLineEdit *ETermin = nullptr;
    QToolButton *BDataWys = nullptr;
    QToolButton *BDataDok = nullptr;
    QToolButton *BTermin = nullptr;
    QComboBox *EStan = nullptr;          // GLO_STATUS
    QComboBox *ESprawa = nullptr;        // GLO_TECZKA
    QPushButton *BSymbol = nullptr;      // "Ustal symbol dokumentu"
    QLineEdit *ESymbol = nullptr;        // GLO_SYMBOL, shown only
    QLineEdit *ETemat = nullptr;         // GLO_TYT1
    QLineEdit *EPodpisKod = nullptr;     // GLO_NAZ7
    QLineEdit *EPodpis = nullptr;        // GLO_NAZ8
    QToolButton *BPodpis = nullptr;
    QLineEdit *ENabywca = nullptr;       // GLO_ODB_SKROT
    QLineEdit *ENip = nullptr;
    QToolButton *BKontrahent = nullptr;
    QLineEdit *ENazwa1 = nullptr;
    QLineEdit *ENazwa2 = nullptr;
    QLineEdit *EUlica = nullptr;
    QLineEdit *EKod = nullptr;
    QLineEdit *EPoczta = nullptr;
    QComboBox *EKraj = nullptr;          // GLO_ODB_KRAJ
    QToolButton *BKraj = nullptr;
    QComboBox *EOsoba = nullptr;         // GLO_OSOBA
    QLineEdit *ETelefon = nullptr;       // GLO_KONTAKT
    QLineEdit *EEmail = nullptr;         // GLO_EMAIL
    RichTextToolbar *Toolbar = nullptr;  // the body's formatting ("Czcionka:")
    QTextEdit *Editor = nullptr;         // GLO_UWAGI
    QLineEdit *EDataZmi = nullptr;       // "Ostatnia zmiana :"
    QLineEdit *ENickZmi = nullptr;
    QLineEdit *EDataZatw = nullptr;      // "Zatwierdził :"
    QLineEdit *ENickZatw = nullptr;
    QPushButton *BDrukuj = nullptr;

    bool ZAPISZ(bool ask) override;
    void UstawKontrolki() override;

public slots:
    void NumerClick();
    void SymbolClick();
    void StepYear(int step);
    void StepMonth(int step);
    void DateClick(QLineEdit *edit);
    void KontrahentClick();
    void KrajClick();
    void PodpisClick();
    void DrukujClick();

protected:
    void FormShow() override;
    void loadRecord() override;
    bool approved() const override;
    void collectInput() override;
    bool writeRecord() override;
    void afterSave() override;

private:
    // Shows the stored body in the editor (read-only when it holds what the
    // editor cannot keep). It runs on every change of the record, a save's
    // post inside its transaction among them, so it shows no message.
    void showBody();
    // Tells a body the editor cannot keep, once per letter shown (the
    // opening, "Poprzedni" and "Następny"), never while a save writes.
    void tellLockedBody();
    void fillContactPersons();
    void fillCountries();
    void fillCases();
    void setCaption();
    void bindNumber();
    void arrowMoved(QSpinBox *arrow, int value);

    LetterRegister m_register;
    QPointer<LineEditBinder> m_numberBinder;
    bool m_bodyLocked = false;   // the stored body holds what the editor cannot keep
    bool m_showingBody = false;
};

// The window, created on first use and kept.
TKALMOF30 &KALMOF30();

} // namespace tmr::registers
