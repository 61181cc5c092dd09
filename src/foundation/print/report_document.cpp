/*
 * Builds paged documents from bands of texts, lines, boxes, pictures and barcodes, measured in
 * millimetres. ReportLayout takes one band at a time: add() measures it, opens a page when none is
 * open or the band does not fit, and copies its items to page coordinates. The headers and the
 * footer are set beforehand, because openPage() draws them as it creates the page. finish() comes
 * last, since only then is the page count known.
 */
#include "foundation/print/report_document.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

} // namespace

// Sizes are portrait, width first; pageSize() swaps them for landscape, so A4 becomes 297 by 210.
// A4 also serves as the fallback for a value outside the listed cases.
QSizeF paperSizeMm(PaperSize paper)
{
    switch (paper) {
    case PaperSize::A3:
        return {297, 420};
    case PaperSize::A5:
        return {148, 210};
    case PaperSize::Letter:
        return {215.9, 279.4};
    case PaperSize::Legal:
        return {215.9, 355.6};
    case PaperSize::A4:
        break;
    }
    return {210, 297};
}

// Word wrap and page numbering are not set here; an item that needs them must get its wordWrap or
// pageNumbers flag separately.
ReportItem ReportItem::makeText(const QRectF &rect, const QString &text, const ReportFont &font,
                                Qt::Alignment alignment)
{
    ReportItem item;
    item.kind = ReportItemKind::Text;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.alignment = alignment;
    return item;
}

ReportItem ReportItem::makeLine(const QPointF &from, const QPointF &to, double penWidth)
{
    ReportItem item;
    item.kind = ReportItemKind::Line;
    // The corners hold the end points as given: a line drawn upwards or to the left yields a
    // negative height or width, and normalizing the rectangle would change its direction.
    item.rect = QRectF(from, to);
    item.penWidth = penWidth;
    return item;
}

ReportItem ReportItem::makeBox(const QRectF &rect, double penWidth)
{
    ReportItem item;
    item.kind = ReportItemKind::Box;
    item.rect = rect;
    item.penWidth = penWidth;
    return item;
}

ReportItem ReportItem::makePicture(const QRectF &rect, const QByteArray &imageData, Qt::Alignment alignment)
{
    ReportItem item;
    item.kind = ReportItemKind::Picture;
    item.rect = rect;
    item.imageData = imageData;
    item.alignment = alignment;
    return item;
}

ReportItem ReportItem::makeBarcode(const QRectF &rect, const QString &text)
{
    ReportItem item;
    item.kind = ReportItemKind::Barcode;
    item.rect = rect;
    item.text = text;
    return item;
}

// Follows the order in which the items were placed; the text of a barcode is left out.
QStringList ReportPage::texts() const
{
    QStringList result;
    for (const ReportItem &item : items)
        if (item.kind == ReportItemKind::Text)
            result << item.text;
    return result;
}

// Needs an exact match of the whole text and returns the first. The pointer leads into the page's
// item list, so it must not be kept once items are added.
const ReportItem *ReportPage::findText(const QString &text) const
{
    for (const ReportItem &item : items)
        if (item.kind == ReportItemKind::Text && item.text == text)
            return &item;
    return nullptr;
}

QSizeF ReportDocument::pageSize() const
{
    const QSizeF size = paperSizeMm(paper);
    return orientation == PageOrientation::Landscape ? size.transposed() : size;
}

// The reference is good only until the next page is added, as the list may then move its pages.
ReportPage &ReportDocument::addPage()
{
    pages.append(ReportPage());
    return pages.last();
}

QStringList ReportDocument::pageTexts(int page) const
{
    if (page < 0 || page >= pages.size())
        return {};
    return pages.at(page).texts();
}

TextMeasure::~TextMeasure() = default;

QSizeF FixedPitchMeasure::textSize(const QString &text, const ReportFont &font, double maxWidth) const
{
    const double charWidth = font.pointSize * 0.6 * kMmPerPoint;
    const double lineHeight = font.pointSize * 1.2 * kMmPerPoint;
    // At least one character per line, or the loop that breaks long words would subtract zero and
    // never end.
    const int maxChars = maxWidth > 0 ? std::max(1, int(maxWidth / charWidth)) : 0;

    int lines = 0;
    int widest = 0;
    for (const QString &paragraph : text.split(u'\n')) {
        if (maxChars == 0 || paragraph.size() <= maxChars) {
            ++lines;
            widest = std::max(widest, int(paragraph.size()));
            continue;
        }
        // Greedy wrap at blanks; a word longer than the line is broken.
        int length = 0;
        for (const QString &word : paragraph.split(u' ')) {
            int w = int(word.size());
            // The 1 is the blank between words. With 9 characters per line, "abcd efgh ijkl" fills
            // the first line exactly (4 + 1 + 4) and puts "ijkl" on a second.
            if (length > 0 && length + 1 + w <= maxChars) {
                length += 1 + w;
                continue;
            }
            if (length > 0) {
                ++lines;
                widest = std::max(widest, length);
            }
            // Cuts off full lines until the rest fits: 20 characters at 9 per line give two full
            // lines and leave 2, which the following words may join.
            while (w > maxChars) {
                ++lines;
                widest = maxChars;
                w -= maxChars;
            }
            length = w;
        }
        // The last line is still pending when the words run out, so it is counted here.
        ++lines;
        widest = std::max(widest, length);
    }
    return {widest * charWidth, std::max(1, lines) * lineHeight};
}

