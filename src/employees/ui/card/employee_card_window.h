#pragma once

// The employee card TPRACOWF1: one employee with the basic data, the
// contracts and the further tabs, created once per run and opened through
// EmployeeCardOpener. Its rules (the rows, the fills, the save) are
// EmployeeCard.

#include "employees/card/employee_card.h"
#include "employees/hr_records/hr_card_schema.h"
#include "employees/card/extra_field_labels.h"
#include "foundation/ui/grid/card_window.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace tmr {
class DataGrid;
class RecordBuffer;
}

namespace tmr::employees {

// The employee card window.
class TPRACOWF1 : public CardWindow
{
    Q_OBJECT

public:
    // The object kind of employees in attachments.
    static constexpr int AttachmentKind = 50;

    explicit TPRACOWF1(QWidget *parent = nullptr);
    ~TPRACOWF1() override;

    EmployeeCard *card() const { return m_card; }

    // Mode, rights and presentation; ends with PTChange.
    void UstawKontrolki() override;
    // Refills the pick lists: every list without a sender, else the list of
    // the dictionary button (or combo box) given.
    void Slowniki(QObject *sender = nullptr);
    // Follows the tab shown: the contracts of the employee (an unsaved one
    // is saved first, with the question).
    void PTChange();
    // The state text of the section boxes, as the placement stores it.
    QString sectionState() const;
    // Closing: the save with the question (staying open when it fails),
    // and the placement with the section boxes stored in any case.
    void done(int result) override;

    // Tabs.
    QTabWidget *PT = nullptr;
    QWidget *TSPodstawowe = nullptr;   // "Podstawowe dane"
    QWidget *TSDodatkowe = nullptr;    // "Dodatkowe informacje"
    QWidget *TSUmowy = nullptr;        // "Umowy"
    QWidget *TSUwagi = nullptr;        // "Uwagi / Zdjęcie"
    QWidget *TSMatryca = nullptr;      // "Matryca umiejętności"

    // The section check boxes, in the order of the state text.
    QCheckBox *CBTeleadresowe = nullptr;
    QCheckBox *CBIdentyfikacyjne = nullptr;
    QCheckBox *CBDodatkowe = nullptr;
    QCheckBox *CBKarta = nullptr;
    QCheckBox *CBProdukt = nullptr;
    QCheckBox *CBSam = nullptr;
    QCheckBox *CBCzas = nullptr;
    QCheckBox *CBWynagrodzenie = nullptr;
    QCheckBox *CBPodatki = nullptr;
    QCheckBox *CBPPK = nullptr;

    // Sections.
    QGroupBox *GBAdres = nullptr;
    QGroupBox *GBIdent = nullptr;
    QGroupBox *GBDodatkowe = nullptr;
    QGroupBox *GBKarta = nullptr;
    QGroupBox *GBProdukt = nullptr;
    QGroupBox *GBSam = nullptr;
    QGroupBox *GBPPK = nullptr;

    // Basic panel.
    QLineEdit *EKonto = nullptr;
    QLineEdit *ENazwisko = nullptr;
    QLineEdit *EImie = nullptr;
    QComboBox *CBJednostka = nullptr;
    QToolButton *BJednostka = nullptr;
    QComboBox *CBGrupa = nullptr;
    QToolButton *BGrupa = nullptr;
    QComboBox *CBFunkcja = nullptr;
    QLineEdit *EAkronim = nullptr;
    QLineEdit *ETelefon = nullptr;
    QLineEdit *EKomorka = nullptr;
    QLineEdit *EWWW = nullptr;
    QToolButton *BWWW = nullptr;
    QLineEdit *EEmail = nullptr;
    QToolButton *BEmail = nullptr;
    QLabel *LDrugie = nullptr;
    QLineEdit *EDrugie = nullptr;
    QLabel *LFirma = nullptr;
    QComboBox *CBFirma = nullptr;
    QComboBox *CBLogin = nullptr;
    QCheckBox *CHWidok = nullptr;
    QPushButton *BHarmonogram = nullptr;
    QPushButton *BPrzerwy = nullptr;

