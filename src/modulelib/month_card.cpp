/*
 * Builds a month card as a title, column headings, one band per employee and a closing band of
 * sums. CardLineColumns and ReadCardLine share one contract: the first fixes the order of the
 * selected columns, the second reads them back by position. The left-edge helpers give headings,
 * lines and sums the same horizontal grid. TTMRW1::build runs the queries, collects all lines and
 * only then lays out the bands, while the two unit functions produce the choice it can select by.
 */
#include "modulelib/month_card.h"

#include "db/query.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"
#include "timerecords/rows/time_row.h"
#include "timerecords/schema.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

using timerecords::DayColumn;
using timerecords::DayField;
using timerecords::DaysPerRow;

// The month totals in the order they print.
constexpr std::array<const char16_t *, 8> totalColumns{u"TMR_C1", u"TMR_UG", u"TMR_UD", u"TMR_ZG",
                                                       u"TMR_ZD", u"TMR_C2", u"TMR_C3", u"TMR_C4"};
// Paired by index with totalColumns: the third caption heads TMR_UD. Reordering one array without
// the other puts captions over the wrong figures.
constexpr std::array<const char16_t *, 8> totalCaptions{
    u"Godziny przeprac.", u"Godziny urlopu",   u"Dni urlopu",     u"Godziny zwolnienia",
    u"Dni zwolnienia",    u"Nadgodziny 50",    u"Nadgodziny 100", u"Godziny nocne"};

// Millimetres: the name, each day, each total.
constexpr double nameWidth = 35;
// With 31 days the grid is 35 + 31 * 5.2 + 8 * 10 = 276.2 mm wide, against the 297 mm of a
// landscape A4 page. One more millimetre per day adds 31 mm and no longer fits.
constexpr double dayWidth = 5.2;
constexpr double totalWidth = 10;
constexpr double headingHeight = 10;
constexpr double rowHeight = 5;

double dayLeft(int day)
{
    // Days count from 1: day 1 starts at 35 mm, day 31 at 35 + 30 * 5.2 = 191 mm.
    return nameWidth + (day - 1) * dayWidth;
}

double totalLeft(std::size_t total)
{
    // Totals count from 0 and follow the last day: the first starts at 196.2 mm, the eighth at
    // 266.2 mm.
    return nameWidth + DaysPerRow * dayWidth + double(total) * totalWidth;
}

ReportFont cardFont(double size, bool bold = false)
{
    ReportFont font;
    font.pointSize = size;
    font.bold = bold;
    return font;
}

} // namespace

// Hours and label alternate day by day, then the totals follow. The caption column is not
// included; the caller's query puts it directly in front.
QStringList CardLineColumns()
{
    QStringList columns;
    for (int d = 1; d <= DaysPerRow; ++d)
        columns << DayColumn(d, DayField::C1) << DayColumn(d, DayField::CG);
    for (const char16_t *total : totalColumns)
        columns << QString::fromUtf16(total);
    return columns;
}

// Expects the caption at `first` and the columns of CardLineColumns right behind it. With first =
// 1, day 1 is read from 2 and 3, day 31 from 62 and 63, and the totals from 64 to 71.
CardLine ReadCardLine(const db::Query &query, int first)
{
    CardLine line;
    line.caption = query.value(first).toString();
    for (int d = 0; d < DaysPerRow; ++d) {
        // Kept as a variant, so a null stays distinguishable until CardLineBand formats it.
        line.hours[d] = query.value(first + 1 + 2 * d);
        line.labels[d] = query.value(first + 2 + 2 * d).toString();
    }
    for (std::size_t t = 0; t < totalColumns.size(); ++t)
        line.totals[t] = query.value(int(first + 1 + 2 * DaysPerRow + int(t))).toDouble();
    return line;
}

ReportBand CardHeadings(const QString &firstCaption)
{
    ReportBand headings;
    headings.height = headingHeight;
    const ReportFont font = cardFont(6, true);
    const auto heading = [&](const QRectF &cell, const QString &caption) {
        headings.addBox(cell);
        // The inset of 0.3 mm keeps the caption off the frame, and wrapping lets a two-word
        // caption break inside a 10 mm column.
        ReportItem text = ReportItem::makeText(cell.adjusted(0.3, 0.3, -0.3, -0.3), caption, font, Qt::AlignCenter);
        text.wordWrap = true;
        headings.items.append(text);
    };
    heading({0, 0, nameWidth, headingHeight}, firstCaption);
    for (int d = 1; d <= DaysPerRow; ++d)
        heading({dayLeft(d), 0, dayWidth, headingHeight}, QString::number(d));
    for (std::size_t t = 0; t < totalCaptions.size(); ++t)
        heading({totalLeft(t), 0, totalWidth, headingHeight}, QString::fromUtf16(totalCaptions[t]));
    return headings;
}

