/*
 * Prepares, checks and posts contact rows, reads what surrounds them, and hands work on
 * contractors and trips to other modules. A new row passes through StartContact, and later
 * SaveContact stamps and posts the same RecordBuffer; IsEmptyContact is a separate test that
 * SaveContact does not make itself. The reading functions take the caller's connection and return
 * plain values, while ContractorContactsQuery only builds SQL and bindings for the caller to run.
 * The module calls share one global parameter record, wPARAM, so its slots have to be written
 * immediately before CallModule.
 */
#include "registers/calendar/contacts.h"

#include "registers/text_column.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/text/text_helpers.h"

#include <QCollator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// Orders by Polish rules, so that "Ł" falls between "L" and "M" and not after "Z" as its code
// point would put it. Works on its own copy and keeps duplicates.
QStringList sorted(QStringList items)
{
    QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    std::sort(items.begin(), items.end(), collator);
    return items;
}

// The list's columns, as hkontrahk has them.
const QString contactColumns =
    u"KOK_ID, KOK_DATA, KOK_STATUS, KOK_SPRAWA, KOK_OSOBA, KOK_PRZEDSTAW, KOK_OPIS, "
    u"KOK_NAZ1, KOK_NAZ2, KOK_NAZ3, KOK_NAZ4, KOK_NAZ5, KOK_NAZ6"_s;

// The open documents of one kind addressed to the account; the NULL columns
// are typed so that the union opens on PostgreSQL, and "Opis" is the name of
// the document's first line.
QString documentPart(ContactSource source, const QString &kind, const QString &matter, int archiveKind,
                     const QString &account, db::Bindings &bindings)
{
    // The source number does two jobs: it makes the placeholders differ between the parts (:KIND1
    // for orders, :KIND2 for offers) and it is the literal KOK_ZRODLO of the rows.
    const QString n = QString::number(int(source));
    bindings.append({u":MATTER"_s + n, matter});
    bindings.append({u":KIND"_s + n, kind});
    bindings.append({u":ARCHIVE"_s + n, u"1"_s});
    bindings.append({u":ACCOUNT"_s + n, account});
    // UNION ALL matches columns by position, so this order must stay that of contactColumns with
    // KOK_ZRODLO last. A document without a status needs its own IS NULL test, since NULL NOT IN
    // (...) is not true. The SLO_KOD IS NOT NULL filter matters as well: one NULL code in the
    // subquery would keep NOT IN from being true for any status.
    return u" UNION ALL SELECT GLO_ID AS KOK_ID, GLO_DATA_WYS AS KOK_DATA, CAST(NULL AS VARCHAR(50)) AS KOK_STATUS, "
           u"CAST(:MATTER"_s + n + u" AS VARCHAR(50)) AS KOK_SPRAWA, GLO_OSOBA AS KOK_OSOBA, "
           u"CAST(NULL AS VARCHAR(50)) AS KOK_PRZEDSTAW, "
           u"(SELECT p.POZ_NAZWA FROM hpozycje p WHERE p.POZ_ID = "
           u"(SELECT MIN(f.POZ_ID) FROM hpozycje f WHERE f.POZ_GLO_ID = h.GLO_ID)) AS KOK_OPIS, "
           u"GLO_NAZ1 AS KOK_NAZ1, GLO_NAZ2 AS KOK_NAZ2, GLO_NAZ3 AS KOK_NAZ3, GLO_NAZ4 AS KOK_NAZ4, "
           u"GLO_NAZ5 AS KOK_NAZ5, GLO_NAZ6 AS KOK_NAZ6, "_s
           + n + u" AS KOK_ZRODLO FROM hglowka h WHERE (h.GLO_OZN = :KIND"_s + n
           + u") AND (h.GLO_ODB_SKROT = :ACCOUNT"_s + n + u") AND (h.GLO_STATUS IS NULL OR h.GLO_STATUS NOT IN "
             u"(SELECT SLO_KOD FROM slownik WHERE (SLO_SLOWNIK = "_s
           + QString::number(archiveKind) + u") AND (SLO_PAR1 = :ARCHIVE"_s + n + u") AND (SLO_KOD IS NOT NULL)))"_s;
}

} // namespace

