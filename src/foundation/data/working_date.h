#pragma once

// The working date: the date the user works on, kept in system-record slot 24
// ("yyyy-mm-dd") and taken from the database server when not set.

#include <QDate>
#include <QDateTime>
#include <functional>

namespace tmr {

// Reads the database server's date and time; an invalid value means the
// server could not be asked.
using ServerClock = std::function<QDateTime()>;

// The working date. When slot 24 is empty it is first set to the server's
// date. A slot whose characters 1-4, 6-7 and 9-10 do not make a valid date
// gives the server's date, and the slot stays as it is. When the server's
// time cannot be read, the workstation's date (platform/clock.h) stands in
// for it.
QDate WorkingDate(const ServerClock &serverNow);
// The working date with the server's time from ServerNow.
QDate WorkingDate();

} // namespace tmr
