/*
 * Copies company and contractor data into document rows, numbers and deletes documents, and builds
 * the SQL conditions that limit lists to what the user may see. The copying is driven by tables of
 * column pairs: a row of hkontrah is read into a map, and the pairs say which value goes to which
 * document column. The fill functions change only the buffer, so the caller has to save the row.
 * For the rights, registerLevels sorts the registers into two lists, and each condition is
 * returned with bindings that must be used along with it.
 */
#include "registers/documents/documents.h"

#include "db/in_list.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/document_numbering.h"
#include "foundation/grid/buffer_numbering.h"
#include "foundation/data/rights.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QSqlRecord>

#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {


using ColumnPair = std::pair<const char16_t *, const char16_t *>;

// Issuer block: document column ← company column.
const ColumnPair issuerColumns[] = {
    {u"GLO_FIR_NIP", u"KON_NIP"},         {u"GLO_FIR_NAZWA1", u"KON_NAZWA1"},
    {u"GLO_FIR_NAZWA2", u"KON_NAZWA2"},   {u"GLO_FIR_ULICA", u"KON_ULICA"},
    {u"GLO_FIR_KOD", u"KON_KOD"},         {u"GLO_FIR_POCZTA", u"KON_POCZTA"},
    {u"GLO_FIR_KRAJ", u"KON_KRAJ"},       {u"GLO_FIR_RACHUNEK", u"KON_NUMER"},
    {u"GLO_FIR_BANK", u"KON_BANK"},       {u"GLO_FIR_BANKN", u"KON_BANK_ADRES"},
};

// Recipient block, written over whatever the document held.
const ColumnPair recipientColumns[] = {
    {u"GLO_ODB_SKROT", u"KON_KONTO"},     {u"GLO_ODB_NIP", u"KON_NIP"},
    {u"GLO_ODB_NAZWA1", u"KON_NAZWA1"},   {u"GLO_ODB_NAZWA2", u"KON_NAZWA2"},
    {u"GLO_ODB_ULICA", u"KON_ULICA"},     {u"GLO_ODB_KOD", u"KON_KOD"},
    {u"GLO_ODB_POCZTA", u"KON_POCZTA"},   {u"GLO_ODB_KRAJ", u"KON_KRAJ"},
    {u"GLO_CENA", u"KON_CENA"},           {u"GLO_UPUST", u"KON_UPUST"},
    {u"GLO_ODB_RACHUNEK", u"KON_NUMER"},  {u"GLO_ODB_BANK", u"KON_BANK"},
    {u"GLO_ODB_BANKN", u"KON_BANK_ADRES"},
};

// The letter's contact and terms columns, written only where empty.
const ColumnPair letterTermsColumns[] = {
    {u"GLO_WALUTA", u"KON_WALUTA"},
    {u"GLO_PLATNOSC", u"KON_SPS"},
    {u"GLO_DOSTAWA", u"KON_SD"},
    {u"GLO_OSOBA", u"KON_OSOBA"},
};

// What the journal copies besides the recipient block.
const ColumnPair journalColumns[] = {
    {u"GLO_ODB_AKRONIM", u"KON_SKROT"},   {u"GLO_ODB_MIEJSC", u"KON_MIEJSC"},
    {u"GLO_EMAIL", u"KON_EMAIL"},         {u"GLO_KONTAKT", u"KON_TEL"},
    {u"GLO_OSOBA", u"KON_OSOBA"},
};

// The pair tables hold UTF-16 literals, which need converting before they can serve as map keys or
// field names.
QString columnName(const char16_t *name)
{
    return QString::fromUtf16(name);
}

// The contractor's hkontrah row, by column name; empty when there is none.
QVariantMap contractorRow(const QSqlDatabase &db, int contractorId)
{
    // All columns are read, so a pair table can name another hkontrah column without a change to
    // this query.
    db::Query query(db, u"SELECT * FROM hkontrah WHERE ( KON_ID = :KON_ID )"_s);
    query.bind(u":KON_ID"_s, contractorId).exec();
    QVariantMap row;
    if (!query.next())
        return row;
    // Names are stored in upper case because database engines differ in the case they report,
    // while the pair tables look them up in capitals.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toUpper(), query.value(i));
    return row;
}

// Text made only of spaces counts as empty, so the fill functions replace it too.
bool isEmptyText(const RecordBuffer &document, const QString &field)
{
    return RemoveSpaces(document.text(field)).isEmpty();
}

bool askDelete()
{
    return askDestructive(QString::fromUtf16(DeleteDocumentQuestion), {}, MessageIcon::Information);
}

// With the alias "hglowka", GLO_REJESTR becomes hglowka.GLO_REJESTR; without one the bare name is
// used.
QString qualified(const QString &alias, const QString &columnName)
{
    return alias.isEmpty() ? columnName : alias + u'.' + columnName;
}

// Registers by the user's level: viewable ones and own-entries ones.
struct RegisterLevels
{
    QList<int> viewable;
    QList<int> ownEntries;
};

