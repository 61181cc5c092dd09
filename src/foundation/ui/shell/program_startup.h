#pragma once

namespace tmr {

// The start-up sequence of the program TMR, from the Polish formats to the
// end of the message loop. Returns the process exit code (always 0).
int RunProgram(int argc, char **argv);

} // namespace tmr
