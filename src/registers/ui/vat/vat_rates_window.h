#pragma once

// TKALMOF33 "Stawki VAT": the VAT rates edited in a grid (rate, use for
// sales and purchases, validity). Created once; its creation stores the
// default rates when the table is empty.

#include <QDialog>

class QToolButton;

namespace tmr {
class DataGrid;
}

namespace tmr::registers {

class TKALMOF33 : public QDialog
{
    Q_OBJECT

public:
    explicit TKALMOF33(QWidget *parent = nullptr);

    DataGrid *DS = nullptr;
    QToolButton *NavInsert = nullptr;   // "Wstaw"
    QToolButton *NavDelete = nullptr;   // "Skasuj"
    QToolButton *NavPost = nullptr;     // "Zapisz"
    QToolButton *NavCancel = nullptr;   // "Przerwij"

public slots:
    void Wstaw();
    void Skasuj();
    // Writes the cell being edited.
    void Zapisz();
    // Drops the cell being edited, and a new row nothing was written into.
    void Przerwij();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void reopen();
};

// The one TKALMOF33, created on first use.
TKALMOF33 &KALMOF33();

} // namespace tmr::registers