    // Address section.
    QLineEdit *EUlica = nullptr;
    QLineEdit *EDom = nullptr;
    QLineEdit *ELokal = nullptr;
    QLineEdit *EKod = nullptr;
    QLineEdit *EPoczta = nullptr;
    QComboBox *CBWoj = nullptr;
    QLineEdit *EPowiat = nullptr;
    QLineEdit *EGmina = nullptr;
    QLineEdit *EMiejsc = nullptr;
    QComboBox *CBKraj = nullptr;
    QToolButton *BKraj = nullptr;
    QComboBox *CBObyw = nullptr;
    QToolButton *BObyw = nullptr;
    QComboBox *CBPlec = nullptr;

    // Identification section.
    QLineEdit *EPesel = nullptr;
    QLineEdit *ENip = nullptr;
    QLineEdit *EDowod = nullptr;
    QLineEdit *ERachunek = nullptr;
    QLineEdit *EBank = nullptr;
    QLineEdit *EBankAdres = nullptr;
    QLineEdit *EDataUr = nullptr;
    QToolButton *BDataUr = nullptr;
    QComboBox *CBUrzad = nullptr;
    QComboBox *CBNFZ = nullptr;
    QLineEdit *EPaszport = nullptr;
    QLineEdit *EPrawoJazdy = nullptr;
    QLineEdit *EKategoria = nullptr;

    // Extra data tab (filled further by its own sections).
    QPushButton *BSlownikPol = nullptr;   // "Słownik dodatkowych pól"
    QPushButton *BSlownikDat = nullptr;   // "Słownik dodatkowych dat"
    QLabel *LNumerKarty = nullptr;        // "Numer karty :"
    QLineEdit *EKarta = nullptr;
    QLineEdit *EStawka = nullptr;         // KON_LIMIT
    QLabel *LUpust = nullptr;             // program parameter 129
    QLineEdit *EUpust = nullptr;          // KON_UPUST
    QComboBox *CBSamochod = nullptr;      // "Domyślny samochód :"
    QLabel *LNaz[ExtraFieldCount] = {};   // extra fields KON_NAZ1..6
    QLineEdit *ENaz[ExtraFieldCount] = {};
    QWidget *PDaty = nullptr;             // the extra dates
    QLabel *LData[ExtraDateCount] = {};   // extra dates KON_DATA1..20
    QLineEdit *EData[ExtraDateCount] = {};
    QToolButton *BData[ExtraDateCount] = {};
    QPushButton *BSlownikDat2 = nullptr;  // "Słownik dodatkowych dat" of dates 11-20
    QLabel *LKarta = nullptr;             // "Istnieje zarejestrowana karta"
    QLabel *LHaslo = nullptr;             // "Istnieje zarejestrowane hasło"
    QPushButton *BRejestracjaKarty = nullptr;
    QPushButton *BKasowanieKarty = nullptr;
    QPushButton *BZmianaHasla = nullptr;
    QPushButton *BKasowanieHasla = nullptr;
    QCheckBox *CHCrm5 = nullptr;          // KON_CRM5
    QCheckBox *CHCrm6 = nullptr;          // KON_CRM6
    QLineEdit *EPPK[7] = {};              // the PPK state, read-only
    QToolButton *BPPK = nullptr;          // the PPK events

    // Notes and photo tab.
    QPlainTextEdit *MUwagi = nullptr;     // KON_UWAGI
    QLabel *IZdjecie = nullptr;           // KON_ZDJECIE
    QPushButton *BDodajZdjecie = nullptr;
    QPushButton *BKasujZdjecie = nullptr;

    // Skills tab.
    DataGrid *DGStanowiska = nullptr;     // QM1: the employee's positions
    DataGrid *DGUmiejetnosci = nullptr;   // QM2: the employee's skills
    QPushButton *BSlownikStanowisk = nullptr;
    QPushButton *BKasujStanowisko = nullptr;
    QPushButton *BSlownikUmiejetnosci = nullptr;
    QPushButton *BKasujUmiejetnosc = nullptr;
    QPushButton *BWeryfikuj = nullptr;
    // The skills the current position requires (their names are yellow).
    const QList<int> &requiredSkills() const { return m_requiredSkills; }

