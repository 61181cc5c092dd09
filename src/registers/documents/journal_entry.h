#pragma once

// The incoming-correspondence journal ("Dziennik odbiorczy"): rows of
// hglowka of kind "HDO", each recording a document received from a
// contractor, with its registration day and the day's position, an assignee
// who confirms receipt, and follow-up documents issued from it. The rules of
// the journal entry window TKALMOF37 that need no widgets.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tmr {
class RecordBuffer;
namespace db {
class Transaction;
}
} // namespace tmr

namespace tmr::registers {

inline constexpr char16_t JournalKind[] = u"HDO";

// What a new entry starts with.
struct NewJournalEntry
{
    int registerId = 0;
    QDate registrationDate;  // GLO_WYSYLKA_DATA: the workstation's date
    QDate documentDate;      // GLO_DATA_DOK: the working date
    QDateTime serverNow;     // GLO_DATA_WYS
    QString nick;            // GLO_NICK_WYS
};

// Fills the new row the buffer stands on (appended): "HDO", the register,
// the dates, the author, position 0, the register's company with its issuer
// block, then the defaults of the empty fields. Throws DbError.
void StartJournalEntry(RecordBuffer &entry, const NewJournalEntry &values);

// The next position of the day: 1 + the largest GLO_WYSYLKA_LP of the
// company's entries registered on that day (a half-open range from its
// midnight to the next). Entries without a registration date are a group of
// their own. Runs inside the caller's transaction and takes the lock the
// document numbering takes for hglowka, held until that transaction ends,
// so two workstations never draw the same position. Throws DbError.
int DrawJournalPosition(db::Transaction &transaction, const QSqlDatabase &db, int company, const QDate &day);

// Posts the entry in one transaction; an entry still at position 0 gets the
// day's position first (DrawJournalPosition with its registration date),
// and a position once set is kept. Nothing happens when the entry is not
// being edited or inserted. False when a before-post hook refused; a
// database error throws DbError. Either way nothing is written and the
// buffer is back as it was, with the user's values.
bool PostJournalEntry(RecordBuffer &entry, int company);

// Saving: the change stamp (GLO_DATA_ZMI, GLO_NICK_ZMI), then
// PostJournalEntry. Nothing happens when the entry is not being edited.
bool SaveJournalEntry(RecordBuffer &entry, int company, const QDateTime &stamp, const QString &nick);

// The confirmation of receipt: cleared (nick and date) when it is set,
// otherwise set to the nick and the time given. The entry is left editing;
// the caller posts it.
void ToggleJournalConfirmation(RecordBuffer &entry, const QDateTime &now, const QString &nick);

// A user the entry can be assigned to.
struct JournalAssignee
{
    QString nick;  // UZY_NICK, the stored value
    QString name;  // UZY_NAZWISKO, what the list shows
};
// Every user of snick, by name. Throws DbError.
QList<JournalAssignee> JournalAssignees(const QSqlDatabase &db);

// The contractor-choice call for a sender (wPARAM cleared, slot 0 the
// current contractor, 1 "4", 12 empty): the chosen KON_ID, or 0 or less
// when nothing was chosen or the library is missing (its error box shown).
int ChooseJournalSender(int currentContractorId);

// "Załączniki": offers the export "DOKKALMO" + the kind without blanks to
// the site's override and conversion libraries (wPARAM cleared, slot 0 the
// entry, 1 "2", no error box) and returns their answer, -99 when nothing
// handled it.
int OfferJournalAttachments(int entryId, const QString &kind);

// ---- "Wystaw": follow-up documents

// A register a follow-up document can be issued in.
struct IssueRegister
{
    int id = 0;
    QString name;
};

// One entry of the menu "Dokumenty" that takes registers.
struct IssueMenuEntry
{
    QString caption;  // "Oferta", "PZ", ...
    QString kind;     // the kind of the document issued ("OZ", "PZ", ...)
    bool sales = false;
    QList<IssueRegister> registers;
};

// The seven entries in menu order, without registers.
QList<IssueMenuEntry> IssueMenuLayout();

// The seven entries in menu order with the registers offered under each:
// registers that are not hidden (REJ_DEC2 empty or 0) and that the user
// may see (ViewableRegistersCondition, as every register pick list),
// ordered by kind, "Lp." and name. Under restriction bit 2 "Faktura" and
// "Korekta Faktura" offer none. Throws DbError.
QList<IssueMenuEntry> IssueMenuEntries(const QSqlDatabase &db);

// Issues a follow-up document: OpenDocumentByType with the entry, the kind,
// mode 3 and the register in wPARAM slot 12. Its result.
int IssueFollowUpDocument(int entryId, const QString &kind, int registerId);

} // namespace tmr::registers
