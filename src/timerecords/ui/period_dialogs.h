#pragma once

// The two "Okres" dialogs of the working-time records: TSYSF6 asks for a
// year and a month, TSYSF13 for a date range. Callers may show the extra
// controls each offers and read them afterwards.

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tmr::timerecords {

// TSYSF6: year (EROK) and month (EMIES, "00" to "13"); one shared instance
// that remembers the last year and month chosen. "&Otwórz" accepts.
class TSYSF6 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF6(QWidget *parent = nullptr);

    QLineEdit *EROK = nullptr;
    QComboBox *EMIES = nullptr;
    QPushButton *BZaniechaj = nullptr;
    QPushButton *BOtworz = nullptr;
    // Hidden; callers show and read them for themselves.
    QLabel *Label3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *LPLAN = nullptr;
    QLineEdit *EPLAN = nullptr;
    QLineEdit *ESKAD = nullptr;
    QCheckBox *CB1 = nullptr;
    QCheckBox *CB2 = nullptr;
    QCheckBox *CB3 = nullptr;

    // A check of what was typed before "Otwórz" closes the dialog: false
    // (its message shown) keeps the dialog open. None: every text closes it.
    void setAcceptCheck(std::function<bool()> check) { m_acceptCheck = std::move(check); }
    // The year and month the dialog shows next, in place of the last chosen.
    void proposeMonth(int year, int month);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_month;
    QString m_year;
    std::function<bool()> m_acceptCheck;
};

// The shared TSYSF6, created on first use.
TSYSF6 &SYSF6();

// TSYSF13: the range EOD ("Data od :") to EDO ("data do :") as
// "yyyy-mm-dd" texts, with calendar buttons; accepted with the result Yes.
class TSYSF13 : public QDialog
{
    Q_OBJECT

public:
    // The modal result of an accepted range.
    static constexpr int Yes = 6;

    explicit TSYSF13(QWidget *parent = nullptr);

    QLabel *LOD = nullptr;
    QLineEdit *EOD = nullptr;
    QToolButton *SOD = nullptr;
    QLabel *LDO = nullptr;
    QLineEdit *EDO = nullptr;
    QToolButton *SDO = nullptr;
    QPushButton *BZaniechaj = nullptr;
    QPushButton *BTak = nullptr;
    // Hidden; callers show and read them for themselves.
    QLabel *L1 = nullptr;
    QLabel *L2 = nullptr;
    QLineEdit *E1 = nullptr;
    QLineEdit *E2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QCheckBox *Analitycznie = nullptr;

    // Writes a date chosen for the start (EOD) or the end (EDO); a range
    // that would run backwards gets the same date in the other edit.
    void setStart(const QDate &date);
    void setEnd(const QDate &date);

public slots:
    // The calendar buttons: the shared date picker on the edit's date.
    void SODClick();
    void SDOClick();
    void done(int result) override;

private:
    // The date of an edit's text, today when it is not a date.
    static QDate dateOf(const QLineEdit *edit);
    // Closing restores the default look for the next caller.
    void restoreDefaultLook();
};

// The shared TSYSF13, created on first use.
TSYSF13 &SYSF13();

} // namespace tmr::timerecords
