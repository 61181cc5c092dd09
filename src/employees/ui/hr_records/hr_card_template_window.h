#pragma once

// The windows of the HR-card templates: the template dictionary TPRACOWF6
// ("Słownik schematów wypełnienia danych kadrowych"), whose named templates
// hold entries of every list schema and are copied to employees by the
// employee card, and the confirmation TPRACOWF7 ("Potwierdzenie"), which
// gives one new date to the employees' entries of one name in a schema.
// Both are created once and kept; every grid writes its changes at once.

#include "employees/hr_records/hr_card_schema.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tmr {
class DataGrid;
struct GridColumnSpec;
}

namespace tmr::employees {

// The grid column of an HR-card column plan entry (the template tabs and
// the employee card's tabs): titles without sorting, any text may be typed.
GridColumnSpec HrCardGridColumn(const HrCardColumn &column);

// TPRACOWF7: the confirmation of trainings.
class TPRACOWF7 : public QDialog
{
    Q_OBJECT

public:
    explicit TPRACOWF7(QWidget *parent = nullptr);

    // Set by the caller before showing; both field names must be columns of zkart.
    QString Poledaty;      // the column that receives the new date
    QString PoleNazwy;     // the column that selects the entries
    QString WartoscNazwy;  // the value it must equal
    int KAS_ID = 0;        // the schema

    QLineEdit *EDATA = nullptr;     // the new date, "yyyy-mm-dd", read-only
    QToolButton *EDS1 = nullptr;    // the calendar
    QPushButton *BWykonaj = nullptr;
    DataGrid *DS = nullptr;

public slots:
    // Lists the entries (all marked) and proposes today plus 12 months
    // (showEvent runs it).
    void FormShow();
    void EDS1Click();
    // "Wykonaj": the date into the marked entries, without stamps.
    void Wykonaj();

protected:
    void showEvent(QShowEvent *event) override;
};

// TPRACOWF6: the template dictionary.
class TPRACOWF6 : public QDialog
{
    Q_OBJECT

public:
    // The modal result of "Przenieś do pracownika".
    static constexpr int Chosen = 6;

    explicit TPRACOWF6(QWidget *parent = nullptr);

    // Out: the template chosen by "Przenieś do pracownika" (0: none).
    int ID = 0;

    // One tab per list schema, in KAS_LP order.
    struct Tab
    {
        HrCardSchema schema;
        QWidget *page = nullptr;
        DataGrid *grid = nullptr;       // "DSK" + id
        QToolButton *insert = nullptr;  // of the navigator "NSK" + id
        QToolButton *remove = nullptr;
    };
    const QList<Tab> &tabs() const { return m_tabs; }

    QPushButton *BKopiuj = nullptr;
    QPushButton *BPrzenies = nullptr;       // "Przenieś do pracownika"
    QPushButton *BPotwierdzenie = nullptr;  // "Potwierdzenie wykonania"
    DataGrid *XDBGrid1 = nullptr;           // the templates
    QTabWidget *PT = nullptr;

    // The template the grid stands on (0: none).
    int currentTemplate() const;
    // The tab of a schema, or nullptr.
    const Tab *tabOf(int schemaId) const;

public slots:
    // Reopens the templates and the tabs (showEvent runs it).
    void FormShow();
    // Every tab shows the entries of the current template.
    void FollowTemplate();
    // "Kopiuj": a copy "Nowy szablon" of the current template, made current.
    void Kopiuj();
    // "Przenieś do pracownika": ID := the current template, result 6.
    void PrzeniesDoPracownika();
    // "Potwierdzenie wykonania": TPRACOWF7 for the active tab's current entry.
    void PotwierdzenieWykonania();
    // A click on a title of a tab's grid: a column with a dictionary kind
    // opens it, named by the schema and the caption.
    void TitleClicked(int schemaId, int column);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTab(const HrCardSchema &schema);
    void openTab(Tab &tab, int templateId);
    void finishGrids();

    QList<Tab> m_tabs;
    int m_followed = -1;  // the template the tabs show
    bool m_opening = false;
};

// The program's windows, created on first use.
TPRACOWF6 &PRACOWF6();
TPRACOWF7 &PRACOWF7();

} // namespace tmr::employees
