#pragma once

// Attributes of any record: named values a user defines and binds to object
// kinds. Table sobiekty holds the object kinds (OBI_OBI 1, OBI_ID the kind's
// number) and the attribute definitions (OBI_OBI 0, generated ids above
// every kind's number); table satrybuty holds the bindings of attributes to
// a kind (record id 0, ATR_WARTOSC the way: "1" by hand, "2" automatic) and
// the records' values (one row per kind, attribute and record).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tmr {

// The ways an attribute is bound to a kind, as stored and as shown.
inline constexpr char16_t ManualBinding[] = u"1";
inline constexpr char16_t AutomaticBinding[] = u"2";
inline constexpr char16_t ManualBindingText[] = u"ręczne";
inline constexpr char16_t AutomaticBindingText[] = u"automatyczne";

// The values of a record (or, with record id 0, the bindings of the kind)
// joined with the attributes' names; parameters :OBI_ID and :DOK_ID.
QString AttributeValuesSql();
// The object kinds and the attribute definitions.
QString ObjectKindsSql();
QString AllAttributesSql();

// The attributes the kind gets automatically.
QList<int> AutomaticAttributes(const QSqlDatabase &db, int objectKind);

// A record opened for editing that has no attribute rows yet gets one row
// per automatic attribute of its kind. A row stored meanwhile by another
// workstation is kept, so each attribute has one row. Nothing for record
// id 0. The number of rows written. Throws DbError.
int AddAutomaticAttributeRows(const QSqlDatabase &db, int objectKind, int recordId);

// Writes one value of a record (record id 0: the way of a binding) into its
// row. Throws DbError.
void WriteAttributeValue(const QSqlDatabase &db, int objectKind, int recordId, int attributeId,
                         const QVariant &value);

// Deletes every attribute row of the record; nothing for record id 0 (the
// kind's bindings). Throws DbError.
void DeleteObjectAttributes(const QSqlDatabase &db, int objectKind, int recordId);
// The same on the data module's connection.
void DeleteObjectAttributes(int objectKind, int recordId);

// Whether the attribute is bound to the kind.
bool BindingExists(const QSqlDatabase &db, int objectKind, int attributeId);
// Binds the attribute to the kind by hand ("1"). Throws DbError (also when
// the binding exists: ask BindingExists first).
void AddBinding(const QSqlDatabase &db, int objectKind, int attributeId);
// Removes the binding; the values stored for records stay. Throws DbError.
void DeleteBinding(const QSqlDatabase &db, int objectKind, int attributeId);

// Whether any record holds a value of the attribute.
bool AttributeUsed(const QSqlDatabase &db, int attributeId);
// Deletes the attribute and its bindings in one transaction, so no kind
// keeps a binding to an attribute that is gone. Throws DbError.
void DeleteAttribute(const QSqlDatabase &db, int attributeId);

// The highest object-kind number of the suite's table; the ids of new
// attributes lie above it, so a kind written later under its own number
// never meets an attribute.
int HighestObjectKind();
// The id for a new attribute: above every stored id and every object-kind
// number. Call it inside the transaction that inserts the attribute, after
// taking the lock of NewAttributeLock, so two workstations never take the
// same id.
int NewAttributeId(const QSqlDatabase &db);
inline constexpr char16_t NewAttributeLock[] = u"sobiekty.OBI_ID";

} // namespace tmr
