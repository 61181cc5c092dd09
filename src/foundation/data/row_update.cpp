/*
 * Writes one edited row back to its table with a single parameterised UPDATE. The table name is
 * looked up in the schema catalogue, the caller's values are checked and re-keyed in upper case,
 * and then one pass over the catalogued columns builds the SET list and the bindings side by side.
 * Given columns get a plain assignment; the others get a COALESCE that fills only NULLs, so the
 * row need not be read first. The identity is bound last as the key of the WHERE clause. Nothing
 * reaches the database until the statement is complete, so a rejected name leaves the row
 * untouched.
 */
#include "foundation/data/row_update.h"

#include "db/db_error.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr {

// Takes the statement's order from the catalogue's columns, not from the map. For example, with
// columns A_ID (identity), A_TXT (text) and A_NUM (integer), the values {"a_txt": "x"} give "SET
// A_TXT = :P0, A_NUM = COALESCE(A_NUM, :P1) WHERE A_ID = :P2", bound to "x", 0 and the id.
int updateRow(const QSqlDatabase &db, const QString &table, const QVariant &id, const QVariantMap &values)
{
    // Identifiers cannot be bound as parameters, so the table and column names put into the SQL
    // come from this definition; the caller's spelling is used only for the lookup and in error
    // messages.
    const std::optional<db::TableDef> def = db::catalogue().table(table);
    // A table without an identity column is refused as well, because the WHERE clause would have
    // no column to compare with the id. The missing definition must be tested first, since the
    // second test dereferences it.
    if (!def || def->identityColumn().isEmpty())
        throw db::DbError(u"zmiana wiersza"_s, u"Nieznana tabela "_s + table + u'.');

    // The values are keyed again in upper case because the column loop looks them up by the exact
    // catalogued name. Keys that differ only in letter case collapse into one entry, and the last
    // one in map order wins: "ABC" sorts before "abc", so the value under "abc" is kept.
    QVariantMap given;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // An unknown name stops the update. The column loop below visits catalogued columns only,
        // so without this check a misspelt key would be dropped silently and its value lost.
        if (!def->findColumn(it.key()))
            throw db::DbError(u"zmiana wiersza"_s,
                              u"Nieznana kolumna "_s + it.key() + u" tabeli "_s + table + u'.');
        // The original value is kept as it is; replacing nulls and cutting texts wait until the
        // column definition is at hand.
        given.insert(it.key().toUpper(), it.value());
    }

    // These two lists grow together: one assignment and one binding per column written, until the
    // key is added to the bindings alone.
    QStringList assignments;
    db::Bindings bindings;
    for (const db::Column &column : def->columns()) {
        // The identity is never assigned. A value given for it passes the name check above but is
        // ignored here, so the row to change is chosen by the id argument alone.
        if (column.type == db::ColumnType::Identity)
            continue;
        // The number is the count of bindings so far, so it advances only when a binding is
        // appended. A skipped column leaves no gap: if the first written column takes :P0 and the
        // next one is skipped, the one after it takes :P1.
        const QString parameter = u":P"_s + QString::number(bindings.size());
        if (const auto it = given.constFind(column.name); it != given.cend()) {
            QVariant value = it.value();
            // Two tests are needed because in Qt 6 a QVariant holding a null QString is not itself
            // null. An empty but non-null text passes both and is stored as given. A null value
            // for a column without a default, such as a date, stays NULL, so passing null for it
            // clears the stored date.
            if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
                value = nullFieldDefault(column);
            // Only values that are texts are cut, and only when the column declares a width; with
            // width 50, a text of 60 characters keeps its first 50. This comes after the null
            // replacement, so a substituted default goes through the same cut.
            if (column.isText() && column.width > 0 && value.typeId() == QMetaType::QString)
                value = LeftCharacters(value.toString(), column.width);
            // A given value overwrites whatever is stored, unlike the COALESCE used for columns
            // that were not given.
            assignments.append(column.name + u" = "_s + parameter);
            bindings.append({parameter, value});
            continue;
        }
        const QVariant fallback = nullFieldDefault(column);
        // Without a default there is nothing to fill in: COALESCE(column, NULL) would give back
        // the stored value, so the column is left out and uses up no parameter.
        if (fallback.isNull())
            continue;
        // The database decides per row: with a default of 0, a stored NULL becomes 0 while a
        // stored 7 stays 7. Values the caller did not pass are therefore kept as they are at the
        // moment of the update.
        assignments.append(column.name + u" = COALESCE("_s + column.name + u", "_s + parameter + u')');
        bindings.append({parameter, fallback});
    }
    // An UPDATE with an empty SET list is not valid SQL. This happens when no value was given for
    // a writable column and no other column has a default; the 0 then says nothing about whether
    // the row exists.
    if (assignments.isEmpty())
        return 0;
    // The key takes the next free number after the column parameters, so it must be made after the
    // loop; with three columns bound as :P0 to :P2 it is :P3.
    const QString key = u":P"_s + QString::number(bindings.size());
    bindings.append({key, id});
    // A null id matches no row, because in SQL a comparison with NULL is never true.
    return db::execute(db,
                       u"UPDATE "_s + def->name() + u" SET "_s + assignments.join(u", "_s) + u" WHERE "_s
                           + def->identityColumn() + u" = "_s + key,
                       bindings);
}

} // namespace tmr
