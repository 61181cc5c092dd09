#include "db/sql_dialect.h"

#include "db/sqlite_extensions.h"

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

QString doubleQuoted(const QString &name)
{
    return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

QString escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// Decimals a number is compared by in filters: more than any stored amount
// has, fewer than the binary noise of a double.
constexpr int filterDecimals = 6;

// A number written with `filterDecimals` decimals loses its trailing zeros,
// then its decimal point when nothing follows it.
QString withoutTrailingZeros(const QString &fixedText)
{
    return u"rtrim(rtrim("_s + fixedText + u", '0'), '.')"_s;
}

// SQLite: texts compare in the POLISH collation registered on every connection.
class SqliteDialect final : public SqlDialect
{
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString currentTimestamp() const override { return u"datetime('now', 'localtime')"_s; }
    QString currentDate() const override { return u"date('now', 'localtime')"_s; }
    QString yearOf(const QString &e) const override
    {
        return u"CAST(strftime('%Y', "_s + e + u") AS INTEGER)"_s;
    }
    QString monthOf(const QString &e) const override
    {
        return u"CAST(strftime('%m', "_s + e + u") AS INTEGER)"_s;
    }
    QString dayOf(const QString &e) const override
    {
        return u"CAST(strftime('%d', "_s + e + u") AS INTEGER)"_s;
    }
    // Seconds since the epoch of the whole hours: both are multiples of 3600.
    QString hourBoundariesBetween(const QString &from, const QString &to) const override
    {
        const auto hourSeconds = [](const QString &e) -> QString {
            return u"CAST(strftime('%s', strftime('%Y-%m-%d %H:00:00', "_s + e + u")) AS INTEGER)"_s;
        };
        return u"(("_s + hourSeconds(to) + u" - "_s + hourSeconds(from) + u") / 3600)"_s;
    }
    QString timestamp(const QString &e) const override { return u"datetime("_s + e + u')'; }
    bool nullsSortFirst() const override { return true; }
    QString countIndexesNamed(const QString &parameter) const override
    {
        return u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "_s + parameter;
    }
    bool hasRowVersions() const override { return false; }
    QString rowVersion() const override { return {}; }
    QString rowVersionIs(const QString &) const override { return {}; }
    QString lockRowsClause() const override { return {}; }
    QString otherCommitsCounter() const override { return u"PRAGMA data_version"_s; }
    QString quoteIdentifier(const QString &name) const override { return doubleQuoted(name); }
    // upper() and lower() are replaced by Unicode-aware ones on every connection.
    QString upper(const QString &e) const override { return u"UPPER("_s + e + u')'; }
    QString lower(const QString &e) const override { return u"LOWER("_s + e + u')'; }
    QString polishCollation() const override
    {
        return u"COLLATE "_s + QString::fromUtf16(polishCollationName);
    }
    // printf() writes a NULL as 0, hence the CASE.
    QString numberText(const QString &e) const override
    {
        return u"CASE WHEN "_s + e + u" IS NOT NULL THEN "_s
            + withoutTrailingZeros(u"printf('%."_s + QString::number(filterDecimals) + u"f', "_s + e + u')')
            + u" END"_s;
    }
    QString dateText(const QString &e) const override { return u"strftime('%Y-%m-%d', "_s + e + u')'; }
    QString dateTimeText(const QString &e) const override
    {
        return u"strftime('%Y-%m-%d %H:%M:%S', "_s + e + u')';
    }
    QString valueText(const QString &e) const override
    {
        return u"CASE WHEN typeof("_s + e + u") IN ('integer', 'real') THEN "_s + numberText(e) + u" ELSE "_s + e
            + u" END"_s;
    }
};

// PostgreSQL: unquoted names fold to lower case, so quoted names are written
// in lower case too. The Polish ICU collation is named explicitly, so Polish
// letters work whatever the cluster's own locale is.
class PostgresDialect final : public SqlDialect
{
public:
    Engine engine() const override { return Engine::Postgres; }
    QString currentTimestamp() const override { return u"LOCALTIMESTAMP(0)"_s; }
    QString currentDate() const override { return u"CURRENT_DATE"_s; }
    QString yearOf(const QString &e) const override
    {
        return u"CAST(EXTRACT(YEAR FROM "_s + e + u") AS INTEGER)"_s;
    }
    QString monthOf(const QString &e) const override
    {
        return u"CAST(EXTRACT(MONTH FROM "_s + e + u") AS INTEGER)"_s;
    }
    QString dayOf(const QString &e) const override
    {
        return u"CAST(EXTRACT(DAY FROM "_s + e + u") AS INTEGER)"_s;
    }
    QString hourBoundariesBetween(const QString &from, const QString &to) const override
    {
        const auto hour = [](const QString &e) -> QString { return u"date_trunc('hour', CAST("_s + e + u" AS TIMESTAMP))"_s; };
        return u"CAST(EXTRACT(EPOCH FROM ("_s + hour(to) + u" - "_s + hour(from) + u")) / 3600 AS INTEGER)"_s;
    }
    QString timestamp(const QString &e) const override { return u"CAST("_s + e + u" AS TIMESTAMP)"_s; }
    bool nullsSortFirst() const override { return false; }
    QString countIndexesNamed(const QString &parameter) const override
    {
        return u"SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = "_s + parameter;
    }
    // xmin, the transaction that wrote the row's current version.
    bool hasRowVersions() const override { return true; }
    QString rowVersion() const override { return u"xmin::text"_s; }
    QString rowVersionIs(const QString &parameter) const override
    {
        return u"xmin = CAST("_s + parameter + u" AS xid)"_s;
    }
    QString lockRowsClause() const override { return u" FOR UPDATE"_s; }
    QString otherCommitsCounter() const override { return {}; }
    QString quoteIdentifier(const QString &name) const override { return doubleQuoted(name.toLower()); }
    // A parameter or literal carries the database's default collation, which
    // maps only ASCII letters in a "C" cluster: the collation is named here.
    QString upper(const QString &e) const override
    {
        return u"UPPER(("_s + e + u") "_s + polishCollation() + u')';
    }
    QString lower(const QString &e) const override
    {
        return u"LOWER(("_s + e + u") "_s + polishCollation() + u')';
    }
    QString polishCollation() const override { return u"COLLATE \"pl-x-icu\""_s; }
    QString numberText(const QString &e) const override
    {
        return withoutTrailingZeros(u"CAST(ROUND(CAST("_s + e + u" AS NUMERIC), "_s + QString::number(filterDecimals)
                                    + u") AS VARCHAR)"_s);
    }
    QString dateText(const QString &e) const override
    {
        return u"to_char(CAST("_s + e + u" AS TIMESTAMP), 'YYYY-MM-DD')"_s;
    }
    QString dateTimeText(const QString &e) const override
    {
        return u"to_char(CAST("_s + e + u" AS TIMESTAMP), 'YYYY-MM-DD HH24:MI:SS')"_s;
    }
    QString valueText(const QString &e) const override { return u"CAST("_s + e + u" AS VARCHAR)"_s; }
};

} // namespace

