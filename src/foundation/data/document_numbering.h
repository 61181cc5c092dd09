#pragma once

// Numbering of register documents: the next number of a register's series
// (hrejestry REJ_NUMERATOR) and the document symbol made from its mask
// (REJ_WZOR).
//
// Mask tokens, in square brackets (every other character is copied, "[" and
// "]" never are); the document's columns are named by a prefix, the first
// four characters of the number column's name ("GLO_"):
//   [(f)NUMER]  the number formatted by FormatByMask with the pattern f
//   [mc]        the month: the month column as stored, else two digits of the date
//   [MC]        the month in Roman numerals I to XII
//   [ROK]       the year: the year column, else four digits of the date
//   [rok]       its last two digits
//   [NAME{n}]   the integer value of the column prefix + NAME, plus n
//   [NAME]      the text of the column prefix + NAME ("[NUMER]", "[TYT1]")
// A token that cannot be made (an unknown column, a value that is not a
// number) is left out.
//
// Numbers are drawn as the largest number so far plus 1 among the documents
// of the series. Other programs of the suite number the same tables the same
// way, so there is no counter table: the number is drawn and the document
// row written in one transaction that holds the lock "numbering:<table>"
// (SQLite: the write lock of BEGIN IMMEDIATE; PostgreSQL: an advisory
// transaction lock), so two workstations never get the same number.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tmr {

namespace db {
class Transaction;
}

// The document's current value of a column, by name in any letter case:
// nullopt when the document has no such column; a null QVariant for NULL.
using DocumentFields = std::function<std::optional<QVariant>(const QString &column)>;

// The numbering kinds of REJ_NUMERATOR.
enum class NumberingKind {
    Global = 1,        // "Globalny": same kind code
    Continuous = 2,    // "Ciągły": same kind code and register
    Yearly = 3,        // "Roczny": as 2 and the same year
    Monthly = 4,       // "Miesięczny": as 3 and the same month
    Free = 5,          // "Dowolny": no number, the symbol is typed
    UnderParent = 6,   // "-": under the same parent document (the first child gets 0)
    YearlyGlobal = 7,  // "Roczny globalny": same kind code and year, any register
    MonthlyGlobal = 8, // "Miesięczny globalny": as 7 and the same month
};

// The sales-invoice kinds that share one yearly (or monthly) series across
// their registers under kinds 7 and 8.
bool IsSalesInvoiceKind(const QString &kindCode);

// The table and columns a register's documents are numbered by. A column
// left empty is not used (its condition is left out).
struct NumberingColumns
{
    QString table;          // "hglowka"
    QString number;         // "GLO_NUMER"; its first four characters are the mask's column prefix
    QString date;           // "GLO_DATA_WYS": year and month when no year or month column is named
    QString kind;           // "GLO_OZN"
    QString registerColumn; // "GLO_REJESTR"
    QString symbol;         // "GLO_SYMBOL"
    QString parent;         // kind 6: the parent document's id
    QString year;
    QString month;
};

// The outcome of drawing a number.
struct DrawnNumber
{
    // The new number; nullopt when nothing was numbered (kind 5, a failure).
    std::optional<qint64> number;
    // The composed symbol; without a number the document's current symbol.
    // Empty: the user is asked for it ("Zmiana numeru").
    QString symbol;
    // The register or the series could not be read: nothing was numbered.
    bool failed = false;
};

// The message of a failed numbering.
inline constexpr char16_t NumberingErrorText[] = u"Błęd numeratora. Błąd Rejestru.";

// Draws the next number of the register's series for the document and
// composes its symbol, inside the caller's transaction on db: it takes the
// lock "numbering:<table>" and holds it until the transaction ends, so the
// caller writes the document row in the same transaction and then commits.
// The register and the series are read under a savepoint, so a failure
// (reported in `failed`, nothing shown) leaves the transaction usable. Kind
// 5 and an unknown kind draw nothing. Year and month come from the year and
// month columns when named, else from the document date; a series that
// needs the date of a document without one is a failure.
DrawnNumber DrawDocumentNumber(db::Transaction &transaction, const QSqlDatabase &db,
                               int registerId, const NumberingColumns &columns,
                               const DocumentFields &document);

// Writes the numbered document (number and symbol columns set from the
// drawn values) on the connection of the numbering transaction.
using DocumentPoster = std::function<void(const DrawnNumber &drawn)>;

// Numbers a document and posts it: draws the number in a transaction on db,
// calls post with it and commits, so the number is never handed out twice.
// A failure shows "Błęd numeratora. Błąd Rejestru." and posts the document
// without a number. When the symbol comes out empty (kind 5, a mask that
// gives nothing) the user is asked for it through PromptDocumentNumber
// first, outside any lock, and the number is drawn again afterwards. Throws
// what post or the commit throws (nothing is then written).
DrawnNumber NextDocumentNumber(const QSqlDatabase &db, int registerId,
                               const NumberingColumns &columns, const DocumentFields &document,
                               const DocumentPoster &post);

// The transaction a number is drawn and its document written in: a plain
// transaction, or one that also puts the document's record buffer back when
// it is not committed (foundation/grid/buffer_numbering.h).
class NumberingScope
{
public:
    virtual ~NumberingScope() = default;
    virtual db::Transaction &transaction() = 0;
    // Commits; throws what the commit throws.
    virtual void commit() = 0;
};
using NumberingScopeMaker = std::function<std::unique_ptr<NumberingScope>()>;

// NextDocumentNumber in the scopes makeScope opens: one, or a second after
// the symbol was asked for.
DrawnNumber NextDocumentNumber(const QSqlDatabase &db, const NumberingScopeMaker &makeScope,
                               int registerId, const NumberingColumns &columns,
                               const DocumentFields &document, const DocumentPoster &post);

// The symbol of a mask with the number from the number column, the month
// and year from the month and year columns or else from the date column,
// and other tokens from the columns named by the prefix.
QString ComposeDocumentNumberEx(const DocumentFields &document, const QString &pattern,
                                const QString &prefix, const QString &dateColumn,
                                const QString &numberColumn, const QString &yearColumn,
                                const QString &monthColumn);

// The symbol of a mask read wholly from the columns named by the prefix:
// the number from prefix + "NUMER" (tokens holding "NUMER" are left out
// while it is 0), the month from prefix + "MC", the year from prefix + "ROK".
QString ComposeDocumentNumber(const DocumentFields &document, const QString &pattern,
                              const QString &prefix);

// Asks the user for a document symbol (the number dialog "Zmiana numeru",
// installed by the windows layer); given the current symbol, returns the
// edited one. Without an installed prompt the current symbol comes back.
using DocumentNumberPrompt = std::function<QString(const QString &current)>;
DocumentNumberPrompt setDocumentNumberPrompt(DocumentNumberPrompt prompt);
QString PromptDocumentNumber(const QString &current);

} // namespace tmr
