/*
 * Binds named values to an SQL statement, runs it through a back end picked by engine, and
 * converts what is read into dates, date-times and decimal text. A query is built on an open
 * connection, given its values, executed, then stepped with next() before a value is read. Keys
 * and values are two parallel lists indexed by parameter number, and each execution hands the
 * whole value list to the back end. The free functions wrap that cycle for one-off statements,
 * except executeDirect(), which goes straight to QSqlQuery. The converters hold no state and
 * accept both native Qt types and text.
 */
#include "db/query.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/no_connection.h"
#include "db/query_backend.h"
#include "db/statement_log.h"
#include "db/transaction_state.h"
#include "db/user_statement.h"

#include <QDateTime>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace tmr::db {

// The keys fix the numbering: m_values gets one slot per key, and the back end is built from the
// same NumberedParameters, so slot i is the same parameter for all three. Slots start as invalid
// QVariants, which is what an unbound parameter passes on.
Query::Query(const QSqlDatabase &db, const QString &sql)
    : m_sql(sql)
{
    if (!db.isOpen())
        throw NoConnectionError(u"przygotowanie zapytania"_s, sql);
    const Engine engine = engineOf(db);
    const NumberedParameters parameters = numberParameters(sql, engine, true);
    m_keys = parameters.keys;
    m_values.resize(m_keys.size());
    m_backend = engine == Engine::Postgres ? detail::postgresQueryBackend(db, sql, parameters)
                                           : detail::sqliteQueryBackend(db, sql, parameters);
}

// Defined here because the header only forward-declares QueryBackend, and unique_ptr needs the
// complete type to delete it.
Query::~Query() = default;

Query &Query::bind(const QString &name, const QVariant &value)
{
    // Both engines would cut the text at the NUL (SQLite reads a bound text
    // only to it, libpq sends a value as a C string).
    if (HoldsNulCharacter(value))
        throw DbError(u"wykonanie zapytania"_s, NulCharacterText(), m_sql);
    // The NUL check comes first, so such a text is refused even under a name the statement does
    // not hold.
    const qsizetype at = m_keys.indexOf(parameterKey(name));
    if (at >= 0)
        m_values[at] = value;
    return *this;
}

Query &Query::bind(const Bindings &values)
{
    // Pairs are bound in order: for a name given twice the last value stays, and a refused value
    // leaves the earlier pairs bound.
    for (const auto &[name, value] : values)
        bind(name, value);
    return *this;
}

Query &Query::bindAt(int index, const QVariant &value)
{
    // The keys of "?" markers count from 1, so index 0 looks up "?1". An index past the last
    // marker matches no key and changes nothing.
    return bind(u'?' + QString::number(index + 1), value);
}

Query &Query::exec()
{
    // Cleared before the run, so that column positions from an earlier result are not reused even
    // if the execution throws.
    m_columnsRead = false;
    m_backend->exec(m_values);
    // Reached only when the back end did not throw, so a failed execution is not logged here.
    if (detail::statementLogRecording)
        detail::logStatement(m_sql, m_values, false, m_keys);
    return *this;
}

bool Query::next()
{
    return m_backend->next();
}

QVariant Query::value(int index) const
{
    return m_backend->value(index);
}

QVariant Query::value(const QString &name) const
{
    // Only the column positions come from the cached record; the value itself is fetched from the
    // current row by index, so the cache stays good for all rows of one execution.
    if (!m_columnsRead) {
        m_columns = m_backend->record();
        m_columnsRead = true;
    }
    const int index = m_columns.indexOf(name);
    if (index >= 0)
        return value(index);
    // An unknown column gives a warning and an invalid QVariant, not an exception.
    qWarning("db::Query::value: unknown field name '%s'", qPrintable(name));
    return {};
}

QSqlRecord Query::record() const
{
    return m_backend->record();
}

void Query::finish()
{
    m_backend->finish();
}

int Query::numRowsAffected() const
{
    return m_backend->numRowsAffected();
}

QVariant Query::scalar()
{
    exec();
    if (!next())
        return {};
    return value(0);
}

QDate Query::dateValue(const QString &name) const
{
    return toDate(value(name));
}

QDateTime Query::dateTimeValue(const QString &name) const
{
    return toDateTime(value(name));
}

QString UnknownMarkerText()
{
    return u"Zapytanie zawiera znacznik parametru, którego program nie rozpoznaje (na przykład @NAZWA, $NAZWA, :1): "
           "parametry zapisuje się jako :NAZWA albo ?."_s;
}

int execute(const QSqlDatabase &db, const QString &sql, const Bindings &values)
{
    Query query(db, sql);
    query.bind(values).exec();
    return query.numRowsAffected();
}

