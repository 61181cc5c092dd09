#pragma once

// The monthly time card of one employee without its window: the employee
// and the month it shows, the recalculation on every edit of a day, the
// checks of the month, the edit rules by mode, approval and access level,
// and the save with its change stamp. The window TTMRF3 binds its controls
// to it; batch callers and tests drive it directly.

#include "timerecords/rows/night_window.h"
#include "timerecords/rows/time_row.h"
#include "timerecords/schema.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tmr::db {
class Query;
}

namespace tmr::timerecords {

class TimeRowRepository;

// The employee a time card shows, as read when the card loads him.
struct TimeCardEmployee
{
    int id = 0;
    QString number;      // KON_KONTO, the work-card booking reads it
    QString surname;     // KON_NAZWA1
    QString name;        // KON_NAZWA2
    bool manager = false;  // SLO_PAR9 "1" of his department (dictionary kind 49)
    bool disabled = false; // the sixth character of his insurance code is not "0"
    NightWindow night;
    double dailyNorm = 8;  // KON_CRM1 when its whole part is not 0
};

// What a control of the card is, for the edit rules.
enum class CardControl {
    ActualDay,       // the day edits of CG, C1, C4, C5, C6, U, Z (group 1)
    OvertimeDay,     // the day edits of C2 and C3 (group 1, settlement modes 0 and 4 only)
    PlannedDay,      // the day edits of HG and H and the scheme combo (group 2)
    MonthOvertime,   // the month edits of TMR_C2 and TMR_C3 (group 2 outside mode 0)
    YearVacation,    // the yearly vacation box
    DayActions,      // "Przenieś harmonogram", the bookings (group 11)
    ScheduleActions, // "Generuj harmonogram" (group 12)
};

// The colour a check gives a day's H or a month figure.
enum class CheckMark { None, Orange, Yellow };

// The findings of the month checks (WysBlad).
struct TimeCardChecks
{
    bool plannedHoursHigh = false; // TMR_HG above the nominal hours
    bool plannedDaysHigh = false;  // TMR_H above the calendar's working days
    std::array<CheckMark, DaysPerRow> days{};
    std::array<bool, DaysPerRow> bold{}; // H above 0
};

// The warning of "Generuj harmonogram" on an approved month.
inline constexpr char16_t ApprovedScheduleText[] = u"Harmonogram dla pracownika jest ZATWIERDZONY";
// The site variant (wSYSTEM slot 17) whose actual time comes from task rows.
inline constexpr char16_t TaskHoursVariant[] = u"GASKOR";

// A planned or actual day text as a user types it. The card takes an empty
// text, labels and marks ("KP", "w", "U", "D12": pieces without "-", which
// count no hours) and ranges of times of day joined by "+" ("7-15",
// "7:30-15:30", "22-6", "16-24:00", "6-10 + 11-15"). A piece with "-" must
// be two times of day: hours of one or two digits from 0 to 24, minutes of
// one or two digits from 0 to 59, and 24:00 at most. Returns the message
// for a text the card refuses, nothing for one it takes.
std::optional<QString> TypedTimeTextError(const QString &text);

// "W dniu 6 zapisano w międzyczasie nieobecność: ...": days whose actual
// time the card changed while an absence was posted onto them elsewhere;
// the save keeps the absence.
QString AbsencePostedMeanwhileText(const QList<int> &days);

// The monthly time card TTMRF3's rules: KON_ID, TRYB, ROK and MC as its
// opener sets them; the month row (QS), the company calendar row (QF) and
// the yearly row (QC) of the shown month.
class TimeCard
{
public:
    // Where the card gets its connection: the program's (the data module's
    // POLACZENIE), asked again whenever the one held is no longer open, so
    // a card outlives a server restart or an ended session.
    using DatabaseSource = std::function<QSqlDatabase()>;
    explicit TimeCard(DatabaseSource source);
    // A card on one connection (tests, batch callers).
    explicit TimeCard(const QSqlDatabase &db);
    ~TimeCard();
    TimeCard(const TimeCard &) = delete;
    TimeCard &operator=(const TimeCard &) = delete;

    int KON_ID = 0;
    int TRYB = 1; // 1 view, 2 edit
    int ROK = 0;  // 0: the current year
    int MC = 0;   // 0: the current month

    // Opening: reads the settlement mode (parameter 51) and the program's
    // night window, takes the year and month (0 keeps the current ones),
    // loads the employee and the month. Throws DbError; the card then shows
    // that year and month but is not loaded: nothing is editable, every
    // edit and save throws tmr::Error, until a month or an employee loads.
    void open();
    // The caption "TMR - " + surname + " " + first name.
    QString caption() const;