    // One HR-card tab per schema.
    struct HrTab
    {
        HrCardSchema schema;
        QWidget *page = nullptr;
        bool list = false;
        // List tab: the entries, the navigator's insert and delete, the buttons.
        DataGrid *grid = nullptr;             // "DSK" + id
        QToolButton *insert = nullptr;
        QToolButton *remove = nullptr;
        QPushButton *attachment = nullptr;    // "KSK" + id, "Załącznik"
        QPushButton *templates = nullptr;     // "SSK" + id, first list tab only
        // Single-entry tab: the entry and the edits of its texts (nullptr
        // for a text without caption).
        RecordBuffer *entry = nullptr;        // "QSK" + id
        QLineEdit *edits[5] = {};             // "ESK" + id + n
    };
    const QList<HrTab> &hrTabs() const { return m_hrTabs; }

    // Contracts tab.
    QTableWidget *DGUmowy = nullptr;
    QPushButton *BNowa = nullptr;
    QPushButton *BKasujUmowe = nullptr;
    QPushButton *BKopiuj = nullptr;
    QLineEdit *EUSymbol = nullptr;
    QLineEdit *EUData = nullptr;
    QLineEdit *EUOd = nullptr;
    QLineEdit *EUDo = nullptr;
    QLineEdit *EURp = nullptr;
    QToolButton *BUData = nullptr;
    QToolButton *BUOd = nullptr;
    QToolButton *BUDo = nullptr;
    QToolButton *BURp = nullptr;
    QLineEdit *EUStan = nullptr;
    QLineEdit *EUMiejsce = nullptr;
    QLineEdit *EUTyp = nullptr;
    QGroupBox *RGRodzaj = nullptr;        // " Rodzaj umowy : "
    QButtonGroup *Rodzaj = nullptr;       // ids: index into ContractKinds
    QPushButton *BHistoria = nullptr;
    QTabWidget *PTUmowy = nullptr;
    QWidget *TSCzas = nullptr;            // "Czas Pracy"
    QWidget *TSWynagrodzenie = nullptr;   // "Wynagrodzenie"
    QWidget *TSPodatki = nullptr;         // "Podatki i ZUS"
    QLineEdit *EWymL = nullptr;
    QLineEdit *EWymM = nullptr;
    QGroupBox *RGRozliczenie = nullptr;   // " Typ rozliczenia czasu pracy : "
    QButtonGroup *Rozliczenie = nullptr;  // ids: index into SettlementTypes
    QLabel *LGodziny = nullptr;
    QLineEdit *EGodziny = nullptr;        // UMO_NAZ7
    QLineEdit *EKP = nullptr;             // UMO_KP
    QLineEdit *ELP = nullptr;
    QLineEdit *ECrm1 = nullptr;
    QLineEdit *ECrm3 = nullptr;
    QLineEdit *ECrm4 = nullptr;
    QLabel *LU[6] = {};
    QLineEdit *EU[6] = {};
    QLineEdit *ELR = nullptr;
    QPushButton *BPlatnosc = nullptr;     // "GOTÓWKA" / "PRZELEW"
    QLineEdit *EKoszty = nullptr;
    QLineEdit *EPodatek = nullptr;
    QLineEdit *EZUS = nullptr;
    QList<QCheckBox *> CHUbezpieczenia;   // the nine insurance flags
    QComboBox *CBPIT = nullptr;
    QComboBox *CBRK = nullptr;
    QComboBox *CBRU = nullptr;
    QComboBox *CBWP = nullptr;

    // Bottom panel.
    QPushButton *BZalaczniki = nullptr;
    QLabel *LZmiana = nullptr;            // the employee's "Ostatnia zmiana :"
    QLabel *LZmianaUmowy = nullptr;       // the contract's, on the contracts tab only

public slots:
    void Jednostka();
    void Harmonogram();
    void Przerwy();
    void Zalaczniki();
    void WWW();
    void Email();
    // The dictionary buttons "Grupa", "Kraj" and citizenship.
    void slownik();
    // A calendar button: the birth date or one of the contract dates.
    void Zmian_Data();
    void NowaUmowa();
    void KasujUmowe();
    void KopiujUmowe();
    void Platnosc();
    void Historia();