void executeDirect(const QSqlDatabase &db, const QString &sql)
{
    if (!db.isOpen())
        throw NoConnectionError(u"wykonanie polecenia"_s, sql);
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        detail::noteFailure(db);
        throw DbError(u"wykonanie polecenia"_s, query.lastError(), sql);
    }
}

QVariant selectValue(const QSqlDatabase &db, const QString &sql, const Bindings &values)
{
    // The query is local, so its back end and result are released on return, once the value has
    // been taken.
    Query query(db, sql);
    return query.bind(values).scalar();
}

QVariant bindableValue(const QVariant &value)
{
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time that is invalid but not null becomes a null of string type, the same type as
        // the text a valid one gives.
        if (!dt.isValid())
            return QVariant(QMetaType::fromType<QString>());
        // Local wall-clock time as the user sees it, without a zone.
        const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
        // Milliseconds are written only when they are not zero: 08:05:00.000 gives "08:05:00",
        // 08:05:00.250 gives "08:05:00.250".
        return local.toString(local.time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz"_s
                                                  : u"yyyy-MM-dd HH:mm:ss"_s);
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid())
            return QVariant(QMetaType::fromType<QString>());
        return d.toString(u"yyyy-MM-dd"_s);
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return QVariant(QMetaType::fromType<QString>());
        return t.toString(t.msec() ? u"HH:mm:ss.zzz"_s : u"HH:mm:ss"_s);
    }
    default:
        return value;
    }
}

QDate toDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        // Ten characters cover "yyyy-MM-dd", so "2024-05-17 13:45:00" gives 17 May 2024.
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    }
}

namespace {

// The value of `count` digits at `from`; -1 when one is not a digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    // The caller must make sure the range lies inside the text. "045" builds up as 0, 4, 45; -1
    // cannot be mistaken for a result, since digits alone never give a negative number.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd hh:mm:ss[.zzz]" (or with "T") as the engines store it, read
// without Qt's general parser, which costs most of the reading of a batch's
// events; anything else gives an invalid QDateTime and goes to that parser.
QDateTime storedDateTime(QStringView text)
{
    // The length check must come first: the fixed positions read below, up to 22, exist only in
    // texts of 19 or 23 characters.
    if (text.size() != 19 && text.size() != 23)
        return {};
    if (text[4] != u'-' || text[7] != u'-' || (text[10] != u' ' && text[10] != u'T') || text[13] != u':'
        || text[16] != u':' || (text.size() == 23 && text[19] != u'.'))
        return {};
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    const int msec = text.size() == 23 ? digits(text, 20, 3) : 0;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || second < 0 || msec < 0)
        return {};
    // Values of the right shape but out of range, such as month 13 or minute 75, are caught by the
    // validity of QDate and QTime.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return {};
    // Without a zone argument the result is in local time, matching the wall-clock text
    // bindableValue() writes.
    return QDateTime(date, time);
}

} // namespace

QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default: {
        const QString text = value.toString().trimmed();
        // A bare date has no time part for the parsers below, so it becomes the start of that day,
        // as a QDate does.
        if (text.size() == 10)
            return QDate::fromString(text, Qt::ISODate).startOfDay();
        if (const QDateTime stored = storedDateTime(text); stored.isValid())
            return stored;
        // Slower path for other forms, such as a text with a zone suffix; if it fails, it is tried
        // again with "T" in place of spaces.
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(QString(text).replace(u' ', u'T'), Qt::ISODateWithMs);
        return dt;
    }
    }
}

QString decimalText(const QVariant &value, int decimals)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString: {
        // Exact text from PostgreSQL: pad or cut the fraction without rounding through double.
        QString text = value.toString().trimmed();
        qsizetype dot = text.indexOf(u'.');
        QString whole = dot < 0 ? text : text.left(dot);
        QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
        // With 4 decimals "12.5" splits into "12" and "5", which is padded to "12.5000"; "7" has
        // an empty fraction and gives "7.0000". With 0 decimals no point is written.
        if (fraction.size() <= decimals) {
            fraction = fraction.leftJustified(decimals, u'0');
            return decimals > 0 ? whole + u'.' + fraction : whole;
        }
        return QString::number(text.toDouble(), 'f', decimals);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Integers stay out of double, which cannot hold every 64-bit value exactly; the zeros are
        // simply appended.
        const QString whole = value.toString();
        return decimals > 0 ? whole + u'.' + QString(decimals, u'0') : whole;
    }
    default:
        return QString::number(value.toDouble(), 'f', decimals);
    }
}

} // namespace tmr::db
