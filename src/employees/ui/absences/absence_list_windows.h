#pragma once

// The absence lists over zprze: one employee's absences TPLACEF16 and the
// register "Przerwy" of every employee TPLACEF15. Both filter by type and
// period, open the absence editor on their rows, print the grid and the
// benefit card; TPLACEF16 also creates and deletes absences. Each window is
// created once by its opener and kept.

#include "employees/absences/absence_lists.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/print/report_document.h"
#include "foundation/print/report_template_call.h"
#include "foundation/ui/grid/data_grid.h"

#include <QDateTime>
#include <QDialog>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace tmr {
class DataGrid;
class DataGridNavigator;
}

namespace tmr::employees {

// What both lists share.
class AbsenceListWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AbsenceListWindow(QWidget *parent = nullptr);
    ~AbsenceListWindow() override;

    // The filters as the radios and date edits stand.
    AbsenceListFilter filter() const;
    // The caption before ServiceCaption ("Pracownik : ..." / "Przerwy").
    virtual QString baseCaption() const = 0;

    // Runs the list's query again and stands on the key (the row it stood on
    // when invalid).
    void USTAWQS(const QVariant &key = {});

    // The report-template printer (PrintReportTemplate); tests look at the
    // call it is handed instead.
    std::function<int(const ReportTemplateCall &)> printTemplate;

    // Columns left out of the list's printouts ("Drukowane kolumny").
    const QSet<QString> &UnprintedFields() const { return m_unprinted; }

    DataGrid *DS = nullptr;
    QToolBar *ToolBar = nullptr;
    QRadioButton *RUrlopy = nullptr;      // "Urlopy"
    QRadioButton *RZasilki = nullptr;     // "Zasiłki"
    QRadioButton *RBiezace = nullptr;     // "bieżące"
    QRadioButton *RHistoryczne = nullptr; // "historyczne od :"
    QRadioButton *RWszystkie = nullptr;   // "wszystkie"
    QLineEdit *EOd = nullptr;
    QLineEdit *EDo = nullptr;
    QToolButton *BOd = nullptr;
    QToolButton *BDo = nullptr;
    QAction *AEdytuj = nullptr;           // "Edytuj"
    QAction *AKarta = nullptr;            // "Karta zasiłkowa"
    QAction *AEkranu = nullptr;           // "Ekranu"
    QStatusBar *StatusBar1 = nullptr;
    QLabel *LIlosc = nullptr;             // "Ilość : " + rows
    QLabel *LOznaczone = nullptr;         // "Oznaczonych " + marks

public slots:
    // "Edytuj" (mode 2) on the current row.
    void Edytuj();
    // The double click (mode 1) on the current row.
    void Podglad();
    // "Karta zasiłkowa" of the current row.
    void KartaZasilkowa();
    // "Ekranu": the grid as a text table.
    void Ekranu();

protected:
    virtual AbsenceListQuery listQuery() const = 0;
    // Conditions on the query's rows (TPLACEF15's narrowing).
    virtual QList<GridRowFilter> rowFilters() const { return {}; }
    // The employee of the current row (TPLACEF16: its own).
    virtual int rowEmployee() const = 0;
    // The column list of "Ekranu".
    virtual QString totalColumns() const { return {}; }
    // Opens the editor; afterwards the list stands on the editor's absence.
    void openEditor(int id, int typ, int mode, int employeeId);
    QVariant currentValue(const QString &field) const;
    // Filters, grid and status bar under the tool bar.
    void buildLayout(QWidget *search = nullptr);
    // After the list's first open (the columns are known).
    virtual void firstOpened() {}
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void pick(QLineEdit *edit);
    void updateMarks();

    bool m_arranged = false;

    std::unique_ptr<DataGridNavigator> m_navigator;

protected:
    QSet<QString> m_unprinted;
};

// TPLACEF16: the absences of one employee.
class TPLACEF16 : public AbsenceListWindow
{
    Q_OBJECT

public:
    explicit TPLACEF16(QWidget *parent = nullptr);

    int KON_ID = 0;    // set by the opener before showing

    QString baseCaption() const override;

    QAction *ANowyUrlop = nullptr;    // "Nowy urlop"
    QAction *ANowyZasilek = nullptr;  // "Nowy zasiłek"
    QAction *AKopiuj = nullptr;       // "Kopiuj"
    QAction *AKasuj = nullptr;        // "Kasuj"
    QAction *APrzerwy = nullptr;      // "Przerwy", no action

public slots:
    void NowyUrlop();
    void NowyZasilek();
    void Kasuj();

protected:
    AbsenceListQuery listQuery() const override;
    int rowEmployee() const override { return KON_ID; }
    void showEvent(QShowEvent *event) override;
};

// TPLACEF15: the register "Przerwy".
class TPLACEF15 : public AbsenceListWindow
{
    Q_OBJECT

public:
    explicit TPLACEF15(QWidget *parent = nullptr);
    ~TPLACEF15() override;

    QString baseCaption() const override;

    QAction *AEkran = nullptr;          // "Ekran"
    QLineEdit *EFraza = nullptr;        // "Fraza :"
    QLabel *LKolumna = nullptr;         // "Kolumna : Akronim", then the sort
    QPushButton *BZawezenie = nullptr;  // "Zawężenie wg frazy"
    QPushButton *BZerowanie = nullptr;  // "Zerowanie zawężenia"

    // The printout of "Ekran": the marked rows when two or more are marked,
    // else all. Throws DbError.
    ReportDocument screenPrint() const;

public slots:
    void Ekran();
    // The grid's empty area: "Ekran" chooses the visible columns, "Wydruk"
    // the printed ones.
    void columnsMenu(const QPoint &at);
    void Zawezenie();
    void Zerowanie();
    void szukaj(const QString &text);

protected:
    AbsenceListQuery listQuery() const override;
    QList<GridRowFilter> rowFilters() const override;
    int rowEmployee() const override;
    QString totalColumns() const override { return QStringLiteral("UPR_KWOTA"); }
    void firstOpened() override;

private:
    bool m_layoutLoaded = false;
    // The narrowing ("Zawężenie wg frazy"): rows whose column begins with
    // the phrase; no column, none.
    QString m_phraseColumn;
    QString m_phrase;
};

// Shows the grid's described columns in their described order and hides
// the other fields of its query.
void ShowDescribedColumns(DataGrid &grid);

// Registers the openers of TPLACEF16 and TPLACEF15.
void installAbsenceListWindows();

} // namespace tmr::employees
