#pragma once

// What every export of the module library runs before its own step: the
// Polish formats, the host's records, the host's application object, the
// library's data module, and on the first call the library's services and
// openers. Exports run on the host's GUI thread; everything they open is
// modal.

#include "foundation/records/records.h"

#include <QString>

#include <functional>
#include <optional>

namespace tmr::modulelib {

// Runs an export: the preamble, then `step` when the preamble found a
// graphical application and a database connection. Always returns 0; no
// exception leaves it (one thrown by the step is shown through the
// library's message service).
int32_t RunExport(TmrRecord *system, TmrRecord *param, void *application,
                  const std::function<void()> &step);

// Remembers the first application object passed; later calls change
// nothing. Returns whether the process has a graphical application object
// the library's windows can run under.
bool AdoptHostApplication(void *application);

// The integer of a wPARAM slot an export reads; a text that is not an
// integer is reported in one warning naming the export and the text, and
// gives nothing.
std::optional<int> IntegerSlot(const QString &exportName, int slot);

// Year or month of a wPARAM slot: 0 when the slot is empty or blank, else
// as IntegerSlot; a number other than 0 outside `first` to `last` gets the
// same warning as a text that is no integer, and gives nothing.
std::optional<int> PeriodSlot(const QString &exportName, int slot, int first, int last);

} // namespace tmr::modulelib
