#pragma once

// The badge layout of the badge designer and its file "PRACOW.wiz", which
// other programs of the suite read and write too: a sequence of 288-byte
// records, little-endian.
//
//   0  int32   record kind
//   4  int32   colour (Windows colour value)
//   8  uint8   text length n (0..255)
//   9  255     text, n bytes Windows-1250
// 264  int32   number
// 268  uint8   font style (bit 0 bold, 1 italic, 2 underline, 3 strike-out)
// 269  3       padding
// 272  double  value 1
// 280  double  value 2
//
// The writer fills one buffer record by record: each record sets its kind
// and the fields its kind uses; every other byte keeps what the record
// before carried, as the suite's programs write it.

#include "foundation/text/colors.h"

#include <QByteArray>
#include <QString>

namespace tmr::employees {

inline constexpr int BadgeRecordSize = 288;
inline constexpr char BadgeLayoutFileName[] = "PRACOW.wiz";

enum BadgeFontStyle : quint8 {
    BadgeBold = 1,
    BadgeItalic = 2,
    BadgeUnderline = 4,
    BadgeStrikeOut = 8,
};

// A font of one badge element as the file keeps it.
struct BadgeFont
{
    WindowsColor color = clBlack;
    QString name;
    int size = 10;
    quint8 style = 0;   // BadgeFontStyle bits

    bool operator==(const BadgeFont &) const = default;
};

// What the designer shapes and the file keeps.
struct BadgeLayout
{
    WindowsColor background = clWhite;
    bool frame = true;
    // The margins in centimetres as typed ("0", "2,5").
    QString topMargin = QStringLiteral("0");
    QString leftMargin = QStringLiteral("0");
    BadgeFont header;
    BadgeFont names;     // first name and surname
    BadgeFont number;
    BadgeFont unit;
    BadgeFont barcode;
    QString unitCaption = QStringLiteral("Jednostka");
    bool showNumber = true;
    bool showUnit = true;

    bool operator==(const BadgeLayout &) const = default;
};

// The seven records, kinds 0, 1, 4, 6, 8, 9 and 10 in this order.
QByteArray writeBadgeLayout(const BadgeLayout &layout);

// Applies the known kinds of the records to the layout and skips every
// other kind. False, with the layout untouched, when the size is not a
// whole number of records.
bool readBadgeLayout(const QByteArray &bytes, BadgeLayout &layout);

// The file in a folder ("" the current folder). Saving a file that cannot
// be created writes nothing and says nothing; loading a missing or
// unreadable file leaves the layout untouched and answers false.
bool saveBadgeLayoutFile(const BadgeLayout &layout, const QString &folder = {});
bool loadBadgeLayoutFile(BadgeLayout &layout, const QString &folder = {});

// A typed margin in centimetres, 0 when unreadable (what the file keeps).
double badgeMarginCm(const QString &text);
// The margin on the page: 10 mm + 10 × the centimetres; 10 mm when the text
// is unreadable.
double badgeMarginMm(const QString &text);

} // namespace tmr::employees
