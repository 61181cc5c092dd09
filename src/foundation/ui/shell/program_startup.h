#pragma once

namespace tmr {

// The start-up sequence of the program TMR, from the Polish formats to the
// end of the message loop. Returns the process exit code (always 0).
int RunProgram(int argc, char **argv);

// The schema catalogue and the services the windows use (desktop, dialogs,
// progress, line printing, mailing reports), installed once by the program
// and by the module library before their first window.
void installWindowServices();

} // namespace tmr
