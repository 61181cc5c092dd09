#pragma once

// The rules of the absence editor (TPLACEF17) without its widgets: one
// absence row of zprze (vacation-type or sickness-type) in a record buffer,
// the field rules that work out its days, hours, percentage and amount, the
// figures shown beside it, and its save, which re-posts the absence's month
// into the employee's working-time row in the same transaction.

#include "foundation/grid/record_buffer.h"
#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tmr::employees {

// One entry of a code list: the code stored and the text shown.
struct AbsenceCodeEntry
{
    int code = 0;
    QString text;
};

// One insurance code of dictionary kind 58: the three characters stored and
// the text shown ("151 Urlop wypoczynkowy").
struct InsuranceCodeEntry
{
    QString code;
    QString text;
};

// The figures shown beside the absence.
struct AbsenceCounters
{
    // Vacation-type: the days still to use; sickness-type: the days of code
    // "331" in the year.
    double first = 0;
    bool firstRed = false;
    // Sickness-type with continuation: the days of the continued sickness.
    bool continuationComputed = false;
    int continuation = 0;
    bool continuationRed = false;
};

// The payroll list an approved absence was paid on.
struct PayrollListState
{
    QString symbol;      // ULG_SYMBOL
    bool approved = false; // ULG_NICK_ZATW not empty
};

// The employee line of the editor.
struct AbsenceEmployee
{
    QString surname;
    QString name;
    double dailyNorm = 8; // KON_CRM1, 8 when below 1
};

// The captions that depend on the row's kind.
inline constexpr char16_t VacationHourBaseCaption[] = u"Podst. za godz.:";
inline constexpr char16_t SicknessDayBaseCaption[] = u"Podst. za dzień :";
inline constexpr char16_t VacationBalanceCaption[] = u"Urlop do wykorzystania :";
inline constexpr char16_t SicknessDaysCaption[] = u"Suma dni w roku (331) :";

// The absence editor's row and rules. The window binds its controls to QS
// and calls the operations below; the field rules run as change hooks of QS:
//  - UPR_OD, UPR_DO, UPR_KOD_W: USTAL_DNI;
//  - UPR_KOD_D: the pay component, percentage and insurance code of the
//    latest absence of that kind;
//  - UPR_ZUS: the percentage of the insurance code;
//  - UPR_PODST, UPR_PROC, UPR_GODZ, UPR_DNI: the amount;
//  - UPR_CIAG: the base of the earlier sickness.
class AbsenceEditor : public QObject
{
    Q_OBJECT

public:
    explicit AbsenceEditor(QObject *parent = nullptr);
    ~AbsenceEditor() override;

    // The row: SELECT * FROM zprze WHERE UPR_ID = :ID.
    RecordBuffer *QS = nullptr;

    // The employee and the kind of a new absence (0 vacation, 1 sickness).
    int KON_ID = 0;
    int TYP = 0;

    // The connection of the rules' own queries (the data module's by default).
    void setDatabase(const QSqlDatabase &db);
    QSqlDatabase database() const;

    // True when the editor runs in another module than the working-time
    // module (wSYSTEM slot 8 is not "TMR"): the payroll fields show and
    // continued sickness is detected.
    static bool inOtherModule();

    // UstawQS: opens the row `id`; 0 opens empty, and newRecord() appends.
    // Reads parameter 70 and remembers the row's days and month as loaded;
    // a stored row sets KON_ID and TYP to its own employee and kind.
    void open(int id);
    // A new absence of KON_ID and TYP, in insert state.
    void newRecord();

    // The row's kind as stored (UPR_TYP), TYP for an empty buffer.
    bool isVacation() const;
    // A non-empty UPR_NICK_ZATW.
    bool isApproved() const;

    // USTAL_DNI: the days and hours of the absence (see the class comment).
    void USTAL_DNI();

