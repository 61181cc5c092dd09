#pragma once

// Company letters ("Pismo firmowe"): rows of hglowka of kind "PF " with a
// recipient, dates, subject, case, signature and a body stored as RTF in
// GLO_UWAGI. The rules of the letter editor TKALMOF30 and the letter and
// internal-order lists that need no widgets: the register a letter is
// numbered in, a new letter and a copy, the symbol, the period arrows, the
// contact person, the pick lists, and the printing calls of the suite's
// invoicing and contractor libraries.

#include "foundation/data/document_numbering.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tmr {
class RecordBuffer;
}

namespace tmr::registers {

inline constexpr char16_t LetterKind[] = u"PF ";
inline constexpr char16_t InternalOrderKind[] = u"ZZ ";

// What the editor keeps of the letter's register.
struct LetterRegister
{
    bool found = false;
    int numbering = 0;   // REJ_NUMERATOR
    QString pattern;     // REJ_WZOR
    int company = 0;     // REJ_FIR_ID
};

// The register of kind `kind` (trailing blanks ignored) and id `registerId`.
// Throws DbError.
LetterRegister ReadLetterRegister(const QSqlDatabase &db, const QString &kind, int registerId);

// Whether the company (hkontrah row) exists. Throws DbError.
bool CompanyExists(const QSqlDatabase &db, int companyId);

// Fills the new row the buffer stands on (appended): GLO_NUMER 0, the
// working date in GLO_DATA_WYS, GLO_DATA_DOK and GLO_DATA_ZAK, GLO_ROK
// "yyyy" and GLO_MC "mm" of it, "PF ", the register and the issuer block
// of its company. Throws DbError.
void StartNewLetter(RecordBuffer &letter, int registerId, const QDate &workingDate);

// The columns a copy takes over from its source letter.
const QStringList &LetterCopyColumns();
// Copies those columns of letter `sourceId` into the buffer's row. False
// when the source is gone. Throws DbError.
bool CopyLetterColumns(RecordBuffer &letter, int sourceId);

// The letter's fields for the symbol composers.
DocumentFields LetterFields(const RecordBuffer &letter);
// The symbol from the register's pattern and the letter's GLO_ columns.
QString LetterSymbol(const RecordBuffer &letter, const QString &pattern);
// "Ustal symbol dokumentu": the symbol from the number and the date of issue.
QString LetterSymbolFromDate(const RecordBuffer &letter, const QString &pattern);

// The year arrow: GLO_ROK plus or minus one.
void StepLetterYear(RecordBuffer &letter, int step);
// The month arrow: GLO_MC plus or minus one, two digits, held between "01" and "12".
void StepLetterMonth(RecordBuffer &letter, int step);

// A contact person chosen for a letter with a recipient: a non-empty
// telephone of the person goes to GLO_KONTAKT, a non-empty e-mail to
// GLO_EMAIL. Nothing without GLO_OSOBA or GLO_ODB_ID. Throws DbError.
void TakeContactPerson(RecordBuffer &letter);

// The contact persons of a contractor (none for 0); the cases already used
// (non-empty GLO_TECZKA); the countries ("PL Polska": the code's first two
// characters blank-filled, a blank, the name). Throw DbError.
QStringList ContactPersons(const QSqlDatabase &db, int contractorId);
QStringList LetterCases(const QSqlDatabase &db);
QStringList CountryItems(const QSqlDatabase &db);

// Program parameter 64: recipient sheets are printed with letters when the
// text before its first ";" is "1".
bool RecipientSheetsWanted();

// The contractor-choice call of the contractor library (wPARAM cleared,
// slot 0 the current contractor, 1 "1", 11 "10", 12 empty): the chosen
// KON_ID, or a value below 1 when nothing was chosen or the library is
// missing (its error box shown).
int ChooseContractor(int currentContractorId);

// Prints a letter: STARTPF of the invoicing library with slot 0 its id;
// with `sheet` also the contractor library's recipient sheet with slot 0
// the recipient, unless the recipient is "0" or empty. A missing library
// shows the loader's box; nothing else happens.
void PrintLetter(int letterId, const QString &recipientId, bool sheet);

// "ZZ": prints an internal order (STARTOS of the invoicing library).
void PrintInternalOrder(int orderId);

} // namespace tmr::registers