    // Posts what is pending, then loads another employee (stepping) and
    // the shown month again. Every row is read before any is taken: when a
    // read fails (DbError, or tmr::Error for a value that cannot be read)
    // the card keeps its employee, month and rows as they were.
    void loadEmployee(int employeeId);
    // Posts what is pending, then loads the month of the year; a failed
    // read keeps the card as it was, as loadEmployee does.
    void loadMonth(int year, int month);
    // S1 (-1) and S2 (+1): one month back or forward across the year.
    void stepMonth(int delta);

    // Writes the month and the yearly row when they were edited: the month
    // row with its key, the change stamp (ServerNow, the user's nick of
    // wSYSTEM slot 2) and the empty fields defaulted, in one transaction.
    // A month written elsewhere since the card read it gets the card's edits
    // over what is stored now; when an absence was posted meanwhile onto
    // its days, the month's absences are posted again over them, as a
    // posting after this save would (AbsencePostedMeanwhileText tells the
    // days whose actual time the card had changed).
    // Returns true when something was written. Throws DbError (the edits
    // stay pending).
    bool post();
    bool hasPendingChanges() const { return m_monthDirty || m_yearDirty; }

    // ---- the rows shown
    const TimeCardEmployee &employee() const { return m_employee; }
    const TimeRow &month() const { return m_month; }
    const TimeRow &calendar() const { return m_calendar; }
    const TimeRow &year() const { return m_year; }
    int shownYear() const { return m_shownYear; }
    int shownMonth() const { return m_shownMonth; }
    int daysInMonth() const;
    // The calendar's day type of day d ("1", "2", "3", "0", "100"; empty without a calendar).
    QString calendarDayType(int day) const;
    // The calendar's working days (QF's TMR_C1 as a whole number).
    int calendarWorkingDays() const;
    // Working days x contract fraction x daily norm, two decimals, halves to even.
    double nominalHours() const { return m_nominalHours; }
    int settlementMode() const { return m_settlementMode; }

    // ---- edits of the month row (each recalculates and checks)
    // HG: the planned hours H follow a text of ranges. A text that
    // TypedTimeTextError refuses throws tmr::Error and changes nothing.
    void setPlanned(int day, const QString &text);
    // CG: worked, night and overtime hours follow a text of ranges (refused
    // as setPlanned refuses). An absence kind's label (IsAbsenceLabel) is
    // kept as typed and told AbsenceLabelTypedText: it counts no absence.
    void setActual(int day, const QString &text);
    // H, C1 to C6, U, Z of a day.
    void setDayValue(int day, DayField field, double value);
    // The scheme code TMR_ZMIANA.
    void setScheme(const QString &code);
    // The month's overtime typed by hand (settlement modes 1 to 4).
    void setMonthOvertime(double at50, double at100);
    // TMR_1C1, TMR_1C2 or TMR_1C3 of the yearly row (field C1, C2 or C3):
    // the vacation still to use is recomputed and the yearly row saved.
    void setYearVacation(DayField field, double days);
    // The vacation box's button: recomputes TMR_1C6 and saves the yearly row.
    void recalcYearVacation();

    // The findings of the month checks, as of the last recalculation.
    const TimeCardChecks &checks() const { return m_checks; }
    // A day value shown orange-red (above 12) or bold (above 0).
    static bool isHighDayValue(double value) { return value > 12; }

    // ---- edit rules
    // The user may not write (MayWriteData false: a level that only views,
    // not an administrator).
    static bool viewOnlyUser();
    bool isApproved() const { return m_month.isApproved(); }
    bool isEditable(CardControl control) const;
    // "Edytuj": mode 2, except for a user whose level is "112".
    void edit();
    // "Zatwierdź" is shown to administrators (wSYSTEM slot 1 "1").
    static bool approvalOffered();

    // ---- the actions of the month. Each writes the day fields without the
    // recalculation on every edit, then recomputes the totals and runs the
    // checks; the month row stays pending for post() unless said otherwise.
    // All throw DbError (and tmr::Error on a card not loaded).

    // "Przenieś harmonogram": within the window of the employee's contracts
    // (the whole month without one, no question asked) every day without
    // absence hours and not spanned by a posted absence is booked as
    // planned (BookDayAsPlanned with the day's night window).
    void copyScheduleToActual();
    // "Generuj harmonogram": a month without a row gets it written first
    // (with the scheme chosen) and read again; an approved month warns
    // ApprovedScheduleText and changes nothing (false); otherwise the
    // schedule is generated (GenerateEmployeeSchedule, its contract
    // question included, and its question before planned days that differ
    // from the scheme are replaced: "Nie" changes nothing, false).
    bool generateSchedule();
    // "Zatwierdź" / "Odtwierdź": posts what is pending, then approves (the
    // workstation's date and time and the user's nick, posted, view mode)
    // or, on an approved month, clears both, posts, reads the month again
    // and goes to edit mode. Every post renews the change stamp.
    void toggleApproval();
    // "Księguj Przerwy": posts what is pending, then posts the month's
    // absences into the month row (the yearly row is written at once and
    // read again). Messages of the posting are shown at the end.
    void postAbsences();
    // "Księguj RCP": the employee's presence events whose entry lies in the
    // month, in entry order, each written into its entry's day (CG as entry
    // and exit snapped to the planned start and end by the zones of
    // parameters 52 to 55, C1 the time between them) and posted at once; an
    // event of 24 hours or more is cut into the days it spans. Open events
    // are skipped and stay open; events that cannot be read are warned.
    void bookReaderEvents();
    // "Księguj Karty Pracy": BookWorkCards (its messages shown at the end);
    // in the site variant GASKOR the days are built from the schedule and
    // the day's task rows instead (days spanned by an absence are kept).
    void bookWorkCards();
    // The pop-up of the day columns C4, C5 and C6: every day's H (from
    // DayField::H) or C1 (DayField::C1) copied into the column.
    void copyIntoColumn(DayField column, DayField source);
    // Posts what is pending and reads the month and the yearly row again
    // (after another window may have written them).
    void reopen();

