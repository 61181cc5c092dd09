/*
 * Converts a badge layout to and from a file of equally sized binary records, and works out
 * margins from typed text. Each record begins with a kind number that decides how its other fields
 * are read, so the writer and the reader must agree on both the offsets and the kinds. Saving
 * encodes the layout and replaces the file in one step; loading reads all the bytes before
 * decoding them into the caller's layout.
 */
#include "employees/badges/badge_layout.h"

#include "foundation/records/polish_formats.h"
#include "foundation/text/polish_letters.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace tmr::employees {

namespace {

// Byte positions shared by every kind of record. The text field spans 8 to 263: one length byte
// and up to 255 characters. Changing an offset makes existing files unreadable.
enum Offset {
    KindAt = 0,
    ColorAt = 4,
    TextAt = 8,
    NumberAt = 264,
    StyleAt = 268,
    Value1At = 272,
    Value2At = 280,
};

// These numbers are stored in the file, so they must not be renumbered. The same field varies in
// meaning by kind: NumberAt holds a font size in font records but the frame switch in the badge
// record.
enum Kind : qint32 {
    BadgeKind = 0,
    HeaderKind = 1,
    NamesKind = 4,
    NumberKind = 6,
    UnitKind = 8,
    BarcodeKind = 9,
    SwitchesKind = 10,
};

void putInt(char *record, int at, qint32 value) { qToLittleEndian(value, record + at); }
qint32 getInt(const char *record, int at) { return qFromLittleEndian<qint32>(record + at); }

void putDouble(char *record, int at, double value)
{
    // The bits are copied through an integer so that the byte order can be fixed to little-endian
    // on any machine.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, record + at);
}

double getDouble(const char *record, int at)
{
    const quint64 bits = qFromLittleEndian<quint64>(record + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Writes the length byte and the text; the bytes after a shorter text keep
// what was there.
void putText(char *record, const QString &text)
{
    // Cut to 255 bytes because the length is stored in a single byte; a longer text would also run
    // into the number field.
    const QByteArray bytes = toWindows1250(text).left(255);
    record[TextAt] = char(quint8(bytes.size()));
    std::memcpy(record + TextAt + 1, bytes.constData(), size_t(bytes.size()));
}

QString getText(const char *record)
{
    // Read as unsigned: where char is signed, a length above 127 would otherwise turn negative.
    const int length = quint8(record[TextAt]);
    return fromWindows1250(QByteArray(record + TextAt + 1, length));
}

void putFont(char *record, const BadgeFont &font)
{
    putInt(record, ColorAt, font.color);
    putText(record, font.name);
    putInt(record, NumberAt, font.size);
    // Only the low four style bits are stored, and the reader applies the same mask.
    record[StyleAt] = char(font.style & 0x0F);
}

BadgeFont getFont(const char *record)
{
    BadgeFont font;
    font.color = getInt(record, ColorAt);
    font.name = getText(record);
    font.size = getInt(record, NumberAt);
    font.style = quint8(record[StyleAt]) & 0x0F;
    return font;
}

// The shortest decimal text of a margin read from the file; "0" when it
// has none.
QString marginText(double value)
{
    const QString text = formatPlainNumber(value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString filePath(const QString &folder)
{
    // Without a folder the bare file name is used, which resolves against the current working
    // directory.
    return folder.isEmpty() ? QString::fromLatin1(BadgeLayoutFileName)
                            : QDir(folder).filePath(QString::fromLatin1(BadgeLayoutFileName));
}

} // namespace

double badgeMarginCm(const QString &text)
{
    const std::optional<double> value = parseNumber(text.trimmed());
    return value && std::isfinite(*value) ? *value : 0.0;
}

double badgeMarginMm(const QString &text)
{
    const std::optional<double> value = parseNumber(text.trimmed());
    // Centimetres become millimetres on top of a fixed 10 mm: 1.5 gives 25, and an empty or
    // unreadable text gives 10.
    return value && std::isfinite(*value) ? 10.0 + 10.0 * *value : 10.0;
}

QByteArray writeBadgeLayout(const BadgeLayout &layout)
{
    QByteArray out;
    // One buffer, zeroed once, serves all the records, so fields a record doesn't set keep the
    // previous record's bytes. The font records, for instance, still carry the margins in their
    // value fields.
    char record[BadgeRecordSize] = {};
    auto append = [&](Kind kind) {
        putInt(record, KindAt, kind);
        out.append(record, BadgeRecordSize);
    };

    putInt(record, ColorAt, layout.background);
    putInt(record, NumberAt, layout.frame ? 1 : 0);
    putDouble(record, Value1At, badgeMarginCm(layout.topMargin));
    putDouble(record, Value2At, badgeMarginCm(layout.leftMargin));
    append(BadgeKind);

    const std::pair<Kind, const BadgeFont *> fonts[] = {
        {HeaderKind, &layout.header}, {NamesKind, &layout.names},     {NumberKind, &layout.number},
        {UnitKind, &layout.unit},     {BarcodeKind, &layout.barcode},
    };
    for (const auto &[kind, font] : fonts) {
        putFont(record, *font);
        append(kind);
    }

    putText(record, layout.unitCaption);
    // The switches are stored as doubles; 1.0 and 0.0 are exact, so the reader can compare with
    // ==.
    putDouble(record, Value1At, layout.showNumber ? 1.0 : 0.0);
    putDouble(record, Value2At, layout.showUnit ? 1.0 : 0.0);
    append(SwitchesKind);
    return out;
}

bool readBadgeLayout(const QByteArray &bytes, BadgeLayout &layout)
{
    // Whole records only, which keeps every field read below inside the data. The check comes
    // before any assignment, so a refused file leaves `layout` as it was. Empty input passes and
    // changes nothing.
    if (bytes.size() % BadgeRecordSize != 0)
        return false;
    // Records may come in any order. A kind that is absent keeps the caller's values, and a
    // repeated kind overwrites the earlier one.
    for (qsizetype at = 0; at < bytes.size(); at += BadgeRecordSize) {
        const char *record = bytes.constData() + at;
        switch (getInt(record, KindAt)) {
        case BadgeKind:
            layout.background = getInt(record, ColorAt);
            layout.frame = getInt(record, NumberAt) == 1;
            layout.topMargin = marginText(getDouble(record, Value1At));
            layout.leftMargin = marginText(getDouble(record, Value2At));
            break;
        case HeaderKind: layout.header = getFont(record); break;
        case NamesKind: layout.names = getFont(record); break;
        case NumberKind: layout.number = getFont(record); break;
        case UnitKind: layout.unit = getFont(record); break;
        case BarcodeKind: layout.barcode = getFont(record); break;
        case SwitchesKind:
            layout.unitCaption = getText(record);
            layout.showNumber = getDouble(record, Value1At) == 1.0;
            layout.showUnit = getDouble(record, Value2At) == 1.0;
            break;
        // Unknown kinds are skipped, not treated as an error.
        default: break;
        }
    }
    return true;
}

bool saveBadgeLayoutFile(const BadgeLayout &layout, const QString &folder)
{
    QSaveFile file(filePath(folder));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(writeBadgeLayout(layout));
    // QSaveFile writes to a temporary file and replaces the target only here. A failed write also
    // makes commit return false, so the result of write needs no check of its own.
    return file.commit();
}

bool loadBadgeLayoutFile(BadgeLayout &layout, const QString &folder)
{
    QFile file(filePath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll doesn't report errors itself; without this test a partial read that ended on a
    // record boundary would be taken as a complete layout.
    if (file.error() != QFileDevice::NoError)
        return false;
    return readBadgeLayout(bytes, layout);
}

} // namespace tmr::employees
