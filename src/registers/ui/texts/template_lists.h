#pragma once

// The lists of e-mail templates ("Szablony email") and SMS templates
// ("Szablony SMS"): configurations of the list window TSYSF whose grid
// edits the templates in place and whose "Podgląd" opens the template's
// text in the memo editor TSYSF34. Nothing is inserted, copied or deleted
// here: the suite's programs and the parameters window create templates.

namespace tmr {
class TSYSF;
}

namespace tmr::registers {

// The list configured for this call (created once), placed and with its
// remembered placement loaded, not yet shown.
TSYSF &PrepareEmailTemplates();
TSYSF &PrepareSmsTemplates();

// Prepares the list and shows it modally; errors are shown.
void ShowEmailTemplates();
void ShowSmsTemplates();

} // namespace tmr::registers
