#pragma once

// The incoming-correspondence journal entry TKALMOF37 ("Dziennik
// odbiorczy"): one row of hglowka of kind "HDO" with its registration day
// and position, the document's date and symbol, the sender, the assignee
// and the confirmation of receipt, remarks, attachments, and the follow-up
// documents issued from it. The rules without widgets are
// registers/journal_entry.h.

#include "foundation/ui/grid/card_window.h"

#include <QDate>
#include <QPointer>
#include <QString>


class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tmr {
class ComboBinder;
class RecordBuffer;
} // namespace tmr

namespace tmr::registers {

// TKALMOF37 on the card base: ID the entry (0: a new one in REJESTR; after
// a save the saved entry), TRYB 1 view, 2 edit. "Zapisz" saves and closes;
// closing stores the placement and saves after "Czy zapisać zmiany ?". A
// save that fails shows the error and keeps the window open with the edits.
class TKALMOF37 : public CardWindow
{
    Q_OBJECT

public:
    explicit TKALMOF37(QWidget *parent = nullptr);
    ~TKALMOF37() override;

    // The register of a new entry.
    int REJESTR = 0;

    // The entry's row.
    RecordBuffer *QS = nullptr;
    bool hasEntry() const;

    QLineEdit *EDataRej = nullptr;      // GLO_WYSYLKA_DATA
    QToolButton *BDataRej = nullptr;
    QLineEdit *EPozycja = nullptr;      // GLO_WYSYLKA_LP
    QLineEdit *EDataDok = nullptr;      // GLO_DATA_DOK
    QToolButton *BDataDok = nullptr;
    QLineEdit *ESymbol = nullptr;       // GLO_TYT1
    QComboBox *EPrzydzial = nullptr;    // GLO_NICK_PRZEL: nick stored, name shown
    QLineEdit *EDataPrzel = nullptr;    // GLO_DATA_PRZEL
    QLineEdit *ENickZatw = nullptr;     // GLO_NICK_ZATW: a double click toggles the confirmation
    QLineEdit *EDataZatw = nullptr;     // GLO_DATA_ZATW: likewise
    QLineEdit *ESkrot = nullptr;        // GLO_ODB_SKROT
    QLineEdit *EAkronim = nullptr;      // GLO_ODB_AKRONIM
    QToolButton *BKontrahent = nullptr;
    QComboBox *EKraj = nullptr;         // GLO_ODB_KRAJ beside "OD:"
    QLineEdit *EKrajAdres = nullptr;    // GLO_ODB_KRAJ under the address
    QLineEdit *ENip = nullptr;
    QLineEdit *ENazwa1 = nullptr;
    QLineEdit *ENazwa2 = nullptr;
    QLineEdit *EUlica = nullptr;
    QLineEdit *EMiejsc = nullptr;
    QLineEdit *EKod = nullptr;
    QLineEdit *EPoczta = nullptr;
    QPlainTextEdit *EUwagi = nullptr;   // GLO_UWAGI
    QLineEdit *EDataZmi = nullptr;      // "Ostatnia zmiana :"
    QLineEdit *ENickZmi = nullptr;
    QLineEdit *EFirma = nullptr;        // GLO_FIR_NAZWA1
    QPushButton *BZalaczniki = nullptr;
    QPushButton *BWystaw = nullptr;
    // "Dokumenty": the menu of "Wystaw", its seven register entries
    // filled each time it opens.
    QMenu *Dokumenty = nullptr;

    bool ZAPISZ(bool ask) override;
    void UstawKontrolki() override;

public slots:
    void DateClick(QLineEdit *edit);
    void KontrahentClick();
    // A double click on the confirmation's user or date.
    void PotwierdzenieClick();
    void ZalacznikiClick();
    void WystawClick();
    // Fills the seven entries of "Dokumenty" from the registers.
    void FillIssueMenu();
    // A register chosen under "Wystaw": save, then issue the document.
    void IssueDocument(const QString &kind, int registerId);
    void done(int result) override;

protected:
    void FormShow() override;
    void newRecord() override;
    bool approved() const override;
    bool writeRecord() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillAssignees();
    void fillCountries();
    void saveAndClose();

    QList<QMenu *> m_issueMenus;
    QPointer<ComboBinder> m_assigneeBinder;
    QPointer<ComboBinder> m_countryBinder;
};

// The window, created on first use and kept.
TKALMOF37 &KALMOF37();
// Opens the entry (JournalEntryOpener).
int ShowJournalEntry(int id, int mode, int registerId);

} // namespace tmr::registers
