#pragma once

// TTMRF14 "Awaryjne otwarcie zmiany na RCP": when the time-clock readers
// fail, a supervisor marks employees and opens their shift at a chosen date
// and hour. Kept for the library's life: the hour typed last stays.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tmr {
class DataGrid;
}

namespace tmr::modulelib {

class TTMRF14 : public QDialog
{
    Q_OBJECT

public:
    explicit TTMRF14(QWidget *parent = nullptr);

    QLineEdit *EOD = nullptr;          // "Data otwarcia zmiany :", read-only
    QToolButton *SEOD = nullptr;       // the calendar button
    QLineEdit *GODZ = nullptr;         // "Godzina otwarcia :"
    QPushButton *BitBtn1 = nullptr;    // "Otwórz zmianę"
    DataGrid *DS = nullptr;
    QLineEdit *Edit1 = nullptr;        // "Fraza :"
    QLabel *Label4 = nullptr;          // the search column
    QPushButton *BitBtn2 = nullptr;    // "Zawężenie wg frazy"
    QPushButton *BZerowanie = nullptr; // "Zerowanie zawężenia"

    // The phrase filter in force (both empty without one).
    const QString &filterColumn() const { return m_filterColumn; }
    const QString &filterPhrase() const { return m_filterPhrase; }

public slots:
    void OtworzZmiane();
    void Zawezenie();
    void Zerowanie();
    void pickDate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The column narrowing and the typed search use: the grid's first order
    // field without " DESC", KON_KONTO when the grid has no order.
    QString searchColumn() const;
    // Reopens the employees with the phrase filter and locates the employee.
    void ReopenEmployeeQuery(const QVariant &employeeId = {});
    void search(const QString &text);
    void applyExtraColumnTitles();

    QString m_filterColumn;
    QString m_filterPhrase;
};

// The one TTMRF14, created on first use.
TTMRF14 &TMRF14();

} // namespace tmr::modulelib