    // ---- stepping through the opener's employees
    // The ids of the list given by the opener: wPARAM slot 9 as SQL with an
    // ID column (errors ignored: the list is then not open), or a list given
    // directly.
    void loadStepListFromParam();
    void setStepList(const QList<int> &ids)
    {
        m_stepList = ids;
        m_stepListOpen = true;
    }
    const QList<int> &stepList() const { return m_stepList; }
    // The opener gave a list that could be read, even one without rows.
    bool stepListOpen() const { return m_stepListOpen; }
    // The employee before (step < 0) or after the current one in the list;
    // nothing at either end or when he is not in it.
    std::optional<int> neighbour(int step) const;

private:
    struct MonthRows;
    TimeCardEmployee readEmployee(int employeeId, int year, int month);
    MonthRows readMonth(int employeeId, int year, int month);
    // Reads the employee (or keeps the one loaded) and the month, then
    // takes them all; a failed read changes nothing.
    void load(int employeeId, int year, int month, bool withEmployee);
    // Edits and saves need a loaded card: tmr::Error otherwise.
    void requireLoaded() const;
    void recalc();
    void runChecks();
    // The CG handler without the recalculation: CG, and C1 to C5 of the
    // day following it; remembers what it derived for the save's merge.
    void writeActual(int day, const QString &text);
    void bookTaskHours();
    // Writes the yearly row with the vacation still to use recomputed; a
    // refusal reads the stored row again before it is passed on.
    void saveYearVacation(TimeRow year);
    NightWindow actualNightWindow(int day) const;
    db::Query &statement(const QString &sql);
    // The connection and the month rows' repository on it, taken from the
    // source first and again after the held connection broke off.
    const QSqlDatabase &database();
    TimeRowRepository &repository();

    // What the CG handler last derived on a day since the card read or saved
    // the month: the text, C1 to C5 as it left them, the fields it wrote,
    // and those the clerk then typed himself (bits C1 1 to C5 16).
    struct DerivedDay
    {
        QString CG;
        std::array<double, 5> values{};
        unsigned written = 0;
        unsigned typed = 0;
    };
    // The save's merge onto a row changed meanwhile: the days the handler
    // evaluated are evaluated again against the plan stored in that row,
    // keeping what was typed or written there by other means.
    void deriveAgain(TimeRow &stored) const;
    // The handler's evaluation of one day onto `target` (the card's day or
    // the stored row's), keeping what was typed or written by other means;
    // the fields it wrote anew. Nothing for a day the handler did not evaluate.
    unsigned deriveDay(int day, TimeDay &target) const;
    // A day's plan (HG or H) changed on the card.
    void planChanged(int day);
    // The days an absence spans whose stored values changed since the card
    // read the month (a posting made meanwhile).
    QList<int> postedMeanwhile(const TimeRow &stored);
    // The card changed the day's actual time or absence hours.
    bool actualTimeEdited(int day) const;

    DatabaseSource m_source;
    QSqlDatabase m_db;
    std::unique_ptr<TimeRowRepository> m_repository;
    std::vector<std::pair<QString, std::unique_ptr<db::Query>>> m_statements;

    TimeCardEmployee m_employee;
    NightWindow m_programNight;
    int m_settlementMode = 0;
    int m_shownYear = 0;
    int m_shownMonth = 0;
    double m_nominalHours = 0;
    double m_fraction = 1;
    TimeRow m_month;
    TimeRow m_calendar;
    TimeRow m_year;
    TimeRow m_previousMonth;
    bool m_monthDirty = false;
    bool m_yearDirty = false;
    bool m_loaded = false; // an employee and month were read whole
    TimeCardChecks m_checks;
    std::array<std::optional<DerivedDay>, DaysPerRow> m_derived;
    QList<int> m_stepList;
    bool m_stepListOpen = false;
};

} // namespace tmr::timerecords
