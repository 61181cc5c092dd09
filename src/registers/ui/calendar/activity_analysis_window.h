#pragma once

// The activity analysis: two configurations of the list window TSYSF. The
// analysis list ("TERMINARZ", "Analiza działań") counts the contacts per
// owner and period within the range of its period panel, optionally of one
// matter ("Sprawa:"); opening a count shows the detail list ("TERMINARZA")
// of the contacts behind it. The queries are registers/activity_analysis.h.

#include "registers/calendar/activity_analysis.h"

#include <functional>

namespace tmr {
class TSYSF;
}

namespace tmr::registers {

// The analysis list configured for this call (created once, placed, its
// remembered placement loaded), not yet shown.
TSYSF &PrepareActivityAnalysis();
// Prepare and show modally (the calendar's "Analizator").
void ShowActivityAnalysis();

// What the analysis list's panels choose now.
AnalysisChoice ActivityAnalysisChoice(const TSYSF &analysis);

} // namespace tmr::registers
