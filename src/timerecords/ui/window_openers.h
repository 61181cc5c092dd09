#pragma once

// The working-time windows and procedures the module's main-window actions
// open, each under the name of the action's handler. The window that
// provides one registers it in installWindows(); until then its action is
// hidden.

#include "foundation/ui/shell/openers.h"

class QWidget;

namespace tmr::timerecords {

// The task-hours report (ShowTaskHoursReport with no employee, year or month).
inline constexpr OpenerKey<void()> OpenTaskHoursReport{u"OpenTaskHoursReport"};
// The task-hours report of one employee's month, the period fixed (the time
// card's "Karty Pracy" in the GASKOR variant): employee (KON_ID), year, month.
inline constexpr OpenerKey<void(int employeeId, int year, int month)> OpenTaskHoursReportFor{
    u"ShowTaskHoursReport"};
// One employee's work cards of a month TTMRF11, modally: owner, employee
// (KON_ID), year, month (the time card's "Karty Pracy").
inline constexpr OpenerKey<void(QWidget *owner, int employeeId, int year, int month)> OpenWorkCards{u"TTMRF11"};
// The attendance report TTMRF5, modally.
inline constexpr OpenerKey<void()> OpenAttendanceReport{u"OpenAttendanceReport"};
// The breaks list TTMRF6, modally.
inline constexpr OpenerKey<void()> OpenBreaksAtWork{u"OpenBreaksAtWork"};
// One employee's reader events of a month TTMRF10, modally: owner,
// employee (KON_ID), year, month (the time card's "Karty RCP").
inline constexpr OpenerKey<void(QWidget *owner, int employeeId, int year, int month)> OpenEmployeeEvents{
    u"TTMRF10"};
// The emergency shift window TTMRF16, modally (created when missing).
inline constexpr OpenerKey<void()> OpenEmergencyEntryExit{u"OpenEmergencyEntryExit"};
// The FTP exchange of HR data and of schedules.
inline constexpr OpenerKey<void()> SendHrDataByFtp{u"SendHrDataByFtp"};
inline constexpr OpenerKey<void()> ReceiveHrDataByFtp{u"ReceiveHrDataByFtp"};
inline constexpr OpenerKey<void()> SendSchedulesByFtp{u"SendSchedulesByFtp"};
inline constexpr OpenerKey<void()> ReceiveSchedulesByFtp{u"ReceiveSchedulesByFtp"};

} // namespace tmr::timerecords
