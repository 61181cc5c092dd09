#pragma once

// The start-up check against a second running copy of the program.

#include <QString>
#include <QStringList>
#include <functional>

namespace tmr {

// What SingleInstanceCheck looks at, so tests can give their own.
struct SingleInstanceInputs
{
    QString controlSetting;                       // registry setting 8
    QStringList arguments;                        // command-line arguments, program name excluded
    QString executableName;                       // this program's file name
    std::function<QStringList()> runningExecutables;   // executable names of all processes, this one included
};

// When registry setting 8 ("Kontrola przy uruchomieniu programu") is "1" and
// no argument begins with "uz=" (any case), asks "Program jest już otwarty.
// Czy otworzyć go jeszcze raz ?" once for every further running copy of this
// executable (names compared in lower case, at most 50 characters). Returns
// false when an answer was not Yes: the program must then end with exit code
// 0 before it creates anything.
bool SingleInstanceCheck();
bool SingleInstanceCheck(const SingleInstanceInputs &inputs);

} // namespace tmr
