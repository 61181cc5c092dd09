/*
 * Fills, numbers and posts the journal's rows of hglowka, and builds the menu of registers in
 * which follow-up documents can be issued. The caller appends the row and StartJournalEntry leaves
 * it at position 0; the real position is drawn only at posting, inside the transaction that writes
 * the row. Saving adds the change stamp and then takes the same posting path, while the
 * confirmation only changes the buffer. The menu layout and the registers added to it come from
 * one static table and are matched by index.
 */
#include "registers/documents/journal_entry.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/rights.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/document_types.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/text/text_helpers.h"
#include "registers/documents/documents.h"

#include <QTime>

#include <functional>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The lock NextDocumentNumber takes for documents of hglowka: positions and
// numbers of the same table are drawn one workstation at a time.
const QString positionLock = u"numbering:hglowka"_s;

// Restriction bit 2 hides the purchase invoices and their corrections.
constexpr int hiddenInvoicesBit = 2;

QDateTime midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

struct IssueEntryDef
{
    const char16_t *caption;
    const char16_t *kind;
    bool sales;
    bool invoice;  // left out under restriction bit 2
    // Given a register's REJ_OZN with its spaces removed; it may accept more codes than the
    // entry's own kind.
    std::function<bool(const QString &code)> matches;
};

// Captures the kind by value, because the static list keeps the function long after the argument
// is gone.
std::function<bool(const QString &)> exactly(const QString &kind)
{
    return [kind](const QString &code) { return code == kind; };
}

const QList<IssueEntryDef> &issueEntryDefs()
{
    // The order here is the menu order. "Faktura" goes by the first two letters, so a code such as
    // "FZX" belongs to it, while "KFZ" starts with "KF" and falls only under "Korekta Faktura".
    static const QList<IssueEntryDef> defs{
        {u"Oferta", u"OZ", false, false, exactly(u"OZ"_s)},
        {u"PZ", u"PZ", false, false, exactly(u"PZ"_s)},
        {u"Faktura", u"FZ", false, true, [](const QString &code) { return code.left(2) == u"FZ"; }},
        {u"Korekta PZ", u"KPZ", false, false, exactly(u"KPZ"_s)},
        {u"Korekta Faktura", u"KFZ", false, true, exactly(u"KFZ"_s)},
        {u"Zapytanie ofertowe", u"ZOS", true, false, exactly(u"ZOS"_s)},
        {u"Zamówienie", u"ZS", true, false, exactly(u"ZS"_s)},
    };
    return defs;
}

} // namespace

void StartJournalEntry(RecordBuffer &entry, const NewJournalEntry &values)
{
    entry.setValue(u"GLO_OZN"_s, QString::fromUtf16(JournalKind));
    entry.setValue(u"GLO_REJESTR"_s, values.registerId);
    entry.setValue(u"GLO_WYSYLKA_DATA"_s, midnight(values.registrationDate));
    entry.setValue(u"GLO_DATA_DOK"_s, midnight(values.documentDate));
    entry.setValue(u"GLO_DATA_WYS"_s, values.serverNow);
    entry.setValue(u"GLO_NICK_WYS"_s, values.nick);
    // 0 marks an entry without a position; PostJournalEntry draws one only while it finds 0 here.
    entry.setValue(u"GLO_WYSYLKA_LP"_s, 0);
    FillIssuerBlock(entry, values.registerId);
    // Last, so that the defaults reach only the fields the steps above left empty.
    DefaultNullFields(entry);
}

int DrawJournalPosition(db::Transaction &transaction, const QSqlDatabase &db, int company, const QDate &day)
{
    // Taken before the maximum is read: two workstations that both read 7 would otherwise both
    // write 8.
    transaction.lock(positionLock);
    QString sql = u"SELECT MAX(GLO_WYSYLKA_LP) FROM hglowka WHERE GLO_OZN = :OZN AND GLO_FIR_ID = :FIRMA AND "_s;
    db::Bindings values{{u":OZN"_s, QString::fromUtf16(JournalKind)}, {u":FIRMA"_s, company}};
    // An entry registered at any hour counts for its day: for 5 March the range runs from 00:00 on
    // the 5th up to, but not including, 00:00 on the 6th.
    if (day.isValid()) {
        sql += u"GLO_WYSYLKA_DATA >= :DATAOD AND GLO_WYSYLKA_DATA < :DATADO"_s;
        values.append({u":DATAOD"_s, midnight(day)});
        values.append({u":DATADO"_s, midnight(day.addDays(1))});
    } else {
        // Needs its own test, since in SQL a comparison with NULL matches no row.
        sql += u"GLO_WYSYLKA_DATA IS NULL"_s;
    }
    // MAX over no rows is NULL, which toInt turns into 0, so the first entry gets 1. Gaps below
    // the maximum stay: with 1 and 3 present the next is 4.
    return db::selectValue(db, sql, values).toInt() + 1;
}

