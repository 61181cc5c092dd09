#pragma once

// The batch procedures of the working-time records as the module's actions
// start them: each asks for its period through BatchPeriodDialogs, reads
// what was typed and runs the procedure on the connection. Errors of the
// typed period are told to the user and nothing is written; the procedures
// themselves report their own refusals and progress. A procedure that ran
// ends with its short summary (BatchSummary): employees and months done,
// what was skipped and why. Each returns true when the procedure ran.
// Throws DbError.

#include "timerecords/batch/batch_period.h"

#include <QSqlDatabase>

namespace tmr::timerecords {

// "Import do TMR": the date range proposed as yesterday to yesterday, then
// the import of the presence events of those days.
bool ImportReaderEvents(const QSqlDatabase &db, BatchPeriodDialogs &dialogs);

// "Przygotowanie Harmonogramu": the month and the unit (AllUnits preset),
// then the schedules of the unit's employees.
bool GenerateSchedules(const QSqlDatabase &db, BatchPeriodDialogs &dialogs);

// "Przeniesienie Harmonogramu na Wykonanie": the month and the unit
// (the current month and AllUnits proposed, no question for the unit), then
// the booking with its questions before a month not ended and before
// typed days are replaced.
bool BookScheduleAsExecuted(const QSqlDatabase &db, BatchPeriodDialogs &dialogs);

// "Ustalenie urlopu na nowy rok" for the workstation's current year.
bool SetUpYearVacation(const QSqlDatabase &db);

// "Weryfikacja TMR": the range proposed as the first day of yesterday's
// month to yesterday, then the findings printed through the shared line
// printer (TDRUK::instance()).
bool VerifyMonthRecords(const QSqlDatabase &db, BatchPeriodDialogs &dialogs);

} // namespace tmr::timerecords
