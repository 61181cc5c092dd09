#include "db/db_error.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

// The connection broke off: PostgreSQL's connection exceptions (class 08)
// and ended sessions (57P01 to 57P03), or libpq's own messages, which carry
// no SQLSTATE.
bool connectionLost(const QString &engineMessage, const QString &nativeCode)
{
    if (nativeCode.startsWith(u"08"_s) || nativeCode == u"57P01"_s || nativeCode == u"57P02"_s
        || nativeCode == u"57P03"_s)
        return true;
    if (!nativeCode.isEmpty())
        return false;
    static const QStringList libpqTexts{u"server closed the connection unexpectedly"_s,
                                        u"no connection to the server"_s,
                                        u"could not receive data from server"_s,
                                        u"could not send data to server"_s,
                                        u"terminating connection"_s};
    return std::any_of(libpqTexts.cbegin(), libpqTexts.cend(),
                       [&](const QString &text) { return engineMessage.contains(text, Qt::CaseInsensitive); });
}

// Another workstation held the data: SQLite busy or locked after its busy
// timeout; PostgreSQL deadlock, lock timeout or serialisation failure.
bool busy(const QString &nativeCode)
{
    // A SQLSTATE has five characters; SQLite's result codes are shorter numbers.
    bool number = false;
    const int code = nativeCode.toInt(&number);
    if (number && nativeCode.size() < 5)
        return (code & 0xff) == 5 || (code & 0xff) == 6; // SQLITE_BUSY, SQLITE_LOCKED (extended codes too)
    return nativeCode == u"40P01"_s || nativeCode == u"55P03"_s || nativeCode == u"40001"_s;
}

QString userMessage(const QString &operation, const QString &engineMessage, const QString &nativeCode)
{
    if (connectionLost(engineMessage, nativeCode))
        return QString::fromUtf16(ConnectionLostText);
    if (busy(nativeCode))
        return QString::fromUtf16(DatabaseBusyText);
    QString text = u"Błąd bazy danych"_s;
    if (!operation.isEmpty())
        text += u" ("_s + operation + u')';
    if (!engineMessage.isEmpty())
        text += u":\n"_s + engineMessage;
    return text;
}

QString detailText(const QString &operation, const QString &engineMessage, const QString &sql,
                   const QString &nativeCode)
{
    QString text = u"Operacja: "_s + operation + u"\nSerwer: "_s + engineMessage;
    if (!nativeCode.isEmpty())
        text += u"\nKod: "_s + nativeCode;
    if (!sql.isEmpty())
        text += u"\nSQL: "_s + sql;
    return text;
}

} // namespace

DbError::DbError(QString operation, QString engineMessage, QString sql, QString nativeCode)
    : tmr::Error(userMessage(operation, engineMessage, nativeCode),
                 detailText(operation, engineMessage, sql, nativeCode)),
      m_operation(std::move(operation)),
      m_engineMessage(std::move(engineMessage)),
      m_sql(std::move(sql)),
      m_nativeCode(std::move(nativeCode))
{
}

DbError::DbError(QString operation, const QSqlError &error, QString sql)
    : DbError(std::move(operation), engineMessageOf(error), std::move(sql), error.nativeErrorCode())
{
}

bool DbError::isUniqueViolation() const
{
    // PostgreSQL: SQLSTATE unique_violation. SQLite: the extended codes of a
    // unique or primary key, or the plain constraint code with its message.
    if (m_nativeCode == u"23505"_s || m_nativeCode == u"2067"_s || m_nativeCode == u"1555"_s)
        return true;
    return m_engineMessage.startsWith(u"UNIQUE constraint failed"_s);
}

QString engineMessageOf(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    // PostgreSQL prefixes its messages with the severity and quotes the
    // statement around the fault ("LINE n: ..." and a caret line); Qt adds the
    // SQLSTATE in brackets. The statement belongs to the detail only.
    if (text.startsWith(u"ERROR:"_s))
        text = text.mid(6).trimmed();
    static const QRegularExpression sqlState(u"^\\([0-9A-Z]{5}\\)$"_s);
    QStringList kept;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(u"LINE "_s)) {
            ++i; // the caret line under it
            continue;
        }
        if (sqlState.match(lines.at(i).trimmed()).hasMatch())
            continue;
        kept.append(lines.at(i));
    }
    return kept.join(u'\n').trimmed();
}

} // namespace tmr::db