// Evaluates every register on each call, as the rights are worked out here in code from the four
// lists and not by the SQL.
RegisterLevels registerLevels(const QSqlDatabase &db)
{
    RegisterLevels levels;
    db::Query query(db, u"SELECT REJ_REJESTR, REJ_UPR1, REJ_UPR2, REJ_UPR3, REJ_UPR4 FROM hrejestry "
                        "ORDER BY REJ_REJESTR"_s);
    query.exec();
    while (query.next()) {
        RegisterRightsLists lists;
        // The four rights lists are result columns 1 to 4, since column 0 is the register id.
        for (int i = 0; i < 4; ++i)
            lists[i] = query.value(i + 1).toString();
        // A level of 0 puts the register in neither list, so it stays hidden from both conditions
        // below.
        const int level = RegisterRightsFromLists(lists, 1);
        if (level >= 1)
            levels.viewable.append(query.value(0).toInt());
        else if (level <= -1)
            levels.ownEntries.append(query.value(0).toInt());
    }
    return levels;
}

} // namespace

// Goes from the register to its company and then to the company's row. If that row is missing, the
// block still holds every issuer column, but with empty text, so filling a document from it blanks
// the old issuer instead of keeping it.
QVariantMap IssuerBlock(const QSqlDatabase &db, int registerId)
{
    const int company = db::selectValue(db, u"SELECT REJ_FIR_ID FROM hrejestry WHERE ( REJ_REJESTR = :REJ )"_s,
                                        {{u":REJ"_s, registerId}})
                            .toInt();
    const QVariantMap row = contractorRow(db, company);
    QVariantMap block{{u"GLO_FIR_ID"_s, company}};
    for (const auto &[target, source] : issuerColumns)
        block.insert(columnName(target), row.value(columnName(source)).toString());
    return block;
}

// Needs a document whose database is set, and overwrites the issuer columns whatever they held.
void FillIssuerBlock(RecordBuffer &document, int registerId)
{
    const QVariantMap block = IssuerBlock(document.database(), registerId);
    for (auto it = block.cbegin(); it != block.cend(); ++it)
        document.setValue(it.key(), it.value());
}

bool FillLetterRecipient(RecordBuffer &letter, int contractorId)
{
    const QSqlDatabase db = letter.database();
    // Written before the contractor is looked up, so a false result still leaves the new id, and
    // perhaps a changed GLO_OSOBA, in the letter.
    letter.setValue(u"GLO_ODB_ID"_s, contractorId);
    if (isEmptyText(letter, u"GLO_OSOBA"_s)) {
        // Takes the active contact person with the lowest KOO_ID. This has to run before the terms
        // loop below, which would otherwise fill GLO_OSOBA from KON_OSOBA; that column is only the
        // fallback when no active person is found.
        const QVariant person = db::selectValue(
            db, u"SELECT KOO_OSOBA FROM hkontraho WHERE (KOO_KON_ID = :KON_ID) AND (KOO_AKTYWNY = 1) "
                "ORDER BY KOO_ID"_s + db::dialectOf(db).limitClause(1),
            {{u":KON_ID"_s, contractorId}});
        letter.setValue(u"GLO_OSOBA"_s, person.toString());
    }
    const QVariantMap row = contractorRow(db, contractorId);
    if (row.isEmpty())
        return false;
    for (const auto &[target, source] : recipientColumns)
        letter.setValue(columnName(target), row.value(columnName(source)));
    if (isEmptyText(letter, u"GLO_KONTAKT"_s)) {
        // Telephone and fax share one field: "123" and "456" give "123 / 456".
        letter.setValue(u"GLO_KONTAKT"_s,
                        QString(row.value(u"KON_TEL"_s).toString() + u" / "_s + row.value(u"KON_FAX"_s).toString()));
    }
    // Each target is tested on its own, so terms already entered in the letter survive a change of
    // recipient.
    for (const auto &[target, source] : letterTermsColumns) {
        if (isEmptyText(letter, columnName(target)))
            letter.setValue(columnName(target), row.value(columnName(source)).toString());
    }
    return true;
}

// Looks the contractor up first, so unlike FillLetterRecipient it leaves the entry untouched when
// there is none.
bool FillJournalSender(RecordBuffer &entry, int contractorId)
{
    const QVariantMap row = contractorRow(entry.database(), contractorId);
    if (row.isEmpty())
        return false;
    entry.setValue(u"GLO_ODB_ID"_s, row.value(u"KON_ID"_s));
    for (const auto &[target, source] : recipientColumns)
        entry.setValue(columnName(target), row.value(columnName(source)));
    // No test for empty fields here: contact, e-mail and person are replaced together with the
    // sender.
    for (const auto &[target, source] : journalColumns)
        entry.setValue(columnName(target), row.value(columnName(source)));
    return true;
}

