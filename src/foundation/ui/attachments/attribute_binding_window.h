#pragma once

// The attribute definitions: TZALF3 ("Atrybut") edits one attribute,
// TZALF2 ("KALMO") binds attributes to object kinds, each binding by hand
// ("ręczne") or automatic ("automatyczne": every record of the kind opened
// for editing gets the attribute).

#include "foundation/ui/grid/card_window.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tmr {

class DataGrid;
class RecordBuffer;

// TZALF3 on the card base: ID is the attribute (0: a new one; after a save
// the saved id). A new attribute takes an id above every object kind's
// number. "Zapisz" saves without asking and closes when saved.
class TZALF3 : public CardWindow
{
    Q_OBJECT

public:
    explicit TZALF3(QWidget *parent = nullptr);
    ~TZALF3() override;

    RecordBuffer *QATR = nullptr;
    QLineEdit *ENazwa = nullptr;   // OBI_NAZWA
    QLineEdit *EDlugosc = nullptr; // OBI_PAR1
    QLineEdit *EMaska = nullptr;   // OBI_PAR3

protected:
    void loadRecord() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
};

// TZALF2: the object kinds, the current kind's bindings and every
// attribute. Moving to another kind stores a pending edit of a binding's
// way first.
class TZALF2 : public QDialog
{
    Q_OBJECT

public:
    explicit TZALF2(QWidget *parent = nullptr);
    ~TZALF2() override;

    DataGrid *DSO = nullptr; // "OBIEKTY"
    DataGrid *DSB = nullptr; // the kind's bindings
    DataGrid *DSW = nullptr; // "ATRYBUTY WSZYSTKIE"
    QPushButton *BPowiaz = nullptr;
    QPushButton *BKasujPowiazanie = nullptr;
    QPushButton *BZapisz = nullptr;
    QPushButton *BNowy = nullptr;
    QPushButton *BEdytuj = nullptr;
    QPushButton *BKasujAtrybut = nullptr;

    // The current rows' kind and attribute; 0 without one.
    int currentKind() const;
    int currentAttribute() const;
    int currentBinding() const;

public slots:
    void Powiaz();
    void KasujPowiazanie();
    void Zapisz();
    void Nowy();
    void Edytuj();
    void KasujAtrybut();
    // Shows the bindings of the current kind (a pending edit stored first).
    void showBindings();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openAttributes(int locate);
    void openBindings(int locate);
    void editAttribute(int id);

    int m_shownKind = -1;
};

TZALF3 &ZALF3();
TZALF2 &ZALF2();

} // namespace tmr
