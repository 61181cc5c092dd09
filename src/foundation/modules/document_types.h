#pragma once

// The suite's document kinds and the module library that opens each of them,
// and OpenDocumentByType, which opens a document by its kind code.

#include <QString>
#include <QStringView>
#include <span>

namespace tmr {

// One row of the document-type table. A row without library or export
// cannot be opened. The header table and its number, date and id columns are
// carried for the suite; nothing in this program reads them.
struct DocumentType
{
    QStringView code;          // kind code without blanks ("FSK")
    QStringView description;
    QStringView library;       // module library without ".dll" ("SPRZEDAZ"), or empty
    QStringView exportName;    // or empty
    QStringView headerTable;
    QStringView numberColumn;
    QStringView dateColumn;
    QStringView idColumn;
};

// The 47 built-in rows.
std::span<const DocumentType> documentTypes();

// The row of a kind code without blanks (the last matching row), or nullptr.
const DocumentType *findDocumentType(QStringView code);

// Opens the document `id` of the kind `kind` (blanks in it do not count) in the
// module library that owns the kind, with the mode (1 view, others as that
// library defines them) and two extra values. Unless keepParams, wPARAM is
// zero-filled first; then slot 0 = id, 1 = mode, 11 = the kind code, 12 =
// extra1, 13 = extra2. Two calls: the first, without a library name, asks
// only the override and conversion libraries and ends it all when it is
// answered with "1" in slot 5; otherwise the second names the kind's library
// (the override is asked again, and when it leaves "0" in slot 5 the module
// library runs as well). Returns the export's result (-99 when nothing
// handled the call), or
// 0 without calling anything for an empty kind, the id 0 in mode 1, an
// unknown kind or a kind no library opens.
int OpenDocumentByType(int id, const QString &kind, int mode, int extra1, int extra2, bool keepParams);

} // namespace tmr
