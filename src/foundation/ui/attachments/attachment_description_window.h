#pragma once

// The attachment description window TZALF5 ("Opis załącznika"): one link's
// description and its revision data (supervised documents), with the
// history of its changes and revisions.

#include "foundation/ui/grid/card_window.h"

#include <QPointer>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QToolButton;

namespace tmr {

class DataGrid;
class RecordBuffer;

// TZALF5 on the card base: ID is the link (LIN_ID), TRYB 1 view, 2 edit;
// zlNADZOROWANY makes a new link supervised. ZAPISZ refuses a save while a
// field a supervised document needs is empty. The history grid writes its
// rows at once; entering it saves a link not saved yet.
class TZALF5 : public CardWindow
{
    Q_OBJECT

public:
    explicit TZALF5(QWidget *parent = nullptr);
    ~TZALF5() override;

    bool zlNADZOROWANY = false;

    // The link's row and the history list.
    RecordBuffer *QZAL = nullptr;
    DataGrid *DSH = nullptr;

    QComboBox *EOpis = nullptr;       // LIN_OPIS, kind 157
    QCheckBox *CStatus = nullptr;     // LIN_STATUS
    QLineEdit *EData = nullptr;       // LIN_DATA
    QLineEdit *EDataZmiana = nullptr; // LIN_DATA_ZMIANA
    QLineEdit *ETermin = nullptr;     // LIN_TERMIN
    QComboBox *ERewizja = nullptr;    // LIN_REWIZJA, kind 238
    QLineEdit *EOsoba = nullptr;      // LIN_OSOBA
    QComboBox *EMiejsce = nullptr;    // LIN_MIEJSCE, kind 236
    QComboBox *EGrupa = nullptr;      // LIN_GRUPA, kind 237
    QLineEdit *ENumer = nullptr;      // LIN_NUMER
    QLineEdit *ELink = nullptr;       // LIN_LINK, shown only
    QToolButton *BOpis = nullptr;
    QToolButton *BRewizja = nullptr;
    QToolButton *BMiejsce = nullptr;
    QToolButton *BGrupa = nullptr;
    QToolButton *BData = nullptr;
    QToolButton *BDataZmiana = nullptr;
    QToolButton *BTermin = nullptr;
    QPushButton *BPodglad = nullptr;

    // A supervised document's fields that are still empty, as the message
    // lists them (" Opis, Data dodania, ..."); empty when none is.
    QString missingFields() const;

    // View mode for a user who may only read, then the card's rules.
    void UstawKontrolki() override;

public slots:
    // "Podgląd": the link's file opened with its program.
    void Podglad();
    // The dictionary button of a combo: the chosen name into the field.
    void pickFromDictionary(QComboBox *combo);
    // A date button: the date picker on the field.
    void pickDate(QLineEdit *edit);
    // A new history row: type 0 (revision), today, the link's person.
    bool addHistoryRow();

protected:
    void loadRecord() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
    void afterSave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillCombo(QComboBox *combo);
    void openHistory();
    QString fieldOf(const QObject *control) const;

    QVariant m_newHistoryId;
};

// The window of the program, created on first use.
TZALF5 &ZALF5();

} // namespace tmr
