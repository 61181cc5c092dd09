#pragma once

// The column-description window TSYSF38 ("Opis kolumny") and the stored
// descriptions of grid columns: dictionary kind 3000, one row per form,
// grid (with its version suffix) and field, holding caption, group header
// and hint.

#include <QDialog>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPushButton;

namespace tmr {

class DataGrid;

inline constexpr int ColumnDescriptionKind = 3000;

// A column's hint (shown over its title). Held by the grid apart from the
// list window's column filters, so a stored hint never becomes a filter.
QString columnHint(const DataGrid &grid, const QString &field);
void setColumnHint(DataGrid &grid, const QString &field, const QString &hint);

// TSYSF38: shows the current column of DS (field, caption, group header,
// hint); "Aktualizuj" gives the column the edited texts and stores them
// under EKRAN's name and DS's name + WERSJA.
class TSYSF38 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF38(QWidget *parent = nullptr);

    // Set by the caller before showing.
    QPointer<QWidget> EKRAN;   // the window whose grid is described
    QPointer<DataGrid> DS;     // the grid
    QString WERSJA;            // version suffix of the grid's key

    QLineEdit *EPOLE = nullptr;       // field name (read-only)
    QLineEdit *ETYTUL = nullptr;      // caption
    QLineEdit *ENAGLOWEK = nullptr;   // group header
    QLineEdit *EPODPOWIEDZ = nullptr; // hint
    QPushButton *BAKTUALIZUJ = nullptr;

    // The field of DS's current column; empty when the column shows no
    // field of the list (or there is none).
    QString currentField() const;

    // Applies the stored descriptions of that form and grid name + key to
    // the grid's columns (the mark and row-number columns excepted). Does
    // nothing while the data module's shared query is open.
    static void LadujUstawienia(const QWidget *form, DataGrid *grid, const QString &key);

public slots:
    // "Aktualizuj" (nothing while the shared query is open or without a
    // current field).
    void Aktualizuj();

protected:
    void showEvent(QShowEvent *event) override;
};

// The shared column-description window, created on first use.
TSYSF38 &SYSF38();

} // namespace tmr
