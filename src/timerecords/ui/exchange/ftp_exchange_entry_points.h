#pragma once

// The FTP exchanges of the working-time records as the module's actions
// start them: without arguments, on the data module's connection.

namespace tmr::timerecords {

// Registers the openers SendHrDataByFtp, ReceiveHrDataByFtp,
// SendSchedulesByFtp and ReceiveSchedulesByFtp.
void installFtpExchange();

} // namespace tmr::timerecords
