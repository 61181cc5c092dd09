/*
 * Inserts one row into a catalogued table and returns its new identity value. The given values are
 * checked against the table definition, then the definition's columns are walked to fill gaps with
 * defaults, cut texts and collect names, parameters and bindings in step. Unknown tables or
 * columns throw before any SQL runs.
 */
#include "foundation/data/row_insert.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr {

// An empty QVariant tells insertRow to leave the column out of the statement, as happens for dates
// and names without an underscore.
QVariant nullFieldDefault(const db::Column &column)
{
    // The parent-document link of a document header keeps NULL for "no parent".
    if (!column.name.contains(u'_') || column.name == u"GLO_NAD_ID"_s)
        return {};
    switch (column.type) {
    case db::ColumnType::Integer:
    case db::ColumnType::Flag:
    case db::ColumnType::Double:
    case db::ColumnType::Money:
        return 0;
    case db::ColumnType::Varchar:
    case db::ColumnType::FixedChar:
        return QString(u""_s);
    default:
        return {};
    }
}

QVariant insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values)
{
    const std::optional<db::TableDef> def = db::catalogue().table(table);
    if (!def)
        throw db::DbError(u"dopisanie wiersza"_s, u"Nieznana tabela "_s + table + u'.');

    QVariantMap given;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!def->findColumn(it.key()))
            throw db::DbError(u"dopisanie wiersza"_s,
                              u"Nieznana kolumna "_s + it.key() + u" tabeli "_s + table + u'.');
        // Keys are upper-cased to meet the catalogue's column names in the lookup below.
        given.insert(it.key().toUpper(), it.value());
    }

    QStringList names;
    QStringList parameters;
    db::Bindings bindings;
    for (const db::Column &column : def->columns()) {
        // An identity value passed by the caller is ignored; the database assigns it.
        if (column.type == db::ColumnType::Identity)
            continue;
        QVariant value;
        if (const auto it = given.constFind(column.name); it != given.cend())
            value = it.value();
        // A null text is an empty field, defaulted like any other.
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
            value = nullFieldDefault(column);
        if (value.isNull())
            continue;
        // An over-long text is shortened to the column width instead of being left to the database
        // to reject.
        if (column.isText() && column.width > 0 && value.typeId() == QMetaType::QString)
            value = LeftCharacters(value.toString(), column.width);
        // Numbered by the columns accepted so far, so skipped ones leave no gap: :P0, :P1, :P2.
        const QString parameter = u":P"_s + QString::number(names.size());
        names.append(column.name);
        parameters.append(parameter);
        bindings.append({parameter, value});
    }

    const QString identity = def->identityColumn();
    QString sql = u"INSERT INTO "_s + def->name() + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
        + parameters.join(u", "_s) + u')';
    // Without an identity column there is nothing to return, so the caller gets an empty QVariant.
    if (identity.isEmpty()) {
        db::execute(db, sql, bindings);
        return {};
    }
    sql += db::dialectOf(db).returning(identity);
    return db::selectValue(db, sql, bindings);
}

} // namespace tmr
