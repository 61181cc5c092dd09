#include "timerecords/exchange/ftp_transfer_settings.h"

#include "foundation/data/registry_settings.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/polish_letters.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"
#include "platform/private_files.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

constexpr int FtpServerParameter = 67;
constexpr int TemporaryFolderParameter = 69;
constexpr int DefaultFtpPort = 21;

} // namespace

std::optional<FtpSettings> FtpTransferSettings::clientSettings() const
{
    FtpSettings settings;
    settings.host = host;
    settings.user = user;
    settings.password = password;
    settings.passive = passive;
    if (port.trimmed().isEmpty()) {
        settings.port = DefaultFtpPort;
    } else {
        const std::optional<int> number = ReadInteger(port);
        if (!number || *number < 1 || *number > 65535)
            return std::nullopt;
        settings.port = *number;
    }
    return settings;
}

QString FtpTransferSettings::portError() const
{
    return u"Port serwera FTP w parametrach programu jest błędny:\n"_s + invalidIntegerText(port);
}

QString FtpTransferSettings::localPath(const QString &fileName) const
{
    return pathInFolder(localFolder, fileName);
}

FtpTransferSettings ParseFtpParameter(const QString &value)
{
    FtpTransferSettings settings;
    if (!value.contains(u';'))
        return settings;
    settings.passive = value.section(u';', 0, 0) != u"0"_s;
    settings.host = value.section(u';', 1, 1);
    settings.port = value.section(u';', 2, 2);
    settings.user = value.section(u';', 3, 3);
    settings.directory = value.section(u';', 4, 4);
    settings.password = value.section(u';', 5);
    return settings;
}

FtpTransferSettings LoadFtpTransferSettings()
{
    FtpTransferSettings settings = ParseFtpParameter(SystemParameter(FtpServerParameter));
    settings.localFolder = SystemParameter(TemporaryFolderParameter).trimmed();
    // Never the folder the program happened to be started in.
    // (A fresh account may not have the screen folder yet: it is made.)
    if (settings.localFolder.isEmpty())
        settings.localFolder = madeScreenFolder();
    return settings;
}

bool ConnectForTransfer(FtpClient &client, const FtpTransferSettings &settings)
{
    const std::optional<FtpSettings> clientSettings = settings.clientSettings();
    if (!clientSettings) {
        error(settings.portError());
        return false;
    }
    if (const FtpResult r = client.connect(*clientSettings); !r.ok()) {
        qWarning("FTP connection: %s", qPrintable(r.error));
        error(u"Błąd połaczenia z serwerem FTP"_s);
        return false;
    }
    if (!settings.directory.isEmpty()) {
        if (const FtpResult r = client.changeDirectory(settings.directory); !r.ok()) {
            qWarning("FTP directory: %s", qPrintable(r.error));
            error(u"Błąd ustalenia katalogu na serwerze FTP"_s);
            return false;
        }
    }
    return true;
}

QString TransferFileOpenFailureText(const QString &path)
{
    return u"Błąd otwarcia pliku : "_s + path + u"\nProszę sprawdzić czy katalog istnieje"_s
        + u"\ni czy mamy możliwość tworzenia plików w tym katalogu."_s
        + u"\nUstawienie katalogu dla plików tymczasowych w parametrach programu"_s;
}

QString TransferFieldText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return formatShortNumber(value.toDouble());
    default:
        return value.toString();
    }
}

QByteArray TransferLine(const QStringList &fields)
{
    QString line;
    for (const QString &field : fields)
        line += field + u';';
    return toWindows1250(line) + QByteArrayLiteral("\r\n");
}

} // namespace tmr::timerecords
