#pragma once

// TTMRF11 "Karty Pracy + pracownik": one employee's work cards of one
// month, entered in the grid (every change written at once through the
// month's rules), approved, unapproved and printed.

#include "foundation/print/report_document.h"

#include <QDialog>
#include <QVariant>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tmr {
class DataGrid;
}

namespace tmr::timerecords {

class WorkCardMonth;

class TTMRF11 : public QDialog
{
    Q_OBJECT

public:
    explicit TTMRF11(QWidget *parent = nullptr);
    ~TTMRF11() override;

    // Set by the caller before showing.
    int ID = 0;  // the employee's KON_ID
    int ROK = 0; // the year
    int MC = 0;  // the month, 1 to 12

    DataGrid *DS = nullptr;          // rights tag 2
    QWidget *DBNavigator1 = nullptr; // new, delete, post; rights tag 12
    QToolButton *NavNowy = nullptr;
    QToolButton *NavUsun = nullptr;
    QToolButton *NavZapisz = nullptr;
    QPushButton *BWydruk = nullptr;  // "Wydruk"
    QPushButton *BZapisz = nullptr;  // "Zapisz"
    QPushButton *BEdytuj = nullptr;  // "Edytuj"
    QPushButton *BZatwierdz = nullptr;  // "Zatwierdź"
    QPushButton *BOdtwierdz = nullptr;  // "Odtwierdź"
    QLabel *LZatwierdzony = nullptr;    // "ZATWIERDZONY"
    QLineEdit *EGodzin = nullptr;
    QLineEdit *E50 = nullptr;
    QLineEdit *E100 = nullptr;
    QLineEdit *ENocne = nullptr;
    QLineEdit *ESzkodliwe = nullptr;
    QLabel *LDataZmiany = nullptr;
    QLabel *LNickZmiany = nullptr;
    QLabel *LDataZatw = nullptr;
    QLabel *LNickZatw = nullptr;

    // The month's rules (while shown).
    WorkCardMonth *month() const { return m_month.get(); }
    int mode() const { return m_mode; }

    // The printout "Wydruk" previews.
    ReportDocument buildPrint();

public slots:
    void Wydruk();
    void Edytuj();
    void Zatwierdz();
    void Odtwierdz();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void loadList();
    void applyMode();
    void reloadKeeping(const QVariant &key);
    void showCurrentStamps();
    void showTotals();
    void writeCell(const QVariant &key, const QString &field, const QVariant &value);
    QVariant insertCard();
    void deleteCard(const QVariant &key);

    std::unique_ptr<WorkCardMonth> m_month;
    int m_mode = 2;
    bool m_reloadPending = false;
    bool m_layoutLoaded = false;
};

// The one TTMRF11, created on first use.
TTMRF11 &TMRF11(QWidget *owner = nullptr);

// Shows the employee's work cards of the month modally.
void openWorkCards(QWidget *owner, int employeeId, int year, int month);

// Registers the work-card window's opener.
void installWorkCards();

} // namespace tmr::timerecords
