#include "test_main.h"
#include "scripted_messages.h"
#include "report_test_support.h"

#include "foundation/print/line_printer.h"
#include "foundation/print/table_printer.h"
#include "foundation/ui/print/line_print_window.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using tmr::test::FakeLinePrintServices;
using tmr::test::LineReportContext;
using tmr::test::ScriptedMessages;
using tmr::test::readAll;

namespace {

const QString kHeader1 = u"FIRMA                          Program : TMR                  Data : 2024-03-05 Strona : 1 Operator : Jan Kowalski"_s;

void clearStoredSettings()
{
    tmr::SettingsFile file;
    file.qsettings().remove(u"SOFTWARE/KO/DRUK"_s);
    file.sync();
}

// A direct report (no preview) on the given output, all settings neutral.
void setDirect(tmr::TDRUK &druk, tmr::TTypWydruku output)
{
    druk.applySettings({});
    druk.TypWydruku = output;
    druk.Bufor = true;
}

// Limits the size of the files this process writes while the object lives;
// writes past the limit fail (the signal they raise is ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Text table of three rows: name, department (a group "Pracownik" over
// both), amount.
tmr::PrintTable staffTable()
{
    tmr::PrintTable table;
    table.columns = {
        {u"NAZWA"_s, u"Nazwisko"_s, u"Pracownik"_s, 60, tmr::CellAlign::Left},
        {u"DZIAL"_s, u"Dział"_s, u"Pracownik"_s, 48, tmr::CellAlign::Center},
        {u"UPR_KWOTA"_s, u"Kwota"_s, QString(), 60, tmr::CellAlign::Right},
    };
    table.rows = {
        {u"Kowalski"_s, u"HR"_s, u"100,50"_s},
        {u"Nowak"_s, u"IT"_s, u"20"_s},
        {u"Zięba"_s, u"IT"_s, u"abc"_s},
    };
    return table;
}

} // namespace

class LinePrinterTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeLinePrintServices m_services;
    std::unique_ptr<LineReportContext> m_context;

    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        clearStoredSettings();
        m_dir = std::make_unique<QTemporaryDir>();
        m_services = FakeLinePrintServices();
        // The port stands for a device, which exists before anything prints.
        m_services.portPath = path(u"lpt1"_s);
        QFile port(m_services.portPath);
        QVERIFY(port.open(QIODevice::WriteOnly));
        port.close();
        m_context = std::make_unique<LineReportContext>();
    }

    void cleanup()
    {
        m_context.reset();
        tmr::setPrinterCheck({});
    }

    // Port output: the control codes of each prefix, a density kept until
    // the next prefix, the left margin, Polish letters without marks ("brak"),
    // a page feed for "&W" and the closing form feed of a divided report.
    void portLinesCarryPrefixesAndDensity()
    {
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drDOS);
        druk.MarL = 2;
        druk.START(u"Raport ąę"_s, false, 0, 0, true);
        druk.PISZ(u"&RWielki"_s);
        druk.PISZ(u"dalej ż"_s);
        druk.PISZ(u"&NŚrednio"_s);
        druk.PISZ(u"&Wx"_s);
        druk.PISZ(u"&Gmało"_s);
        druk.STOP(true);

        const QByteArray start("\x14\x12  ");
        QByteArray expected;
        expected += start + "\x0F" + kHeader1.toLatin1() + "\r\n";
        expected += start + "\x0F" + "Wydruk : Raport ae\r\n";
        expected += start + "\x12\x0E" + "Wielki\r\n";
        expected += start + "\x12\x0E" + "dalej z\r\n";
        expected += start + "\x14\x12" + "Srednio\r\n";
        expected += "\x0C\r\n";
        expected += start + "\x0F" + "malo\r\n";
        expected += start + "\x0F" + "ORB TMR - Koniec wydruku: Raport ae\r\n";
        expected += "\x0C\r\n";   // the system header switched page division on
        QCOMPARE(readAll(m_services.portPath), expected);
        QVERIFY(druk.Podzial);
        QCOMPARE(druk.Strona, 2);
        QVERIFY(!druk.outputOpen());
        QCOMPARE(m_services.windowsShown, 0);
    }

    // A fixed density replaces the prefixes' on every line; the prefixes
    // are still removed.
    void fixedDensityOverridesPrefixes()
    {
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drDOS);
        druk.Rodzaj = tmr::drROZSZCZELONY;
        druk.START(u"T"_s, false, 0, 0, false);
        druk.PISZ(u"&Ga"_s);
        druk.PISZ(u"&G&Nb"_s);
        druk.STOP(false);
        QCOMPARE(readAll(m_services.portPath), QByteArray("\x14\x12\x12\x0E" "a\r\n" "\x14\x12\x12\x0E" "b\r\n"));
    }

    void codings_data()
    {
        QTest::addColumn<int>("coding");
        QTest::addColumn<QByteArray>("letters");
        // ą Ą ć Ć ę Ę ł Ł ó Ó ź Ź ż Ż ń Ń ś Ś
        QTest::newRow("brak") << int(tmr::drBRAK) << QByteArray("aAcCeElLoOzZzZnNsS");
        QTest::newRow("MAZOVIA") << int(tmr::drMAZOWIA)
                                 << QByteArray("\x86\x8F\x8D\x95\x91\x90\x92\x9C\xA2\xA3\xA6\xA0\xA7\xA1\xA4\xA5\x9E\x98");
        QTest::newRow("LATIN (852)") << int(tmr::drLATIN)
                                     << QByteArray("\xA5\xA4\x86\x8F\xA9\xA8\x88\x9D\xA2\xE0\xAB\x8D\xBE\xBD\xE4\xE3\x98\x97");
        QTest::newRow("WINDOWS (1250)") << int(tmr::drLATIN852)
                                        << QByteArray("\xB9\xA5\xE6\xC6\xEA\xCA\xB3\xA3\xF3\xD3\x9F\x8F\xBF\xAF\xF1\xD1\x9C\x8C");
    }

    // Only the 18 Polish letters are recoded; é, ü and § keep their
    // Windows-1250 bytes in every coding.
    void codings()
    {
        QFETCH(int, coding);
        QFETCH(QByteArray, letters);
        m_services.exportFileName = path(u"raw.txt"_s);
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drBW);
        druk.Pl = tmr::TPL(coding);
        druk.START(u"T"_s, false, 0, 0, false);
        druk.PISZ(u"ąĄćĆęĘłŁóÓźŹżŻńŃśŚ éü§"_s);
        druk.STOP(false);
        QCOMPARE(readAll(path(u"raw.txt"_s)), letters + QByteArray(" \xE9\xFC\xA7\r\n"));
        QCOMPARE(m_services.proposedNames, QStringList{u"eksport.txt"_s});
    }

    void exportFile_data()
    {
        QTest::addColumn<int>("topMargin");
        QTest::addColumn<QByteArray>("expected");
        // Top margin 0: the two header lines are the first two lines and go.
        QTest::newRow("no top margin") << 0
                                       << QByteArray("| a | b |\r\nab\r\nzz\r\n| x\r\nORB TMR - Koniec wydruku: T\r\n");
        // With a top margin the emptied lines are the margin's; the title stays.
        QTest::newRow("top margin 1") << 1
                                      << QByteArray("Wydruk : T\r\n| a | b |\r\nab\r\nzz\r\n| x\r\nORB TMR - Koniec wydruku: T\r\n");
    }

    // The export file leaves out the header lines, rules, empty and
    // one-character lines and ">KO<" lines.
    void exportFile()
    {
        QFETCH(int, topMargin);
        QFETCH(QByteArray, expected);
        m_services.exportFileName = path(u"export.txt"_s);
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drEKSPORT);
        druk.MarG = topMargin;
        druk.START(u"T"_s, false, 0, 0, true);
        for (const QString &line : {u"========="_s, u"| a | b |"_s, u"|---+---|"_s, QString(), u"x"_s,
                                    u">KO<ukryte"_s, u"&Nab"_s, u"&Wzz"_s, u"| x"_s, u" -- "_s})
            druk.PISZ(line);
        druk.STOP(true);
        QCOMPARE(readAll(path(u"export.txt"_s)), expected);
    }

    // The raw file keeps every line; "&W" becomes a form feed before the text.
    void rawFileKeepsEveryLine()
    {
        m_services.exportFileName = path(u"raw.txt"_s);
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drBW);
        druk.START(u"T"_s, false, 0, 0, true);
        for (const QString &line : {u"==="_s, QString(), u"&Wabc"_s, u"&R&Nx"_s, u">KO<y"_s})
            druk.PISZ(line);
        druk.STOP(true);
        QByteArray expected = kHeader1.toLatin1() + "\r\nWydruk : T\r\n===\r\n\r\n\x0C" "abc\r\n&Nx\r\n>KO<y\r\n"
            + "ORB TMR - Koniec wydruku: T\r\n";
        QCOMPARE(readAll(path(u"raw.txt"_s)), expected);
    }

    // Page division on the port: a new page when a line comes after
    // MaxLiniaDOS + 1 counted lines, beginning with the form feed, the
    // system header and the repeated header lines, which set their own
    // density.
    void portPageDivision()
    {
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drDOS);
        druk.MarG = 1;
        druk.MarL = 3;
        druk.MaxLiniaDOS = 10;
        druk.START(u"Lista godzin"_s, false, 20, 2, true);
        druk.TextNag[1] = u"NAGL A"_s;
        druk.TextNag[2] = u"NAGL B"_s;
        druk.PISZ(druk.TextNag[1]);
        druk.PISZ(druk.TextNag[2]);
        for (int i = 1; i <= 20; ++i) {
            druk.PISZ((i == 5 ? u"&N"_s : QString()) + u"wiersz "_s + QString::number(i));
            druk.Postep();
        }
        druk.STOP(true);
        QCOMPARE(readAll(m_services.portPath),
                 readAll(qEnvironmentVariable("TMR_TEST_DATA") + u"/report/port_pages.bin"_s));
        QCOMPARE(druk.Strona, 4);
        QCOMPARE(m_services.progressMaxima, QList<int>{20});
        QCOMPARE(m_services.progressSteps, 20);
        QCOMPARE(m_services.progressStops, 1);
    }

    void headerLongerThanPage_data()
    {
        QTest::addColumn<int>("pageLength");
        QTest::addColumn<int>("topMargin");
        QTest::addColumn<int>("headerLines");
        QTest::addColumn<int>("linesPerPage");
        // A page takes its length + 1 lines, the length being at least one
        // more than the header (top margin, two system lines, header lines).
        QTest::newRow("page length 0") << 0 << 0 << 0 << 2;
        QTest::newRow("page length 1") << 1 << 0 << 2 << 2;
        QTest::newRow("top margin larger than the page") << 10 << 40 << 0 << 2;
        QTest::newRow("header lines longer than the page") << 5 << 2 << 11 << 2;
        QTest::newRow("page longer than the header") << 10 << 1 << 2 << 6;
    }

    // A page header that does not fit the page never starts pages without
    // end: the page length is taken as one line more than the header, so
    // every page holds its header and the same number of lines.
    void headerLongerThanPage()
    {
        QFETCH(int, pageLength);
        QFETCH(int, topMargin);
        QFETCH(int, headerLines);
        QFETCH(int, linesPerPage);
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drDOS);
        druk.MarG = topMargin;
        druk.MaxLiniaDOS = pageLength;
        druk.START(u"T"_s, false, 0, headerLines, true);
        for (int i = 1; i <= headerLines; ++i)
            druk.TextNag[size_t(i)] = u"N"_s + QString::number(i);
        for (int i = 0; i < 30; ++i)
            druk.PISZ(u"body"_s);
        druk.STOP(true);

        const QList<QByteArray> pages = readAll(m_services.portPath).split('\x0C');
        QVERIFY(pages.size() > 3);
        QVERIFY(pages.size() <= 33);
        for (const QByteArray &page : pages.mid(1, pages.size() - 2)) {
            QCOMPARE(page.count("Wydruk : T"), 1);
            QVERIFY(page.contains("body") || page.contains("Koniec wydruku"));
        }
        // The pages between the first and the last are full.
        for (const QByteArray &page : pages.mid(1, pages.size() - 3))
            QCOMPARE(page.count("body"), linesPerPage);
        QCOMPARE(readAll(m_services.portPath).count("body"), 30);
    }

    // The printer output is a report-layer document: Lucida console at 8,
    // 12 or 16 points, lines 40, 50 or 65 dots (1/300 inch) apart, the left
    // margin in steps of 20 dots, a new page for "&W" and, with page
    // division, a repeated header when a line would pass the page.
    void printerDrawsThroughTheReportLayer()
    {
        m_services.printer = true;
        m_services.page.paper = QSizeF(210, 297);
        m_services.page.printable = QRectF(5, 5, 200, 60);   // 708 dots high
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drWINDOWS);
        druk.MarL = 3;
        druk.START(u"T"_s, false, 0, 1, true);
        druk.TextNag[1] = u"KOLUMNY"_s;
        druk.PISZ(u"KOLUMNY"_s);
        druk.PISZ(u"&Nnormalny"_s);
        druk.PISZ(u"&Rduzy"_s);
        druk.PISZ(u"&Wpomiń"_s);
        druk.PISZ(u"po stronie"_s);
        for (int i = 0; i < 20; ++i)
            druk.PISZ(u"linia"_s);
        druk.STOP(true);

        QCOMPARE(m_services.printed.size(), 1);
        const tmr::ReportDocument &doc = m_services.printed.first();
        QCOMPARE(doc.title, u"T"_s);
        const tmr::ReportPage &first = doc.pages.at(0);
        QCOMPARE(first.texts(), (QStringList{kHeader1, u"Wydruk : T"_s, u"KOLUMNY"_s, u"normalny"_s, u"duzy"_s}));
        const double dot = 25.4 / 300;
        const tmr::ReportItem *header = first.findText(kHeader1);
        QVERIFY(header);
        QCOMPARE(header->font.family, u"Lucida console"_s);
        QCOMPARE(header->font.pointSize, 8.0);
        QVERIFY(qFuzzyCompare(header->rect.left(), 5 + 60 * dot));
        QVERIFY(qFuzzyCompare(header->rect.top(), 5.0));
        const tmr::ReportItem *normal = first.findText(u"normalny"_s);
        QCOMPARE(normal->font.pointSize, 12.0);
        QVERIFY(qFuzzyCompare(normal->rect.top(), 5 + 120 * dot));
        const tmr::ReportItem *big = first.findText(u"duzy"_s);
        QCOMPARE(big->font.pointSize, 16.0);
        QVERIFY(qFuzzyCompare(big->rect.top(), 5 + 170 * dot));

        // "&W" started page 2 without a header; the density stays expanded.
        QCOMPARE(doc.pages.at(1).texts().first(), u"po stronie"_s);
        QCOMPARE(doc.pages.at(1).items.first().font.pointSize, 16.0);
        // Later pages begin with the header (condensed again) and the column line.
        QCOMPARE(doc.pageCount(), 3);
        const QStringList third = doc.pageTexts(2);
        QCOMPARE(third.mid(0, 3), (QStringList{kHeader1.left(kHeader1.indexOf(u"Strona"_s)) + u"Strona : 3 Operator : Jan Kowalski"_s,
                                              u"Wydruk : T"_s, u"KOLUMNY"_s}));
        QCOMPARE(doc.pages.at(2).items.first().font.pointSize, 8.0);
        for (const tmr::ReportPage &page : doc.pages)
            for (const tmr::ReportItem &item : page.items)
                QVERIFY(item.rect.top() + 50 * dot <= 5 + 60 + 0.001 || item.text == u"po stronie"_s);
    }

    void printerHeaderLongerThanPage_data()
    {
        QTest::addColumn<double>("printableHeight");   // millimetres: 5 is 59 dots, 284.3 is 3357
        QTest::addColumn<int>("topMargin");
        QTest::addColumn<QStringList>("headerLines");
        QTest::addColumn<int>("marginUsed");
        QTest::addColumn<int>("pages");
        // The margin shrinks to leave the header and one line of 50 dots on
        // the page: (3357 - 50 - 2 x 40) / 40; expanded header lines take 65
        // dots each: (3357 - 50 - 80 - 2 x 65) / 40.
        QTest::newRow("page smaller than the header") << 5.0 << 20 << QStringList() << 0 << 6;
        QTest::newRow("top margin taller than the page") << 284.3 << 99 << QStringList() << 80 << 5;
        QTest::newRow("expanded header lines") << 284.3 << 99 << QStringList{u"&RKOL A"_s, u"KOL B"_s} << 77 << 2;
    }

    // A top margin or header that does not fit the printer's page: the
    // margin is cut to what fits, the header stays on every page, and a
    // page too small even for the header still ends, one line a page.
    void printerHeaderLongerThanPage()
    {
        QFETCH(double, printableHeight);
        QFETCH(int, topMargin);
        QFETCH(QStringList, headerLines);
        QFETCH(int, marginUsed);
        QFETCH(int, pages);
        m_services.printer = true;
        m_services.page.printable = QRectF(5, 5, 200, printableHeight);
        const double bottom = 5 + printableHeight;
        const double dot = 25.4 / 300;
        tmr::TDRUK druk(&m_services);
        setDirect(druk, tmr::drWINDOWS);
        druk.MarG = topMargin;
        druk.START(u"T"_s, false, 0, int(headerLines.size()), true);
        for (int i = 0; i < headerLines.size(); ++i)
            druk.TextNag[size_t(i + 1)] = headerLines.at(i);
        for (int i = 0; i < 5; ++i)
            druk.PISZ(u"body"_s);
        druk.STOP(false);
        QCOMPARE(druk.MarG, topMargin);   // the setting itself is kept
        QCOMPARE(m_services.printed.size(), 1);
        const tmr::ReportDocument &doc = m_services.printed.first();
        QCOMPARE(doc.pageCount(), pages);
        for (int p = 0; p < pages; ++p) {
            const tmr::ReportItem *title = doc.pages.at(p).findText(u"Wydruk : T"_s);
            QVERIFY(title);
            QVERIFY(qFuzzyCompare(title->rect.top(), 5 + (marginUsed + 1) * 40 * dot));
            if (p > 0)
                QCOMPARE(doc.pageTexts(p).last(), u"body"_s);
            if (printableHeight > 100) {
                for (const tmr::ReportItem &item : doc.pages.at(p).items)
                    QVERIFY(item.rect.top() + 50 * dot <= bottom + 0.001);
            }
        }
    }

    // Outputs that cannot be opened end the report without writing.
    void outputsThatCannotOpen()
    {
        {
            ScriptedMessages messages;
            messages.expectWarning(u"Uwaga nie posiadasz zainstalowanej drukarki !!"_s);
            tmr::TDRUK druk(&m_services);
            setDirect(druk, tmr::drWINDOWS);
            druk.START(u"T"_s, false, 0, 0, true);
            druk.PISZ(u"x"_s);
            druk.STOP(true);
            QVERIFY(m_services.printed.isEmpty());
        }
        {
            // A port whose device is not there: an error, and no file is made.
            const QString device = path(u"lpt2"_s);
            m_services.portPath = device;
            ScriptedMessages messages;
            messages.expectError(u"Błąd otwarcia portu : "_s + device);
            tmr::TDRUK druk(&m_services);
            setDirect(druk, tmr::drDOS);
            druk.START(u"T"_s, false, 0, 0, true);
            druk.PISZ(u"x"_s);
            druk.STOP(true);
            QVERIFY(!QFile::exists(device));
        }
        {
            // A cancelled save dialog: no message, no file.
            m_services.exportFileName.reset();
            tmr::TDRUK druk(&m_services);
            setDirect(druk, tmr::drEKSPORT);
            druk.START(u"T"_s, false, 0, 0, true);
            druk.PISZ(u"abc"_s);
            druk.STOP(true);
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"lpt1"_s});
        }
        {
            const QString file = path(u"brak/eksport.txt"_s);
            m_services.exportFileName = file;
            ScriptedMessages messages;
            messages.expectError(u"Błąd otwarcia pliku : "_s + file);
            tmr::TDRUK druk(&m_services);
            setDirect(druk, tmr::drBW);
            druk.START(u"T"_s, false, 0, 0, true);
            druk.PISZ(u"abc"_s);
            druk.STOP(true);
            QVERIFY(!QFile::exists(file));
        }
    }

    // A write that fails (a full device, a full disk) is reported once and
    // ends the output of the report, which does not count as printed; an
    // export file left half written is removed, a device never.
    void writeFailureEndsTheReport()
    {
        const QString full = u"/dev/full"_s;
        if (!QFile::exists(full))
            QSKIP("no /dev/full");
        {
            // A direct port report with page division: no message for the
            // lines and form feeds that follow the failure.
            m_services.portPath = full;
            ScriptedMessages messages;
            messages.expectError(u"Błąd zapisu portu : "_s + full);
            tmr::TDRUK druk(&m_services);
            setDirect(druk, tmr::drDOS);
            druk.MaxLiniaDOS = 3;
            druk.START(u"T"_s, false, 0, 0, true);
            for (int i = 0; i < 20; ++i)
                druk.PISZ(u"body"_s);
            druk.STOP(true);
            QVERIFY(!druk.outputOpen());
            QVERIFY(QFile::exists(full));
        }
        {
            // An export file on a full device, printed from the window: the
            // selection stays for printing again.
            m_services.exportFileName = full;
            tmr::setPrinterCheck([] { return true; });
            tmr::TDRUK druk(&m_services);
            druk.applySettings({});
            druk.START(u"T"_s, false, 0, 0, false);
            for (const QString &line : {u"alfa"_s, u"beta"_s, u"gamma"_s})
                druk.PISZ(line);
            druk.STOP(false);
            tmr::LinePrintWindow window(druk);
            window.showReport();
            window.EEXPORT->click();
            QTextCursor cursor(window.EDRUK->document()->findBlockByNumber(1));
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            window.EDRUK->setTextCursor(cursor);
            ScriptedMessages messages;
            messages.expectError(u"Błąd zapisu pliku : "_s + full);
            window.KDRUK->click();
            QCOMPARE(window.EDRUK->textCursor().selectedText(), u"beta"_s);
            QVERIFY(QFile::exists(full));
        }
        {
            // A regular file that cannot grow (the file-size limit stands
            // for a full disk) is removed.
            const QString file = path(u"eksport.txt"_s);
            m_services.exportFileName = file;
            tmr::TDRUK druk(&m_services);
            druk.applySettings({});
            druk.TypWydruku = tmr::drBW;
            const QStringList lines(50, u"wiersz eksportu"_s);
            ScriptedMessages messages;
            messages.expectError(u"Błąd zapisu pliku : "_s + file);
            bool printed = true;
            {
                FileSizeLimit limit(100);
                printed = druk.DrukujPodglad(lines);
            }
            QVERIFY(!printed);
            QVERIFY(!QFile::exists(file));
            // With room again the same printing succeeds.
            QVERIFY(druk.DrukujPodglad(lines));
            QCOMPARE(readAll(file).count("wiersz eksportu"), 50);
        }
    }

    // Buffered (the default): lines go to the preview with their prefixes,
    // STOP shows the window and nothing is written; the title dialog's text
    // becomes the title.
    void bufferedReport()
    {
        m_services.titleAnswer = u"Nowy tytuł"_s;
        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        druk.TypWydruku = tmr::drDOS;
        druk.START(u"Stary"_s, true, 3, 14, true);
        druk.PISZ(u"&Rjeden"_s);
        druk.STOP(true);
        QCOMPARE(m_services.askedTitles, QStringList{u"Stary"_s});
        QCOMPARE(druk.Tytul, u"Nowy tytuł"_s);
        QCOMPARE(druk.IlLinNag, 11);
        QCOMPARE(druk.preview(), (QStringList{u"&G"_s + kHeader1, u"&GWydruk : Nowy tytuł"_s, u"&Rjeden"_s,
                                             u"&GORB TMR - Koniec wydruku: Nowy tytuł"_s}));
        QCOMPARE(m_services.windowsShown, 1);
        QVERIFY(readAll(m_services.portPath).isEmpty());

        // Without a user name the header has no operator part.
        tmr::wSYSTEM.set(6, {});
        druk.START(u"T"_s, false, 0, 0, true);
        QCOMPARE(druk.preview().first(), u"&G"_s + kHeader1.left(kHeader1.indexOf(u" Operator"_s)));
        QCOMPARE(druk.preview().size(), 2);   // START cleared the previous report
    }

    // "DRUKUJ": the preview's lines go to the output; a second printing
    // carries on from the density the first one left.
    void printingThePreview()
    {
        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        druk.TypWydruku = tmr::drDOS;
        druk.START(u"T"_s, false, 0, 0, false);
        for (const QString &line : {u"&Ralfa"_s, u"beta"_s, u"&Ngamma"_s, u"delta"_s})
            druk.PISZ(line);
        druk.STOP(false);
        QVERIFY(druk.DrukujPodglad(druk.preview()));
        QCOMPARE(readAll(m_services.portPath),
                 QByteArray("\x14\x12\x12\x0E" "alfa\r\n\x14\x12\x12\x0E" "beta\r\n"
                            "\x14\x12\x14\x12" "gamma\r\n\x14\x12\x14\x12" "delta\r\n"));
        druk.DrukujPodglad({u"beta"_s});
        QCOMPARE(readAll(m_services.portPath), QByteArray("\x14\x12\x14\x12" "beta\r\n"));
        QCOMPARE(druk.Strona, 1);
    }

    void previewTextLines()
    {
        QCOMPARE(tmr::previewTextLines(u"a\nb"_s), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(tmr::previewTextLines(u"a\r\nb\r\n"_s), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(tmr::previewTextLines(u"a"_s + QChar(QChar::ParagraphSeparator) + u"\u2029c"_s),
                 (QStringList{u"a"_s, QString(), u"c"_s}));
        QVERIFY(tmr::previewTextLines(QString()).isEmpty());
    }

    // Settings under SOFTWARE\KO\DRUK: defaults when the key is missing or
    // incomplete, a page length under 10 read as 70, a value out of range
    // taking its default; ZAPISZ USTAWIENIA writes all ten values.
    void settings()
    {
        const tmr::LinePrintSettings defaults;
        QCOMPARE(tmr::loadLinePrintSettings(), defaults);
        QCOMPARE(defaults.MaxLiniaDOS, 70);

        tmr::LinePrintSettings stored;
        stored.TypWydruku = tmr::drBW;
        stored.Port = tmr::drLPT3;
        stored.Rodzaj = tmr::drNORMALNY;
        stored.Pl = tmr::drLATIN;
        stored.Podzial = true;
        stored.Bufor = true;
        stored.MarL = 4;
        stored.MarG = 2;
        stored.MaxLiniaDOS = 60;
        QVERIFY(tmr::saveLinePrintSettings(stored));
        QCOMPARE(tmr::loadLinePrintSettings(), stored);
        {
            tmr::SettingsFile file;
            QCOMPARE(file.names(u"SOFTWARE\\KO\\DRUK").size(), 10);
            QCOMPARE(file.value(u"SOFTWARE\\KO\\DRUK", u"DREKSPORT"), u"0"_s);
            file.setValue(u"SOFTWARE\\KO\\DRUK", u"DRLINIDOS", u"9"_s);
            file.setValue(u"SOFTWARE\\KO\\DRUK", u"DRPL", u"7"_s);
            file.setValue(u"SOFTWARE\\KO\\DRUK", u"DRLEWY", u"2000000000"_s);
            file.setValue(u"SOFTWARE\\KO\\DRUK", u"DRGORA", u"-4"_s);
        }
        tmr::LinePrintSettings read = tmr::loadLinePrintSettings();
        QCOMPARE(read.MarL, 99);   // no more than the window's two digits
        QCOMPARE(read.MarG, 0);
        QCOMPARE(read.MaxLiniaDOS, 70);
        QCOMPARE(read.Pl, tmr::drBRAK);
        QCOMPARE(read.TypWydruku, tmr::drBW);
        {
            tmr::SettingsFile file;
            file.remove(u"SOFTWARE\\KO\\DRUK", u"DRGORA");
        }
        QCOMPARE(tmr::loadLinePrintSettings(), defaults);

        QCOMPARE(tmr::marginFieldValue(u" 1 2"_s), 12);
        QCOMPARE(tmr::marginFieldValue(u"-3"_s), 0);
        QCOMPARE(tmr::marginFieldValue(u"x"_s), 0);
        QCOMPARE(tmr::marginFieldValue(QString()), 0);
    }

    // DrukujTabeleX with numbering, a group header over two columns, a
    // summed column and "RAZEM :" in the first plain column wider than 6.
    void tableWithGroupsAndTotals()
    {
        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        druk.TextNag[1] = u"Okres: 2024-03"_s;
        tmr::DrukujTabeleX(druk, staffTable(), u"Lista"_s, u"LP;UPR_KWOTA"_s, 1, false);

        const QString l0 = u"======"_s + QString(31, u'=');
        const QString l4 = u"|    |     Pracownik     |          |"_s;
        const QString l1 = u"| LP | Nazwisko | Dział  |  Kwota   |"_s;
        const QString l2 = u"|----|----------|--------|----------|"_s;
        const QStringList expected{
            u"&G"_s + kHeader1, u"&GWydruk : Lista"_s, u"Okres: 2024-03"_s, l0, l4, l1, l2,
            u"|   1|Kowalski  |   HR   |    100,50|"_s,
            u"|   2|Nowak     |   IT   |        20|"_s,
            u"|   3|Zięba     |   IT   |       abc|"_s,
            l0,
            u"|    |RAZEM :   |        |    120.50|"_s,
            l0,
            u"&GORB TMR - Koniec wydruku: Lista"_s};
        QCOMPARE(druk.preview(), expected);
        QCOMPARE(druk.IlLinNag, 5);
        QCOMPARE(druk.TextNag[2], l0);
        QCOMPARE(druk.TextNag[3], l4);
        QCOMPARE(druk.TextNag[4], l1);
        QCOMPARE(druk.TextNag[5], l2);
        QCOMPARE(m_services.progressMaxima, QList<int>{3});
        QCOMPARE(m_services.progressSteps, 3);
    }

    // Selected rows print alone, in selection order; with underlining a
    // rule stands between rows; a computed column shows A minus B; an
    // operand that is no summed column counts 0.
    void tableSelectionUnderliningAndComputedColumn()
    {
        tmr::PrintTable table;
        table.columns = {{u"A"_s, u"A"_s, {}, 36, tmr::CellAlign::Right},
                         {u"B"_s, u"B"_s, {}, 36, tmr::CellAlign::Right},
                         {u"C"_s, u"C"_s, {}, 36, tmr::CellAlign::Left}};
        table.rows = {{u"5"_s, u"1"_s, u"x"_s}, {u"7"_s, u"2"_s, u"y"_s}, {u"100"_s, u"100"_s, u"z"_s}};
        table.values = {{5, 1.5, u"x"_s}, {7, 2, u"y"_s}, {100, 100, u"z"_s}};
        table.selectedRows = {1, 0};

        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        tmr::DrukujTabeleX(druk, table, u"T"_s, u"A;B;C(A-B)"_s, 0, true);
        const QStringList lines = druk.preview().mid(2);
        QCOMPARE(lines, (QStringList{u"======================"_s, u"|  A   |  B   |  C   |"_s,
                                     u"|------|------|------|"_s, u"|     7|     2|y     |"_s,
                                     u"|------|------|------|"_s, u"|     5|     1|x     |"_s,
                                     u"======================"_s, u"| 12.00|  3.50|  8.50|"_s,
                                     u"======================"_s,
                                     u"&GORB TMR - Koniec wydruku: T"_s}));

        tmr::DrukujTabeleX(druk, table, u"T"_s, u"A;C(A-X)"_s, 0, false);
        QVERIFY(druk.preview().contains(u"| 12.00|      | 12.00|"_s));
        tmr::DrukujTabeleX(druk, table, u"T"_s, u"A;B;C(A*B)"_s, 0, false);
        QVERIFY(druk.preview().contains(u"| 12.00|  3.50| 42.00|"_s));
    }

    // More than 7 caller header lines beside a table with group headers
    // are cut to what TextNag holds.
    void tableHeaderLinesAreBounded()
    {
        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        for (int i = 1; i <= 11; ++i)
            druk.TextNag[size_t(i)] = u"nagłówek "_s + QString::number(i);
        tmr::DrukujTabeleX(druk, staffTable(), u"T"_s, QString(), 10, false);
        QCOMPARE(druk.IlLinNag, 11);
        QCOMPARE(druk.preview().at(2), u"nagłówek 1"_s);
        QCOMPARE(druk.preview().at(8), u"nagłówek 7"_s);
        QCOMPARE(druk.TextNag[8], druk.preview().at(9));   // the table's rule follows
        QVERIFY(druk.TextNag[11].startsWith(u"|----"_s));
    }

    // Row numbers past 9999 print in full; a table without rows prints nothing.
    void tableNumberingAndEmptyTable()
    {
        tmr::PrintTable table;
        table.columns = {{u"X"_s, u"X"_s, {}, 12, tmr::CellAlign::Left}};
        for (int i = 0; i < 10001; ++i)
            table.rows << QStringList{u"a"_s};
        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        tmr::DrukujTabeleX(druk, table, u"T"_s, u"LP"_s, 0, false);
        QVERIFY(druk.preview().contains(u"|9999|a |"_s));
        QVERIFY(druk.preview().contains(u"|10001|a |"_s));

        m_services.windowsShown = 0;
        tmr::TDRUK other(&m_services);
        tmr::DrukujTabeleX(other, tmr::PrintTable(), u"T"_s, u"LP"_s, 0, false);
        tmr::DrukujTabele(other, tmr::PrintTable(), u"T"_s);
        QVERIFY(other.preview().isEmpty());
        QCOMPARE(m_services.windowsShown, 0);
    }

    // DrukujTabele: every row, captions and texts cut or padded to the
    // column widths, three header lines repeated.
    void plainTable()
    {
        tmr::PrintTable table;
        table.columns = {{u"A"_s, u"Nazwa długa"_s, {}, 36, tmr::CellAlign::Right},
                         {u"B"_s, u"Kod"_s, {}, 24, tmr::CellAlign::Left}};
        table.rows = {{u"Kowalski Jan"_s, u"7"_s}, {u"Ul"_s, u"12345"_s}};
        table.selectedRows = {1};
        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        tmr::DrukujTabele(druk, table, u"T"_s);
        QCOMPARE(druk.preview().mid(2), (QStringList{u"============="_s, u"|Nazwa |Kod |"_s, u"|------|----|"_s,
                                                    u"|Kowals|7   |"_s, u"|Ul    |1234|"_s, u"============="_s,
                                                    u"&GORB TMR - Koniec wydruku: T"_s}));
        QCOMPARE(druk.IlLinNag, 3);
        QCOMPARE(druk.TextNag[2], u"|Nazwa |Kod |"_s);
    }

    void overlayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QString>("result");
        QTest::newRow("inside") << u"..........."_s << 3 << u"ab"_s << u"..ab......."_s;
        QTest::newRow("tab becomes blank") << u"....."_s << 1 << u"a\tb"_s << u"a b.."_s;
        QTest::newRow("cut at the end") << u"....."_s << 4 << u"xyz"_s << u"...xy"_s;
        QTest::newRow("past the end") << u"..."_s << 5 << u"x"_s << u"..."_s;
    }

    void overlayText()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(QString, overlay);
        QFETCH(QString, result);
        QCOMPARE(tmr::OverlayText(text, column, overlay), result);
    }

    void columnTotal()
    {
        QList<tmr::TextTableColumn> columns(3);
        columns[0].field = u"A"_s;
        columns[0].total = 5;
        columns[1].field = u"B"_s;
        columns[2].field = u"a"_s;
        columns[2].total = 7;
        QCOMPARE(tmr::ColumnTotal(u"A"_s, columns), 7.0);   // the last such column
        QCOMPARE(tmr::ColumnTotal(u"B"_s, columns), 0.0);
        QCOMPARE(tmr::ColumnTotal(u"X"_s, columns), 0.0);
    }

    // The window shows the lines without their density codes; "DRUKUJ"
    // prints the whole report with them, or the selected lines only, with
    // the density the previous printing left, and clears the selection.
    void windowPrintsTheSelection()
    {
        tmr::setPrinterCheck([] { return true; });
        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        druk.START(u"T"_s, false, 0, 0, false);
        for (const QString &line : {u"&Ralfa"_s, u"beta"_s, u"&Ngamma"_s, u"delta"_s})
            druk.PISZ(line);
        druk.STOP(false);

        tmr::LinePrintWindow window(druk);
        window.showReport();
        QCOMPARE(window.EDRUK->toPlainText(), u"alfa\nbeta\ngamma\ndelta"_s);
        window.EDOS->click();
        QCOMPARE(druk.TypWydruku, tmr::drDOS);

        window.KDRUK->click();
        QCOMPARE(readAll(m_services.portPath).count('\n'), 4);

        // Select "beta" and "gamma" only.
        QTextCursor cursor(window.EDRUK->document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        window.EDRUK->setTextCursor(cursor);
        window.KDRUK->click();
        QCOMPARE(readAll(m_services.portPath),
                 QByteArray("\x14\x12\x14\x12" "beta\r\n\x14\x12\x14\x12" "gamma\r\n"));
        QVERIFY(!window.EDRUK->textCursor().hasSelection());
    }

    // The controls show the fields and write them back; the printer combo
    // shows the printer that prints: the chosen one while it is installed,
    // else the default one. A settings file that cannot be written is
    // reported.
    void windowControls()
    {
        tmr::setPrinterCheck([] { return true; });
        m_services.printers = QStringList{u"Biuro"_s, u"Kadry"_s, u"Magazyn"_s};
        m_services.defaultPrinter = u"Kadry"_s;
        tmr::TDRUK druk(&m_services);
        druk.applySettings({});
        druk.Pl = tmr::drLATIN;
        druk.MaxLiniaDOS = 55;
        tmr::LinePrintWindow window(druk);
        QCOMPARE(window.windowTitle(), u"Moduł wydruku"_s);
        QCOMPARE(window.EDRUKARKA->currentText(), u"Kadry"_s);
        QVERIFY(druk.Drukarka.isEmpty());
        druk.Drukarka = u"Magazyn"_s;
        window.loadControls();
        QCOMPARE(window.EDRUKARKA->currentText(), u"Magazyn"_s);
        druk.Drukarka = u"Usunięta"_s;
        window.loadControls();
        QCOMPARE(window.EDRUKARKA->currentText(), u"Kadry"_s);
        window.EDRUKARKA->setCurrentIndex(0);
        QCOMPARE(druk.Drukarka, u"Biuro"_s);
        QVERIFY(window.EWINDOWS->isChecked());
        QVERIFY(window.EPL->button(tmr::drLATIN)->isChecked());
        QCOMPARE(window.WIERSZY->text(), u"55"_s);

        window.BW->click();
        QVERIFY(!window.EWINDOWS->isChecked());
        QCOMPARE(druk.TypWydruku, tmr::drBW);
        window.ERD->button(tmr::drGESTY)->click();
        QCOMPARE(druk.Rodzaj, tmr::drGESTY);
        window.EPORT->setCurrentIndex(2);
        QCOMPARE(druk.Port, tmr::drLPT3);
        window.MARGINESG->setText(u"7"_s);
        QCOMPARE(druk.MarG, 7);
        window.WIERSZY->setText(QString());
        QCOMPARE(druk.MaxLiniaDOS, 0);
        window.EBUFOR->setChecked(true);
        QVERIFY(druk.Bufor);
        window.EPodzial->setChecked(true);
        window.KZAPISZ->click();
        const tmr::LinePrintSettings stored = tmr::loadLinePrintSettings();
        QCOMPARE(stored.TypWydruku, tmr::drBW);
        QCOMPARE(stored.MarG, 7);
        QCOMPARE(stored.MaxLiniaDOS, 70);   // 0 is read back as 70
        QVERIFY(stored.Podzial && stored.Bufor);

        // The settings folder cannot be made under a file.
        const QByteArray configDir = qgetenv("TMR_CONFIG_DIR");
        QFile blocker(path(u"plik"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("TMR_CONFIG_DIR", path(u"plik/ustawienia"_s).toUtf8());
        {
            ScriptedMessages messages;
            messages.expectError(u"Błąd zapisu ustawień : "_s + path(u"plik/ustawienia/ORB.ini"_s));
            window.KZAPISZ->click();
        }
        qputenv("TMR_CONFIG_DIR", configDir);
    }

    // Without a printer the window warns, and the stored settings stay in
    // force: saving them writes them back unchanged instead of zeros.
    void noPrinterKeepsStoredSettings()
    {
        tmr::LinePrintSettings stored;
        stored.TypWydruku = tmr::drDOS;
        stored.Pl = tmr::drMAZOWIA;
        stored.MaxLiniaDOS = 60;
        stored.MarL = 5;
        QVERIFY(tmr::saveLinePrintSettings(stored));

        tmr::setPrinterCheck([] { return false; });
        tmr::TDRUK druk(&m_services);
        ScriptedMessages messages;
        messages.expectWarning(u"Uwaga nie posiadasz zainstalowanej drukarki !!"_s);
        tmr::LinePrintWindow window(druk);
        QCOMPARE(druk.settings(), stored);
        window.KZAPISZ->click();
        QCOMPARE(tmr::loadLinePrintSettings(), stored);
    }
};

TMR_TEST_MAIN(LinePrinterTest)
#include "test_line_printer.moc"
