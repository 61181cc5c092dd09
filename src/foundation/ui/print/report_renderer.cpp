#include "foundation/ui/print/report_renderer.h"
#include "foundation/print/code39.h"
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Resolution of the device fonts are measured on.
constexpr int kMeasureDpi = 1200;

std::function<bool()> g_printerCheck;

QPageSize pageSizeOf(PaperSize paper)
{
    switch (paper) {
    case PaperSize::A3:
        return QPageSize(QPageSize::A3);
    case PaperSize::A5:
        return QPageSize(QPageSize::A5);
    case PaperSize::Letter:
        return QPageSize(QPageSize::Letter);
    case PaperSize::Legal:
        return QPageSize(QPageSize::Legal);
    case PaperSize::A4:
        break;
    }
    return QPageSize(QPageSize::A4);
}

QPageLayout::Orientation orientationOf(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

const QImage &measureDevice()
{
    static const QImage image = [] {
        QImage device(8, 8, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
        return device;
    }();
    return image;
}

int textFlags(const ReportItem &item)
{
    int flags = int(item.alignment);
    if (item.wordWrap)
        flags |= Qt::TextWordWrap;
    if (!item.clip)
        flags |= Qt::TextDontClip;
    return flags;
}

// The image within the rectangle, its proportions kept, placed by the
// alignment. An image that cannot be read draws nothing.
void paintPicture(QPainter &painter, const QRectF &rect, const ReportItem &item)
{
    const QImage image = QImage::fromData(item.imageData);
    if (image.isNull() || rect.isEmpty())
        return;
    const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    double x = rect.left();
    double y = rect.top();
    if (item.alignment & Qt::AlignRight)
        x = rect.right() - size.width();
    else if (item.alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - size.width()) / 2;
    if (item.alignment & Qt::AlignBottom)
        y = rect.bottom() - size.height();
    else if (item.alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - size.height()) / 2;
    painter.drawImage(QRectF(QPointF(x, y), size), image);
}

// The Code 39 bars across the whole rectangle; nothing without data.
void paintBarcode(QPainter &painter, const QRectF &rect, const QString &text)
{
    const QString pattern = code39Pattern(text);
    if (pattern.isEmpty())
        return;
    const double narrow = rect.width() / code39Modules(pattern);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    double x = rect.left();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const double width = pattern.at(i) == u'w' ? 3 * narrow : narrow;
        if (i % 2 == 0)
            painter.drawRect(QRectF(x, rect.top(), width, rect.height()));
        x += width;
    }
}

} // namespace

QFont reportQFont(const ReportFont &font)
{
    QFont result(font.family);
    if (font.fixedPitch) {
        result.setStyleHint(QFont::TypeWriter);
        if (!QFontDatabase::hasFamily(font.family))
            result.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }
    result.setPointSizeF(font.pointSize > 0 ? font.pointSize : 10);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    // The same glyph widths at every resolution, so measured text fits
    // where it is drawn.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

QSizeF QtTextMeasure::textSize(const QString &text, const ReportFont &font, double maxWidth) const
{
    const QFontMetricsF metrics(reportQFont(font), &measureDevice());
    const double mmPerDot = 25.4 / kMeasureDpi;
    QRectF bounds;
    if (maxWidth > 0)
        bounds = metrics.boundingRect(QRectF(0, 0, maxWidth / mmPerDot, 1e9), Qt::TextWordWrap, text);
    else
        bounds = metrics.boundingRect(QRectF(0, 0, 1e9, 1e9), 0, text);
    return {bounds.width() * mmPerDot, std::max(bounds.height(), metrics.height()) * mmPerDot};
}

void paintReportPage(QPainter &painter, const ReportDocument &document, int page, double dpiX, double dpiY)
{
    if (page < 0 || page >= document.pageCount())
        return;
    const double sx = dpiX / 25.4;
    const double sy = dpiY / 25.4;
    const auto toDevice = [&](const QRectF &mm) {
        return QRectF(mm.left() * sx, mm.top() * sy, mm.width() * sx, mm.height() * sy);
    };

    painter.save();
    for (const ReportItem &item : document.pages.at(page).items) {
        if (item.fillColor >= 0)
            painter.fillRect(toDevice(item.rect), QColor::fromRgb(QRgb(item.fillColor)));
        switch (item.kind) {
        case ReportItemKind::Text: {
            painter.setFont(reportQFont(item.font));
            painter.setPen(Qt::black);
            const QRectF rect = toDevice(item.rect);
            if (item.clip)
                painter.setClipRect(rect);
            painter.drawText(rect, textFlags(item), item.text);
            if (item.clip)
                painter.setClipping(false);
            break;
        }
        case ReportItemKind::Line:
        case ReportItemKind::Box: {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(1.0, item.penWidth * sx));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const QRectF rect = toDevice(item.rect);
            if (item.kind == ReportItemKind::Line)
                painter.drawLine(rect.topLeft(), rect.bottomRight());
            else
                painter.drawRect(rect);
            break;
        }
        case ReportItemKind::Picture:
            paintPicture(painter, toDevice(item.rect), item);
            break;
        case ReportItemKind::Barcode:
            paintBarcode(painter, toDevice(item.rect), item.text);
            break;
        }
    }
    painter.restore();
}

