#pragma once

// TTMRF12 "Parametry transmisji": the FTP settings of the working-time
// transfers (HR data, schedules), loaded from the program parameters. The
// window itself is never shown; its loading is this function.

#include "foundation/mail/ftp_client.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tmr::timerecords {

// Program parameter 16 "Jednostka bilansu głównego": the site's own unit,
// which names the schedule files and picks the received HR lines that are
// the site's.
inline constexpr int UnitParameter = 16;

// Parameter 67 split into its six fields, and the local folder.
struct FtpTransferSettings
{
    bool passive = true;
    QString host;
    QString port;        // as stored; empty is 21
    QString user;
    QString directory;   // empty: stay in the login directory
    QString password;
    QString localFolder; // parameter 69; empty: the screen folder

    // The settings of the FTP client; nullopt when the port is no number
    // from 1 to 65535 (portError() says so).
    std::optional<FtpSettings> clientSettings() const;
    // The message for a port that is no number.
    QString portError() const;
    // A file of the local folder ("/" joins the folder and the name).
    QString localPath(const QString &fileName) const;
};

// Parameter 67: mode ("0" active, anything else passive), host, port, user,
// directory and password, separated by ";" with none after the last; the
// password is all the text after the fifth ";", so it may hold ";". A value
// without ";" is passive mode with every other field empty.
FtpTransferSettings ParseFtpParameter(const QString &value);

// The settings as the transfers use them: parameters 67 and 69 (an empty
// or blank 69 is ScreenFolder(), made owner-only when missing).
FtpTransferSettings LoadFtpTransferSettings();

// Connects and enters the directory of the settings; a failure is told
// ("Błąd połaczenia z serwerem FTP", "Błąd ustalenia katalogu na serwerze
// FTP", or the port's message) and gives false.
bool ConnectForTransfer(FtpClient &client, const FtpTransferSettings &settings);

// The error of a local file of the transfers that cannot be opened.
QString TransferFileOpenFailureText(const QString &path);

// The exchanged files' conventions: a stored value as a field (NULL empty,
// numbers with a decimal comma and no trailing zeros), and a line of
// fields in Windows-1250, each followed by ";", ended by CR LF.
QString TransferFieldText(const QVariant &value);
QByteArray TransferLine(const QStringList &fields);

} // namespace tmr::timerecords
