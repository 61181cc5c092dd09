#pragma once

#include "platform/money.h"
#include "timerecords/rows/time_row.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace tmr::test {

// Builds the rows a working-time test needs on a fresh database: the own
// company and its calendar, employees with contracts, shift schemes,
// absence kinds and absences, reader events and work cards. Program
// parameters are written through the data module, so the database is the
// one of a ConnectedDatabase. Every method writes at once and returns the
// new row's key.
class TimeFixture
{
public:
    // Empties the process's parameter cache, so the fresh database's values count.
    explicit TimeFixture(const QSqlDatabase &db);

    const QSqlDatabase &db() const { return m_db; }

    // The own company ('F'), made the login's company (wSYSTEM slot 9).
    int company(const QString &shortName = QStringLiteral("Firma testowa"));
    int companyId() const { return m_company; }
    // The company's calendar of a year, as CreateCalendarYear makes it.
    void calendarYear(int year);
    // Marks a day of the company calendar ("3" a holiday) and recounts its month.
    void markCalendarDay(const QDate &date, const QString &dayType);

    // An employee ('P') of the company with an employee number (KON_KONTO),
    // settled by the schedule (KON_CENA "H") with a daily norm of 8 hours;
    // the own night window when both hours are non-zero.
    struct Employee
    {
        QString surname = QStringLiteral("Nowak");
        QString name = QStringLiteral("Jan");
        QString number;            // empty: "P" + a running number
        QString settlement = QStringLiteral("H");
        double nightStart = 0;
        double nightEnd = 0;
        double dailyNorm = 8;
        QString unit = QStringLiteral("Produkcja");
    };
    int employee(const Employee &employee);
    int employee(const QString &surname);
    // The employee number of an employee made here.
    QString employeeNumber(int employeeId) const;

    // A contract; without an end it is open-ended.
    int contract(int employeeId, const QDate &from, const QDate &to = {}, const QString &kind = QStringLiteral("P"),
                 int fractionNumerator = 1, int fractionDenominator = 1);

    // A shift scheme of dictionary kind 90: code, planned text or members, day pattern.
    int shiftScheme(const QString &code, const QString &plannedText, const QString &pattern = {});

    // An absence kind (zsklad 'D'): vacation (ULW_SU), uses up the yearly
    // entitlement (ULW_S1), sickness (ULW_SC), day label (ULW_FUNKCJA).
    int absenceKind(int code, const QString &label, bool vacation, bool allowance, bool sickness);
    // The kinds most tests use: 1 "UW" vacation using the entitlement,
    // 3 "UO" vacation not using it, 5 "L4" sickness, 8 "NN" neither.
    void standardAbsenceKinds();
    static constexpr int Vacation = 1;
    static constexpr int OccasionalLeave = 3;
    static constexpr int Sickness = 5;
    static constexpr int Unexcused = 8;

    // An absence (zprze) of the kind's type (sickness kinds 1, others 0),
    // from the first day to the last at midnight.
    int absence(int employeeId, int kindCode, const QDate &from, const QDate &to, double days, double hours,
                Money pay = {});
    // The same with the exact first and last moments.
    int absenceAt(int employeeId, int kindCode, const QDateTime &from, const QDateTime &to, double days,
                  double hours, Money pay = {});

    // A reader event (zczytnik): presence (1) by default; open without an end.
    int readerEvent(int employeeId, const QDateTime &from, const QDateTime &to = {}, int errorCode = 0,
                    int type = 1, int presenceId = 0);

    // A work card (pdok 'O') of an employee: "A" piecework or "D" day wage.
    int workCard(int employeeId, const QDate &date, const QString &settlement, double hours, Money value,
                 bool approved = true);

    // Writes a program parameter.
    void parameter(int id, const QString &value);

    // The employee month row (found or created).
    timerecords::TimeRow monthRow(int employeeId, int year, int month);
    // The employee month row with a schedule on every Monday to Friday of
    // the month (planned text and hours), saved.
    timerecords::TimeRow scheduledMonth(int employeeId, int year, int month,
                                        const QString &planned = QStringLiteral("7-15"), double hours = 8);
    void save(timerecords::TimeRow &row);

private:
    QSqlDatabase m_db;
    int m_company = 0;
    int m_employees = 0;
};

} // namespace tmr::test
