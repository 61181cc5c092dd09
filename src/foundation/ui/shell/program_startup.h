#pragma once

namespace tmr {

// The start-up sequence of the program TMR, from the Polish formats to the
// end of the message loop. Returns the process exit code (always 0).
int RunProgram(int argc, char **argv);

// The services the windows use (desktop, dialogs, progress, line printing,
// mailing reports, the log's warning of a transaction open while a window
// waits for a person), installed once by the program and by the module library
// before their first window. Both register every area's tables themselves
// (registerAllSchemas) beforehand.
void installWindowServices();

} // namespace tmr
