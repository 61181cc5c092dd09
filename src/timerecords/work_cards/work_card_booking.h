#pragma once

#include "timerecords/rows/held_messages.h"
#include "timerecords/rows/time_row.h"

#include <QSqlDatabase>
#include <QString>

namespace tmr::timerecords {

// True when a time-clock reader module is in use (program parameter 66 is
// not "0"): the days' actual time then comes from the reader.
bool ReaderModuleInUse();

// Books the approved work cards (pdok rows of kind "O" with an approval
// nick) of an employee, by the employee's number (KON_KONTO), into the
// employee month row, as the time card's "Księguj Karty Pracy" does outside
// the GASKOR variant. Every day marked "KP" by an earlier booking is
// cleared first (C1 to C5 and the mark), so booking again gives the same
// row. TMR_AG/TMR_AW (piecework, DOK_STAN "A") and TMR_DG/TMR_DW (day wage)
// are rebuilt from the cards, and TMR_AD tells whether any card was booked.
// Without a reader module each day with cards also gets their hours added
// to C1 to C5 (worked, 50 %, 100 %, night, harmful) and the mark "KP"; with
// one the days are left to the reader. Cards whose date cannot be read are
// not booked; UnreadableWorkCardDateText is added to `messages` for the
// caller to show once its transaction has ended. Only assigns the row's
// fields: the caller recalculates the totals and saves. Throws DbError.
void BookWorkCards(const QSqlDatabase &db, TimeRow &row, const QString &employeeNumber, bool readerModule,
                   HeldMessages &messages);

// "Pominięto karty pracy pracownika 00012 (DOK_DATA_SKAD): „2024-03-4” nie
// jest poprawną datą.": cards of a date that cannot be read.
QString UnreadableWorkCardDateText(const QString &employeeNumber, const QString &value);

} // namespace tmr::timerecords
