#pragma once

// The small windows that hang off the register cards: the suggested
// follow-up documents of a register (TKALMOF3P), the columns of a
// production control register with its printout number (TKALMOF32), and
// the printout text of a register in the rich-text editor (TKALMOF9).
// Each is created once and reused.

#include "foundation/ui/text/rich_text_editor.h"

#include <QDialog>
#include <QString>


class QLabel;
class QSpinBox;
class QToolButton;

namespace tmr {
class DataGrid;
class RecordBuffer;
}

namespace tmr::registers {

// "… - Sugerowany dokument pochodny": the follow-up suggestions of the
// register REJESTR, edited in the grid; every change is written at once.
class TKALMOF3P : public QDialog
{
    Q_OBJECT

public:
    explicit TKALMOF3P(QWidget *parent = nullptr);

    int REJESTR = 0;
    QString NAZWA; // caption prefix

    DataGrid *DS = nullptr;

    // A new suggestion of the register (Insert in the grid does the same).
    bool Wstaw();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void reopen();
};

// The window, created on first use and kept.
TKALMOF3P &KALMOF3P();

// "Kolumny w rejestrze": the columns of the register REJESTR, shown under
// its name NAZWA, and its printout number WYDRUK (in and out).
class TKALMOF32 : public QDialog
{
    Q_OBJECT

public:
    explicit TKALMOF32(QWidget *parent = nullptr);

    int REJESTR = 0;
    QString NAZWA;
    int WYDRUK = 0;

    QLabel *LNazwa = nullptr;
    QSpinBox *EWydruk = nullptr;       // "Numer wydruku :"
    DataGrid *DS = nullptr;
    QToolButton *NavInsert = nullptr;  // "Wstaw"
    QToolButton *NavDelete = nullptr;  // "Skasuj"
    QToolButton *NavPost = nullptr;    // "Zapisz"
    QToolButton *NavCancel = nullptr;  // "Przerwij"
    QToolButton *NavRefresh = nullptr; // "Odświerz"
    QToolButton *BSlownik = nullptr;   // "Słownik"

public slots:
    bool Wstaw();
    void Skasuj();
    void Zapisz();
    void Przerwij();
    void Odswiez();
    void Slownik();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

TKALMOF32 &KALMOF32();

// The register's printout text (or another long text of a record) in the
// rich-text editor: ZRODLO, POLE, TRYB (1 read-only) and OPIS (caption,
// "Dodatkowy opis pozycji" when empty) as the editor has them; closing
// posts the source row.
class TKALMOF9 : public TSYSF18
{
    Q_OBJECT

public:
    explicit TKALMOF9(QWidget *parent = nullptr);
};

TKALMOF9 &KALMOF9();

// Both register cards: a numbering kind picked while the card's mask
// (REJ_WZOR) is empty brings the kind's preset mask.
void PresetMaskOnNumberingChange(RecordBuffer &buffer, QObject *context);

} // namespace tmr::registers
