#pragma once

// The sheet of a sickness-benefit base: one row of zpod holding the twelve
// months before a reference month (month 1 the most recent) with their
// nominal and worked days, pay, the employee's social-insurance rate in
// percent and the month's base after contributions, and the daily base
// taken from the months that count. The payroll program computes the same
// sheet, so the rules and roundings here are those it uses.
//
// SicknessBaseSheet works on the row in a record buffer: the window
// TPLACEF19 binds its controls to that buffer, tests drive it directly.
// Writing a month field of the buffer recalculates that month and the
// totals; a daily base above 0 is compared with the one that follows from
// the minimum wage.

#include "foundation/grid/record_buffer.h"
#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringView>

#include <array>

namespace tmr {
class TDRUK;
}

namespace tmr::employees {

inline constexpr int SicknessBaseMonthCount = 12;

// The column of month k (1 to 12): SicknessBaseColumn(u"UPO_KWOTA", 3) is "UPO_KWOTA3".
QString SicknessBaseColumn(QStringView stem, int month);

// The question of a daily base below the one of the minimum wage, and its caption.
QString SicknessBaseMinimumQuestion();
QString SicknessBaseCaption();

// The sheet's engine: the row, "Przelicz", the month recalculation, the
// minimum check and the save.
class SicknessBaseSheet : public QObject
{
    Q_OBJECT

public:
    explicit SicknessBaseSheet(QObject *parent = nullptr);

    // Set before open(): the sheet (UPO_ID, 0 for a new one), the
    // employee, the absence's first day, a day in the reference month and
    // the absence's social-insurance code.
    int ID = 0;
    int KON_ID = 0;
    QDateTime DATAOD;
    QDateTime OKRES;
    QString KOD_ZUS;

    // The sheet's row. Without a connection of its own it works on the
    // data module's.
    RecordBuffer &row() { return m_row; }
    // Whether "Przelicz" or a month recalculation is running.
    bool calculating() const { return m_calculating; }

    // Opens the sheet ID. A new sheet (ID 0) is appended with its twelve
    // months and the contribution rates valid on the first day of each.
    // Throws DbError.
    void open();
    // "Przelicz": fills the sheet from the payroll lists and the
    // working-time rows, by program parameter 250 ("0": the pay components
    // paid, otherwise the lines' sickness-base amounts). The row is left
    // being edited (or inserted), not saved. A database error is shown.
    void recalculate();
    // PRZELICZ: after a change of a month field (UPO_DNINk, UPO_DNIk,
    // UPO_KWOTAk, UPO_SKLk, UPO_PODk) the month's base, then the totals and
    // the daily base; nothing while a calculation runs.
    void recalculateMonth(const QString &field);
    // SprawdzMinimale: when the daily base is above 0 and below the minimum
    // wage's daily amount, asks whether to raise it to that amount.
    void checkMinimum();
    // ZAPISZ: writes the row when it is being edited, after asking "Czy
    // zapisać zmiany ?" when `ask` (any answer but Yes drops the changes).
    // ID then holds UPO_ID and the row is read again. False when the write
    // failed (shown; the edits stay).
    bool save(bool ask);

    // What the sheet hands back: UPO_ID (0 without a stored row), UPO_PD and UPO_OKRES1.
    int resultId() const;
    Money resultBase() const;
    QDateTime resultMonth() const;

private:
    // What "Przelicz" keeps per month.
    struct MonthMemory
    {
        QDate paymentMonth;      // first day; invalid when nothing was paid
        Money fixed;
        Money variable;
        Money whole;
        double excludedDays = 0; // vacation days left out of the base (BREDMOR)
    };
    struct Employment
    {
        QDate start;
        QDate end;
    };
    enum class Path { Components, Lines };

    QDate referenceMonth() const;
    void setMonths();
    void setRatesAtMonthStarts();
    double ratesAt(const QDate &date) const;
    Money contractAmounts(const QDate &from, const QDate &to) const;
    void addPay(int month, const QDate &paymentMonth, Money total);
    int monthOf(int year, int month) const;
    void applyMonthRules(const Employment &employment, bool siteVariant);
    // False when it ended early, for lack of a payroll register.
    bool componentPath();
    bool componentPass(bool firstPass);
    void linePath();
    void setDailyBase(Money base);
    // Codes 121 and 122 with no month counting: the contract valid at
    // DATAOD stands for one month (UPO_SUMA, UPO_ILM 1); the daily base of
    // that. Throws DbError.
    Money contractFallback();
    Money dailyBase(int divisor) const;

    RecordBuffer m_row;
    std::array<MonthMemory, SicknessBaseMonthCount> m_months{};
    bool m_calculating = false;
};

// The printout's title: "Wydruk Podstawy chorobowego dla " + surname + " "
// + first name. Throws DbError.
QString SicknessBaseSheetTitle(const QSqlDatabase &db, int employeeId);

// Prints the sheet's row through line printing (START .. STOP): the twelve
// months side by side, month 1 at the left, and the totals.
void PrintSicknessBaseSheet(TDRUK &printer, const QString &title, const RecordBuffer &row);

} // namespace tmr::employees