ReportBand &ReportBand::addText(const QRectF &rect, const QString &text, const ReportFont &font,
                                Qt::Alignment alignment)
{
    items.append(ReportItem::makeText(rect, text, font, alignment));
    return *this;
}

ReportBand &ReportBand::addLine(const QPointF &from, const QPointF &to, double penWidth)
{
    items.append(ReportItem::makeLine(from, to, penWidth));
    return *this;
}

ReportBand &ReportBand::addBox(const QRectF &rect, double penWidth)
{
    items.append(ReportItem::makeBox(rect, penWidth));
    return *this;
}

ReportLayout::ReportLayout(ReportDocument &document, const TextMeasure &measure, PageMargins margins)
    : m_document(document), m_measure(measure), m_margins(margins)
{
}

void ReportLayout::setPageHeader(const ReportBand &band)
{
    m_pageHeader = measured(band);
}

void ReportLayout::setColumnHeader(const ReportBand &band)
{
    m_columnHeader = measured(band);
}

void ReportLayout::setPageFooter(const ReportBand &band)
{
    m_pageFooter = measured(band);
}

double ReportLayout::bodyWidth() const
{
    return std::max(0.0, m_document.pageSize().width() - m_margins.left - m_margins.right);
}

double ReportLayout::bodyBottom() const
{
    // The footer's height counts from the moment it is set, but the footer is drawn only when a
    // page opens; set it before the first add().
    return m_document.pageSize().height() - m_margins.bottom - m_pageFooter.height;
}

// With no page open, this is the room a fresh page would offer below its headers. It is never
// negative, even after a band taller than the page.
double ReportLayout::remaining() const
{
    if (m_pageOpen)
        return std::max(0.0, bodyBottom() - m_y);
    return std::max(0.0, bodyBottom() - m_margins.top - m_pageHeader.height - m_columnHeader.height);
}

// Works on a copy, so the caller's band keeps its heights. The band grows by the largest single
// excess, not the sum: texts lacking 4 mm and 9 mm make it 9 mm taller.
ReportBand ReportLayout::measured(const ReportBand &band) const
{
    if (!band.stretch)
        return band;
    ReportBand result = band;
    double grow = 0;
    for (ReportItem &item : result.items) {
        if (item.kind != ReportItemKind::Text || !item.wordWrap)
            continue;
        const double needed = m_measure.textSize(item.text, item.font, item.rect.width()).height();
        if (needed > item.rect.height()) {
            grow = std::max(grow, needed - item.rect.height());
            item.rect.setHeight(needed);
        }
    }
    result.height += grow;
    return result;
}

// Needs an existing page, as it draws on the last one. Items are copied before being moved from
// band to page coordinates, so the same header band can be placed on page after page.
void ReportLayout::place(const ReportBand &band, double y)
{
    ReportPage &page = m_document.pages.last();
    const double pageBottom = m_document.pageSize().height() - m_margins.bottom;
    for (ReportItem item : band.items) {
        item.rect.translate(m_margins.left, y);
        if (item.rect.top() >= pageBottom)
            continue;   // the part of an oversized band below the page
        page.items.append(item);
    }
}

void ReportLayout::openPage()
{
    m_document.addPage();
    m_pageOpen = true;
    m_pageEmpty = true;
    m_y = m_margins.top;
    place(m_pageHeader, m_y);
    m_y += m_pageHeader.height;
    place(m_columnHeader, m_y);
    m_y += m_columnHeader.height;
    if (m_pageFooter.height > 0)
        place(m_pageFooter, bodyBottom());
}

void ReportLayout::add(const ReportBand &input)
{
    const ReportBand band = measured(input);
    // A band ending exactly at the limit still fits: with the body bottom at 279 mm and the
    // position at 270 mm, 9 mm stays and 10 mm moves on. On a page holding only its headers,
    // newPageBefore has no effect, which avoids a blank page.
    if (m_pageOpen && !m_pageEmpty && (band.newPageBefore || m_y + band.height > bodyBottom()))
        m_pageOpen = false;
    if (!m_pageOpen)
        openPage();
    // An empty page always takes the band, however tall: it cannot fit
    // anywhere better.
    place(band, m_y);
    m_y += band.height;
    m_pageEmpty = false;
}

// Only closes the page; the next add() opens the new one. Repeated calls, or one at the end of the
// report, therefore leave no blank page.
void ReportLayout::newPage()
{
    m_pageOpen = false;
}

// Fills in the page numbers, so "{page} / {pages}" on the second of three pages becomes "2 / 3".
// The placeholders are gone afterwards, so pages added later would not be counted in the texts
// already filled. Stretched heights were measured with the placeholders still in the text.
ReportDocument &ReportLayout::finish()
{
    const QString count = QString::number(m_document.pages.size());
    for (qsizetype p = 0; p < m_document.pages.size(); ++p) {
        const QString number = QString::number(p + 1);
        for (ReportItem &item : m_document.pages[p].items) {
            if (!item.pageNumbers)
                continue;
            item.text.replace(u"{pages}"_s, count);
            item.text.replace(u"{page}"_s, number);
        }
    }
    m_pageOpen = false;
    return m_document;
}

} // namespace tmr
