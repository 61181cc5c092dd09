#pragma once

// The object kinds of the suite: the number that names the kind of record
// an attachment or attribute belongs to, found by the kind's symbol.

#include <QString>

#include <span>

namespace tmr {

// One row of the object-kind table. The symbol is a document kind's code
// ("#" in front: that kind's positions); an empty symbol names a kind only
// known by its number.
struct TSystemObject
{
    const char16_t *SYMBOL;
    int ID;
    const char16_t *Name;
};

// The 79 rows of the table, in the suite's order.
std::span<const TSystemObject> SystemObjects();

// The object kind of a symbol: blanks removed; a text starting with a digit
// is read as a number (a text that is no number is looked up as a symbol);
// otherwise the ID of the row whose symbol equals the text, the last one
// when several do ("ZK" is 51). 0 when empty or not found.
int ObjectKindId(const QString &symbol);

} // namespace tmr
