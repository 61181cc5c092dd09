#pragma once

// Rules of the document headers (hglowka) and lines (hpozycje) that this
// program writes or deletes itself: company letters ("PF "), internal
// orders ("ZZ ") and incoming-correspondence journal entries ("HDO"); and
// the rule that keeps the documents of registers a user may not view out of
// every list.

#include "db/query.h"
#include "foundation/grid/list_window_rules.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace tmr {
class RecordBuffer;
}

namespace tmr::registers {

// The question asked before a document is deleted.
inline constexpr char16_t DeleteDocumentQuestion[] = u"Czy skasować dokument ?";
// The message of a deletion the database refused.
inline constexpr char16_t DeleteDocumentErrorText[] = u"Błąd kasowania dokumentu. Proszę spróbować później";

// ---- issuer and recipient blocks

// The issuer block of a document of the register: GLO_FIR_ID the
// register's company (REJ_FIR_ID) and GLO_FIR_NIP ... GLO_FIR_BANKN from
// that company's hkontrah row (texts empty when there is no such row).
// Throws DbError.
QVariantMap IssuerBlock(const QSqlDatabase &db, int registerId);
// Writes IssuerBlock into the document the buffer holds.
void FillIssuerBlock(RecordBuffer &document, int registerId);

// The contractor chosen for a letter: GLO_ODB_ID, the first active contact
// person when GLO_OSOBA is empty, the recipient block (GLO_ODB_SKROT, NIP,
// names, street, post code, post office, country, GLO_CENA, GLO_UPUST, the
// bank columns), and only where they are empty GLO_KONTAKT (telephone " / "
// fax), GLO_WALUTA, GLO_PLATNOSC, GLO_DOSTAWA and GLO_OSOBA. False, and
// nothing but GLO_ODB_ID and GLO_OSOBA written, when the contractor has no
// row. Throws DbError.
bool FillLetterRecipient(RecordBuffer &letter, int contractorId);

// The sender chosen for a journal entry: every column copied from the
// contractor's row is overwritten (the recipient block, GLO_ODB_AKRONIM,
// GLO_ODB_MIEJSC, GLO_EMAIL, GLO_KONTAKT the telephone, GLO_OSOBA). False,
// and nothing written, when the contractor has no row. Throws DbError.
bool FillJournalSender(RecordBuffer &entry, int contractorId);

// ---- numbering

// Numbers the letter the buffer holds and posts it in the numbering
// transaction: NextDocumentNumber with table "hglowka", the columns
// GLO_NUMER, GLO_DATA_WYS, GLO_OZN, GLO_REJESTR and GLO_SYMBOL, the register
// of GLO_REJESTR, no parent, year or month column. Null fields get their
// defaults first. False when a before-post hook refused. Throws what the
// post throws.
bool NumberLetter(RecordBuffer &letter);

// ---- deletion

// Deletes a letter's header after "Czy skasować dokument ?"; a database
// error shows "Błąd kasowania dokumentu. Proszę spróbować później". True
// when it was deleted. The rights check is the caller's.
bool DeleteLetter(const QSqlDatabase &db, int documentId);

// Deletes an internal order after the same question: its lines, then its
// header, in one transaction, so a failure deletes nothing (and shows the
// error). True when it was deleted.
bool DeleteInternalOrder(const QSqlDatabase &db, int documentId);

// ---- register view rights

// A condition for the WHERE clause of a list query, with its values.
struct SqlCondition
{
    QString sql;
    db::Bindings bindings;
};

// The documents (hglowka rows, by GLO_REJESTR and GLO_NICK_WYS) the user
// may see: administrators every document; otherwise those of the registers
// where RegisterRights gives a view level (1 or more), and of registers
// where it gives an own-entries level (-1 or less) the user's own documents
// (GLO_NICK_WYS, letter case ignored). Registers that give 0 are left out.
// `alias` qualifies the columns when the list joins tables ("g" gives
// "g.GLO_REJESTR"). Throws DbError.
SqlCondition ViewableDocumentsCondition(const QSqlDatabase &db, const QString &alias = {});

// The registers (hrejestry rows, by REJ_REJESTR) a register pick list may
// offer: those where RegisterRights gives a level other than 0.
SqlCondition ViewableRegistersCondition(const QSqlDatabase &db, const QString &alias = {});

// The registers of one kind a register pick list offers (ViewableRegistersCondition),
// by name: their kind, id, name and numbering kind. Throws DbError.
QList<RegisterQuery::Row> ViewableRegistersOfKind(const QSqlDatabase &db, const QString &kind);

} // namespace tmr::registers