void StartContact(RecordBuffer &entry, const NewContact &values)
{
    // A contractorId of 0 is written as 0, not as NULL.
    entry.setValue(u"KOK_KON_ID"_s, values.contractorId);
    entry.setValue(u"KOK_PLAN"_s, 0);
    entry.setValue(u"KOK_DATA_WYS"_s, values.serverNow);
    entry.setValue(u"KOK_NICK_WYS"_s, values.nick);
    // Only the contact's own date can come from the caller; the entry stamp KOK_DATA_WYS above is
    // the server's time in either case.
    entry.setValue(u"KOK_DATA"_s, values.start.isValid() ? values.start : values.serverNow);
    entry.setValue(u"KOK_PRZEDSTAW"_s, values.nick);
}

// Blanks alone count as nothing, and one filled field of the two is enough to make the entry worth
// keeping.
bool IsEmptyContact(const RecordBuffer &entry)
{
    return entry.text(u"KOK_OPIS"_s).trimmed().isEmpty() && entry.text(u"KOK_SPRAWA"_s).trimmed().isEmpty();
}

bool SaveContact(RecordBuffer &entry, const QDateTime &stamp, const QString &nick)
{
    // Nothing to save counts as success, so false is left to mean a refused post.
    if (!entry.isEditing())
        return true;
    // Opened before the first change to the buffer; each way out other than the commit below
    // leaves the scope uncommitted.
    SaveScope scope(entry.database(), {&entry});
    entry.setValue(u"KOK_DATA_ZMI"_s, stamp);
    entry.setValue(u"KOK_NICK_ZMI"_s, nick);
    // Runs after the stamp and the user's values are in, so defaults go only to what is still
    // empty at the post.
    DefaultNullFields(entry);
    if (!entry.post())
        return false;
    scope.commit();
    return true;
}

// Drops NULL codes, but an empty text that is not NULL stays in the list.
QStringList DictionaryCodes(const QSqlDatabase &db, int kind)
{
    QStringList codes;
    for (const QVariantList &row : DictionaryEntries(db, kind, {u"SLO_KOD"_s}))
        if (!row.constFirst().isNull())
            codes.append(row.constFirst().toString());
    return sorted(codes);
}

QStringList UserNicks(const QSqlDatabase &db)
{
    return sorted(FirstColumnTexts(db, u"SELECT UZY_NICK FROM snick WHERE UZY_NICK IS NOT NULL"_s));
}

// The two sources are filtered differently: a blank KON_OSOBA is dropped, while hkontraho loses
// only its NULLs. A name found in both tables is listed twice.
QStringList ContactEntryPersons(const QSqlDatabase &db, int contractorId)
{
    const db::Bindings id{{u":KON_ID"_s, contractorId}};
    QStringList persons;
    for (const QString &own : FirstColumnTexts(db, u"SELECT KON_OSOBA FROM hkontrah WHERE KON_ID = :KON_ID"_s, id)) {
        if (!own.trimmed().isEmpty())
            persons.append(own);
    }
    persons += FirstColumnTexts(db, u"SELECT KOO_OSOBA FROM hkontraho WHERE KOO_KON_ID = :KON_ID AND KOO_OSOBA IS NOT NULL"_s, id);
    return sorted(persons);
}

std::optional<ContactContractor> ReadContactContractor(const QSqlDatabase &db, int contractorId)
{
    db::Query q(db, u"SELECT KON_KONTO, KON_SKROT, KON_NAZWA1, KON_NAZWA2, KON_ULICA, KON_KOD, KON_POCZTA, "
                    u"KON_OSOBA, KON_TEL FROM hkontrah WHERE (KON_ID = :KON_ID)"_s);
    q.bind(u":KON_ID"_s, contractorId).exec();
    if (!q.next())
        return std::nullopt;
    ContactContractor c;
    // The indexes follow the SELECT list above, so a column added in the middle shifts the ones
    // after it. NULLs become empty texts.
    c.account = q.value(0).toString();
    c.shortName = q.value(1).toString();
    c.name1 = q.value(2).toString();
    c.name2 = q.value(3).toString();
    c.street = q.value(4).toString();
    c.postCode = q.value(5).toString();
    c.postOffice = q.value(6).toString();
    c.person = q.value(7).toString();
    c.telephone = q.value(8).toString();
    return c;
}

QString TripSymbol(const QSqlDatabase &db, int tripId)
{
    // An id of 0 or less means no trip and costs no query.
    if (tripId <= 0)
        return QString();
    return db::selectValue(db, u"SELECT GLO_SYMBOL FROM hglowka WHERE (GLO_ID = :ID)"_s, {{u":ID"_s, tripId}})
        .toString();
}

