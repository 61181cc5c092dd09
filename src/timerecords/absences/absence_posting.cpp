#include "timerecords/absences/absence_posting.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/records/polish_formats.h"
#include "platform/money.h"
#include "timerecords/absences/year_vacation.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"

#include <QHash>

#include <utility>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The flags of an absence kind (zsklad, ULW_OZN 'D').
struct AbsenceKindFlags
{
    bool vacation = false;  // ULW_SU: counts as vacation, fills U
    bool allowance = false; // ULW_S1: uses up the yearly entitlement
    bool sickness = false;  // ULW_SC: counts as sickness, fills Z
    QString label;          // ULW_FUNKCJA
};

// The kinds met during one posting, each read once.
class AbsenceKinds
{
public:
    explicit AbsenceKinds(const QSqlDatabase &db)
        : m_query(db, u"SELECT ULW_SU, ULW_S1, ULW_SC, ULW_FUNKCJA FROM zsklad"
                      " WHERE (ULW_OZN = :OZN) AND (ULW_KOD = :KOD)"_s)
    {
    }

    AbsenceKindFlags of(const QVariant &code)
    {
        const int key = code.isNull() ? -1 : code.toInt();
        auto it = m_kinds.find(key);
        if (it != m_kinds.end())
            return *it;
        AbsenceKindFlags flags;
        m_query.bind(u":OZN"_s, u"D"_s).bind(u":KOD"_s, code).exec();
        if (m_query.next()) {
            flags.vacation = m_query.value(0).toInt() != 0;
            flags.allowance = m_query.value(1).toInt() != 0;
            flags.sickness = m_query.value(2).toInt() != 0;
            flags.label = m_query.value(3).toString();
        }
        m_query.finish();
        return *m_kinds.insert(key, flags);
    }

private:
    db::Query m_query;
    QHash<int, AbsenceKindFlags> m_kinds;
};

// One absence of the month as the posting reads it.
struct Absence
{
    int id = 0;    // UPR_ID
    QVariant code; // UPR_KOD_D
    QDateTime from;
    QDateTime to;
    Fixed4 days;
    double hours = 0;
    Money pay;
};

// The month's absences of the employee in order of their first day (read
// whole before the posting queries anything else on the connection). An
// absence whose first or last date-time cannot be read is left out, with
// UnreadableAbsenceDateText in `messages`.
QList<Absence> monthAbsences(const QSqlDatabase &db, int employeeId, const db::DateRange &month,
                             HeldMessages &messages)
{
    db::Query query(db, u"SELECT UPR_ID, UPR_KOD_D, UPR_OD, UPR_DO, UPR_DNI, UPR_GODZ, UPR_KWOTA FROM zprze"
                        " WHERE (UPR_KON_ID = :KON_ID) AND (UPR_OD >= :OD) AND (UPR_OD < :DO)"
                        " AND (UPR_TYP IN (0, 1)) ORDER BY UPR_OD, UPR_ID"_s);
    query.bind(u":KON_ID"_s, employeeId).bind(u":OD"_s, month.from).bind(u":DO"_s, month.to).exec();
    QList<Absence> absences;
    while (query.next()) {
        Absence a;
        a.id = query.value(u"UPR_ID"_s).toInt();
        a.code = query.value(u"UPR_KOD_D"_s);
        a.from = query.dateTimeValue(u"UPR_OD"_s);
        a.to = query.dateTimeValue(u"UPR_DO"_s);
        // An empty end gives no day; an end that is there but cannot be
        // read (or a start that cannot) leaves the whole absence out.
        QString badColumn;
        if (!a.from.isValid())
            badColumn = u"UPR_OD"_s;
        else if (!a.to.isValid() && !query.value(u"UPR_DO"_s).isNull())
            badColumn = u"UPR_DO"_s;
        if (!badColumn.isEmpty()) {
            messages.add(MessageKind::Warning,
                         UnreadableAbsenceDateText(a.id, badColumn, query.value(badColumn).toString()));
            continue;
        }
        a.days = Fixed4::tryFromVariant(query.value(u"UPR_DNI"_s)).value_or(Fixed4());
        a.hours = query.value(u"UPR_GODZ"_s).toDouble();
        a.pay = Money::tryFromVariant(query.value(u"UPR_KWOTA"_s)).value_or(Money());
        absences.append(a);
    }
    return absences;
}

// The absence's days within the month (first, last): an end past the
// month's last day stops there, an end before the start gives no day.
std::pair<int, int> daySpan(const Absence &absence, const db::DateRange &month)
{
    const int firstDay = absence.from.date().day();
    int lastDay = 0;
    if (absence.to.isValid() && absence.to.date() >= absence.from.date())
        lastDay = absence.to.date() >= month.to ? month.from.daysInMonth() : absence.to.date().day();
    return {firstDay, lastDay};
}

// Before a day is posted again: what it keeps of the previous posting.
void clearPreviousPosting(TimeRow &row)
{
    for (int d = 1; d <= DaysPerRow; ++d) {
        TimeDay &day = row.day(d);
        const bool keepsActualTime = HoldsTimeRanges(day.CG) || day.CG == QStringView(WorkCardMark)
            || day.CG == QStringView(WorkedMark);
        if (day.U == 0 && day.Z == 0 && keepsActualTime)
            continue;
        day.U = 0;
        day.Z = 0;
        day.CG.clear();
    }
}

} // namespace

QString AbsenceOverlapText(const QDateTime &absenceStart, int day)
{
    return u"Dla dnia : "_s + absenceStart.date().toString(u"yyyy-MM-"_s)
        + QString::number(day).rightJustified(2, u'0') + u" jest przerwa."_s;
}