ReportBand CardLineBand(const CardLine &line)
{
    const ReportFont cellFont = cardFont(8);
    const ReportFont smallFont = cardFont(6);
    const ReportFont boldFont = cardFont(8, true);
    ReportBand band;
    band.height = rowHeight;
    band.addBox({0, 0, nameWidth, rowHeight}, 0.1);
    band.addText({0.8, 0, nameWidth - 1.6, rowHeight}, line.caption, boldFont, Qt::AlignLeft | Qt::AlignVCenter);
    // Applies to the text just added, so it must directly follow that call; a long name then ends
    // at its cell instead of running into day 1.
    band.items.last().clip = true;
    for (int d = 1; d <= DaysPerRow; ++d) {
        const QRectF cell(dayLeft(d), 0, dayWidth, rowHeight);
        band.addBox(cell, 0.1);
        const QVariant &hours = line.hours[d - 1];
        // Null hours become an empty text and zero hours "0"; both give way to the label. With an
        // empty label too, the cell keeps just its frame.
        const QString hoursText = hours.isNull() ? QString() : formatPlainNumber(hours.toDouble());
        // No hours worked: the day's label (an absence, a code) in the small font.
        if (hoursText.isEmpty() || hoursText == u"0"_s) {
            if (!line.labels[d - 1].isEmpty())
                band.addText(cell, line.labels[d - 1], smallFont, Qt::AlignCenter);
        } else {
            band.addText(cell, hoursText, cellFont, Qt::AlignCenter);
        }
    }
    for (std::size_t t = 0; t < totalColumns.size(); ++t) {
        const QRectF cell(totalLeft(t), 0, totalWidth, rowHeight);
        band.addBox(cell, 0.1);
        band.addText(cell.adjusted(0, 0, -0.8, 0), formatPlainNumber(line.totals[t]), boldFont,
                     Qt::AlignRight | Qt::AlignVCenter);
    }
    return band;
}

QStringList MonthCardUnitItems(const QSqlDatabase &db)
{
    QStringList items{QString::fromUtf16(AllUnits)};
    db::Query query(db, u"SELECT KON_SKROT, KON_NAZWA1 FROM hkontrah WHERE KON_TYP = :TYP ORDER BY KON_SKROT"_s);
    query.bind(u":TYP"_s, u"J"_s).exec();
    // The fixed width of 10 marks where the short name ends; MonthCardUnit cuts the item at the
    // same place, so both must change together.
    while (query.next())
        items.append(PadRight(query.value(0).toString(), 10) + u' ' + query.value(1).toString());
    return items;
}

QString MonthCardUnit(const QString &item)
{
    // "Wszystkie" has 9 characters and survives the cut, so build still recognises it as AllUnits.
    return RemoveSpaces(item.left(10));
}

