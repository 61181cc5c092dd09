/*
 * Lays a table out as a report of boxed text bands, in millimetres. The builder's constructor
 * settles fonts, row height and column positions; build() then sets the page header, column header
 * and footer and adds the signature, the rows and the totals in printing order. Two running totals
 * are kept, one for the whole table and one restarted at each new group. Rows of one group must be
 * neighbours, since only a change from the previous row closes a group.
 */
#include "foundation/grid/grid_print.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Screen pixels at 96 to the inch: a 96 pixel column is 25.4 mm wide before scaling.
constexpr double kMmPerPixel = 25.4 / 96.0;
constexpr double kPadding = 0.6;   // mm between a cell's box and its text

Qt::Alignment alignmentOf(CellAlign align)
{
    switch (align) {
    case CellAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlign::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Running sums and counts of the total columns.
struct Totals
{
    QList<double> sums;
    QList<int> counts;

    explicit Totals(qsizetype columns) : sums(columns, 0.0), counts(columns, 0) {}
    void add(const PrintTable &table, int row)
    {
        for (int c = 0; c < sums.size(); ++c) {
            // A value that gives no number adds to neither sum nor count, so an average is taken
            // over the numeric values only.
            if (const std::optional<double> number = printValueNumber(table.value(row, c))) {
                sums[c] += *number;
                ++counts[c];
            }
        }
    }
};

class GridPrintBuilder
{
public:
    // Keeps references to the table, options and measure, so the builder must not outlive them.
    GridPrintBuilder(const PrintTable &table, const GridPrintOptions &options, const TextMeasure &measure,
                     ReportDocument &document)
        : m_table(table), m_options(options), m_measure(measure), m_layout(document, measure)
    {
        m_font.pointSize = options.fontSize;
        m_bold = m_font;
        m_bold.bold = true;
        m_rowHeight = measure.textSize(u"Ag"_s, m_font).height() + 2 * kPadding;

        double total = 0;
        for (const PrintTableColumn &column : table.columns)
            total += std::max(0, column.pixelWidth) * kMmPerPixel;
        // Columns are shrunk in proportion when they are too wide, never stretched: 240 mm of
        // columns on a 180 mm body give 0.75, so a 60 mm column becomes 45 mm.
        const double scale = total > m_layout.bodyWidth() && total > 0 ? m_layout.bodyWidth() / total : 1.0;
        double x = 0;
        for (const PrintTableColumn &column : table.columns) {
            const double width = std::max(0, column.pixelWidth) * kMmPerPixel * scale;
            m_left << x;
            m_width << width;
            x += width;
        }
    }

    void build()
    {
        m_layout.setPageHeader(pageHeader());
        m_layout.setColumnHeader(columnHeader());
        if (!m_options.footerText.isEmpty()) {
            ReportBand footer;
            footer.height = m_measure.textSize(m_options.footerText, m_font).height() + kPadding;
            footer.addText(QRectF(0, kPadding, m_layout.bodyWidth(), footer.height - kPadding), m_options.footerText,
                           m_font, Qt::AlignLeft | Qt::AlignTop);
            m_layout.setPageFooter(footer);
        }
        if (!m_options.signature.isEmpty()) {
            ReportFont small = m_font;
            // Two points below the body font but not under 5: 8 gives 6, and 6 gives 5.
            small.pointSize = std::max(5.0, m_font.pointSize - 2);
            ReportBand band;
            band.height = m_measure.textSize(m_options.signature, small).height() + kPadding;
            band.addText(QRectF(0, 0, m_layout.bodyWidth(), band.height), m_options.signature, small,
                         Qt::AlignRight | Qt::AlignTop);
            m_layout.add(band);
        }

        Totals all(m_table.columns.size());
        Totals group(m_table.columns.size());
        // A column number past the table's end prints without groups, as -1 does.
        const int groupColumn = m_options.groupColumn < m_table.columns.size() ? m_options.groupColumn : -1;
        QString groupValue;
        for (int r = 0; r < m_table.rowCount(); ++r) {
            if (groupColumn >= 0) {
                const QString value = m_table.text(r, groupColumn);
                // The subtotal line goes out before the first row of the new group. The test of r
                // keeps row 0 from closing a group that never began. Values X, X, Y print two
                // rows, the subtotal of X, one row and the subtotal of Y.
                if (r > 0 && value != groupValue) {
                    totalsLine(group, groupValue, groupColumn);
                    group = Totals(m_table.columns.size());
                }
                groupValue = value;
                group.add(m_table, r);
            }
            all.add(m_table, r);
            rowLine(r);
        }
        // No later row closes the last group, so it is closed here; an empty table has none.
        if (groupColumn >= 0 && m_table.rowCount() > 0)
            totalsLine(group, groupValue, groupColumn);
        // The group column is -1 here, so the line of grand totals carries no group text.
        if (hasTotals())
            totalsLine(all, QString(), -1);
        m_layout.finish();
    }

private:
    PrintTotal totalOf(int column) const
    {
        return column < m_options.totals.size() ? m_options.totals.at(column) : PrintTotal::None;
    }

    QString totalText(int column, double value) const
    {
        if (column < m_options.columnSpecs.size())
            return FormatGridTotal(value, m_options.columnSpecs.at(column));
        return FormatGridNumber(value, u"0.00"_s);
    }

    bool hasTotals() const
    {
        return std::any_of(m_options.totals.cbegin(), m_options.totals.cend(),
                           [](PrintTotal t) { return t != PrintTotal::None; });
    }

    ReportBand pageHeader() const
    {
        ReportBand band;
        const double width = m_layout.bodyWidth();
        const double third = width / 3;
        // Measured at a third of the width, where the texts will wrap, so that the tallest one
        // sets the height.
        double textHeight = 0;
        for (const QString &text : m_options.headerTexts)
            textHeight = std::max(textHeight, m_measure.textSize(text, m_font, third).height());
        static constexpr Qt::Alignment places[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int i = 0; i < std::min(3, int(m_options.headerTexts.size())); ++i) {
            ReportItem item = ReportItem::makeText(QRectF(i * third, 0, third, textHeight),
                                                   m_options.headerTexts.at(i), m_font, places[i] | Qt::AlignTop);
            item.wordWrap = true;
            band.items << item;
        }
        // The gap of 2 mm belongs to the texts, so a title alone starts at the top.
        double y = textHeight > 0 ? textHeight + 2 : 0;
        if (!m_options.title.isEmpty()) {
            ReportFont titleFont = m_bold;
            titleFont.pointSize = m_font.pointSize + 2;
            const double titleHeight = m_measure.textSize(m_options.title, titleFont, width).height();
            ReportItem item = ReportItem::makeText(QRectF(0, y, width, titleHeight), m_options.title, titleFont,
                                                   Qt::AlignHCenter | Qt::AlignTop);
            item.wordWrap = true;
            band.items << item;
            y += titleHeight + 2;
        }
        band.height = y;
        return band;
    }

    ReportBand columnHeader() const
    {
        ReportBand band;
        // The tallest wrapped caption sets one height for all captions. The width is held at 1 mm
        // or more, as a narrow column may have less than its padding.
        double captionHeight = m_rowHeight;
        for (int c = 0; c < m_table.columns.size(); ++c)
            captionHeight = std::max(captionHeight, m_measure.textSize(m_table.columns.at(c).caption, m_bold,
                                                                       std::max(1.0, m_width.at(c) - 2 * kPadding))
                                                            .height() + 2 * kPadding);
        const bool groups = std::any_of(m_table.columns.cbegin(), m_table.columns.cend(),
                                        [](const PrintTableColumn &c) { return !c.group.isEmpty(); });
        // With any group present, all captions move down by one row, and columns without a group
        // leave the space above them blank.
        const double top = groups ? m_rowHeight : 0;
        int c = 0;
        while (c < m_table.columns.size()) {
            // A run of neighbouring columns under one group header.
            int end = c + 1;
            const QString group = m_table.columns.at(c).group;
            // Only neighbours join, and an empty group never does: the groups X, X, empty, X give
            // a box over two columns, none, and a box over one.
            while (!group.isEmpty() && end < m_table.columns.size() && m_table.columns.at(end).group == group)
                ++end;
            if (!group.isEmpty()) {
                const double right = m_left.at(end - 1) + m_width.at(end - 1);
                const QRectF cell(m_left.at(c), 0, right - m_left.at(c), m_rowHeight);
                band.addBox(cell);
                band.addText(cell.adjusted(kPadding, 0, -kPadding, 0), group, m_bold,
                             Qt::AlignHCenter | Qt::AlignVCenter);
            }
            for (int k = c; k < end; ++k) {
                const QRectF cell(m_left.at(k), top, m_width.at(k), captionHeight);
                band.addBox(cell);
                ReportItem item = ReportItem::makeText(cell.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                                                       m_table.columns.at(k).caption, m_bold,
                                                       Qt::AlignHCenter | Qt::AlignVCenter);
                item.wordWrap = true;
                item.clip = true;
                band.items << item;
            }
            c = end;
        }
        band.height = top + captionHeight;
        return band;
    }

    // Adds one boxed cell. The text gets padding at the sides only and is clipped to its cell, so
    // a long value cannot run into the next column; the row height does not grow.
    void cell(ReportBand &band, int column, const QString &text, const ReportFont &font, CellAlign align) const
    {
        const QRectF box(m_left.at(column), 0, m_width.at(column), m_rowHeight);
        band.addBox(box);
        ReportItem item = ReportItem::makeText(box.adjusted(kPadding, 0, -kPadding, 0), text, font, alignmentOf(align));
        item.clip = true;
        band.items << item;
    }

    void rowLine(int row)
    {
        ReportBand band;
        band.height = m_rowHeight;
        for (int c = 0; c < m_table.columns.size(); ++c)
            cell(band, c, m_table.text(row, c), m_font, m_table.columns.at(c).align);
        m_layout.add(band);
    }

    // Shared by subtotals and grand totals. The group's text shows in the group column only when
    // that column has no total of its own, since the total takes the cell.
    void totalsLine(const Totals &totals, const QString &groupValue, int groupColumn)
    {
        ReportBand band;
        band.height = m_rowHeight;
        for (int c = 0; c < m_table.columns.size(); ++c) {
            QString text;
            switch (totalOf(c)) {
            case PrintTotal::Sum:
                text = totalText(c, totals.sums.at(c));
                break;
            case PrintTotal::Average:
                // A sum of 30 over 4 numbers gives 7.5; with no numbers the average is 0, which
                // avoids a division by zero.
                text = totalText(c, totals.counts.at(c) > 0 ? totals.sums.at(c) / totals.counts.at(c) : 0.0);
                break;
            case PrintTotal::None:
                if (c == groupColumn)
                    text = groupValue;
                break;
            }
            // Totals stand at the right whatever the column's alignment; other cells follow the
            // column.
            cell(band, c, text, m_bold, totalOf(c) == PrintTotal::None ? m_table.columns.at(c).align : CellAlign::Right);
        }
        m_layout.add(band);
    }

    const PrintTable &m_table;
    const GridPrintOptions &m_options;
    const TextMeasure &m_measure;
    ReportLayout m_layout;
    ReportFont m_font;
    ReportFont m_bold;
    double m_rowHeight = 5;
    QList<double> m_left;
    QList<double> m_width;
};

} // namespace

ReportDocument buildGridPrint(const PrintTable &table, const GridPrintOptions &options, const TextMeasure &measure)
{
    ReportDocument document;
    document.title = options.title;
    // Paper and orientation must be set before the builder is made, as its constructor scales the
    // columns to the body width taken from this document.
    document.orientation = options.orientation;
    document.paper = options.paper;
    GridPrintBuilder(table, options, measure, document).build();
    return document;
}

} // namespace tmr
