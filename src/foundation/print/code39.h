#pragma once

// Code 39 bar codes, drawn from the symbology's table (the machines have no
// bar-code font): every character is nine elements, five bars and the four
// spaces between them, three of the nine wide. A wide element is three
// times as wide as a narrow one, and characters are parted by a narrow
// space.

#include <QString>

namespace tmr {

// The characters a bar code of the data shows: the start and stop
// character "*" around the data, small letters as capitals, characters
// without a pattern (the "*" among them) left out. "p-12ą" gives "*P-12*".
QString code39Text(const QString &data);

// The elements of the data's bar code (start and stop added), bars and
// spaces in turn from the first bar: "n" narrow, "w" wide, a narrow space
// ("n") between two characters. Empty when the data has no character with
// a pattern: a bar code of nothing is not drawn.
QString code39Pattern(const QString &data);

// Width of the pattern in narrow elements (a wide one counts three).
int code39Modules(const QString &pattern);

} // namespace tmr
