#include "foundation/print/line_printer.h"

#include "foundation/records/polish_formats.h"
#include "foundation/text/polish_letters.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/messages.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Signature of the closing line of every report.
const QString kSignature = u"ORB TMR"_s;

// Printer control codes of the port output.
const QByteArray kCondensed("\x0F");
const QByteArray kNormal("\x14\x12");
const QByteArray kExpanded("\x12\x0E");
const QByteArray kLineStart("\x14\x12");
const QByteArray kFormFeedLine("\x0C\r\n");
const QByteArray kLineEnd("\r\n");

// The room a printer line needs below the current position (1/300 inch);
// a line that finds less starts a new page.
constexpr int kPrinterLineRoom = 50;

// 1/300 inch to millimetres.
double dotsToMm(int dots)
{
    return dots * 25.4 / 300.0;
}

enum class Density { Condensed, Normal, Expanded };

// The printer font size of a density, and how far a line of each size
// moves down the page (1/300 inch).
int fontSizeOf(Density density)
{
    return density == Density::Condensed ? 8 : density == Density::Normal ? 12 : 16;
}

int lineAdvance(int fontSize)
{
    return fontSize == 8 ? 40 : fontSize == 12 ? 50 : 65;
}

// The density a fixed Rodzaj gives every printer and port line.
std::optional<Density> fixedDensity(TRODZAJ rodzaj)
{
    switch (rodzaj) {
    case drGESTY:
        return Density::Condensed;
    case drNORMALNY:
        return Density::Normal;
    case drROZSZCZELONY:
        return Density::Expanded;
    case drAUTO:
        break;
    }
    return std::nullopt;
}

// Reads the density prefixes of a printer or port line: "&G", "&N" and "&R"
// tested one after the other, each removed. A fixed Rodzaj overrides them.
std::optional<Density> takeDensity(QString &text, TRODZAJ rodzaj)
{
    std::optional<Density> density;
    if (text.startsWith(u"&G"_s)) {
        density = Density::Condensed;
        text.remove(0, 2);
    }
    if (text.startsWith(u"&N"_s)) {
        density = Density::Normal;
        text.remove(0, 2);
    }
    if (text.startsWith(u"&R"_s)) {
        density = Density::Expanded;
        text.remove(0, 2);
    }
    if (const std::optional<Density> fixed = fixedDensity(rodzaj))
        return fixed;
    return density;
}

// Removes the first prefix of an export or raw line; tells whether it was "&W".
bool removeOnePrefix(QString &text)
{
    for (const QString &prefix : {u"&G"_s, u"&N"_s, u"&R"_s, u"&W"_s}) {
        if (text.startsWith(prefix)) {
            text.remove(0, 2);
            return prefix == u"&W"_s;
        }
    }
    return false;
}

