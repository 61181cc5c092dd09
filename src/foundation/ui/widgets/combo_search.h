#pragma once

// Type-ahead in a list of "code name" items by either part.

class QComboBox;

namespace tmr {

// Letters typed into the (not editable) combo box choose the first item
// whose text, or whose text after its first blank (the name after the
// code), begins with them; letters typed in a quick row make one text, as
// in the combo box's own search, a blank among them too (a blank typed
// first opens the list).
void FindItemsByName(QComboBox *combo);

} // namespace tmr
