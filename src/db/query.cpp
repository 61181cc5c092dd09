#include "db/query.h"

#include "db/db_error.h"
#include "db/transaction_state.h"

#include <QDateTime>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace tmr::db {

Query::Query(const QSqlDatabase &db, const QString &sql)
    : m_db(db), m_query(db), m_sql(sql)
{
    m_query.setForwardOnly(true);
    if (!db.isOpen())
        throw DbError(u"przygotowanie zapytania"_s, u"Brak połączenia z bazą danych."_s, sql);
    if (!m_query.prepare(sql)) {
        detail::noteFailure(m_db);
        const DbError error(u"przygotowanie zapytania"_s, m_query.lastError(), sql);
        detail::keepUntilRollback(m_db, m_query);
        throw error;
    }
}

Query::~Query()
{
    if (detail::hasFailed(m_db))
        detail::keepUntilRollback(m_db, m_query);
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    m_query.bindValue(name.startsWith(u':') ? name : u':' + name, bindableValue(value));
    return *this;
}

Query &Query::bind(const Bindings &values)
{
    for (const auto &[name, value] : values)
        bind(name, value);
    return *this;
}

Query &Query::exec()
{
    if (!m_query.exec()) {
        detail::noteFailure(m_db);
        throw DbError(u"wykonanie zapytania"_s, m_query.lastError(), m_sql);
    }
    return *this;
}

QVariant Query::scalar()
{
    exec();
    if (!m_query.next())
        return {};
    return m_query.value(0);
}

QDate Query::dateValue(const QString &name) const
{
    return toDate(m_query.value(name));
}

QDateTime Query::dateTimeValue(const QString &name) const
{
    return toDateTime(m_query.value(name));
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
        throw DbError(u"wykonanie polecenia"_s, u"Brak połączenia z bazą danych."_s, sql);
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        detail::noteFailure(db);
        throw DbError(u"wykonanie polecenia"_s, query.lastError(), sql);
    }
}

QVariant selectValue(const QSqlDatabase &db, const QString &sql, const Bindings &values)
{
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
        if (!dt.isValid())
            return QVariant(QMetaType::fromType<QString>());
        // Local wall-clock time as the user sees it, without a zone.
        const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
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
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    }
}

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
        if (text.size() == 10)
            return QDate::fromString(text, Qt::ISODate).startOfDay();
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
        const QString whole = value.toString();
        return decimals > 0 ? whole + u'.' + QString(decimals, u'0') : whole;
    }
    default:
        return QString::number(value.toDouble(), 'f', decimals);
    }
}

} // namespace tmr::db