    // The amount from the base, percentage, days and hours; `trigger` names
    // the field that changed (a typed UPR_DNI is rounded).
    void computeAmount(const QString &trigger);
    // The kind's copy from the latest absence of that kind.
    void copyFromLatestOfKind();
    // The percentage of the insurance code into UPR_PROC.
    void applyInsurancePercent();
    // UPR_CIAG set on a sickness: the base of the latest sickness in the
    // continuation window; true when one was copied.
    bool copyEarlierBase();

    // The figures beside the row.
    AbsenceCounters counters() const;
    // The employee (KON_ID).
    AbsenceEmployee employee() const;
    // The payroll list of an approved row (UPR_ULI_ID); nothing without one.
    std::optional<PayrollListState> payrollList() const;

    // The code lists: absence kinds of the row's type, vacation (ULW_SU)
    // or sickness (ULW_SC), as "D" + code + " " + name,
    // pay components ("W" + code + " " + name), insurance codes.
    QList<AbsenceCodeEntry> absenceKinds() const;
    QList<AbsenceCodeEntry> payComponents() const;
    QList<InsuranceCodeEntry> insuranceCodes() const;

    // The fields missing for a save, as the question lists them ("data od, ",
    // "data do, ", "rodzaj przerwy "); empty when none is.
    QStringList missingFields() const;
    // What the save runs after writing the row, inside its transaction:
    // the re-posting of the employee's month (the working-time rules,
    // which the window brings).
    using MonthRepost = std::function<void(const QSqlDatabase &db, int employeeId, int year, int month)>;
    // Writes the edited row (on insert with KON_ID and TYP), stamped with
    // the workstation's time and the user's nick, then re-posts the month
    // of its first day for its employee, and the month it was loaded in
    // when that differs; all in one transaction. A vacation whose days come
    // from the schedule (parameter 70 "1") in a month without one first
    // asks NoScheduleForVacationQuestion; "Nie" writes nothing (false). False
    // when the post was refused, or the period ends before it starts (told
    // as a warning). Throws WriteRefused to a user who may only view, and
    // DbError; then nothing is written and the row keeps the user's edits.
    bool save(const MonthRepost &repost);
    // "Odtwierdź": clears the payment and the approval and writes the row.
    // Throws WriteRefused to a user who may only view.
    void unapprove();

    // The percentage of an insurance code (SLO_PAR1 of kind 58): 100 when
    // there is no entry, its value is not a number, or in pregnancy.
    static double InsurancePercent(const QSqlDatabase &db, const QString &code, bool pregnancy);
    // The first day of the window of continued sickness: the first day of
    // the month three months before the absence's month.
    static QDate ContinuationWindowStart(const QDate &from);
    // Days of an absence: whole days from the first to the last, plus one.
    static int CalendarDays(const QDateTime &from, const QDateTime &to);

signals:
    // A field rule changed what the controls show beyond the bound fields:
    // the figures (after USTAL_DNI) or the whole layout (after the copy of
    // an earlier base).
    void countersChanged();
    void controlsChanged();

private:
    // An employee's month an absence is posted to.
    struct PostedMonth
    {
        int employee = 0;
        int year = 0;
        int month = 0;
        bool operator==(const PostedMonth &) const = default;
    };
    // The row's employee and the month of its first day; none without a date.
    std::optional<PostedMonth> postedMonth() const;
    void fieldChanged(const QString &field);
    // The fraction of the 'P' contract valid at the date (numerator, denominator).
    std::pair<double, double> contractFraction(const QDate &date) const;
    double plannedHours(const QDate &from, const QDate &to) const;
    // The employee's month of the date has a row with planned hours.
    bool monthHasSchedule(const QDate &date) const;
    void detectContinuation();

    QSqlDatabase m_db;
    bool m_hoursFromSchedule = false; // parameter 70 is "1"
    Money m_daysLoaded;               // UPR_DNI as last loaded or saved
    std::optional<PostedMonth> m_monthLoaded; // the row's month as last loaded or saved
    bool m_inDays = false;            // USTAL_DNI is running
};

} // namespace tmr::employees
