#pragma once

// The report layer's page model. A report is a document of pages holding
// text, line, box, picture and bar-code items at positions in millimetres from the paper's top
// left corner. Reports are built from bands (strips of items) that a layout
// flows onto pages; the renderer (foundation/ui/report_renderer.h) draws the
// pages on the preview, a printer or a PDF file. The model needs no fonts:
// text that must wrap is measured through TextMeasure, which the renderer
// implements with real font metrics and tests replace with a fixed-pitch
// estimate.

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tmr {

enum class PageOrientation { Portrait, Landscape };

enum class PaperSize { A4, A3, A5, Letter, Legal };

// Width and height of the paper in millimetres, portrait.
QSizeF paperSizeMm(PaperSize paper);

// A font as the report asks for it; the renderer picks the nearest face.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Every character equally wide; a missing family falls back to a
    // monospace face rather than a proportional one.
    bool fixedPitch = false;

    bool operator==(const ReportFont &) const = default;
};

// Picture: an image file's bytes (PNG, JPEG, BMP …), drawn within the
// rectangle keeping its proportions, placed by the alignment. Barcode: the
// text drawn as a Code 39 bar code filling the rectangle
// (foundation/print/code39.h).
enum class ReportItemKind { Text, Line, Box, Picture, Barcode };

// One thing drawn on a page.
struct ReportItem
{
    ReportItemKind kind = ReportItemKind::Text;
    // Millimetres. A line runs from the top left to the bottom right corner
    // (a horizontal line has height 0).
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    // Text is cut at the rectangle; otherwise it may run past it.
    bool clip = false;
    // Line and box pen width in millimetres.
    double penWidth = 0.2;
    // "{page}" and "{pages}" in the text become the page number and the
    // page count when the layout finishes.
    bool pageNumbers = false;
    // The encoded image of a picture item.
    QByteArray imageData;
    // The colour (0xRRGGBB) the item's rectangle is filled with before the
    // item is drawn; -1 none (white paper).
    int fillColor = -1;

    static ReportItem makeText(const QRectF &rect, const QString &text, const ReportFont &font = {},
                               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    static ReportItem makeLine(const QPointF &from, const QPointF &to, double penWidth = 0.2);
    static ReportItem makeBox(const QRectF &rect, double penWidth = 0.2);
    static ReportItem makePicture(const QRectF &rect, const QByteArray &imageData,
                                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    static ReportItem makeBarcode(const QRectF &rect, const QString &text);
};

// One page: its items in drawing order.
struct ReportPage
{
    QList<ReportItem> items;

    // The texts of the text items in drawing order.
    QStringList texts() const;
    // The first text item whose text equals the given one, or nullptr.
    const ReportItem *findText(const QString &text) const;
};

// A report: pages of one paper size and orientation.
class ReportDocument
{
public:
    QString title;
    PageOrientation orientation = PageOrientation::Portrait;
    PaperSize paper = PaperSize::A4;
    // The printer the report prints on ('' the default printer).
    QString printerName;
    // Copies a print makes of the whole report (the print dialog's proposal).
    int copies = 1;
    // The author the PDF names ('' none).
    QString author;
    QList<ReportPage> pages;

    // The page in millimetres, turned for landscape.
    QSizeF pageSize() const;
    int pageCount() const { return int(pages.size()); }
    ReportPage &addPage();
    // Texts of one page; empty for a page that does not exist.
    QStringList pageTexts(int page) const;
};

// Measures text for the layout.
class TextMeasure
{
public:
    virtual ~TextMeasure();
    // Size in millimetres of the text set in the font. With maxWidth above 0
    // the text wraps at word boundaries to that width.
    virtual QSizeF textSize(const QString &text, const ReportFont &font, double maxWidth = 0) const = 0;
};

// An estimate without fonts: every character 0.6 em wide, lines 1.2 em
// apart (1 em = the point size; 1 pt = 25.4/72 mm). Good enough for
// fixed-pitch faces and for tests.
class FixedPitchMeasure : public TextMeasure
{
public:
    QSizeF textSize(const QString &text, const ReportFont &font, double maxWidth = 0) const override;
};

// A horizontal strip of a report: items placed relative to the band's top
// left corner (x from the left margin), laid onto a page as one piece.
struct ReportBand
{
    double height = 0;   // millimetres
    QList<ReportItem> items;
    // Word-wrapped text items grow to their measured height and the band
    // with them.
    bool stretch = false;
    // The band starts a new page (unless the page holds nothing yet).
    bool newPageBefore = false;

    ReportBand &addText(const QRectF &rect, const QString &text, const ReportFont &font = {},
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    ReportBand &addLine(const QPointF &from, const QPointF &to, double penWidth = 0.2);
    ReportBand &addBox(const QRectF &rect, double penWidth = 0.2);
};

struct PageMargins
{
    double left = 10;
    double top = 10;
    double right = 10;
    double bottom = 10;
};

// Lays bands onto the pages of a document: the page header at the top of
// every page, the column header under it, the page footer at the bottom,
// and the flowing bands in between, each on the page where it fits whole.
// A band taller than a whole page is put on a page of its own, its items
// that start below the bottom margin left out, so nothing ever waits for a
// page that cannot come.
class ReportLayout
{
public:
    ReportLayout(ReportDocument &document, const TextMeasure &measure, PageMargins margins = {});

    // Bands repeated on every page started from now on.
    void setPageHeader(const ReportBand &band);
    void setColumnHeader(const ReportBand &band);
    void setPageFooter(const ReportBand &band);

    // Places a band under the previous one, starting a page when it does
    // not fit.
    void add(const ReportBand &band);
    // Ends the current page; the next band starts a new one.
    void newPage();

    // Width between the side margins, in millimetres.
    double bodyWidth() const;
    // Room left on the current page for flowing bands (a whole page's room
    // when no page is open).
    double remaining() const;
    // Page number of the current page (1-based; 0 before the first band).
    int currentPage() const { return m_pageOpen ? int(m_document.pages.size()) : 0; }

    // Writes page numbers into "{page}"/"{pages}" items and returns the
    // document. Call once, after the last band.
    ReportDocument &finish();

private:
    ReportBand measured(const ReportBand &band) const;
    void openPage();
    void place(const ReportBand &band, double y);
    double bodyBottom() const;

    ReportDocument &m_document;
    const TextMeasure &m_measure;
    PageMargins m_margins;
    ReportBand m_pageHeader;
    ReportBand m_columnHeader;
    ReportBand m_pageFooter;
    bool m_pageOpen = false;
    bool m_pageEmpty = true;   // no flowing band on the open page yet
    double m_y = 0;
};

} // namespace tmr
