/*
 * Builds small .xlsx files and hands each to ReadFirstXlsxSheet, expecting either a sheet or an
 * error that names the file. The oversized sheet is compressed once, before the first test, and
 * kept with its checksum, so its two cases write the same bytes and differ only in the size they
 * declare. The other tests wrap their XML in SheetStart and SheetEnd and let QuaZip compress it.
 * The files lie in a temporary folder that goes away with the test object.
 */
#include "test_main.h"

#include "dictionaries/xlsx_sheet.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zlib.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace tmr::dictionaries;

namespace {

// Ends inside the open sheetData element, so rows or blanks can follow directly. Blanks there are
// mere whitespace between elements: the padded sheet stays well-formed XML without a single cell.
const QByteArray SheetStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<sheetData>";
const QByteArray SheetEnd = "</sheetData></worksheet>";

// The peak resident memory of this process in MB.
double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that does not fall when memory
    // is freed.
    return usage.ru_maxrss / 1024.0;
}

// A raw deflate stream of the sheet's start followed by `blanks` blanks,
// written chunk by chunk (run-length strategy: about a thousandth of the
// size it unpacks to), with its checksum.
QByteArray blankSheetStream(qint64 blanks, quint32 *crc)
{
    z_stream stream{};
    // Negative window bits leave out the zlib header and trailer, because a zip entry holds bare
    // deflate data.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_RLE);
    QByteArray out;
    QByteArray buffer(64 * 1024, '\0');
    // With a null buffer crc32 returns its starting value, which feed then carries from piece to
    // piece.
    uLong sum = crc32(0, nullptr, 0);
    auto feed = [&](const QByteArray &input, int flush) {
        // The checksum runs over the unpacked bytes, as a zip entry records it, not over the
        // deflate output.
        sum = crc32(sum, reinterpret_cast<const Bytef *>(input.constData()), uInt(input.size()));
        // zlib's next_in is not const by default, hence the cast; deflate only reads the input.
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        stream.avail_in = uInt(input.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room. Stopping earlier would lose data, above all at Z_FINISH.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(SheetStart, Z_NO_FLUSH);
    const QByteArray chunk(4 * 1024 * 1024, ' ');
    // Only the last piece can be shorter than 4 MB; a gigabyte divides into exactly 256 full
    // chunks.
    for (qint64 left = blanks; left > 0; left -= chunk.size())
        feed(left >= chunk.size() ? chunk : chunk.left(qsizetype(left)), Z_NO_FLUSH);
    // Z_FINISH writes the final deflate block, so this must be the last feed before deflateEnd.
    feed(SheetEnd, Z_FINISH);
    deflateEnd(&stream);
    *crc = quint32(sum);
    return out;
}

// A workbook of one sheet whose part is written as given: raw deflate data
// with the declared size and checksum, or plain XML packed as usual.
void writeWorkbook(const QString &path, const QByteArray &sheet, bool raw = false, quint64 declaredSize = 0,
                   quint32 crc = 0, const QByteArray &sharedStrings = {})
{
    // mdCreate starts the archive anew, so data rows can reuse one path.
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    // A zip archive takes one entry at a time: each part is closed before the next is opened.
    auto part = [&](const QString &name, const QByteArray &bytes) {
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(bytes);
        file.close();
    };
    part(u"xl/workbook.xml"_s,
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    part(u"xl/_rels/workbook.xml.rels"_s,
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    // Without shared strings the part is left out altogether rather than written empty.
    if (!sharedStrings.isEmpty())
        part(u"xl/sharedStrings.xml"_s, sharedStrings);
    if (raw) {
        QuaZipNewInfo info(u"xl/worksheets/sheet1.xml"_s);
        // In raw mode QuaZip cannot work out the size or checksum from the packed bytes, so it
        // records the ones given here. That is what lets a test declare a false size.
        info.uncompressedSize = declaredSize;
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, Z_BEST_COMPRESSION, true));
        file.write(sheet);
        file.close();
    } else {
        part(u"xl/worksheets/sheet1.xml"_s, sheet);
    }
    // Closing writes the central directory and returns nothing, so a failure shows only in
    // getZipError afterwards.
    zip.close();
    QCOMPARE(zip.getZipError(), ZIP_OK);
}

} // namespace

// The workbook reader's limits: a sheet unpacking to a gigabyte is refused
// before it is unpacked (or as soon as it passes the limit, when its size
// is declared small) without the memory it would take; rows and columns
// beyond the limits are refused, so is a cell longer than a cell of Excel
// holds; a sheet within them reads.
class XlsxLimitsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QByteArray m_gigabyteStream; // the sheet's deflate data, made once
    quint32 m_gigabyteCrc = 0;
    // Counts the blanks alone; the whole sheet is longer by SheetStart and SheetEnd.
    static constexpr qint64 Gigabyte = 1024LL * 1024 * 1024;

private slots:
    void initTestCase() { m_gigabyteStream = blankSheetStream(Gigabyte, &m_gigabyteCrc); }

    void gigabyteSheetRefused_data()
    {
        QTest::addColumn<bool>("declaredSmall");
        QTest::newRow("declared size") << false;
        QTest::newRow("declared size a lie") << true;
    }

    void gigabyteSheetRefused()
    {
        QFETCH(bool, declaredSmall);
        // At about a thousandth of its unpacked size the stream takes around 1 MB, so holding it
        // hardly weighs on the memory check below.
        QVERIFY2(m_gigabyteStream.size() < 4 * 1024 * 1024, qPrintable(QString::number(m_gigabyteStream.size())));
        const QString path = m_folder.filePath(u"bomba.xlsx"_s);
        // The true size is the blanks plus both wrappers. The false one, 1000 bytes, is far below
        // the 32 MB limit, so the declaration alone gives no ground for refusal.
        const quint64 declared = declaredSmall ? 1000 : quint64(Gigabyte + SheetStart.size() + SheetEnd.size());
        writeWorkbook(path, m_gigabyteStream, true, declared, m_gigabyteCrc);

        const XlsxReadResult result = ReadFirstXlsxSheet(path);
        QVERIFY(!result.sheet);
        QVERIFY(result.error.contains(path));
        // The exact wording is required only for the honest declaration; with the false one it is
        // enough that the error names the file.
        if (!declaredSmall)
            QCOMPARE(result.error, u"Skoroszyt "_s + path
                                       + u" jest za duży do importu: jego część po rozpakowaniu przekracza 32 MB."_s);
        // The peak covers the process from its start, including the compression in initTestCase.
        // Unpacking the sheet whole would add about 1024 MB and break the bound.
        QVERIFY2(peakMemoryMb() < 200, qPrintable(QString::number(peakMemoryMb())));
    }

    void rowsAndColumnsLimited_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<bool>("accepted");
        // IV is column 9 * 26 + 22 = 256, the last one accepted; IW below is 257.
        QTest::newRow("last row and column") << QByteArray("<row r=\"100000\"><c r=\"IV100000\" t=\"inlineStr\">"
                                                           "<is><t>x</t></is></c></row>")
                                             << true;
        QTest::newRow("row beyond") << QByteArray("<row r=\"100001\"><c r=\"A100001\"><v>1</v></c></row>") << false;
        QTest::newRow("column beyond") << QByteArray("<row r=\"1\"><c r=\"IW1\"><v>1</v></c></row>") << false;
        // Cells without an r attribute take their column from their position, so the 257th lands
        // one past the limit.
        QTest::newRow("column beyond without reference")
            << QByteArray("<row r=\"1\">" + QByteArray("<c><v>1</v></c>").repeated(257) + "</row>") << false;
    }

    void rowsAndColumnsLimited()
    {
        QFETCH(QByteArray, cells);
        QFETCH(bool, accepted);
        const QString path = m_folder.filePath(u"arkusz.xlsx"_s);
        writeWorkbook(path, SheetStart + cells + SheetEnd);
        const XlsxReadResult result = ReadFirstXlsxSheet(path);
        QCOMPARE(result.sheet.has_value(), accepted);
        if (accepted) {
            // Rows and columns count from 1 here, so IV100000 is cell(100000, 256).
            QCOMPARE(result.sheet->cell(100000, 256), u"x"_s);
        } else {
            QCOMPARE(result.error, u"Arkusz skoroszytu "_s + path
                                       + u" jest za duży do importu: import przyjmuje najwyżej 100000 wierszy "
                                         "i 256 kolumn."_s);
        }
    }

    // A cell holds at most 32767 characters however it is stored: an
    // inline string, a shared string, a formula's text.
    void cellLengthLimited_data()
    {
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<QByteArray>("cell");
        // The expected number of characters in B3, or 0 when the workbook must be refused.
        QTest::addColumn<int>("length");
        const QByteArray longest(32767, 'a');
        const QByteArray beyond(32768, 'a');
        QTest::newRow("inline, longest") << QByteArray() << "<c r=\"B3\" t=\"inlineStr\"><is><t>" + longest + "</t></is></c>"
                                         << 32767;
        // Neither run is too long by itself; together they make 32767 + 1 = 32768 characters, so
        // the limit applies to the joined text.
        QTest::newRow("inline in runs, beyond")
            << QByteArray() << "<c r=\"B3\" t=\"inlineStr\"><is><r><t>" + longest + "</t></r><r><t>a</t></r></is></c>"
            << 0;
        // The cell's value 0 is an index into the shared strings, pointing at the first and only
        // si entry.
        QTest::newRow("shared, longest") << "<si><t>" + longest + "</t></si>"
                                         << QByteArray("<c r=\"B3\" t=\"s\"><v>0</v></c>") << 32767;
        QTest::newRow("shared, beyond") << "<si><t>" + beyond + "</t></si>"
                                        << QByteArray("<c r=\"B3\" t=\"s\"><v>0</v></c>") << 0;
        // The formula itself is short; the stored result in v is what exceeds the limit.
        QTest::newRow("formula text, beyond") << QByteArray() << "<c r=\"B3\" t=\"str\"><f>A1</f><v>" + beyond + "</v></c>"
                                              << 0;
    }

    void cellLengthLimited()
    {
        QFETCH(QByteArray, sharedStrings);
        QFETCH(QByteArray, cell);
        QFETCH(int, length);
        const QString path = m_folder.filePath(u"komorka.xlsx"_s);
        QFile::remove(path);
        writeWorkbook(path, SheetStart + "<row r=\"3\">" + cell + "</row>" + SheetEnd, false, 0, 0,
                      sharedStrings.isEmpty() ? QByteArray() : "<sst>" + sharedStrings + "</sst>");
        const XlsxReadResult result = ReadFirstXlsxSheet(path);
        // This check comes first because QCOMPARE leaves the test on failure, so the sheet is read
        // below only when there is one.
        QCOMPARE(result.sheet.has_value(), length > 0);
        if (length > 0)
            QCOMPARE(result.sheet->cell(3, 2).size(), length);
        else
            QCOMPARE(result.error, u"Komórka B3 arkusza skoroszytu "_s + path
                                       + u" jest za długa do importu: import przyjmuje najwyżej 32767 znaków "
                                         "w komórce."_s);
    }
};

TMR_TEST_MAIN(XlsxLimitsTest)
#include "test_xlsx_limits.moc"
