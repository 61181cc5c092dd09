#pragma once

#include "platform/error.h"

#include <QString>

#include <optional>

class QSqlError;

namespace tmr::db {

// What the user is told when the connection to the server broke off (a
// server restart, a session ended by the administrator, the network).
inline constexpr char16_t ConnectionLostText[] =
    u"Połączenie z bazą danych zostało przerwane. Dane zapisane wcześniej pozostały zapisane, a niedokończona "
    u"zmiana została wycofana. Należy połączyć się ponownie i powtórzyć operację.";
// What the user is told when another workstation held the data longer than
// the engine waits for it, or the engine chose this work to give way.
inline constexpr char16_t DatabaseBusyText[] =
    u"Dane są zajęte przez inne stanowisko i nie doczekano się ich zwolnienia. Niedokończona zmiana została "
    u"wycofana. Należy powtórzyć operację za chwilę.";

// What the user is told when the disk of the database (the server's, or the
// one holding the database file) has no room for the change.
inline constexpr char16_t DiskFullText[] =
    u"Brak miejsca na dysku bazy danych. Niedokończona zmiana została wycofana. Należy zwolnić miejsce na "
    u"dysku (serwera bazy danych albo komputera z plikiem bazy) i powtórzyć operację.";

// Why the engine refused, where the user can do something about it.
enum class DbFault {
    Other,          // any other answer: EngineErrorText, or the program's own reason
    ConnectionLost, // ConnectionLostText
    Busy,           // DatabaseBusyText
    DiskFull,       // DiskFullText
};

// A failed database operation: what the program was doing, what the engine
// answered and the SQL text. The user message names the operation and says
// why in Polish: a lost connection, a wait for another workstation that ran
// out and a full disk by ConnectionLostText, DatabaseBusyText and
// DiskFullText, any other answer of the engine by EngineErrorText; a reason
// the program gives itself as it stands.
// The engine's own answer and the SQL text go into the technical detail only.
class DbError : public tmr::Error
{
public:
    // The program's own reason, in Polish (shown as it stands).
    DbError(QString operation, QString engineMessage, QString sql = {}, QString nativeCode = {});
    // The engine's answer (shown through EngineErrorText).
    DbError(QString operation, const QSqlError &error, QString sql = {});
    static DbError fromEngine(QString operation, QString engineMessage, QString sql, QString nativeCode);

    const QString &operation() const noexcept { return m_operation; }
    const QString &engineMessage() const noexcept { return m_engineMessage; }
    const QString &sql() const noexcept { return m_sql; }
    // The engine's own error code: SQLSTATE on PostgreSQL, the result code on SQLite.
    const QString &nativeCode() const noexcept { return m_nativeCode; }
    // True when the engine refused a value that must be unique (a key that exists).
    bool isUniqueViolation() const;
    DbFault fault() const;
    // The text of the fault (ConnectionLostText, DatabaseBusyText,
    // DiskFullText); empty for DbFault::Other.
    QString faultText() const;

private:
    DbError(QString operation, QString engineMessage, QString sql, QString nativeCode, bool fromEngine);

    QString m_operation;
    QString m_engineMessage;
    QString m_sql;
    QString m_nativeCode;
};

// The engine's message of a Qt SQL error, without the driver's own prefix.
QString engineMessageOf(const QSqlError &error);

// Why the engine refused, in Polish, from its code (SQLSTATE on PostgreSQL,
// the result code on SQLite) or else from its message: a value that must be
// unique and exists, a row other data point at, a missing value, a table or
// column the database lacks, a server that cannot be reached, and so on; a
// general sentence for anything else.
QString EngineErrorText(const QString &engineMessage, const QString &nativeCode);
// The column an engine's "no such column" message names (as the engine
// spells it), for statements the user wrote; nothing for other messages.
std::optional<QString> MissingColumnName(const QString &engineMessage);

} // namespace tmr::db
