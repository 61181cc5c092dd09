#include "foundation/login/access_gate.h"

#include "db/connection.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QSqlRecord>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// A column's value as the level text: "0" when it is NULL or missing.
QString levelText(const QSqlRecord &row, const QString &column)
{
    const int index = row.indexOf(column);
    if (index < 0 || row.value(index).isNull())
        return u"0"_s;
    return QString::number(row.value(index).toLongLong());
}

qint64 intValue(const QSqlRecord &row, const QString &column)
{
    const int index = row.indexOf(column);
    return index < 0 ? 0 : row.value(index).toLongLong();
}

// The level column of a module number: UZY_U1 to UZY_U10; nothing for another text.
QString levelColumn(const QString &moduleNumber)
{
    bool ok = false;
    const int number = moduleNumber.toInt(&ok);
    if (!ok || number < 1 || number > 10 || moduleNumber != QString::number(number))
        return {};
    return u"UZY_U"_s + QString::number(number);
}

// 10/8, 172.16/12, 192.168/16 and 127/8.
bool isLocalIpv4(const unsigned char *b)
{
    return b[0] == 10 || (b[0] == 172 && (b[1] & 0xf0) == 16) || (b[0] == 192 && b[1] == 168)
        || b[0] == 127;
}

// The loopback ::1, unique-local fc00::/7, and IPv4 addresses written as IPv6.
bool isLocalIpv6(const in6_addr &address)
{
    const unsigned char *b = address.s6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&address))
        return true;
    if (IN6_IS_ADDR_V4MAPPED(&address))
        return isLocalIpv4(b + 12);
    return (b[0] & 0xfe) == 0xfc;
}

bool isLocalNetworkAddress(const sockaddr *address)
{
    if (address->sa_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(address);
        return isLocalIpv4(reinterpret_cast<const unsigned char *>(&v4->sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6)
        return isLocalIpv6(reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr);
    return false;
}

} // namespace

bool IsLocalNetworkServer(const QString &server)
{
    db::ConnectionSettings settings;
    settings.server = server.trimmed();
    // Engine branch: an embedded database has no server to reach.
    if (settings.engine() == db::Engine::Sqlite)
        return true;
    // The name is resolved and every address it gives must lie within this
    // computer or the local network: a name is not trusted by its text.
    const QByteArray host = settings.host().toUtf8();
    if (host.isEmpty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    bool local = true;
    for (const addrinfo *a = found; a && local; a = a->ai_next)
        local = isLocalNetworkAddress(a->ai_addr);
    freeaddrinfo(found);
    return local;
}

bool Bramka()
{
    wSYSTEM.set(SystemSlot::AccessLevel, u"0"_s);
    try {
        // The same row as the login's: a nick differing only in letter case
        // is another user, with rights of its own.
        bool found = false;
        const QSqlRecord row = userRow(dataModule().POLACZENIE(), wSYSTEM[SystemSlot::Nick], &found);

        const bool administrator = intValue(row, u"UZY_U0"_s) != 0;
        wSYSTEM.set(SystemSlot::Administrator, QString::number(intValue(row, u"UZY_U0"_s)));
        wSYSTEM.set(SystemSlot::RestrictionBits, levelText(row, u"UZY_U9"_s));

        if (wSYSTEM[SystemSlot::ModuleNumber] == u"0"_s) {
            wSYSTEM.set(SystemSlot::AccessLevel, found ? u"4"_s : u"0"_s);
        } else {
            const QString column = levelColumn(wSYSTEM[SystemSlot::ModuleNumber]);
            if (!found)
                wSYSTEM.set(SystemSlot::AccessLevel, u"0"_s);
            else if (administrator)
                wSYSTEM.set(SystemSlot::AccessLevel, u"4"_s);
            else
                wSYSTEM.set(SystemSlot::AccessLevel, column.isEmpty() ? u"0"_s : levelText(row, column));
            if ((intValue(row, u"UZY_HASLO_TYP"_s) & localNetworkOnlyBit)
                && !IsLocalNetworkServer(wSYSTEM[SystemSlot::Server]))
                wSYSTEM.set(SystemSlot::AccessLevel, u"0"_s);
        }
    } catch (const Error &e) {
        wSYSTEM.set(SystemSlot::AccessLevel, u"0"_s);
        error(e.message(), u"Weryfikacja dostępu."_s);
        return false;
    }

    if (wSYSTEM[SystemSlot::AccessLevel] == u"0"_s) {
        showMessage(Message{MessageKind::Warning,
                            u"Brak dostępu do modułu dla użytkownika : "_s + wSYSTEM[SystemSlot::UserFullName],
                            u"Weryfikacja dostępu."_s, MessageIcon::Warning, true});
        return false;
    }
    return true;
}

} // namespace tmr