    // Extra data.
    // The labels and visibility of the extra fields and dates, their
    // colours, then the due marks.
    void ObslugaDatiPol();
    // The due marks of the extra dates (red, and the tab's image 14).
    void DataKolor();
    void SlownikPol();
    void SlownikDat();
    void RejestracjaKarty();
    void KasowanieKarty();
    void ZmianaHasla();
    void KasowanieHasla();
    void PPK();
    // Photo "Dodaj" and "Kasuj".
    void DodajZdjecie();
    void KasujZdjecie();
    // Skills tab.
    void SlownikStanowisk();
    void KasujStanowisko();
    void SlownikUmiejetnosci();
    void KasujUmiejetnosc();
    void Weryfikuj();
    // The title "Zatwierdził" of the skills grid: dictionary 374.
    void Zatwierdzil();
    // HR-card tabs: the confirmation of the current entry toggled, the
    // attachments of the current entry, the templates.
    void PotwierdzenieWpisu(int schemaId);
    void ZalacznikWpisu(int schemaId);
    void SchematyWypelnienia();

protected:
    void FormShow() override;
    void loadRecord() override;
    void collectInput() override;
    bool hasChanges() const override;
    bool untouchedNew() const override;
    void cancelChanges() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
    void afterSave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A pick list kept with ids: (id, name).
    using IdList = QList<QPair<int, QString>>;

    void buildBasicTab();
    void buildExtraTab();
    void buildContractsTab();
    void fillIdList(QComboBox *combo, IdList &list, const QString &sql,
                    const QList<std::pair<QString, QVariant>> &values);
    void showIdListEntry(QComboBox *combo, const IdList &list, int id);
    // Marks an id list as picked when the user chooses an entry in it.
    void watchIdList(QComboBox *combo);
    // The id of the entry the user picked in an id list ("Brak" gives 0),
    // nothing while the user has picked none since the stored id was shown.
    static std::optional<int> pickedId(const IdList &list, const QComboBox *combo);
    void fillTextList(QComboBox *combo, const QStringList &items);
    bool hasWriteRight() const;
    void readOwnCompany();
    void showSections();
    void showContract();
    void showContractGrid();
    void showSettlementType();
    void showStamps();
    void applyPayCaptions();
    void storePlacement();
    void runSafely(const std::function<void()> &step);

    // The further tabs (employee_card_tabs.cpp).
    void buildExtraSections();
    void buildNotesTab();
    void buildSkillsTab();
    void buildHrTabs();
    void buildHrTab(const HrCardSchema &schema, bool firstList);
    void openHrTabs();
    void openHrGrid(HrTab &tab);
    void finishHrTabs();
    void postHrEntries();
    void storeHrLayouts();
    void showExtraData();
    void showHrTabs();
    void showCardLabels();
    void clearCardValue(const QString &question, const QString &field);
    void showPpk();
    void openSkills();
    void reopenSkills();
    void followPosition();
    void finishSkillGrids();
    bool hrEntriesEditing() const;
    void cancelHrEntries();
    void afterEmployeeWritten();
    void hideEvent(QHideEvent *event) override;

    EmployeeCard *m_card = nullptr;
    bool m_creating = true;
    bool m_ownCompany = true;
    bool m_numberUnlocked = false;
    IdList m_companies;
    IdList m_taxOffices;
    IdList m_vehicles;
    QString m_state;
    bool m_dates20 = true;          // the database has the extra dates 11 to 20
    QList<ExtraLabel> m_dateLabels; // monitoring of the extra dates
    int m_skillsOf = -1;            // the employee the skills grids show
    bool m_skillsChanged = false;   // a skill row was written since the last verification
    QList<int> m_requiredSkills;
    QList<HrTab> m_hrTabs;
};

// Registers the opener of TPRACOWF1.
void installEmployeeCardWindow();

} // namespace tmr::employees
