#pragma once

#include "timerecords/batch/batch_summary.h"
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace tmr::timerecords {

// The question before the set-up of a year.
QString YearVacationQuestion(int year);
// The title of the set-up's progress.
inline constexpr char16_t VacationProgressTitle[] = u"Ustalenie urlopu.";

// "Ustalenie urlopu na nowy rok" for the year of `today`, after
// YearVacationQuestion: every employee of the own company with a contract
// (of any kind) not ended before `today` gets the yearly row of the year
// (created when missing) with the previous year's entitlement (TMR_1C1),
// the vacation not taken then (its TMR_1C6, not below 0) carried over as up
// to one year's entitlement into TMR_1C2 and the rest into TMR_1C3, and
// TMR_1C6 their sum; whole numbers, halves to even. Each employee once, in
// one transaction. False when the question is answered No. Throws DbError.
// `summary`, when given, counts the employees set up.
bool SetUpYearVacation(const QSqlDatabase &db, const QDate &today, BatchSummary *summary = nullptr);

} // namespace tmr::timerecords
