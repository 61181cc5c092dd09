/*
 * Checks the badge layout writer and reader against records assembled by hand, at fixed offsets
 * and in little-endian order. The expected bytes come from helpers here and not from the writer,
 * so the same mistake in writer and reader still shows. The text field passes from one record to
 * the next, which makes the expected bytes depend on the order of the records. The later tests
 * take the writer's output as input, some after changing bytes, and so build on the byte
 * comparison.
 */
#include "test_main.h"

#include "employees/badges/badge_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// One expected record, built field by field at the file's offsets.
QByteArray record(qint32 kind, qint32 color, const QByteArray &textField, qint32 number, quint8 style, double value1,
                  double value2)
{
    // The zero fill counts: bytes 269 to 271 are not set below, and the comparison expects them as
    // zeros.
    QByteArray r(BadgeRecordSize, '\0');
    qToLittleEndian(kind, r.data());
    qToLittleEndian(color, r.data() + 4);
    // The copy below takes 256 bytes whatever the field's length, so a shorter field would be read
    // past its end.
    Q_ASSERT(textField.size() == 256);
    std::memcpy(r.data() + 8, textField.constData(), 256);
    qToLittleEndian(number, r.data() + 264);
    r[268] = char(style);
    // A double has no byte-order helper of its own here; its bits go through an integer so that
    // the order is the same on every host.
    quint64 bits;
    std::memcpy(&bits, &value1, 8);
    qToLittleEndian(bits, r.data() + 272);
    std::memcpy(&bits, &value2, 8);
    qToLittleEndian(bits, r.data() + 280);
    return r;
}

// The text field after writing a text over the field of the record before:
// the length byte and the text's bytes change, the rest stays.
QByteArray textOver(const QByteArray &previousField, const QByteArray &text)
{
    QByteArray field = previousField;
    field[0] = char(text.size());
    // As many bytes go out as come in, so the field stays 256 long. The text must fit one length
    // byte and the field, at most 255 bytes.
    field.replace(1, text.size(), text);
    return field;
}

// Sizes and styles differ from font to font and the two show flags are opposite, so a mix-up
// between records shows. Margins are written with a comma, the form the reader gives back;
// otherwise the round trip would not compare equal.
BadgeLayout sampleLayout()
{
    BadgeLayout layout;
    layout.background = colorFromRgb(0x12, 0x34, 0x56);
    layout.frame = true;
    layout.topMargin = u"0,5"_s;
    layout.leftMargin = u"2,5"_s;
    layout.header = {clHighlight, u"Arial"_s, 14, BadgeBold};
    layout.names = {0x0000FF, u"DejaVu Sans Condensed"_s, 12, BadgeBold | BadgeItalic};
    layout.number = {clBlack, u"Arial"_s, 9, BadgeUnderline};
    layout.unit = {0x008000, u"Łukasz Grotesk"_s, 10, BadgeStrikeOut};
    layout.barcode = {clBlack, u"3 of 9 Barcode"_s, 24, 0};
    layout.unitCaption = u"Oddział"_s;
    layout.showNumber = false;
    layout.showUnit = true;
    return layout;
}

// The record under another kind.
QByteArray retyped(QByteArray r, qint32 kind)
{
    // The kind is the first four bytes. The record comes by value, so the caller's stays
    // unchanged.
    qToLittleEndian(kind, r.data());
    return r;
}

} // namespace

