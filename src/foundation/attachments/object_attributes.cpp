/*
 * Keeps user-defined attributes in two SQL tables: sobiekty holds their definitions next to the
 * object kinds, satrybuty holds both the bindings to a kind and the values of records. The record
 * id tells the two apart, 0 being a binding. AddAutomaticAttributeRows turns the automatic
 * bindings of a kind into empty rows of a record, and WriteAttributeValue later fills those rows.
 * The functions keep no state of their own and run on the connection passed in, except the short
 * overload of DeleteObjectAttributes, which takes the data module's.
 */
#include "foundation/attachments/object_attributes.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/attachments/object_kinds.h"
#include "foundation/data/data_module.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

// The inner join drops a satrybuty row whose attribute has no definition in sobiekty, so such a
// value is not listed.
QString AttributeValuesSql()
{
    return u"SELECT     satrybuty.*, sobiekty.OBI_NAZWA\n"
           "FROM         satrybuty INNER JOIN\n"
           "sobiekty ON satrybuty.ATR_ATR_ID = sobiekty.OBI_ID\n"
           "WHERE     (satrybuty.ATR_OBI_ID = :OBI_ID) AND (satrybuty.ATR_DOK_ID = :DOK_ID)"_s;
}

QString ObjectKindsSql()
{
    return u"SELECT * FROM sobiekty WHERE OBI_OBI = 1"_s;
}

// A row with NULL in OBI_OBI comes back neither here nor from ObjectKindsSql, because NOT (NULL =
// 1) is NULL and not true.
QString AllAttributesSql()
{
    return u"SELECT * FROM sobiekty WHERE NOT (OBI_OBI = 1)"_s;
}

