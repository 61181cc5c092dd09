#pragma once

// The two registers of the employee card shown in the generic list window
// TSYSF: the employment history of one contract (table zumowyh) and the PPK
// events of one party (table ppk). Rows are typed, changed and deleted in
// the grid; each list is created once and reused.

#include "foundation/ui/shell/openers.h"

#include <QString>

namespace tmr {
class TSYSF;
}

namespace tmr::employees {

// ShowEmploymentHistory(contract id, name text), modal.
inline constexpr OpenerKey<void(int contractId, const QString &name)> EmploymentHistoryOpener{
    u"ShowEmploymentHistory"};
// ShowPpkEvents(party id, name text), modal.
inline constexpr OpenerKey<void(int partyId, const QString &name)> PpkEventsOpener{u"ShowPpkEvents"};

// The history list of the contract, titled with the name, placed and ready
// to be shown (ShowEmploymentHistory shows it modally).
TSYSF &PrepareEmploymentHistory(int contractId, const QString &name);
void ShowEmploymentHistory(int contractId, const QString &name);

// The PPK list of the party (an employee, or the own company of wSYSTEM
// slot 9, whose list shows the employer's columns), ready to be shown.
TSYSF &PreparePpkEvents(int partyId, const QString &name);
void ShowPpkEvents(int partyId, const QString &name);

// PpkDelete ("Kasuj"): asks "Czy skasować zapis ?" and on Yes deletes the
// current row of the list.
void PpkDelete(TSYSF &list);

} // namespace tmr::employees
