/*
 * Keeps pictures in table sbmp, where a row is found by its owner. Reading, storing and deleting
 * take their WHERE clause and bound values from one helper, so they agree on which row belongs to
 * an owner. Storing tries an UPDATE first and inserts when no row was changed.
 */
#include "admin/users/record_images.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

// The condition that finds the owner's row, with its values.
QString ownerWhere(const ImageOwner &owner, db::Bindings &bindings)
{
    bindings.append({u":TYP"_s, owner.typ});
    // With a non-zero id the nick stays out of the condition, so the row is found even when it was
    // stored under another nick.
    if (owner.idn != 0) {
        bindings.append({u":IDN"_s, owner.idn});
        return u" WHERE BMP_TYP = :TYP  AND BMP_IDN = :IDN "_s;
    }
    bindings.append({u":NICK"_s, owner.nick});
    return u" WHERE BMP_TYP = :TYP  AND BMP_NICK = :NICK "_s;
}

} // namespace

std::optional<QByteArray> StoredImage(const QSqlDatabase &db, const ImageOwner &owner)
{
    db::Bindings bindings;
    // ownerWhere() fills the bindings while the SQL text is put together, so bind() has to follow
    // the construction of the query.
    db::Query query(db, u"SELECT BMP_GRAFIKA FROM sbmp"_s + ownerWhere(owner, bindings));
    query.bind(bindings).exec();
    if (!query.next())
        return std::nullopt;
    return query.value(0).toByteArray();
}

void StoreImage(const QSqlDatabase &db, const ImageOwner &owner, const QByteArray &bytes,
                const QString &userNick, const QDateTime &storedAt)
{
    const QString nick = owner.nick.isEmpty() ? userNick : owner.nick;
    db::Bindings where;
    const QString condition = ownerWhere(owner, where);
    db::Bindings values = where;
    values.append({u":GRAFIKA"_s, bytes});
    values.append({u":DATA"_s, storedAt});
    // The nick written has its own parameter, because the condition may already bind :NICK to the
    // nick searched for.
    values.append({u":STORENICK"_s, nick});
    const int changed = db::execute(
        db, u"UPDATE sbmp SET BMP_GRAFIKA = :GRAFIKA, BMP_DATA = :DATA, BMP_NICK = :STORENICK"_s + condition, values);
    if (changed > 0)
        return;
    insertRow(db, u"sbmp"_s,
              {{u"BMP_TYP"_s, owner.typ},
               {u"BMP_IDN"_s, owner.idn},
               {u"BMP_NICK"_s, nick},
               {u"BMP_GRAFIKA"_s, bytes},
               {u"BMP_DATA"_s, storedAt}});
}

void DeleteImage(const QSqlDatabase &db, const ImageOwner &owner)
{
    db::Bindings bindings;
    const QString condition = ownerWhere(owner, bindings);
    db::execute(db, u"DELETE FROM sbmp"_s + condition, bindings);
}

} // namespace tmr::admin
