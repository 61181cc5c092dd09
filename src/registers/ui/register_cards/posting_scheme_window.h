#pragma once

// TKSIEGAF8 "Automatyczny dekret": the posting scheme of one register
// (registers/posting_scheme.h), opened by the register card. The header is
// a record buffer; the lines are a grid whose changes stay pending until
// the scheme is saved, so "Nie" to "Czy zapisać zmiany ?" drops the header
// and the lines alike.

#include "registers/register_cards/posting_scheme.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tmr {
class DataGrid;
class RecordBuffer;
} // namespace tmr

namespace tmr::registers {

class TKSIEGAF8 : public QDialog
{
    Q_OBJECT

public:
    explicit TKSIEGAF8(QWidget *parent = nullptr);
    ~TKSIEGAF8() override;

    // The register whose scheme is edited; set before showing.
    int ID_REJ = 0;

    RecordBuffer *QSG = nullptr;      // the header row ('G')
    DataGrid *DS = nullptr;           // the lines ('P')
    QLabel *LIdn = nullptr;           // "Rejestr księgowy :" / "Ilość lini nagłówka :"
    QComboBox *CRejestr = nullptr;    // the accounting register (KSA_IDN)
    QLineEdit *EIdn = nullptr;        // the header lines (KSA_IDN)
    QLabel *LTresc = nullptr;         // "Opis :" / "Separator pól :"
    QLineEdit *ETresc = nullptr;      // KSA_TRESC
    QLabel *LFormat = nullptr;        // "Format daty :"
    QLineEdit *EFormat = nullptr;     // KSA_MA
    QPushButton *BZapisz = nullptr;
    QPushButton *BAnuluj = nullptr;

    SchemeLayout layout() const { return m_layout; }
    // Whether anything was changed since the showing or the last save.
    bool changed() const { return m_changed; }
    // A new line (Insert in the grid does the same).
    bool Wstaw();

    // Saves the header and the lines; with `ask` it first asks "Czy zapisać
    // zmiany ?" (No drops them). True when the caller may go on.
    bool ZAPISZ(bool ask);

public slots:
    void Zapisz();
    void Anuluj();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void openScheme();
    void openLines();
    void dropPendingLines();
    void writePendingLines();

    SchemeLayout m_layout = SchemeLayout::Posting;
    bool m_changed = false;
    bool m_cancelling = false;
    // Line edits not yet written: by the line's key, the field's value.
    QHash<int, QHash<QString, QVariant>> m_pending;
    // Lines added since the last save, written at once and removed again
    // when the changes are dropped.
    QList<int> m_inserted;
};

// The window, created on first use and kept.
TKSIEGAF8 &KSIEGAF8();

} // namespace tmr::registers