ReportDocument TTMRW1::build(const QSqlDatabase &db, const TextMeasure &measure) const
{
    ReportDocument document;
    document.title = u"KARTA EWIDENCJI CZASU PRACY"_s;
    document.orientation = PageOrientation::Landscape;
    document.paper = PaperSize::A4;

    // The nominal hours: the calendar of the own company with the lowest id.
    QVariant nominal;
    {
        // Without a calendar row nominal stays null, and the title shows an empty value instead of
        // 0.
        db::Query calendar(db, u"SELECT TMR_H FROM ztmr WHERE TMR_ROK = :ROK AND TMR_MC = :MC AND TMR_IDN ="
                               " (SELECT MIN(KON_ID) FROM hkontrah WHERE KON_TYP = :TYP)"_s);
        calendar.bind(u":ROK"_s, ROK).bind(u":MC"_s, MC).bind(u":TYP"_s, u"F"_s).exec();
        if (calendar.next())
            nominal = calendar.value(0);
    }

    // KON_STAN takes index 0 for the unit's name further down, which is why the card lines are
    // read from index 1.
    QStringList columns{u"KON_STAN"_s, u"KON_SKROT"_s};
    columns.append(CardLineColumns());
    // A nonzero ID wins over JEDNOSTKA and sets no condition on KON_TYP; the other two choices
    // accept only 'P' rows. Each branch adds exactly the bindings its clause names.
    QString selection;
    db::Bindings bindings{{u":ROK"_s, ROK}, {u":MC"_s, MC}};
    if (ID != 0) {
        selection = u" AND ztmr.TMR_IDN = :ID"_s;
        bindings.append({u":ID"_s, ID});
    } else if (JEDNOSTKA != QString::fromUtf16(AllUnits)) {
        selection = u" AND hkontrah.KON_STAN = :STAN AND hkontrah.KON_TYP = :TYP"_s;
        bindings.append({u":STAN"_s, JEDNOSTKA});
        bindings.append({u":TYP"_s, u"P"_s});
    } else {
        selection = u" AND hkontrah.KON_TYP = :TYP"_s;
        bindings.append({u":TYP"_s, u"P"_s});
    }
    // The inner join leaves out employees without a row for the month. TMR_IDN as second key keeps
    // a fixed order among equal short names.
    db::Query rows(db, u"SELECT "_s + columns.join(u", "_s)
                           + u" FROM hkontrah INNER JOIN ztmr ON hkontrah.KON_ID = ztmr.TMR_IDN"
                             " WHERE ztmr.TMR_ROK = :ROK AND ztmr.TMR_MC = :MC"_s
                           + selection + u" ORDER BY hkontrah.KON_SKROT, ztmr.TMR_IDN"_s);
    rows.bind(bindings).exec();
    QList<CardLine> lines;
    QString firstUnit;
    while (rows.next()) {
        if (lines.isEmpty())
            firstUnit = rows.value(0).toString();
        lines.append(ReadCardLine(rows, 1));
    }

    // The unit's name: of the first printed employee's unit.
    QString unitLine;
    if (JEDNOSTKA == QString::fromUtf16(AllUnits))
        unitLine = JEDNOSTKA;
    else if (!lines.isEmpty())
        unitLine = db::selectValue(db, u"SELECT KON_NAZWA1 FROM hkontrah WHERE KON_SKROT = :SKROT AND KON_TYP = :TYP"_s,
                                   {{u":SKROT"_s, firstUnit}, {u":TYP"_s, u"J"_s}})
                       .toString();

    ReportFont titleFont;
    titleFont.pointSize = 14;
    titleFont.bold = true;
    ReportFont labelFont;
    labelFont.pointSize = 9;
    ReportFont valueFont = labelFont;
    valueFont.bold = true;
    ReportFont boldFont;
    boldFont.pointSize = 8;
    boldFont.bold = true;

    ReportLayout layout(document, measure);
    ReportBand title;
    title.height = 24;
    title.addText({0, 0, layout.bodyWidth(), 8}, document.title, titleFont, Qt::AlignHCenter | Qt::AlignTop);
    title.addText({0, 10, 12, 5}, u"ROK"_s, labelFont);
    title.addText({12, 10, 20, 5}, QString::number(ROK), valueFont);
    title.addText({36, 10, 20, 5}, u"MIESIĄC"_s, labelFont);
    title.addText({56, 10, 12, 5}, QString::number(MC), valueFont);
    title.addText({72, 10, 120, 5}, unitLine, valueFont);
    title.addText({0, 16, 45, 5}, u"Nominalna ilość godzin :"_s, labelFont);
    title.addText({45, 16, 30, 5}, nominal.isNull() ? QString() : formatPlainNumber(nominal.toDouble()), valueFont);
    layout.add(title);

    const ReportBand headings = CardHeadings(u"Nazwisko i Imię"_s);
    // Under the title on the first page, at the top of every further page.
    layout.add(headings);
    layout.setColumnHeader(headings);

    // Starts at zero and grows as the lines are laid out. Without lines the card still gets its
    // title, headings and a summary of zeros.
    double sums[totalColumns.size()] = {};
    for (const CardLine &line : lines) {
        layout.add(CardLineBand(line));
        for (std::size_t t = 0; t < totalColumns.size(); ++t)
            sums[t] += line.totals[t];
    }

    ReportBand summary;
    // One millimetre taller than a line: the cells start at 1 mm, which sets the sums apart from
    // the last employee.
    summary.height = rowHeight + 1;
    for (std::size_t t = 0; t < totalColumns.size(); ++t) {
        const QRectF cell(totalLeft(t), 1, totalWidth, rowHeight);
        summary.addBox(cell, 0.3);
        summary.addText(cell.adjusted(0, 0, -0.8, 0), formatHours(sums[t]), boldFont, Qt::AlignRight | Qt::AlignVCenter);
    }
    layout.add(summary);
    layout.finish();
    return document;
}

} // namespace tmr::modulelib
