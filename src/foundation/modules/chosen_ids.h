#pragma once

// ChosenIdList: the ids of the rows a picker handed back. One list for the
// whole program (the module library holds its own copy): a caller empties it
// before showing a picker and reads it after the picker closes.

#include <QList>
#include <QVariantList>

namespace tmr {

// A list of integer ids, in the order they were chosen.
using TypID = QList<int>;

// The program-wide list of chosen ids.
TypID &ChosenIdList();

// The chosen list becomes the ids of the rows' keys (integer keys), in
// their order.
void ChooseIds(const QVariantList &keys);

} // namespace tmr
