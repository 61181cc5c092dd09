#pragma once

// The employee catalogue TPRACOWF "Katalog Pracowników": the list of the
// employees, from which the user opens, creates and deletes employee cards,
// searches and narrows the list, prints it, exports it, prints badges, runs
// the HR-card plans and opens the group schedules of the working-time
// module library. As a picker it hands back the chosen employees
// ("Przenieś", modal result 6). Created once and kept.

#include "db/query.h"
#include "employees/catalogue/employee_catalogue.h"
#include "foundation/print/report_document.h"
#include "foundation/print/report_template_call.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBar;

namespace tmr {
class DataGrid;
class DataGridNavigator;
}

namespace tmr::employees {

class TPRACOWF : public QDialog
{
    Q_OBJECT

public:
    explicit TPRACOWF(QWidget *parent = nullptr);
    ~TPRACOWF() override;

    // --- Public fields, set by the opener before showing -----------------------
    QString TYP = QStringLiteral("P");
    QString PROG;          // KON_PROG contains it; "J" and "R" name the caption
    int TRYB = 0;          // 0 catalogue; 1, 2, 3 picker ("Przenieś"); 2, 3 without editing
    int ID = 0;            // in: the employee to stand on; out: the current or chosen one
    QString KONTO;         // in: the number to stand on when ID is 0; out: the chosen one's
    QString GRUPA_POLE;    // with GRUPA: a field the employees must have equal to it
    QString GRUPA;
    QString PRZENIES;      // the look of "Przenieś": "image;caption"

    // Rebuilds and reopens the list (USTAW_QS), staying on the current
    // employee when he is still listed.
    void USTAW_QS();
    // The query the list was last opened with (text with the narrowing by
    // phrase applied, and its values).
    QString listSql() const;
    db::Bindings listBindings() const;
    // The KON_ID of the current row; 0 without rows.
    int currentEmployee() const;
    // Makes the employee current; false when he is not listed.
    bool locateEmployee(int employeeId);
    // The filter state as stored with the placement.
    CatalogueFilterState filterState() const;
    int warningPeriod() const { return m_warningDays; }
    WatchedDates watchedDates() const { return m_titles.watched; }

    // The report-template printer (PrintReportTemplate); tests look at the
    // call it is handed instead.
    std::function<int(const ReportTemplateCall &)> printTemplate;

    // --- Components ------------------------------------------------------------------
    DataGrid *DS = nullptr;
    QToolBar *ToolBar = nullptr;
    QAction *ANowy = nullptr;
    QAction *AEdytuj = nullptr;
    QAction *APodglad = nullptr;
    QAction *AKasuj = nullptr;
    QAction *AWydruk = nullptr;
    QAction *AExcel = nullptr;
    QAction *AIdentyfikatory = nullptr;
    QAction *ARaporty = nullptr;
    QAction *APlan = nullptr;
    QAction *AZestawienie = nullptr;
    QAction *APrzenies = nullptr;
    // Spare actions for the opener; the first is named "Action9", as the
    // module actions reach it.
    QAction *Dodatkowy1 = nullptr;
    QAction *Dodatkowy2 = nullptr;
    QAction *Dodatkowy3 = nullptr;
    QAction *AHarmonogram = nullptr;
    QAction *ADepozyt = nullptr;
    QAction *Klawisz1 = nullptr;
    QAction *Klawisz2 = nullptr;
    QAction *ASzukajKarty = nullptr;   // F2
    QAction *ASzukaj = nullptr;        // F3
    QMenu *MenuPlan = nullptr;
    QMenu *MenuZestawienie = nullptr;

    QLineEdit *Edit1 = nullptr;        // "Szukaj :"
    QLabel *Label2 = nullptr;          // "Kolumna : ..."
    QPushButton *BitBtn1 = nullptr;    // narrowing: starts with
    QPushButton *BitBtn3 = nullptr;    // narrowing: contains
    QPushButton *BitBtn2 = nullptr;    // clear the narrowing
    QButtonGroup *RG1 = nullptr;       // own company / "wszyscy"
    QButtonGroup *RG2 = nullptr;       // "widoczni" / "wszyscy" / "nie widoczni"
    QCheckBox *RG3 = nullptr;          // "Jednostka:"
    QComboBox *ESTAN = nullptr;        // the unit
    QLabel *Pomoc = nullptr;           // the help text below the grid
    QStatusBar *StatusBar1 = nullptr;
    QLabel *LIlosc = nullptr;          // "Ilość : " + rows

public slots:
    void Nowy();
    void Edytuj();
    void Podglad();
    void Kasuj();
    void Wydruk();
    void Excel();
    void Identyfikatory();
    void Przenies();
    void Harmonogram();
    void SzukajWgKarty();
    void Zawezenie(bool contains);
    void Zerowanie();
    // "Klawisz1" / "Klawisz2".
    void Klawisz(int number);
    // The HR-card plan (true) or statement of a schema.
    void PlanKadrowy(int schemaId, bool plan);

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    // USTAW_QS; false when the list could not be opened (the failure shown
    // when asked to).
    bool rebuild(bool reportErrors);
    void openCard(int cardId, int mode);
    void doubleClicked(int row);
    // Enter on a row (or in the search box): picks it when "Przenieś" is
    // shown, else as a double click.
    void rowEntered(int row);
    void hideAdministratorColumns();
    void columnsDialog();
    void applyTransferLook();
    void setVisibilityByMode();
    // The actions and the grid editing allowed now, by the mode and the access level.
    CatalogueActionsView actionsView() const;
    void fillPlanMenus();
    QWidget *shownCard() const;
    QVariant currentValue(const QString &field) const;
    QList<int> markedEmployees() const;
    QString firstOrderField() const;

    std::unique_ptr<DataGridNavigator> m_navigator;
    CatalogueTitles m_titles;
    int m_warningDays = 10;
    bool m_scheduleLibrary = false;    // the working-time module library answered
    bool m_layoutLoaded = false;
    QString m_phraseColumn;
    QString m_phrase;
    QString m_lastSql;
    db::Bindings m_lastBindings;
};

// Registers the catalogue's openers: the module actions' (TPRACOWF) and the
// picker's (TPRACOWF.Wybor).
void installEmployeeCatalogue();

// The one catalogue of the process, created on first use (tests).
TPRACOWF &PRACOWF(QWidget *owner = nullptr);

} // namespace tmr::employees
