#pragma once

// The payroll components over zsklad: the list TPLACEF10 "Składniki
// płacowe" and the component window TPLACEF11 "Składnik / Parametr". In
// the working-time module the list is the dictionary of absence kinds
// ('D'): only they are listed, created and edited.

#include "foundation/ui/grid/card_window.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStatusBar;
class QToolBar;

namespace tmr {
class DataGrid;
class RecordBuffer;
}

namespace tmr::employees {

// TPLACEF11: one component; ID (0 new), OZN (the kind of a new one), TRYB.
class TPLACEF11 : public CardWindow
{
    Q_OBJECT

public:
    explicit TPLACEF11(QWidget *parent = nullptr);

    QString OZN = QStringLiteral("D");

    RecordBuffer *QS = nullptr;
    QLineEdit *EOzn = nullptr;        // "Oznaczenie :"
    QLineEdit *EKod = nullptr;        // "Numer :"
    QLineEdit *ENazwa = nullptr;      // "Nazwa :"
    QLineEdit *EFunkcja = nullptr;    // "Funkcja / Wartość :"
    QCheckBox *CEkran = nullptr;      // "widoczny na ekranie"
    QCheckBox *CWydruk = nullptr;     // "widoczny na wydruku"
    QGroupBox *GCzas = nullptr;       // "Rodzaj czasu : "
    QRadioButton *RDniowkowy = nullptr;
    QRadioButton *RGodzinowy = nullptr;
    QGroupBox *GPrzerwa = nullptr;    // "Przerwa :"
    QCheckBox *CZasilek = nullptr;    // ULW_SC
    QCheckBox *CUrlop = nullptr;      // ULW_SU
    QCheckBox *CRozliczenie = nullptr; // ULW_S1
    QCheckBox *CWylaczone = nullptr;  // ULW_S2
    QGroupBox *GPodstawa = nullptr;   // "Podstawa :", hidden for absence kinds
    QComboBox *EKontoWn = nullptr;    // the account lists, hidden for absence kinds
    QComboBox *EKontoMa = nullptr;
    QLabel *LZmiana = nullptr;        // "Ostatnia zmiana :"

    // The accounts offered (account, or account + "-" + analytic suffix).
    const QStringList &accounts() const { return m_accounts; }

    void UstawKontrolki() override;

protected:
    void FormShow() override;
    void newRecord() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
    void afterSave() override;

private:
    void showStamp();
    void followVacation();
    void loadAccounts();

    QButtonGroup *m_czas = nullptr;
    QStringList m_accounts;
};

// TPLACEF10: the list of components of kind 'D'.
class TPLACEF10 : public QDialog
{
    Q_OBJECT

public:
    explicit TPLACEF10(QWidget *parent = nullptr);

    DataGrid *DS = nullptr;
    QToolBar *ToolBar = nullptr;
    QAction *ANowa = nullptr;
    QAction *AEdytuj = nullptr;
    QAction *AKasuj = nullptr;
    QAction *AEkranu = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *LIlosc = nullptr;

    // Opens the list and stands on the component (none: the first row).
    void UstawQS(int id = 0);
    // The component window, as the list opens it (tests drive it).
    TPLACEF11 &componentWindow();

public slots:
    void Nowa();
    void Edytuj();
    void Podglad();
    void Kasuj();
    void Ekranu();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void open(int id, int mode);
};

// Registers the opener of TPLACEF10.
void installPayrollComponentWindows();

} // namespace tmr::employees