// The row must already hold its register and GLO_DATA_WYS, as StartNewLetter sets them, because
// the numbering is pointed at those columns.
bool NumberLetter(RecordBuffer &letter)
{
    // The next step writes fields, so the row is put into edit mode first; a row already being
    // edited is left as it is.
    if (!letter.isEditing())
        letter.edit();
    DefaultNullFields(letter);
    return NextDocumentNumber(letter, letter.integer(u"GLO_REJESTR"_s), u"hglowka"_s, u"GLO_NUMER"_s,
                              u"GLO_DATA_WYS"_s, u"GLO_OZN"_s, u"GLO_REJESTR"_s, u"GLO_SYMBOL"_s, QString(),
                              QString(), QString(), true);
}

// False means either that the user declined or that the delete failed; only a failure shows the
// error message, so the caller need not report it again.
bool DeleteLetter(const QSqlDatabase &db, int documentId)
{
    if (!askDelete())
        return false;
    try {
        db::execute(db, u"DELETE FROM hglowka WHERE GLO_ID = :GLO_ID"_s, {{u":GLO_ID"_s, documentId}});
    } catch (const Error &) {
        error(QString::fromUtf16(DeleteDocumentErrorText));
        return false;
    }
    return true;
}

// Lines and header go in one transaction, lines first, and the commit is reached only when both
// deletes succeed, so an order is not left with half its rows. The result is read as in
// DeleteLetter.
bool DeleteInternalOrder(const QSqlDatabase &db, int documentId)
{
    if (!askDelete())
        return false;
    try {
        // Declared inside the try block, so the transaction object is gone before the handler
        // opens the error box.
        db::Transaction transaction(db);
        const db::Bindings id{{u":GLO_ID"_s, documentId}};
        db::execute(db, u"DELETE FROM hpozycje WHERE POZ_GLO_ID = :GLO_ID"_s, id);
        db::execute(db, u"DELETE FROM hglowka WHERE GLO_ID = :GLO_ID"_s, id);
        transaction.commit();
    } catch (const Error &) {
        error(QString::fromUtf16(DeleteDocumentErrorText));
        return false;
    }
    return true;
}

// Joins up to two parts with OR: documents in viewable registers, and documents in own-entries
// registers that carry the user's nick. The SQL is never empty, so a caller can always put AND in
// front of it.
SqlCondition ViewableDocumentsCondition(const QSqlDatabase &db, const QString &alias)
{
    // An administrator gets a condition that is always true, and the registers are not read at
    // all.
    if (IsAdministrator())
        return {u"( 1 = 1 )"_s, {}};
    const RegisterLevels levels = registerLevels(db);
    SqlCondition condition;
    QStringList parts;
    const QString registerColumn = qualified(alias, u"GLO_REJESTR"_s);
    if (!levels.viewable.isEmpty())
        parts.append(db::inList(registerColumn, levels.viewable, u"VIEW_REJ"_s, condition.bindings));
    if (!levels.ownEntries.isEmpty()) {
        // The prefixes VIEW_REJ and OWN_REJ keep the placeholders of the two lists apart within
        // one statement. The nick is compared without regard to letter case.
        const QString own = db::inList(registerColumn, levels.ownEntries, u"OWN_REJ"_s, condition.bindings);
        parts.append(u"( "_s + own + u" AND "_s
                     + db::dialectOf(db).equalsIgnoreCase(qualified(alias, u"GLO_NICK_WYS"_s), u":OWN_NICK"_s)
                     + u" )"_s);
        condition.bindings.append({u":OWN_NICK"_s, wSYSTEM.get(SystemSlot::Nick)});
    }
    // With no register at either level the condition is false and hides everything. The outer
    // brackets keep the OR from spilling into the conditions the caller adds.
    condition.sql = parts.isEmpty() ? u"( 1 = 0 )"_s : u"( "_s + parts.join(u" OR "_s) + u" )"_s;
    return condition;
}

// Offers registers of both levels alike, without testing the nick; narrowing the entries inside an
// own-entries register is the work of ViewableDocumentsCondition.
SqlCondition ViewableRegistersCondition(const QSqlDatabase &db, const QString &alias)
{
    if (IsAdministrator())
        return {u"( 1 = 1 )"_s, {}};
    const RegisterLevels levels = registerLevels(db);
    const QList<int> offered = levels.viewable + levels.ownEntries;
    SqlCondition condition;
    condition.sql = db::inList(qualified(alias, u"REJ_REJESTR"_s), offered, u"VIEW_REJ"_s, condition.bindings);
    return condition;
}

// The kind is bound as given, without the trimming ReadLetterRegister does, and the rows come
// sorted by name.
QList<RegisterQuery::Row> ViewableRegistersOfKind(const QSqlDatabase &db, const QString &kind)
{
    const SqlCondition viewable = ViewableRegistersCondition(db);
    db::Query query(db, u"SELECT REJ_OZN, REJ_REJESTR, REJ_NAZWA, REJ_NUMERATOR FROM hrejestry "
                        u"WHERE ( REJ_OZN = :OZN ) AND "_s
                            + viewable.sql + u" ORDER BY REJ_NAZWA"_s);
    query.bind(u":OZN"_s, kind).bind(viewable.bindings).exec();
    QList<RegisterQuery::Row> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(),
                     query.value(3).toInt()});
    return rows;
}

} // namespace tmr::registers
