#pragma once

// TKALMOF14 "Słownik rodzajów waluty": the currencies (dictionary kind 12)
// in a grid with their word forms for amounts in words and the flags
// "Rozrchunki" and "Domyślny", edited in place. Every change is written at
// once; the list is read again at every showing.

#include <QDialog>
#include <QPointer>

class QToolButton;

namespace tmr {
class DataGrid;
}

namespace tmr::registers {

// The currency dictionary window.
class TKALMOF14 : public QDialog
{
    Q_OBJECT

public:
    explicit TKALMOF14(QWidget *parent = nullptr);

    DataGrid *DS = nullptr;             // the currencies (key SLO_ID)
    QWidget *DBNavigator1 = nullptr;
    QToolButton *NavFirst = nullptr;    // "Pierwszy"
    QToolButton *NavPrior = nullptr;    // "Poprzedni"
    QToolButton *NavNext = nullptr;     // "Następny"
    QToolButton *NavLast = nullptr;     // "Ostatni"
    QToolButton *NavInsert = nullptr;   // "Nowy"
    QToolButton *NavDelete = nullptr;   // "Kasuj"
    QToolButton *NavEdit = nullptr;     // "Edytuj"
    QToolButton *NavPost = nullptr;     // "Zapisz"
    QToolButton *NavCancel = nullptr;   // "Przerwij"
    QToolButton *NavRefresh = nullptr;  // "Odśwież"

public slots:
    // Reads the list again (at every showing).
    void FormShow();
    // "Odśwież": reads the list again, staying on the current row.
    void Odswiez();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void openList();
};

// The window of the program, created on first use and kept.
TKALMOF14 &KALMOF14();

// "Waluty": shows the window modally over the main window.
void ShowCurrencyDictionary(QWidget *owner);

} // namespace tmr::registers
