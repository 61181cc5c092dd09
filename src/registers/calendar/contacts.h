#pragma once

// Contacts and appointments (hkontrahk): one row a contact with a contractor,
// or an appointment without one, at a date and time, owned by a user. The
// rules of the contact entry window TTERMINARZF1 that need no widgets: the
// new row, the save, the pick lists, the contractor's data, the person's
// telephone, the contacts list with the contractor's open orders and
// offers, and the calls to the suite's contractor and business-trip
// libraries.

#include "db/query.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {
class RecordBuffer;
}

namespace tmr::registers {

// The kind-110 entry labelling the six extra descriptions KOK_NAZ1..6.
inline constexpr char16_t ContactLabelsCode[] = u"KOK";
// The attachments' object kind of a contact ("Kontrahent - kontakt").
inline constexpr char16_t ContactObjectKind[] = u"KKK";
// The matters the contacts list shows orders and offers with.
inline constexpr char16_t OrderMatter[] = u"Zamówienie";
inline constexpr char16_t OfferMatter[] = u"Oferta";

// What a new entry starts with.
struct NewContact
{
    int contractorId = 0;     // KOK_KON_ID (0: none)
    QDateTime start;          // KOK_DATA; invalid: the server's time
    QDateTime serverNow;      // KOK_DATA_WYS
    QString nick;             // KOK_NICK_WYS and the owner KOK_PRZEDSTAW
};

// Fills the new row the buffer stands on (appended).
void StartContact(RecordBuffer &entry, const NewContact &values);

// An entry that says nothing: neither a description nor a matter. A new
// one is not saved.
bool IsEmptyContact(const RecordBuffer &entry);
inline constexpr char16_t EmptyContactText[] = u"Proszę uzupełnić pole „Ustalenia” lub „Sprawa”.";

// Saving: the change stamp, the defaults of the empty fields, then the post
// in one transaction. Nothing happens when the entry is not being edited.
// False when a before-post hook refused; a database error throws DbError
// and leaves the entry editing with the user's values.
bool SaveContact(RecordBuffer &entry, const QDateTime &stamp, const QString &nick);

// Sorted pick lists. Throw DbError.
QStringList DictionaryCodes(const QSqlDatabase &db, int kind);
QStringList UserNicks(const QSqlDatabase &db);
// The contractor's own KON_OSOBA when not blank, then its persons of
// hkontraho; sorted.
QStringList ContactEntryPersons(const QSqlDatabase &db, int contractorId);

// What the entry shows of its contractor.
struct ContactContractor
{
    QString account;   // KON_KONTO
    QString shortName; // KON_SKROT
    QString name1;
    QString name2;
    QString street;
    QString postCode;
    QString postOffice;
    QString person;    // KON_OSOBA
    QString telephone; // KON_TEL
};
// The contractor, or nullopt when there is no such row. Throws DbError.
std::optional<ContactContractor> ReadContactContractor(const QSqlDatabase &db, int contractorId);

// The trip's symbol (empty when there is none). Throws DbError.
QString TripSymbol(const QSqlDatabase &db, int tripId);

// The telephone of a person of the contractor: KOO_TEL of its persons, else
// KON_TEL when the contractor's own person is that one; nullopt when
// neither gives a non-empty telephone. Throws DbError.
std::optional<QString> PersonTelephone(const QSqlDatabase &db, int contractorId, const QString &person);

// Where a row of the contacts list comes from (KOK_ZRODLO).
enum class ContactSource { Contact = 0, Order = 1, Offer = 2 };

// The contacts list of a contractor: its contacts and, when the account
// (KON_KONTO) is not blank and withDocuments, its sales orders ("ZS") and
// offers ("OS") addressed to that account whose status is no archive
// status (kinds 19 and 18, SLO_PAR1 "1"). The columns of hkontrahk's list
// and KOK_ZRODLO, the source. Without ORDER BY.
struct ContactListQuery
{
    QString sql;
    db::Bindings bindings;
};
ContactListQuery ContractorContactsQuery(int contractorId, const QString &account, bool withDocuments);
inline constexpr char16_t ContactListOrder[] = u"KOK_DATA DESC";

// Deletes the contact. Throws DbError.
void DeleteContact(const QSqlDatabase &db, int contactId);

// ---- the suite's libraries (CallModule with its error box)

// The contractor choice (wPARAM cleared, slot 0 the current contractor,
// 1 "1", 11 and 12 empty): the chosen KON_ID, 0 or less for none.
int ChooseContactContractor(int currentContractorId);
// The contractor's card (slots 0 and 1 written, the record not cleared).
int OpenContractorCard(int contractorId);

// The trip link: the trip's id and register for the call (id 0 when the
// document no longer exists). Throws DbError.
struct TripLink
{
    int id = 0;
    int registerId = 0;
};
TripLink ReadTripLink(const QSqlDatabase &db, int tripId);
// Opens the trip (wPARAM cleared, slot 0 its id, 1 "1", 12 its register).
int OpenTrip(const TripLink &trip);
// Picks or creates a trip (wPARAM cleared, slot 0 "0", 1 "1"): its GLO_ID,
// 0 or less for none.
int PickOrCreateTrip();

} // namespace tmr::registers