QImage renderReportPage(const ReportDocument &document, int page, double dpi)
{
    const QSizeF size = document.pageSize();
    QImage image(qMax(1, qRound(size.width() / 25.4 * dpi)), qMax(1, qRound(size.height() / 25.4 * dpi)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintReportPage(painter, document, page, dpi, dpi);
    return image;
}

namespace {

QByteArray xmpMetadata(const ReportDocument &document)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    const QString rdf = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#"_s;
    const QString dc = u"http://purl.org/dc/elements/1.1/"_s;
    const QString xmp = u"http://ns.adobe.com/xap/1.0/"_s;
    w.writeProcessingInstruction(u"xpacket"_s, u"begin=\"\xFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\""_s);
    w.writeNamespace(u"adobe:ns:meta/"_s, u"x"_s);
    w.writeNamespace(rdf, u"rdf"_s);
    w.writeNamespace(dc, u"dc"_s);
    w.writeNamespace(xmp, u"xmp"_s);
    w.writeStartElement(u"adobe:ns:meta/"_s, u"xmpmeta"_s);
    w.writeStartElement(rdf, u"RDF"_s);
    w.writeStartElement(rdf, u"Description"_s);
    w.writeAttribute(rdf, u"about"_s, QString());
    w.writeTextElement(xmp, u"CreatorTool"_s, u"TMR"_s);
    w.writeStartElement(dc, u"title"_s);
    w.writeStartElement(rdf, u"Alt"_s);
    w.writeStartElement(rdf, u"li"_s);
    w.writeAttribute(u"xml:lang"_s, u"x-default"_s);
    w.writeCharacters(document.title);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(dc, u"creator"_s);
    w.writeStartElement(rdf, u"Seq"_s);
    w.writeTextElement(rdf, u"li"_s, document.author);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeProcessingInstruction(u"xpacket"_s, u"end=\"w\""_s);
    return xml;
}

// A text string of a PDF dictionary: UTF-16BE with its byte-order mark, in hex.
QByteArray pdfTextString(const QString &text)
{
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// Qt writes no author into the PDF's document information: an incremental
// update appended to the file gives the information object again with
// /Author added, as the PDF format lets a file be amended. False (the file
// as Qt wrote it) when the file's trailer or information object is not
// found.
bool appendPdfAuthor(const QString &fileName, const QString &author)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return false;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startxrefAt - trailerAt));
    const auto match = [&trailer](const QString &pattern) {
        return QRegularExpression(pattern).match(trailer);
    };
    const QRegularExpressionMatch size = match(u"/Size\\s+(\\d+)"_s);
    const QRegularExpressionMatch root = match(u"/Root\\s+(\\d+\\s+\\d+\\s+R)"_s);
    const QRegularExpressionMatch info = match(u"/Info\\s+(\\d+)\\s+0\\s+R"_s);
    const QRegularExpressionMatch id = match(u"/ID\\s*\\[[^\\]]*\\]"_s);
    const QRegularExpressionMatch prev =
        QRegularExpression(u"startxref\\s+(\\d+)"_s).match(QString::fromLatin1(pdf.mid(startxrefAt, 40)));
    if (!size.hasMatch() || !root.hasMatch() || !info.hasMatch() || !prev.hasMatch())
        return false;
    const QByteArray infoNumber = info.captured(1).toLatin1();
    const QRegularExpressionMatch object =
        QRegularExpression(u"(?:^|\\s)"_s + info.captured(1) + u"\\s+0\\s+obj"_s).match(QString::fromLatin1(pdf));
    if (!object.hasMatch())
        return false;
    const qsizetype end = pdf.indexOf("endobj", object.capturedEnd());
    const qsizetype open = pdf.indexOf("<<", object.capturedEnd());
    const qsizetype close = end < 0 ? -1 : pdf.lastIndexOf(">>", end);
    if (open < 0 || close < open)
        return false;
    const QByteArray entries = pdf.mid(open + 2, close - open - 2);

    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 objectAt = pdf.size() + update.size();
    update += infoNumber + " 0 obj\n<<" + entries + "/Author " + pdfTextString(author) + "\n>>\nendobj\n";
    const qint64 xrefAt = pdf.size() + update.size();
    update += "xref\n" + infoNumber + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0')
              + " 00000 n \ntrailer\n<< /Size " + size.captured(1).toLatin1() + " /Root "
              + root.captured(1).toLatin1() + " /Info " + infoNumber + " 0 R";
    if (id.hasMatch())
        update += ' ' + id.captured(0).toLatin1();
    update += " /Prev " + prev.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xrefAt)
              + "\n%%EOF\n";
    return file.seek(pdf.size()) && file.write(update) == update.size();
}

} // namespace

bool writeReportPdf(const ReportDocument &document, const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    // A report shows the company's people and pay: its owner's only.
    if (!createPrivateFile(fileName))
        return false;
    QPdfWriter writer(fileName);
    writer.setTitle(document.title);
    writer.setCreator(u"TMR"_s);
    // Qt's PDF information has no author entry: the author goes into the
    // document's XMP metadata (dc:creator) and, once the file is written,
    // into its document information.
    if (!document.author.isEmpty())
        writer.setDocumentXmpMetadata(xmpMetadata(document));
    writer.setPageLayout(QPageLayout(pageSizeOf(document.paper), orientationOf(document.orientation),
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const int pages = std::max(1, document.pageCount());
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        paintReportPage(painter, document, p, writer.resolution(), writer.resolution());
    }
    if (!painter.end() || !QFileInfo::exists(fileName))
        return false;
    if (!document.author.isEmpty())
        appendPdfAuthor(fileName, document.author);
    return true;
}

bool printReportDocument(const ReportDocument &document, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(document.paper));
    printer.setPageOrientation(orientationOf(document.orientation));
    if (!document.title.isEmpty())
        printer.setDocName(document.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int p = 0; p < document.pageCount(); ++p) {
        if (p > 0)
            printer.newPage();
        paintReportPage(painter, document, p, printer.logicalDpiX(), printer.logicalDpiY());
    }
    return painter.end();
}

bool printerInstalled()
{
    if (g_printerCheck)
        return g_printerCheck();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void setPrinterCheck(std::function<bool()> check)
{
    g_printerCheck = std::move(check);
}

} // namespace tmr