// A guard that marks the writing of a page header, during which no line
// starts a page.
class HeaderScope
{
public:
    explicit HeaderScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~HeaderScope() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

// --- services -------------------------------------------------------------

QStringList previewTextLines(const QString &text)
{
    QString normalized = text;
    normalized.replace(u"\r\n"_s, u"\n"_s);
    normalized.replace(u'\r', u'\n');
    normalized.replace(QChar(QChar::ParagraphSeparator), u'\n');
    normalized.replace(QChar(QChar::LineSeparator), u'\n');
    if (normalized.isEmpty())
        return {};
    QStringList lines = normalized.split(u'\n');
    if (normalized.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

QString previewShownLine(const QString &line)
{
    QString shown = line;
    while (shown.size() >= 2 && shown.at(0) == u'&'
           && (shown.at(1) == u'G' || shown.at(1) == u'N' || shown.at(1) == u'R' || shown.at(1) == u'W'))
        shown.remove(0, 2);
    return shown;
}

QString noPrinterWarningText()
{
    return u"Uwaga nie posiadasz zainstalowanej drukarki !!"_s;
}

LinePrintServices::~LinePrintServices() = default;

bool LinePrintServices::printerInstalled() const
{
    return false;
}

QStringList LinePrintServices::printerNames() const
{
    return {};
}

QString LinePrintServices::defaultPrinterName() const
{
    return {};
}

PrinterPage LinePrintServices::printerPage(const QString &) const
{
    return {};
}

bool LinePrintServices::printDocument(const ReportDocument &, const QString &)
{
    return false;
}

QString LinePrintServices::portDevice(TPort port) const
{
    return u"/dev/lp"_s + QString::number(int(port));
}

std::optional<QString> LinePrintServices::askExportFileName(const QString &)
{
    return std::nullopt;
}

QString LinePrintServices::askTitle(const QString &title)
{
    return title;
}

void LinePrintServices::showPrintWindow(TDRUK &) {}
void LinePrintServices::progressStart(const QString &, int) {}
void LinePrintServices::progressStep() {}
void LinePrintServices::progressStop() {}

namespace {

LinePrintServices *g_services = nullptr;

} // namespace

LinePrintServices *setLinePrintServices(LinePrintServices *services)
{
    LinePrintServices *previous = g_services;
    g_services = services;
    return previous;
}

LinePrintServices &linePrintServices()
{
    static LinePrintServices defaults;
    return g_services ? *g_services : defaults;
}

// --- TDRUK ------------------------------------------------------------------

TDRUK::TDRUK(LinePrintServices *services) : m_services(services), m_portControl(kCondensed)
{
    // The stored settings are loaded whether or not a printer is installed,
    // so that saving them never replaces them with empty values.
    applySettings(loadLinePrintSettings());
}

TDRUK::~TDRUK() = default;

TDRUK &TDRUK::instance()
{
    static std::unique_ptr<TDRUK> printer(new TDRUK);
    return *printer;
}

LinePrintServices &TDRUK::services() const
{
    return m_services ? *m_services : linePrintServices();
}

LinePrintSettings TDRUK::settings() const
{
    LinePrintSettings s;
    s.TypWydruku = TypWydruku;
    s.Port = Port;
    s.Rodzaj = Rodzaj;
    s.Pl = Pl;
    s.Podzial = Podzial;
    s.Bufor = Bufor;
    s.MarL = MarL;
    s.MarG = MarG;
    s.MaxLiniaDOS = MaxLiniaDOS;
    return s;
}

void TDRUK::applySettings(const LinePrintSettings &s)
{
    TypWydruku = s.TypWydruku;
    Port = s.Port;
    Eksport = drTXT;
    Rodzaj = s.Rodzaj;
    Pl = s.Pl;
    Podzial = s.Podzial;
    Bufor = s.Bufor;
    MarL = s.MarL;
    MarG = s.MarG;
    MaxLiniaDOS = s.MaxLiniaDOS;
}

bool TDRUK::saveSettings() const
{
    return saveLinePrintSettings(settings());
}

QString TDRUK::systemHeaderLine() const
{
    QString line = u"&G"_s + PadRight(wSYSTEM.get(SystemSlot::CompanyShortName), 30) + u" Program : "_s
        // The program's title is padded to 20 characters, never cut.
        + wSYSTEM.get(SystemSlot::ApplicationTitle).leftJustified(20)
        + u" Data : "_s + formatShortDate(workstationToday()) + u" Strona : "_s + QString::number(Strona);
    const QString user = wSYSTEM.get(SystemSlot::UserFullName);
    if (!user.isEmpty())
        line += u" Operator : "_s + user;
    return line;
}

QString TDRUK::closingLine() const
{
    return u"&G"_s + kSignature + u" - Koniec wydruku: "_s + Tytul;
}

void TDRUK::START(const QString &TYT, bool ZlTyt, int MaxLicz, int LinNag, bool ZlNaGSyS)
{
    m_preview.clear();
    Tytul = TYT;
    if (ZlTyt)
        Tytul = services().askTitle(Tytul);
    IlLinNag = std::clamp(LinNag, 0, MaxHeaderLines);
    NagSys = ZlNaGSyS;
    Strona = 0;
    Linia = 0;
    m_portControl = kCondensed;
    m_fontSize = 8;
    if (Bufor)
        StartWydruku();
    if (NagSys) {
        Naglowek();
        Podzial = true;
    }
    services().progressStart(Tytul, MaxLicz);
}

void TDRUK::PISZ(const QString &x)
{
    if (Bufor)
        writeLine(x);
    else
        m_preview.append(x);
}

void TDRUK::Postep()
{
    services().progressStep();
}

void TDRUK::STOP(bool ZlStopka)
{
    services().progressStop();
    if (ZlStopka)
        PISZ(closingLine());
    if (Bufor)
        KoniecWydruku();
    else
        services().showPrintWindow(*this);
}

void TDRUK::Naglowek()
{
    // The system header never starts a page of its own, however long the
    // top margin: a header taller than the page would otherwise start pages
    // without end.
    HeaderScope scope(m_inPageHeader);
    ++Strona;
    const int margin = topMargin();
    for (int i = 0; i < margin; ++i)
        PISZ(u"&G"_s);
    PISZ(systemHeaderLine());
    PISZ(u"&GWydruk : "_s + Tytul);
    Linia = margin + 2;
}

int TDRUK::topMargin() const
{
    const int margin = std::max(0, MarG);
    if (m_output != Output::Printer)
        return margin;
    // On the printer the margin shrinks to what leaves room on the page for
    // the rest of the header and one line: a margin taller than the page
    // would push the header off every page. Margin and system header lines
    // are condensed unless a fixed density applies; the repeated header
    // lines are counted at the widest spacing, as the report fills them only
    // after START, so every page keeps the same margin.
    const std::optional<Density> fixed = fixedDensity(Rodzaj);
    const int marginAdvance = lineAdvance(fontSizeOf(fixed.value_or(Density::Condensed)));
    const int headerAdvance = lineAdvance(fontSizeOf(fixed.value_or(Density::Expanded)));
    const int rest = 2 * marginAdvance + std::min(IlLinNag, MaxHeaderLines) * headerAdvance;
    const int room = (m_pageHeight - kPrinterLineRoom - rest) / marginAdvance;
    return std::clamp(margin, 0, std::max(0, room));
}

int TDRUK::portPageLength() const
{
    // At least one line of the page beyond its header, so that a page
    // length emptied in the window or shorter than the header does not
    // turn every line into a page of its own.
    const int headerLines = (NagSys ? std::max(0, MarG) + 2 : 0) + std::min(IlLinNag, MaxHeaderLines);
    return std::max(MaxLiniaDOS, headerLines + 1);
}

bool TDRUK::openTextFile(const QString &path, bool existingOnly)
{
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(path);
    // Unbuffered: a write that fails (a full disk, a printer gone) is known
    // at the line that failed.
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
    if (existingOnly)
        mode |= QIODevice::ExistingOnly;
    return m_file.open(mode);
}

bool TDRUK::StartWydruku()
{
    if (m_output != Output::None)
        KoniecWydruku();
    m_output = Output::None;
    m_writeFailed = false;

    switch (TypWydruku) {
    case drWINDOWS: {
        if (!services().printerInstalled()) {
            warning(noPrinterWarningText());
            return false;
        }
        m_printerPage = services().printerPage(Drukarka);
        m_printerDocument = ReportDocument();
        m_printerDocument.title = Tytul;
        if (m_printerPage.paper.width() > m_printerPage.paper.height())
            m_printerDocument.orientation = PageOrientation::Landscape;
        m_printerDocument.addPage();
        m_pageHeight = int(m_printerPage.printable.height() / 25.4 * 300.0);
        m_verticalPosition = 0;
        m_output = Output::Printer;
        return true;
    }
    case drDOS: {
        const QString device = services().portDevice(Port);
        // A port is a device: one that is not there is an error, never a new file.
        if (!openTextFile(device, true)) {
            error(u"Błąd otwarcia portu : "_s + device);
            return false;
        }
        break;
    }
    case drEKSPORT:
    case drBW: {
        const std::optional<QString> name = services().askExportFileName(u"eksport.txt"_s);
        if (!name || name->isEmpty())
            return false;
        if (!openTextFile(*name)) {
            error(u"Błąd otwarcia pliku : "_s + *name);
            return false;
        }
        break;
    }
    }

    switch (Pl) {
    case drBRAK:
        m_recoding = Windows1250Coding * 10 + PlainLetters;
        break;
    case drMAZOWIA:
        m_recoding = Windows1250Coding * 10 + MazoviaCoding;
        break;
    case drLATIN:
        m_recoding = Windows1250Coding * 10 + Cp852Coding;
        break;
    case drLATIN852:
        m_recoding = -1;
        break;
    }
    m_output = TypWydruku == drDOS ? Output::Port : Output::File;
    return true;
}

bool TDRUK::KoniecWydruku()
{
    switch (m_output) {
    case Output::None:
        return false;
    case Output::Printer:
        m_output = Output::None;
        return services().printDocument(m_printerDocument, Drukarka);
    case Output::Port:
        if (Podzial)
            writeBytes(kFormFeedLine);
        break;
    case Output::File:
        break;
    }
    if (m_file.isOpen()) {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            writeFailed();
    }
    m_output = Output::None;
    return !m_writeFailed;
}

bool TDRUK::DrukujPodglad(const QStringList &lines)
{
    services().progressStart(Tytul, int(lines.size()));
    Strona = 1;
    Linia = 0;
    m_verticalPosition = 0;
    bool printed = false;
    if (StartWydruku()) {
        for (const QString &line : lines) {
            writeLine(line);
            services().progressStep();
        }
        printed = KoniecWydruku();
    }
    services().progressStop();
    return printed;
}

QByteArray TDRUK::encoded(const QString &text) const
{
    const QByteArray bytes = toWindows1250(text);
    return m_recoding < 0 ? bytes : RecodePolishLetters(bytes, m_recoding);
}

void TDRUK::writeBytes(const QByteArray &bytes)
{
    if (m_file.isOpen() && m_file.write(bytes) != bytes.size())
        writeFailed();
}

void TDRUK::writeFailed()
{
    // The first failure ends the output of the report: one message, and
    // the lines still to come are dropped. An export file left half written
    // is removed; a device is never removed.
    const QString path = m_file.fileName();
    const bool port = m_output == Output::Port;
    if (m_file.isOpen())
        m_file.close();
    m_output = Output::None;
    m_writeFailed = true;
    if (!port && QFileInfo(path).isFile())
        QFile::remove(path);
    error((port ? u"Błąd zapisu portu : "_s : u"Błąd zapisu pliku : "_s) + path);
}

void TDRUK::writeLine(const QString &line)
{
    switch (m_output) {
    case Output::None:
        return;   // the output could not be opened: the report writes nothing
    case Output::Printer:
        writePrinterLine(line);
        return;
    case Output::Port:
        writePortLine(line);
        return;
    case Output::File:
        if (TypWydruku == drBW)
            writeRawLine(line);
        else
            writeExportLine(line);
        return;
    }
}

void TDRUK::writePageHeader()
{
    HeaderScope scope(m_inPageHeader);
    ++Strona;
    Linia = 0;
    if (NagSys) {
        const int margin = topMargin();
        for (int i = 0; i < margin; ++i)
            writeLine(u"&G"_s);
        writeLine(systemHeaderLine());
        writeLine(u"&GWydruk : "_s + Tytul);
    }
    for (int i = 1; i <= std::min(IlLinNag, MaxHeaderLines); ++i)
        writeLine(TextNag[size_t(i)]);
}

void TDRUK::newPortPage()
{
    writeBytes(kFormFeedLine);
    writePageHeader();
}

void TDRUK::newPrinterPage()
{
    m_printerDocument.addPage();
    m_verticalPosition = 0;
    writePageHeader();
}

void TDRUK::writePortLine(const QString &line)
{
    if (line.startsWith(u"&W"_s)) {
        writeBytes(kFormFeedLine);
        ++Strona;
        Linia = 0;
        return;
    }
    if (Podzial && !m_inPageHeader && Linia > portPageLength())
        newPortPage();

    QString text = line;
    if (const std::optional<Density> density = takeDensity(text, Rodzaj)) {
        switch (*density) {
        case Density::Condensed:
            m_portControl = kCondensed;
            break;
        case Density::Normal:
            m_portControl = kNormal;
            break;
        case Density::Expanded:
            m_portControl = kExpanded;
            break;
        }
    }
    ++Linia;
    writeBytes(kLineStart + QByteArray(std::max(0, MarL), ' ') + m_portControl + encoded(text) + kLineEnd);
}

void TDRUK::writePrinterLine(const QString &line)
{
    if (line.startsWith(u"&W"_s)) {
        m_printerDocument.addPage();
        ++Strona;
        m_verticalPosition = 0;
        return;
    }
    if (!m_inPageHeader && m_verticalPosition + kPrinterLineRoom > m_pageHeight) {
        if (Podzial) {
            newPrinterPage();
        } else {
            m_printerDocument.addPage();
            ++Strona;
            m_verticalPosition = 0;
        }
    }

    QString text = line;
    if (const std::optional<Density> density = takeDensity(text, Rodzaj))
        m_fontSize = fontSizeOf(*density);

    ReportFont font;
    font.family = u"Lucida console"_s;
    font.pointSize = m_fontSize;
    font.fixedPitch = true;
    const int advance = lineAdvance(m_fontSize);
    const QRectF &area = m_printerPage.printable;
    const double x = area.left() + dotsToMm(std::max(0, MarL) * 20);
    const double y = area.top() + dotsToMm(m_verticalPosition);
    ReportItem item = ReportItem::makeText(QRectF(x, y, std::max(1.0, area.right() - x), dotsToMm(advance)),
                                           text, font);
    m_printerDocument.pages.last().items.append(item);
    m_verticalPosition += advance;
}

void TDRUK::writeExportLine(const QString &line)
{
    QString text = line;
    if (NagSys && Linia < 2)
        text.clear();
    removeOnePrefix(text);
    const QByteArray bytes = encoded(text);
    if (bytes.size() >= 2 && bytes.at(1) != '-' && bytes.at(1) != '=' && !bytes.startsWith(">KO<"))
        writeBytes(bytes + kLineEnd);
    ++Linia;
}

void TDRUK::writeRawLine(const QString &line)
{
    QString text = line;
    if (removeOnePrefix(text))
        text.prepend(QChar(0x0C));
    writeBytes(encoded(text) + kLineEnd);
}

} // namespace tmr
