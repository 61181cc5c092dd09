#pragma once

// Opening the shift of several employees at once when the time-clock
// readers fail: each gets an open presence event starting at the chosen
// date and hour, exactly as if he had clocked in. An employee who already
// has an open presence event, or whose presence event started on that day,
// is refused with a warning; the others are still opened.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr::modulelib {

// One employee to open: KON_ID, number (KON_KONTO), surname and first name.
struct OpeningEmployee
{
    int id = 0;
    QString number;
    QString surname;
    QString firstName;
};

// The start of the shift: the date with the hour of an "hh:nn" text (the
// first two characters the hours, the fourth and fifth the minutes, blanks
// removed; the first digit may be missing), seconds 0. Nothing for hours
// above 23, minutes above 59 or a part without digits.
std::optional<QDateTime> OpeningStart(const QDate &date, const QString &hourText);

// Whether a presence event of the employee started on the day, open or
// closed.
bool HasPresenceEventOnDay(const QSqlDatabase &db, int employeeId, const QDate &day);

enum class OpeningOutcome {
    Opened,         // a new open presence event was written
    AlreadyOpen,    // the employee has an open presence event (of any day)
    OpenedThatDay,  // a presence event of the employee started on that day
};

// Checks and opens one employee's shift in one transaction under a lock of
// his own (two workstations opening him at once give one event). Shows
// nothing. Throws WriteRefused to a user who may only view, and DbError.
OpeningOutcome OpenEmployeeShift(const QSqlDatabase &db, const OpeningEmployee &employee, const QDateTime &start);

// "Otwórz zmianę": refused to a user who may only view (CheckWriteRight);
// asks to go on, reads the start time (refused with a message before
// anything is written), then opens each employee in the
// order given, with progress. Each employee is checked and written in one
// transaction under a lock of his own, so two workstations opening him at
// once give one event; a refusal is shown after his transaction ended.
// Returns the number of events written.
int OpenEmergencyShifts(const QSqlDatabase &db, const QDate &date, const QString &hourText,
                        const QList<OpeningEmployee> &employees);

} // namespace tmr::modulelib
