#pragma once

// The contact entry TTERMINARZF1 ("Kontakt"): one row of hkontrahk with its
// date, matter, status, owner, reminder, trip link, contractor, person and
// telephone, the arrangements and six extra descriptions; the tab
// "Kontakty" lists the contractor's other contacts with its open orders and
// offers. The rules without widgets are registers/contacts.h.

#include "foundation/ui/grid/card_window.h"
#include "registers/calendar/contacts.h"
#include "registers/ui/contact_entry_opener.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tmr {
class ComboBinder;
class DataGrid;
class RecordBuffer;
} // namespace tmr

namespace tmr::registers {

// TTERMINARZF1 on the card base. Public: ID (the contact; 0 a new one; after
// hiding the shown row's), TRYB (1 view, 2 edit), KON_ID (the contractor of
// a new entry; the shown row's after each showing and save) and DATA (the
// start of a new entry, invalid: the server's time; kept between openings).
class TTERMINARZF1 : public CardWindow
{
    Q_OBJECT

public:
    explicit TTERMINARZF1(QWidget *parent = nullptr);
    ~TTERMINARZF1() override;

    int KON_ID = 0;
    QDateTime DATA;

    RecordBuffer *QS = nullptr;
    bool hasEntry() const;

    QTabWidget *Zakladki = nullptr;
    QWidget *TabOpis = nullptr;
    QWidget *TabDodatkowy = nullptr;
    QWidget *TabKontakty = nullptr;

    QLineEdit *EData = nullptr;           // KOK_DATA
    QToolButton *BData = nullptr;
    QToolButton *BTeraz = nullptr;
    QLineEdit *ECzas = nullptr;           // KOK_CZAS
    QComboBox *ESprawa = nullptr;         // KOK_SPRAWA
    QToolButton *BSprawa = nullptr;
    QComboBox *EStatus = nullptr;         // KOK_STATUS
    QToolButton *BStatus = nullptr;
    QComboBox *EWlasciciel = nullptr;     // KOK_PRZEDSTAW
    QLineEdit *EPrzypomnij = nullptr;     // KOK_PRZYPOMINACZ
    QToolButton *BPrzypomnij = nullptr;
    QPushButton *BPrzypomnijKasuj = nullptr;
    QLineEdit *EDelegacja = nullptr;      // the trip's symbol
    QToolButton *BDelegacja = nullptr;
    QToolButton *BDelegacjaKasuj = nullptr;
    QPushButton *BNowy = nullptr;
    QLineEdit *ESkrot = nullptr;          // the contractor, read-only
    QToolButton *BKontrahent = nullptr;
    QLineEdit *ENazwa1 = nullptr;
    QLineEdit *ENazwa2 = nullptr;
    QLineEdit *EUlica = nullptr;
    QLineEdit *EKod = nullptr;
    QLineEdit *EPoczta = nullptr;
    QComboBox *EOsoba = nullptr;          // KOK_OSOBA
    QLineEdit *ETelefon = nullptr;        // KOK_TEL
    QPlainTextEdit *EOpis = nullptr;      // KOK_OPIS "Ustalenia :"
    std::array<QLabel *, 6> ED{};         // labels of the extra descriptions
    std::array<QLineEdit *, 6> EP{};      // KOK_NAZ1..6
    QPushButton *BEtykiety = nullptr;
    DataGrid *DSKontakty = nullptr;
    QAction *AKNowy = nullptr;
    QAction *AKEdytuj = nullptr;
    QAction *AKPodglad = nullptr;
    QAction *AKKasuj = nullptr;
    QPushButton *BZalaczniki = nullptr;
    QPushButton *BOpisKontrahenta = nullptr;
    QPushButton *BDokumenty = nullptr;

    // Opens a follow-up document in the suite's module library that owns its
    // kind (OpenDocumentByType): a call into another module, not a window of
    // this program; tests record the calls.
    std::function<int(int id, const QString &kind, int mode)> openDocument;

    bool ZAPISZ(bool ask) override;
    void UstawKontrolki() override;
    // Fills the pick lists; onlyPersons after a contractor pick.
    void Slowniki(bool onlyPersons = false);
    // Applies the labels of the extra descriptions (kind 110, "KOK").
    void applyLabels();

public slots:
    void DateClick(QLineEdit *edit);
    void TerazClick();
    void PrzypomnijKasujClick();
    void SlownikClick(int kind);
    void KontrahentClick();
    void DelegacjaClick();
    void DelegacjaKasujClick();
    void OpisKontrahentaClick();
    void DokumentyClick();
    void ZalacznikiClick();
    void EtykietyClick();
    // The contacts tab: "Nowy", "Edytuj" (mode 2), "Podgląd" (mode 1), "Kasuj".
    void NowyClick();
    void KontaktOtworz(int mode);
    void KontaktKasuj();
    void done(int result) override;

protected:
    void FormShow() override;
    void newRecord() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
    void afterSave() override;

private:
    int contractorId() const;
    void showContractor(bool takeOver);
    void openContactList(int contractorId, const QString &account);
    void switchTo(int id, int mode);
    void saveAndClose();
    void takePersonTelephone(const QString &person);

    QPointer<ComboBinder> m_statusBinder;
    QPointer<ComboBinder> m_ownerBinder;
    QPointer<ComboBinder> m_matterBinder;
    QPointer<ComboBinder> m_personBinder;
    bool m_contractorPicked = false;
};

// The window, created on first use and kept.
TTERMINARZF1 &TERMINARZF1();
// Opens the entry (ContactEntryOpener).
int ShowContactEntry(const ContactEntryCall &call);

} // namespace tmr::registers
