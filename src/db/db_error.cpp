#include "db/db_error.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

// The connection broke off: PostgreSQL's connection exceptions by their
// exact codes (not 08P01, a message the server could not read, after which
// the session goes on) and ended sessions (57P01 to 57P03), or libpq's own
// messages, which carry no SQLSTATE.
bool connectionLost(const QString &engineMessage, const QString &nativeCode)
{
    static const QStringList lostCodes{u"08000"_s, u"08001"_s, u"08003"_s, u"08004"_s, u"08006"_s,
                                       u"08007"_s, u"57P01"_s, u"57P02"_s, u"57P03"_s};
    if (lostCodes.contains(nativeCode))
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

// The disk ran full: PostgreSQL disk_full (53100, or an I/O error naming the
// full device), SQLite's SQLITE_FULL, and its I/O error of a -shm file that
// cannot grow (SQLITE_IOERR_SHMSIZE, 4874: a disk with no room for it).
bool diskFull(const QString &engineMessage, const QString &nativeCode)
{
    bool number = false;
    const int code = nativeCode.toInt(&number);
    if (number && nativeCode.size() < 5)
        return (code & 0xff) == 13 || code == 4874;
    return nativeCode == u"53100"_s || engineMessage.contains(u"No space left on device"_s, Qt::CaseInsensitive);
}

DbFault faultOf(const QString &engineMessage, const QString &nativeCode)
{
    if (connectionLost(engineMessage, nativeCode))
        return DbFault::ConnectionLost;
    if (busy(nativeCode))
        return DbFault::Busy;
    if (diskFull(engineMessage, nativeCode))
        return DbFault::DiskFull;
    return DbFault::Other;
}

QString faultTextOf(DbFault fault)
{
    switch (fault) {
    case DbFault::ConnectionLost: return QString::fromUtf16(ConnectionLostText);
    case DbFault::Busy: return QString::fromUtf16(DatabaseBusyText);
    case DbFault::DiskFull: return QString::fromUtf16(DiskFullText);
    case DbFault::Other: break;
    }
    return {};
}

QString userMessage(const QString &operation, const QString &engineMessage, const QString &nativeCode,
                    bool fromEngine)
{
    if (const DbFault fault = faultOf(engineMessage, nativeCode); fault != DbFault::Other)
        return faultTextOf(fault);
    QString text = u"Błąd bazy danych"_s;
    if (!operation.isEmpty())
        text += u" ("_s + operation + u')';
    const QString reason = fromEngine ? EngineErrorText(engineMessage, nativeCode) : engineMessage;
    if (!reason.isEmpty())
        text += u":\n"_s + reason;
    return text;
}

// SQLite's extended result codes of the constraint kinds.
constexpr int SqliteCheck = 275;
constexpr int SqliteForeignKey = 787;
constexpr int SqliteNotNull = 1299;
constexpr int SqlitePrimaryKey = 1555;
constexpr int SqliteUnique = 2067;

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
    : DbError(std::move(operation), std::move(engineMessage), std::move(sql), std::move(nativeCode), false)
{
}

DbError DbError::fromEngine(QString operation, QString engineMessage, QString sql, QString nativeCode)
{
    return DbError(std::move(operation), std::move(engineMessage), std::move(sql), std::move(nativeCode), true);
}

DbError::DbError(QString operation, QString engineMessage, QString sql, QString nativeCode, bool fromEngine)
    : tmr::Error(userMessage(operation, engineMessage, nativeCode, fromEngine),
                 detailText(operation, engineMessage, sql, nativeCode)),
      m_operation(std::move(operation)),
      m_engineMessage(std::move(engineMessage)),
      m_sql(std::move(sql)),
      m_nativeCode(std::move(nativeCode))
{
}

DbError::DbError(QString operation, const QSqlError &error, QString sql)
    : DbError(std::move(operation), engineMessageOf(error), std::move(sql), error.nativeErrorCode(), true)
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

DbFault DbError::fault() const
{
    return faultOf(m_engineMessage, m_nativeCode);
}

QString DbError::faultText() const
{
    return faultTextOf(fault());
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

QString EngineErrorText(const QString &engineMessage, const QString &nativeCode)
{
    const auto says = [&](const char16_t *text) { return engineMessage.contains(QString::fromUtf16(text), Qt::CaseInsensitive); };
    bool number = false;
    const int sqlite = nativeCode.toInt(&number);
    // SQLite's result codes are numbers of up to four digits, PostgreSQL's
    // SQLSTATEs five characters.
    const bool onSqlite = number && nativeCode.size() < 5;
    const QString state = onSqlite ? QString() : nativeCode;

    if (state == u"23505"_s || (onSqlite && (sqlite == SqliteUnique || sqlite == SqlitePrimaryKey))
        || says(u"UNIQUE constraint failed"))
        return u"Taka wartość już istnieje w bazie danych."_s;
    if (state == u"23503"_s || (onSqlite && sqlite == SqliteForeignKey) || says(u"FOREIGN KEY constraint failed"))
        return u"Zapis narusza powiązania z innymi danymi (inne dane wskazują ten wiersz albo wskazany wiersz nie istnieje)."_s;
    if (state == u"23502"_s || (onSqlite && sqlite == SqliteNotNull) || says(u"NOT NULL constraint failed"))
        return u"Nie podano wartości, która jest wymagana."_s;
    if (state == u"23514"_s || (onSqlite && sqlite == SqliteCheck) || says(u"CHECK constraint failed"))
        return u"Wartość nie spełnia warunku bazy danych."_s;
    if (state.startsWith(u"23"_s) || (onSqlite && (sqlite & 0xff) == 19))
        return u"Zapis narusza ograniczenie bazy danych."_s;
    if (state == u"22001"_s || says(u"value too long"))
        return u"Tekst jest za długi dla tego pola."_s;
    if (state == u"22003"_s || state == u"22008"_s || state == u"22007"_s || state == u"22P02"_s
        || state.startsWith(u"22"_s))
        return u"Niepoprawna wartość w zapisywanych danych."_s;
    if (state == u"42P01"_s || says(u"no such table"))
        return u"W bazie danych brakuje tabeli, której wymaga program."_s;
    if (state == u"42703"_s || says(u"no such column"))
        return u"W bazie danych brakuje kolumny, której wymaga program."_s;
    if (state == u"42501"_s || (onSqlite && (sqlite & 0xff) == 23))
        return u"Brak uprawnień do tej operacji w bazie danych."_s;
    // 08P01: the server could not read the program's message (the session goes on).
    if (state.startsWith(u"42"_s) || state == u"08P01"_s || says(u"syntax error"))
        return u"Serwer nie przyjął zapytania programu."_s;
    if (state == u"28P01"_s || state == u"28000"_s || says(u"password authentication failed"))
        return u"Niepoprawna nazwa użytkownika lub hasło do bazy danych."_s;
    if (state == u"3D000"_s || (says(u"database") && says(u"does not exist")))
        return u"Baza danych nie istnieje."_s;
    if (state == u"53100"_s || (onSqlite && (sqlite & 0xff) == 13))
        return u"Brak miejsca na dysku dla bazy danych."_s;
    if (onSqlite && (sqlite & 0xff) == 8)
        return u"Plik bazy danych jest tylko do odczytu."_s;
    if (onSqlite && ((sqlite & 0xff) == 11 || (sqlite & 0xff) == 26))
        return u"Plik nie jest poprawną bazą danych programu albo jest uszkodzony."_s;
    if ((onSqlite && (sqlite & 0xff) == 14) || says(u"unable to open database"))
        return u"Nie można otworzyć pliku bazy danych."_s;
    if (says(u"could not connect") || says(u"connection refused") || says(u"could not translate host name")
        || says(u"timeout expired") || state.startsWith(u"08"_s))
        return u"Nie można połączyć się z serwerem bazy danych."_s;
    return u"Serwer bazy danych odmówił wykonania operacji."_s;
}

std::optional<QString> MissingColumnName(const QString &engineMessage)
{
    // SQLite: "no such column: KON_XX"; PostgreSQL: column "kon_xx" does not
    // exist, or column k.kon_xx does not exist.
    static const QRegularExpression sqlite(u"no such column: *([^\\s]+)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression postgres(u"column \"?([^\\s\"]+)\"? does not exist"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpression *pattern : {&sqlite, &postgres}) {
        const QRegularExpressionMatch match = pattern->match(engineMessage);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

} // namespace tmr::db
