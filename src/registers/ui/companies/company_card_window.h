#pragma once

// TFIRMAF1, the card of an own company: identification, address, main bank
// account and currency ("Opis kontrahenta"), the further bank accounts
// ("Konta bankowe"), the logo, the graphic footer (a kind 'Z' row posted at
// once) and the text footer with the correspondence address.

#include "foundation/ui/grid/card_window.h"

#include <QByteArray>
#include <QString>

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
class DataGrid;
class ImageBinder;
class RecordBuffer;
}

namespace tmr::registers {

class TKONTRAHF5;

// The company card: ID the company's KON_ID (0 new; a first save hands the
// new id back), TRYB 1 view, 2 edit.
class TFIRMAF1 : public CardWindow
{
    Q_OBJECT

public:
    explicit TFIRMAF1(QWidget *parent = nullptr);

    RecordBuffer *QK = nullptr;          // the company row
    RecordBuffer *QStopka = nullptr;     // its graphic-footer row ('Z')
    DataGrid *DSB = nullptr;             // its further bank accounts (key KOB_ID)

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *ESkrot = nullptr;         // KON_SKROT "Akronim :"
    QLineEdit *ENazwa1 = nullptr;        // KON_NAZWA1
    QLineEdit *ENazwa2 = nullptr;        // KON_NAZWA2
    QLineEdit *EPoczta = nullptr;        // KON_POCZTA
    QLineEdit *EMiejsc = nullptr;        // KON_MIEJSC
    QLineEdit *EWWW = nullptr;           // KON_WWW
    QLineEdit *EEmail = nullptr;         // KON_EMAIL
    QComboBox *EWoj = nullptr;           // KON_WOJ
    QComboBox *EKraj = nullptr;          // KON_KRAJ, "code name" items
    QComboBox *EWaluta = nullptr;        // KON_WALUTA, "code name" items
    QPlainTextEdit *EUwagi = nullptr;    // KON_UWAGI
    QToolButton *BKraj = nullptr;        // the country picker
    QToolButton *BWWW = nullptr;
    QToolButton *BEmail = nullptr;
    QToolButton *BLokalizacja = nullptr; // the position lookup
    QLabel *LZmiana = nullptr;           // "Ostatnia zmiana :" date and nick
    QLabel *ILogo = nullptr;
    QLabel *IStopka = nullptr;
    QPushButton *BitBtn6 = nullptr;      // logo "Dodaj"
    QPushButton *BitBtn7 = nullptr;      // logo "Kasuj"
    QPushButton *BitBtn4 = nullptr;      // footer "Dodaj"
    QPushButton *BitBtn5 = nullptr;      // footer "Kasuj"
    QAction *ANowyB = nullptr;           // accounts "Nowy"
    QAction *AEdytujB = nullptr;         // accounts "Edytuj"
    QAction *APodgladB = nullptr;        // accounts "Podgląd"
    QAction *AKasujB = nullptr;          // accounts "Kasuj"

    // The company's currency as read at the last showing.
    const QString &loadedCurrency() const { return m_loadedCurrency; }

    void UstawKontrolki() override;

public slots:
    // The country picker (dictionary kind 4).
    void Slownik();
    // Leaving "Poczta :": in mode 2 an empty locality takes the post town.
    void DBEdit9Exit();
    // Logo "Dodaj" / "Kasuj": stored by the next save.
    void DodajLogo();
    void KasujLogo();
    // Graphic footer "Dodaj" / "Kasuj": posted at once.
    void DodajStopke();
    void KasujStopke();
    // The accounts' "Nowy" (mode 2, new), "Edytuj" (2) and "Podgląd" (1).
    void BANKI(QAction *action);
    // The accounts' "Kasuj".
    void KasujKonto();
    // The position of the address from the geocoding service and the map
    // page; a position found goes into the row, also in view mode.
    void LOKALIZACJA();
    void OtworzWWW();
    void OtworzEmail();

protected:
    void FormShow() override;
    void loadRecord() override;
    void newRecord() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillLists();
    // The stored company's KON_ID; 0 while it has none (new, not saved).
    int storedCompany() const;
    // A company without KON_ID is saved first; whether it has one now.
    bool saveNewCompany();
    void openAccounts(const QVariant &key = {});
    void fitPictures();
    // A picture file chosen by the user, its bytes; nothing when cancelled
    // or when the file is no picture (the message has been shown).
    std::optional<QByteArray> choosePicture();

    QString m_loadedCurrency;
    ImageBinder *m_logo = nullptr;
    ImageBinder *m_footer = nullptr;
};

// The card of the program, created on first use and kept.
TFIRMAF1 &FIRMAF1();

} // namespace tmr::registers