QList<int> AutomaticAttributes(const QSqlDatabase &db, int objectKind)
{
    db::Query q(db, u"SELECT ATR_ATR_ID FROM satrybuty WHERE (ATR_OBI_ID = :OBI_ID) and (ATR_DOK_ID = 0) "
                    "and (ATR_WARTOSC = :WARTOSC) ORDER BY ATR_ATR_ID"_s);
    q.bind(u":OBI_ID"_s, objectKind).bind(u":WARTOSC"_s, QString::fromUtf16(AutomaticBinding)).exec();
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

// Copies the kind's automatic bindings into rows of the record with an empty value. With automatic
// attributes 10001 and 10002 bound to kind 59, record 7 gets (59, 10001, 7) and (59, 10002, 7).
// One existing row of any attribute makes NOT EXISTS false and stops the whole insert, so an
// attribute bound later is not added to records that already have rows.
int AddAutomaticAttributeRows(const QSqlDatabase &db, int objectKind, int recordId)
{
    if (recordId == 0)
        return 0;
    // One statement: the check for existing rows and the insert see the same
    // data, and a row another workstation stored meanwhile wins over ours.
    return db::execute(db,
                       u"INSERT INTO satrybuty (ATR_OBI_ID, ATR_ATR_ID, ATR_DOK_ID, ATR_WARTOSC) "
                       "SELECT b.ATR_OBI_ID, b.ATR_ATR_ID, :DOK_ID, '' FROM satrybuty b "
                       "WHERE b.ATR_OBI_ID = :OBI_ID AND b.ATR_DOK_ID = 0 AND b.ATR_WARTOSC = :WARTOSC "
                       "AND NOT EXISTS (SELECT 1 FROM satrybuty v WHERE v.ATR_OBI_ID = :OBI_ID2 "
                       "AND v.ATR_DOK_ID = :DOK_ID2) "
                       "ON CONFLICT (ATR_OBI_ID, ATR_ATR_ID, ATR_DOK_ID) DO NOTHING"_s,
                       {{u":DOK_ID"_s, recordId},
                        {u":OBI_ID"_s, objectKind},
                        {u":WARTOSC"_s, QString::fromUtf16(AutomaticBinding)},
                        {u":OBI_ID2"_s, objectKind},
                        {u":DOK_ID2"_s, recordId}});
}

// Only updates: when the row is missing nothing is written and no error is raised, so the row has
// to be there first, from AddAutomaticAttributeRows or, for record id 0, from AddBinding.
void WriteAttributeValue(const QSqlDatabase &db, int objectKind, int recordId, int attributeId,
                         const QVariant &value)
{
    db::execute(db,
                u"UPDATE satrybuty SET ATR_WARTOSC = :WARTOSC WHERE ATR_OBI_ID = :OBI_ID "
                "AND ATR_ATR_ID = :ATR_ID AND ATR_DOK_ID = :DOK_ID"_s,
                {{u":WARTOSC"_s, value.isNull() ? QString() : value.toString()},
                 {u":OBI_ID"_s, objectKind},
                 {u":ATR_ID"_s, attributeId},
                 {u":DOK_ID"_s, recordId}});
}

void DeleteObjectAttributes(const QSqlDatabase &db, int objectKind, int recordId)
{
    if (recordId == 0)
        return;
    db::execute(db, u"DELETE FROM satrybuty WHERE (ATR_OBI_ID = :OBI_ID) and (ATR_DOK_ID = :DOK_ID)"_s,
                {{u":OBI_ID"_s, objectKind}, {u":DOK_ID"_s, recordId}});
}

void DeleteObjectAttributes(int objectKind, int recordId)
{
    // Tested before dataModule() is reached, because that call throws without a data module; an
    // unsaved record with id 0 therefore needs no connection.
    if (recordId == 0)
        return;
    DeleteObjectAttributes(dataModule().POLACZENIE(), objectKind, recordId);
}

bool BindingExists(const QSqlDatabase &db, int objectKind, int attributeId)
{
    return db::selectValue(db,
                           u"SELECT COUNT(ATR_OBI_ID) FROM satrybuty WHERE (ATR_OBI_ID = :OBI_ID) "
                           "AND (ATR_ATR_ID = :ATR_ID) AND (ATR_DOK_ID = 0)"_s,
                           {{u":OBI_ID"_s, objectKind}, {u":ATR_ID"_s, attributeId}})
               .toInt()
           > 0;
}

void AddBinding(const QSqlDatabase &db, int objectKind, int attributeId)
{
    db::execute(db,
                u"INSERT INTO satrybuty (ATR_OBI_ID, ATR_ATR_ID, ATR_DOK_ID, ATR_WARTOSC) "
                "VALUES (:OBI_ID, :ATR_ID, 0, :WARTOSC)"_s,
                {{u":OBI_ID"_s, objectKind},
                 {u":ATR_ID"_s, attributeId},
                 {u":WARTOSC"_s, QString::fromUtf16(ManualBinding)}});
}

void DeleteBinding(const QSqlDatabase &db, int objectKind, int attributeId)
{
    db::execute(db,
                u"DELETE FROM satrybuty WHERE (ATR_OBI_ID = :OBI_ID) AND (ATR_ATR_ID = :ATR_ID) "
                "AND (ATR_DOK_ID = 0)"_s,
                {{u":OBI_ID"_s, objectKind}, {u":ATR_ID"_s, attributeId}});
}

// Looks across every object kind at once; the bindings, with ATR_DOK_ID 0, do not count as use.
bool AttributeUsed(const QSqlDatabase &db, int attributeId)
{
    return db::selectValue(db,
                           u"SELECT COUNT(ATR_ATR_ID) FROM satrybuty WHERE (ATR_ATR_ID = :ATR_ID) "
                           "AND (NOT (ATR_DOK_ID=0))"_s,
                           {{u":ATR_ID"_s, attributeId}})
               .toInt()
           > 0;
}

// Value rows of records are left in place, so AttributeUsed has to be asked beforehand if no value
// may lose its definition. Both deletes take effect together at the commit.
void DeleteAttribute(const QSqlDatabase &db, int attributeId)
{
    db::Transaction transaction(db);
    db::execute(db, u"DELETE FROM satrybuty WHERE (ATR_ATR_ID = :ATR_ID) AND (ATR_DOK_ID = 0)"_s,
                {{u":ATR_ID"_s, attributeId}});
    db::execute(db, u"DELETE FROM sobiekty WHERE (OBI_ID = :ATR_ID)"_s, {{u":ATR_ID"_s, attributeId}});
    transaction.commit();
}

int HighestObjectKind()
{
    int highest = 0;
    for (const TSystemObject &kind : SystemObjects())
        highest = std::max(highest, kind.ID);
    return highest;
}

// MAX over an empty sobiekty is NULL and reads as 0, so the first attribute gets 10000 + 1 =
// 10001, 10000 being the highest kind number. With 10005 already stored the next id is 10006.
int NewAttributeId(const QSqlDatabase &db)
{
    const int stored = db::selectValue(db, u"SELECT MAX(OBI_ID) FROM sobiekty"_s).toInt();
    return std::max(stored, HighestObjectKind()) + 1;
}

} // namespace tmr