DateRange monthRange(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, first.addMonths(1)};
}

DateRange yearRange(int year)
{
    return {QDate(year, 1, 1), QDate(year + 1, 1, 1)};
}

QString SqlDialect::limitClause(int rows) const
{
    return u" LIMIT "_s + QString::number(qMax(rows, 0));
}

QString SqlDialect::coalesce(const QString &expression, const QString &fallback) const
{
    return u"COALESCE("_s + expression + u", "_s + fallback + u')';
}

QString SqlDialect::concat(const QStringList &parts) const
{
    return u'(' + parts.join(u" || "_s) + u')';
}

QString SqlDialect::inRange(const QString &column, const QString &fromParameter,
                            const QString &toParameter) const
{
    return u'(' + column + u" >= "_s + fromParameter + u" AND "_s + column + u" < "_s + toParameter
        + u')';
}

QString SqlDialect::returning(const QString &identityColumn) const
{
    return u" RETURNING "_s + quoteIdentifier(identityColumn);
}

// The same clause on both engines (SQLite 3.24 took PostgreSQL's form).
QString SqlDialect::onConflictUpdate(const QStringList &conflictColumns, const QStringList &updateColumns) const
{
    QStringList sets;
    for (const QString &column : updateColumns)
        sets.append(column + u" = excluded."_s + column);
    return u" ON CONFLICT ("_s + conflictColumns.join(u", "_s) + u") DO UPDATE SET "_s + sets.join(u", "_s);
}

QString SqlDialect::translateBrackets(const QString &sql) const
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote; // the quote character of the literal or quoted name we are in
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            if (end > i) {
                out += quoteIdentifier(sql.mid(i + 1, end - i - 1));
                i = end;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString SqlDialect::equalsIgnoreCase(const QString &expression, const QString &parameter) const
{
    return upper(expression) + u" = "_s + upper(parameter);
}

QString SqlDialect::likeIgnoreCase(const QString &expression, const QString &parameter) const
{
    return upper(expression) + u" LIKE "_s + upper(parameter) + u" ESCAPE '\\'"_s;
}

QString SqlDialect::likeContains(const QString &text)
{
    return u'%' + escapeLike(text) + u'%';
}

QString SqlDialect::likeStartsWith(const QString &text)
{
    return escapeLike(text) + u'%';
}

const SqlDialect &dialect(Engine engine)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (engine == Engine::Postgres)
        return postgres;
    return sqlite;
}

const SqlDialect &dialectOf(const QSqlDatabase &db)
{
    return dialect(engineOf(db));
}

} // namespace tmr::db
