#pragma once

// The attachment windows that windows of later areas open (the employee
// card and catalogue, the absence editor): the keys under which the
// foundation registers them at start.

#include "foundation/ui/shell/openers.h"

#include <QString>

#include <optional>

namespace tmr {

// What the caller hands the attributes and attachments window TZALF1.
struct AttributesWindowCall
{
    int OBI_ID = 0;                // object kind
    int DOK_ID = 0;                // record id
    int TRYB = 1;                  // 1 view, 2 edit
    // The folder name of the record's attachments: set, cleared (an empty
    // text) or, when not given, kept from the window's previous use.
    std::optional<QString> INDEKS;
};

// TZALF1, created once and kept, shown modally; the number of the record's
// listed links when it closed.
inline constexpr OpenerKey<int(const AttributesWindowCall &call)> AttributesWindowOpener{u"TZALF1"};

} // namespace tmr