// The badge layout file "PRACOW.wiz": the exact bytes the suite's programs
// share, reading them back, and the margins.
class BadgeLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheSuitesBytes()
    {
        const BadgeLayout layout = sampleLayout();
        const QByteArray none(256, '\0');
        // Each field builds on the one before, in file order; moving a record changes the leftover
        // bytes of those after it.
        const QByteArray f1 = textOver(none, "Arial");
        const QByteArray f4 = textOver(f1, "DejaVu Sans Condensed");
        const QByteArray f6 = textOver(f4, "Arial");
        const QByteArray f8 = textOver(f6, "\xA3ukasz Grotesk");
        const QByteArray f9 = textOver(f8, "3 of 9 Barcode");
        const QByteArray f10 = textOver(f9, "Oddzia\xB3");
        // Kind 0 holds the frame flag as number 1 and the top and left margins as 0.5 and 2.5.
        // Style bits add up: bold 1 and italic 2 give 3. In kind 10 the values are the show flags,
        // number 0.0 and unit 1.0.
        const QByteArray expected =
            record(0, 0x563412, none, 1, 0, 0.5, 2.5)
            // The font records carry kind 0's margins in their values.
            + record(1, qint32(0xFF00000Du), f1, 14, 1, 0.5, 2.5) + record(4, 0x0000FF, f4, 12, 3, 0.5, 2.5)
            + record(6, 0, f6, 9, 4, 0.5, 2.5) + record(8, 0x008000, f8, 10, 8, 0.5, 2.5)
            + record(9, 0, f9, 24, 0, 0.5, 2.5)
            // Kind 10 carries the barcode font's colour, size and style.
            + record(10, 0, f10, 24, 0, 0.0, 1.0);

        const QByteArray written = writeBadgeLayout(layout);
        QCOMPARE(written.size(), 7 * BadgeRecordSize);
        for (int r = 0; r < 7; ++r)
            QCOMPARE(written.mid(r * BadgeRecordSize, BadgeRecordSize).toHex(' '),
                     expected.mid(r * BadgeRecordSize, BadgeRecordSize).toHex(' '));
        // The literal bytes: "Arial" over the longer name keeps its tail,
        // "ł" is 0xB3.
        QCOMPARE(written.mid(3 * BadgeRecordSize + 8, 22), QByteArray("\x05" "Arialu Sans Condensed"));
        // Record 6 is kind 10; 8 bytes of kind and colour and the length byte lead to 9, and "ł"
        // is at index 6 of "Oddział".
        QCOMPARE(quint8(written.at(6 * BadgeRecordSize + 9 + 6)), quint8(0xB3));
    }

    void readsBackTheSameLayoutThroughTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(saveBadgeLayoutFile(sampleLayout(), dir.path()));
        QCOMPARE(QFileInfo(dir.filePath(u"PRACOW.wiz"_s)).size(), 7 * BadgeRecordSize);
        BadgeLayout read;
        QVERIFY(loadBadgeLayoutFile(read, dir.path()));
        QCOMPARE(read, sampleLayout());

        // A folder that cannot take the file: nothing written, no message.
        QVERIFY(!saveBadgeLayoutFile(sampleLayout(), dir.filePath(u"missing/folder"_s)));
        // Starts as a default layout, so anything a failed load changed would show.
        BadgeLayout untouched;
        QVERIFY(!loadBadgeLayoutFile(untouched, dir.filePath(u"missing/folder"_s)));
        QCOMPARE(untouched, BadgeLayout());
    }

    void appliesOnlyTheKnownKinds()
    {
        const QByteArray written = writeBadgeLayout(sampleLayout());
        QByteArray handmade;
        // Kinds 2, 5 and 11 between the known ones, each holding values that
        // would spoil the layout if applied.
        const QByteArray stranger =
            record(2, 0x0000FF, textOver(QByteArray(256, '\0'), "Wingdings"), 0, 15, 1.0, 0.0);
        // The strangers land after kinds 0, 4 and 10, so a reader going by position instead of
        // kind would fail.
        for (int r = 0; r < 7; ++r) {
            handmade += written.mid(r * BadgeRecordSize, BadgeRecordSize);
            if (r == 0)
                handmade += stranger;
            if (r == 2)
                handmade += retyped(stranger, 5);
            if (r == 6)
                handmade += retyped(stranger, 11);
        }
        BadgeLayout read;
        QVERIFY(readBadgeLayout(handmade, read));
        QCOMPARE(read, sampleLayout());
    }

    void refusesAFileOfBrokenSize()
    {
        BadgeLayout layout = sampleLayout();
        // The bytes hold a default layout and the target holds the sample, so a record applied
        // before the refusal would show.
        QByteArray bytes = writeBadgeLayout(BadgeLayout());
        bytes.resize(2000);
        QVERIFY(!readBadgeLayout(bytes, layout));
        QCOMPARE(layout, sampleLayout());
    }

    void marginsOnThePageAndInTheFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("pageMm");
        QTest::addColumn<double>("fileCm");
        QTest::addColumn<QString>("readBack");
        // The page margin is 10 mm plus the typed centimetres: "2,5" gives 10 + 25 = 35. Comma and
        // point are both read, but a comma comes back.
        QTest::newRow("comma") << u"2,5"_s << 35.0 << 2.5 << u"2,5"_s;
        QTest::newRow("half") << u"0,5"_s << 15.0 << 0.5 << u"0,5"_s;
        QTest::newRow("point") << u"1.25"_s << 22.5 << 1.25 << u"1,25"_s;
        QTest::newRow("unreadable") << u"x"_s << 10.0 << 0.0 << u"0"_s;
        QTest::newRow("empty") << QString() << 10.0 << 0.0 << u"0"_s;
    }

    void marginsOnThePageAndInTheFile()
    {
        QFETCH(QString, typed);
        QFETCH(double, pageMm);
        QFETCH(double, fileCm);
        QFETCH(QString, readBack);
        QCOMPARE(badgeMarginMm(typed), pageMm);
        BadgeLayout layout;
        layout.leftMargin = typed;
        const QByteArray bytes = writeBadgeLayout(layout);
        double stored;
        // Offset 280 of the first record is the left margin; the top margin is at 272.
        const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + 280);
        std::memcpy(&stored, &bits, 8);
        QCOMPARE(stored, fileCm);
        BadgeLayout read;
        QVERIFY(readBadgeLayout(bytes, read));
        QCOMPARE(read.leftMargin, readBack);
    }

    void aMarginThatIsNoNumberReadsAsZero()
    {
        QByteArray bytes = writeBadgeLayout(BadgeLayout());
        const double nan = std::numeric_limits<double>::quiet_NaN();
        quint64 bits;
        std::memcpy(&bits, &nan, 8);
        qToLittleEndian(bits, bytes.data() + 272);
        BadgeLayout read;
        // A value other than zero beforehand proves that the reader sets the "0" itself.
        read.topMargin = u"3"_s;
        QVERIFY(readBadgeLayout(bytes, read));
        QCOMPARE(read.topMargin, u"0"_s);
    }
};

TMR_TEST_MAIN(BadgeLayoutTest)
#include "test_badge_layout.moc"
