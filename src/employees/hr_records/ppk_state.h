#pragma once

// The employee capital plan (PPK) of a party, an employee or the own
// company: the kinds of its events (table ppk) and the state the events
// give up to a date, which the employee card shows.

#include "platform/money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tmr::employees {

// The kinds of PPK events, as stored in PPK_RODZAJ.
enum class PpkEventKind : int {
    Registration = 0,      // "REJESTRACJA"
    Resignation = 1,       // "REZYGNACJA"
    Resumption = 2,        // "WZNOWIENIE"
    FourYearResumption = 3, // "WZNOWIENIE CO 4 LATA"
    BasicRateChange = 4,   // "ZMIANA SKŁADKI PODSTAWOWEJ"
    AdditionalRateChange = 5, // "ZMIANA SKŁADKI DODATKOWEJ"
    TransferPayment = 6,   // "WYPŁATA TRANSFEROWA"
    Dismissal = 7,         // "ZWOLNIENIE"
};

// The pick list of PPK_RODZAJ: the stored values "0" to "7" and their texts.
QStringList PpkEventKindValues();
QStringList PpkEventKindTexts();

// One stored event, as the state reads it.
struct PpkEvent
{
    QDate date;
    int kind = 0;
    Money employeeBasic;      // PPK_SPP
    Money employeeAdditional; // PPK_SPD
    Money employerAdditional; // PPK_SZD
    QString number;           // PPK_NUMER
    QString account;          // PPK_RACH
};

// TPPK: the PPK state of a party. An invalid date is the original's 0.
// The employer's basic contribution is not part of it.
struct TPPK
{
    QDate DATA_OD;   // (re)joined; invalid: never
    QDate DATA_DO;   // left; invalid: still a participant
    Money SPP;       // employee's basic contribution
    Money SPD;       // employee's additional contribution
    Money SZD;       // employer's additional contribution
    QString NUMER;
    QString RACHUNEK;

    bool operator==(const TPPK &) const = default;
};

// The state after the events, taken in the order given: a registration
// sets the joining date, the three rates, the number and the account
// (the leaving date stays); a resignation and a dismissal set the leaving
// date; a resumption (also the four-yearly one) sets the joining date and
// clears the leaving date; a rate change sets its one rate; anything else
// changes nothing. A party that has left has its rates read 0.
TPPK FoldPpkEvents(const QList<PpkEvent> &events);

// GetPpkStateAtDate: the state of the party from its events up to the date
// (every stored event, future-dated ones too, when the date is invalid), in
// date order and the events of one day in the order they were stored.
// Throws DbError.
TPPK GetPpkStateAtDate(const QSqlDatabase &db, int partyId, const QDate &date);

} // namespace tmr::employees