QString UnreadableAbsenceDateText(int absenceId, const QString &column, const QString &value)
{
    return u"Pominięto nieobecność nr "_s + QString::number(absenceId) + u" ("_s + column + u"): "_s
        + invalidDateText(value);
}

bool PostAbsencesToMonth(const QSqlDatabase &db, TimeRow &row, HeldMessages &messages, CoveredDays *covered)
{
    if (covered)
        covered->reset();
    // Only an employee's month row takes absences.
    if (row.TMR_IDN == 0 || row.TMR_MC < 1 || row.TMR_MC > 12) {
        messages.error(QString::fromUtf16(NoTimeRowText));
        return false;
    }

    const db::DateRange month = db::monthRange(row.TMR_ROK, row.TMR_MC);
    const QList<Absence> absences = monthAbsences(db, row.TMR_IDN, month, messages);
    AbsenceKinds kinds(db);

    clearPreviousPosting(row);
    Fixed4 vacationDays, vacationHours, sickDays, sickHours;
    Money vacationPay, sickPay;
    row.TMR_UZ = false;

    for (const Absence &absence : absences) {
        const QVariant &code = absence.code;
        const QDateTime &from = absence.from;
        const QDateTime &to = absence.to;
        const double hours = absence.hours;
        const AbsenceKindFlags kind = kinds.of(code);

        if (kind.vacation) {
            vacationDays += absence.days;
            vacationHours += hours;
        }

        const auto [firstDay, lastDay] = daySpan(absence, month);
        const bool partOfOneDay = to == from;
        const QString label = !kind.label.isEmpty() ? kind.label : u"D"_s + code.toString();

        for (int d = firstDay; d <= lastDay; ++d) {
            if (covered)
                covered->set(d);
            TimeDay &day = row.day(d);
            if (day.U != 0 || day.Z != 0) {
                messages.error(AbsenceOverlapText(from, d));
                continue;
            }
            if (!(kind.vacation && kind.allowance && day.H <= 0))
                day.CG = label;
            bool keepsWorkedHours = false;
            if (kind.vacation && day.H > 0) {
                if (partOfOneDay) {
                    day.U = hours;
                    day.C1 = qMax(day.H - day.U, 0.0);
                    keepsWorkedHours = true;
                } else {
                    day.U = day.H;
                }
            }
            if (kind.sickness) {
                day.Z = day.H;
                sickDays += 1.0;
                sickHours += day.Z;
            }
            day.C2 = 0;
            day.C3 = 0;
            day.C4 = 0;
            day.C5 = 0;
            if (!keepsWorkedHours)
                day.C1 = 0;
        }

        row.TMR_UZ = true;
        if (kind.vacation)
            vacationPay += absence.pay;
        if (kind.sickness)
            sickPay += absence.pay;
    }

    row.TMR_UD = vacationDays.toDouble();
    row.TMR_UG = vacationHours.toDouble();
    row.TMR_UW = vacationPay;
    row.TMR_ZD = sickDays.toDouble();
    row.TMR_ZG = sickHours.toDouble();
    row.TMR_ZW = sickPay;

    TimeRowRepository repository(db);
    TimeRow yearRow = repository.findOrCreate(row.TMR_IDN, row.TMR_ROK, 0);
    UpdateYearVacationUsed(db, yearRow);
    return true;
}

CoveredDays AbsenceCoveredDays(const QSqlDatabase &db, int employeeId, int year, int month, HeldMessages &messages)
{
    CoveredDays covered;
    const db::DateRange range = db::monthRange(year, month);
    for (const Absence &absence : monthAbsences(db, employeeId, range, messages)) {
        const auto [firstDay, lastDay] = daySpan(absence, range);
        for (int d = firstDay; d <= lastDay; ++d)
            covered.set(d);
    }
    return covered;
}

bool IsAbsenceLabel(const QSqlDatabase &db, const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() || typed.contains(u'-'))
        return false;
    db::Query query(db, u"SELECT ULW_KOD, ULW_FUNKCJA FROM zsklad WHERE ULW_OZN = :OZN"_s);
    query.bind(u":OZN"_s, u"D"_s).exec();
    while (query.next()) {
        const QString label = query.value(1).toString();
        if ((label.isEmpty() ? u"D"_s + query.value(0).toString() : label.trimmed()) == typed)
            return true;
    }
    return false;
}

QString AbsenceLabelTypedText(const QString &label)
{
    return u"„"_s + label.trimmed()
        + u"” to oznaczenie nieobecności: wpisane w dniu karty nie liczy się jako urlop ani zwolnienie. "
          "Nieobecności wpisuje się w „Przerwy” pracownika, a do karty przenosi je „Księguj Przerwy”."_s;
}

std::optional<TimeRow> PostAbsencesAndSave(const QSqlDatabase &db, int employeeId, int year, int month,
                                           HeldMessages *held)
{
    HeldMessages own;
    HeldMessages &messages = held ? *held : own;
    if (employeeId == 0) {
        messages.error(QString::fromUtf16(NoTimeRowText));
        own.show();
        return std::nullopt;
    }
    std::optional<TimeRow> saved;
    {
        db::Transaction transaction(db);
        TimeRowRepository repository(db);
        // Locked until the commit, so no save of another workstation falls
        // between this read and the write of totals computed from it.
        std::optional<TimeRow> found = repository.findForWrite(employeeId, year, month);
        TimeRow row = found ? std::move(*found) : TimeRow::create(employeeId, year, month);
        PostAbsencesToMonth(db, row, messages);
        RecalcMonthTotals(db, row);
        repository.save(row);
        transaction.commit();
        saved = std::move(row);
    }
    own.show();
    return saved;
}

} // namespace tmr::timerecords
