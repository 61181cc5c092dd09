#pragma once

#include <QVariant>

namespace tmr {

// The opener's list as a card window steps through it with "Poprzedni" and
// "Następny" (the card's Z_Przewin). A record buffer implements it, and a
// data grid through DataGridNavigator (the list window's navigator()); the
// card only moves it and reads the id of the row it lands on.
class ListNavigator
{
public:
    virtual ~ListNavigator() = default;

    // Moves one row back or forward. On the first (last) row the list stays
    // where it is and the result is false; the current id is then unchanged.
    virtual bool previous() = 0;
    virtual bool next() = 0;
    // The key of the current row; an invalid QVariant when the list is empty.
    virtual QVariant currentId() const = 0;
};

} // namespace tmr