bool PostJournalEntry(RecordBuffer &entry, int company)
{
    if (!entry.isEditing())
        return true;
    const QSqlDatabase db = entry.database();
    SaveScope scope(db, {&entry});
    if (entry.integer(u"GLO_WYSYLKA_LP"_s) == 0) {
        const QDate day = entry.dateTime(u"GLO_WYSYLKA_DATA"_s).date();
        // Drawn in the scope's own transaction, so the lock lasts until the new position is
        // committed and the next workstation can read it.
        entry.setValue(u"GLO_WYSYLKA_LP"_s, DrawJournalPosition(scope.transaction(), db, company, day));
    }
    // Returning here skips the commit, so a refused post does not use up the position drawn above.
    if (!entry.post())
        return false;
    scope.commit();
    return true;
}

bool SaveJournalEntry(RecordBuffer &entry, int company, const QDateTime &stamp, const QString &nick)
{
    // Checked before the stamp is set, so an entry nobody is editing keeps its earlier change date
    // and nick; having nothing to save counts as success.
    if (!entry.isEditing())
        return true;
    entry.setValue(u"GLO_DATA_ZMI"_s, stamp);
    entry.setValue(u"GLO_NICK_ZMI"_s, nick);
    return PostJournalEntry(entry, company);
}

void ToggleJournalConfirmation(RecordBuffer &entry, const QDateTime &now, const QString &nick)
{
    if (!entry.isEditing())
        entry.edit();
    // The nick alone decides, and one made only of spaces counts as not confirmed.
    if (!RemoveSpaces(entry.text(u"GLO_NICK_ZATW"_s)).isEmpty()) {
        entry.setValue(u"GLO_NICK_ZATW"_s, QString());
        entry.setNull(u"GLO_DATA_ZATW"_s);
    } else {
        entry.setValue(u"GLO_DATA_ZATW"_s, now);
        entry.setValue(u"GLO_NICK_ZATW"_s, nick);
    }
}

QList<JournalAssignee> JournalAssignees(const QSqlDatabase &db)
{
    db::Query query(db, u"SELECT UZY_NICK, UZY_NAZWISKO FROM snick ORDER BY UZY_NAZWISKO, UZY_NICK"_s);
    query.exec();
    QList<JournalAssignee> users;
    while (query.next())
        users.append({query.value(0).toString(), query.value(1).toString()});
    return users;
}

int ChooseJournalSender(int currentContractorId)
{
    // wPARAM is shared between calls, so slots left from an earlier one are emptied before this
    // call's values go in.
    wPARAM.clear();
    wPARAM.set(0, QString::number(currentContractorId));
    wPARAM.set(1, u"4"_s);
    wPARAM.set(12, QString());
    return CallModule(QString::fromUtf16(SuiteLibrary::Contractors), QString::fromUtf16(SuiteExport::ContractorChoice),
                      true);
}

int OfferJournalAttachments(int entryId, const QString &kind)
{
    wPARAM.clear();
    wPARAM.set(0, QString::number(entryId));
    wPARAM.set(1, u"2"_s);
    return CallModule(QString(), u"DOKKALMO"_s + RemoveSpaces(kind), false);
}

QList<IssueMenuEntry> IssueMenuLayout()
{
    QList<IssueMenuEntry> entries;
    for (const IssueEntryDef &def : issueEntryDefs())
        entries.append({QString::fromUtf16(def.caption), QString::fromUtf16(def.kind), def.sales, {}});
    return entries;
}

QList<IssueMenuEntry> IssueMenuEntries(const QSqlDatabase &db)
{
    QList<IssueMenuEntry> entries = IssueMenuLayout();
    const bool invoicesHidden = HasPermissionBits(hiddenInvoicesBit);

    // The registers the user may see, as every register pick list offers them.
    const SqlCondition viewable = ViewableRegistersCondition(db);
    // The brackets around the OR matter: AND binds tighter, so without them every register with an
    // empty REJ_DEC2 would pass regardless of the view rights.
    db::Query query(db, u"SELECT REJ_OZN, REJ_REJESTR, REJ_NAZWA FROM hrejestry "
                        u"WHERE ( ( REJ_DEC2 IS NULL ) OR ( REJ_DEC2 = 0 ) ) AND "_s
                            + viewable.sql + u" ORDER BY REJ_OZN, REJ_DEC10, REJ_NAZWA"_s);
    query.bind(viewable.bindings).exec();
    while (query.next()) {
        const QString code = RemoveSpaces(query.value(0).toString());
        // There is no break after a match, so a register is added under each entry whose rule
        // accepts it. An entry that gets none still stays in the list.
        for (int i = 0; i < issueEntryDefs().size(); ++i) {
            const IssueEntryDef &def = issueEntryDefs().at(i);
            if (!def.matches(code) || (def.invoice && invoicesHidden))
                continue;
            // Index i fits both lists because IssueMenuLayout adds one entry per definition, in
            // the same order.
            entries[i].registers.append({query.value(1).toInt(), query.value(2).toString()});
        }
    }
    return entries;
}

int IssueFollowUpDocument(int entryId, const QString &kind, int registerId)
{
    return OpenDocumentByType(entryId, kind, 3, registerId, 0, false);
}

} // namespace tmr::registers
