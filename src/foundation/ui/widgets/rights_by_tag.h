#pragma once

// Rights classes by tag: edit windows give each editing control and each
// command a class (1, 2, 11 or 12) in the dynamic property "tmrTag", and
// ApplyReadOnlyByRights sets them read-only or disabled by the window's mode.

class QObject;

namespace tmr {

// The name of the dynamic property holding an object's rights class.
inline constexpr char rightsTagProperty[] = "tmrTag";

// Gives an object (a control, a grid, an action) its rights class.
void setRightsTag(QObject *object, int tag);
// The object's rights class; 0 when it has none.
int rightsTag(const QObject *object);

// Walks every object owned by `owner` (its children, recursively) and acts
// on its rights class:
//  - 1 or 2, editing controls: read-only, except tag 1 in mode 2 and tag 2
//    in mode 2 when not approved. Controls with a "readOnly" property
//    (line, text and spin edits, data grids) take it, so a grid still
//    scrolls, marks and copies; other item views lose their edit triggers;
//    other widgets (combo and check boxes, radio groups) are disabled.
//    Labels are left alone. A data grid's columns tagged 1 or 2
//    (DataGrid::setColumnRightsTag) become read-only alike.
//  - 11 or 12, commands: enabled only for tag 11 in mode 2 and tag 12 in
//    mode 2 when not approved; widgets and actions alike.
// wSYSTEM slot 0 = "1" (a read-only user) makes every tagged control
// read-only and every tagged command disabled. Other tags are left alone.
void ApplyReadOnlyByRights(QObject *owner, int mode, bool approved);

} // namespace tmr
