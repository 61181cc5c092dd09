#pragma once

#include "platform/error.h"

#include <QString>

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

// A failed database operation: what the program was doing, what the engine
// answered and the SQL text. The user message names the operation and the
// engine's answer (a lost connection and a wait for another workstation that
// ran out are told in Polish: ConnectionLostText, DatabaseBusyText); the
// engine's answer and the SQL text go into the technical detail.
class DbError : public tmr::Error
{
public:
    DbError(QString operation, QString engineMessage, QString sql = {}, QString nativeCode = {});
    DbError(QString operation, const QSqlError &error, QString sql = {});

    const QString &operation() const noexcept { return m_operation; }
    const QString &engineMessage() const noexcept { return m_engineMessage; }
    const QString &sql() const noexcept { return m_sql; }
    // The engine's own error code: SQLSTATE on PostgreSQL, the result code on SQLite.
    const QString &nativeCode() const noexcept { return m_nativeCode; }
    // True when the engine refused a value that must be unique (a key that exists).
    bool isUniqueViolation() const;

private:
    QString m_operation;
    QString m_engineMessage;
    QString m_sql;
    QString m_nativeCode;
};

// The engine's message of a Qt SQL error, without the driver's own prefix.
QString engineMessageOf(const QSqlError &error);

} // namespace tmr::db