// The persons in hkontraho go first and the first non-empty telephone wins, so a namesake row
// without a number does not end the search. Only then is the contractor's own row tried, and only
// if its KON_OSOBA equals the person.
std::optional<QString> PersonTelephone(const QSqlDatabase &db, int contractorId, const QString &person)
{
    const db::Bindings values{{u":KON_ID"_s, contractorId}, {u":OSOBA"_s, person}};
    for (const QString &tel :
         FirstColumnTexts(db, u"SELECT KOO_TEL FROM hkontraho WHERE (KOO_KON_ID = :KON_ID) AND (KOO_OSOBA = :OSOBA)"_s, values)) {
        if (!tel.isEmpty())
            return tel;
    }
    for (const QString &tel :
         FirstColumnTexts(db, u"SELECT KON_TEL FROM hkontrah WHERE (KON_ID = :KON_ID) AND (KON_OSOBA = :OSOBA)"_s, values)) {
        if (!tel.isEmpty())
            return tel;
    }
    return std::nullopt;
}

ContactListQuery ContractorContactsQuery(int contractorId, const QString &account, bool withDocuments)
{
    ContactListQuery query;
    // The literal 0 is ContactSource::Contact, in the place where the document parts put 1 and 2.
    query.sql = u"SELECT "_s + contactColumns + u", 0 AS KOK_ZRODLO FROM hkontrahk WHERE KOK_KON_ID = :ID"_s;
    query.bindings.append({u":ID"_s, contractorId});
    // RemoveSpaces serves only the blank test; the account is bound as it was given. With
    // documents the query carries nine bindings: :ID and four for each of the two parts.
    if (withDocuments && !RemoveSpaces(account).isEmpty()) {
        query.sql += documentPart(ContactSource::Order, u"ZS"_s, QString::fromUtf16(OrderMatter), 19, account,
                                  query.bindings);
        query.sql += documentPart(ContactSource::Offer, u"OS"_s, QString::fromUtf16(OfferMatter), 18, account,
                                  query.bindings);
    }
    return query;
}

// Deletes directly in the table, not through a RecordBuffer; an id without a row deletes nothing.
void DeleteContact(const QSqlDatabase &db, int contactId)
{
    db::execute(db, u"DELETE FROM hkontrahk WHERE KOK_ID = :ID"_s, {{u":ID"_s, contactId}});
}

int ChooseContactContractor(int currentContractorId)
{
    // wPARAM is shared by the module calls, so clearing it keeps slots of an earlier call from
    // reaching this one.
    wPARAM.clear();
    wPARAM.set(0, QString::number(currentContractorId));
    wPARAM.set(1, u"1"_s);
    wPARAM.set(11, QString());
    wPARAM.set(12, QString());
    return CallModule(QString::fromUtf16(SuiteLibrary::Contractors), QString::fromUtf16(SuiteExport::ContractorChoice),
                      true);
}

int OpenContractorCard(int contractorId)
{
    // Without a clear, slots other than 0 and 1 go to the module with whatever they held before.
    wPARAM.set(0, QString::number(contractorId));
    wPARAM.set(1, u"1"_s);
    return CallModule(QString::fromUtf16(SuiteLibrary::Contractors), QString::fromUtf16(SuiteExport::ContractorCard),
                      true);
}

TripLink ReadTripLink(const QSqlDatabase &db, int tripId)
{
    TripLink link;
    if (tripId <= 0)
        return link;
    db::Query q(db, u"SELECT GLO_ID, GLO_REJESTR FROM hglowka WHERE GLO_ID = :ID"_s);
    q.bind(u":ID"_s, tripId).exec();
    if (q.next()) {
        // The id is taken from the row and not from tripId, so a non-zero id shows that the
        // document was found.
        link.id = q.value(0).toInt();
        link.registerId = q.value(1).toInt();
    }
    return link;
}

// Expects a link from ReadTripLink and does not test it: an id of 0 would be passed on as "0".
int OpenTrip(const TripLink &trip)
{
    wPARAM.clear();
    wPARAM.set(0, QString::number(trip.id));
    wPARAM.set(1, u"1"_s);
    wPARAM.set(12, QString::number(trip.registerId));
    return CallModule(QString::fromUtf16(SuiteLibrary::BusinessTrips), QString::fromUtf16(SuiteExport::TripOpen), true);
}

int PickOrCreateTrip()
{
    wPARAM.clear();
    // Slot 0 is "0" because no trip exists yet to start from.
    wPARAM.set(0, u"0"_s);
    wPARAM.set(1, u"1"_s);
    return CallModule(QString::fromUtf16(SuiteLibrary::BusinessTrips), QString::fromUtf16(SuiteExport::TripChoice),
                      true);
}

} // namespace tmr::registers
