/*
 * Opens work shifts by hand for a list of employees at one common start time. OpenEmergencyShifts
 * checks the right, asks for confirmation, reads the start and then calls OpenEmployeeShift for
 * each employee. That function does its checks and the insert in one transaction under a lock for
 * the employee, and returns an outcome that the caller turns into a count or a warning.
 */
#include "modulelib/emergency_opening.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/rights.h"
#include "foundation/text/progress.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"
#include "timerecords/presence/emergency_shift.h"
#include "timerecords/presence/presence_events.h"

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// A part of the hour text: one or two digits once blanks are removed.
std::optional<int> hourPart(const QString &text)
{
    // Blanks are dropped first, so " 7" counts as 7, while an empty part, a sign or a letter gives
    // no value.
    const QString digits = RemoveSpaces(text);
    if (digits.isEmpty() || digits.size() > 2)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return digits.toInt();
}

void shiftWarning(const QString &text)
{
    Message message;
    message.kind = MessageKind::Warning;
    message.icon = MessageIcon::Warning;
    message.text = text;
    message.caption = QString::fromUtf16(timerecords::ShiftControlCaption);
    message.taskModal = true;
    showMessage(message);
}

} // namespace

OpeningOutcome OpenEmployeeShift(const QSqlDatabase &db, const OpeningEmployee &employee, const QDateTime &start)
{
    RequireWriteRight();
    db::Transaction transaction(db);
    // The lock comes before both checks: otherwise two openings for the same employee could each
    // find no shift and both insert one. The early returns leave the transaction uncommitted, with
    // nothing written.
    transaction.lock(timerecords::ShiftOpeningLockKey(employee.id));
    if (timerecords::FindOpenPresenceEvent(db, employee.id))
        return OpeningOutcome::AlreadyOpen;
    // Tested second, so a shift still open is reported as such whatever day it began. This check
    // also catches one begun that day and already closed.
    if (HasPresenceEventOnDay(db, employee.id, start.date()))
        return OpeningOutcome::OpenedThatDay;
    const QVariantMap extra{{u"ZCZ_NAZ1"_s, employee.number},
                            {u"ZCZ_NAZ2"_s, QString(employee.surname + u' ' + employee.firstName)}};
    timerecords::InsertPresenceEvent(db, employee.id, start, extra);
    transaction.commit();
    return OpeningOutcome::Opened;
}

std::optional<QDateTime> OpeningStart(const QDate &date, const QString &hourText)
{
    // The parts are taken by position, hour from characters 0 and 1, minute from 3 and 4: "07:30"
    // gives 7 and 30, but "7:30" gives "7:" as the hour and so no result.
    const std::optional<int> hour = hourPart(hourText.mid(0, 2));
    const std::optional<int> minute = hourPart(hourText.mid(3, 2));
    // The latest time accepted is 23:59; "24:00" is refused.
    if (!date.isValid() || !hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return QDateTime(date, QTime(*hour, *minute));
}

bool HasPresenceEventOnDay(const QSqlDatabase &db, int employeeId, const QDate &day)
{
    // The range includes midnight at the start of the day and excludes the next one, so an event
    // at 00:00 belongs only to the day it begins.
    return db::selectValue(db,
                           u"SELECT COUNT(*) FROM zczytnik WHERE ZCZ_KON_ID = :KON_ID AND ZCZ_TYP = 1"
                           " AND ZCZ_CZASOD >= :OD AND ZCZ_CZASOD < :DO"_s,
                           {{u":KON_ID"_s, employeeId},
                            {u":OD"_s, QDateTime(day, QTime(0, 0))},
                            {u":DO"_s, QDateTime(day.addDays(1), QTime(0, 0))}})
               .toInt()
        > 0;
}

int OpenEmergencyShifts(const QSqlDatabase &db, const QDate &date, const QString &hourText,
                        const QList<OpeningEmployee> &employees)
{
    if (!CheckWriteRight())
        return 0;
    if (!ask(u"Nastąpi otwarcie zmiany w systemie RCP.\rCzy kontynuować ?"_s))
        return 0;
    // Read once before the loop, so all employees get the same start and a bad date or hour stops
    // the run before anything is written.
    const std::optional<QDateTime> start = OpeningStart(date, hourText);
    if (!start) {
        shiftWarning(u"Błąd konwersji daty wejścia\nProszę sprawdzić poprawność zapisu."_s);
        return 0;
    }
    ProgressRun run(u"Otwarcie zmiany w systemie RCP"_s, int(employees.size()));
    int opened = 0;
    for (const OpeningEmployee &employee : employees) {
        run.step();
        const QString name = employee.surname + u' ' + employee.firstName;
        // Each employee has a separate transaction: a refusal only skips that one, and an
        // exception midway leaves the earlier openings committed.
        switch (OpenEmployeeShift(db, employee, *start)) {
        case OpeningOutcome::Opened:
            ++opened;
            break;
        case OpeningOutcome::AlreadyOpen:
            warning(u"Pracownik : "_s + name + u" posiada otwartą zmianę.\nBrak możliwości otwarcia powtórnie"_s);
            break;
        case OpeningOutcome::OpenedThatDay:
            warning(u"Pracownik : "_s + name
                    + u" miał otwartą zmianę w określonym dniu.\nBrak możliwości otwarcia powtórnie"_s);
            break;
        }
    }
    return opened;
}

} // namespace tmr::modulelib
