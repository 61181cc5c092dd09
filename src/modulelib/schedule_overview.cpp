/*
 * Draws one month's planned schedule as a landscape A4 table with a framed line for each employee
 * row found. The build method runs a single query and reads its result by column position, so the
 * select list and the indexes used while drawing must change together. The page header and column
 * headings go to the layout first, then each result row becomes one band. Headings and rows take
 * their widths from the same constants, which keeps their frames in line down the page.
 */
#include "modulelib/schedule_overview.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "employees/catalogue/employee_catalogue.h"
#include "foundation/data/number_mask.h"
#include "foundation/grid/order_by.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "modulelib/group_schedules.h"
#include "timerecords/rows/time_row.h"
#include "timerecords/time_card/month_sheet.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// These open the select list as result columns 0 to 4. TMR_IDN follows as 5, TMR_HG as 6 and the
// day pairs from 7, so a column added or removed here shifts all the indexes read in build.
// KON_KONTO, column 0, is selected but not printed.
const QStringList employeeColumns{u"KON_KONTO"_s, u"KON_NAZWA1"_s, u"KON_NAZWA2"_s, u"KON_STAN"_s, u"KON_SD"_s};

// Column widths in millimetres: name, unit, group, nominal hours, then the days.
constexpr double nameWidth = 38;
constexpr double unitWidth = 22;
constexpr double groupWidth = 14;
constexpr double nominalWidth = 12;
// 38 + 22 + 14 + 12 = 86 mm, the left edge of the first day column.
constexpr double leadWidth = nameWidth + unitWidth + groupWidth + nominalWidth;
constexpr double headingHeight = 8;
constexpr double rowHeight = 8;

QString dayColumn(int day, const char16_t *suffix)
{
    return u"TMR_"_s + QString::number(day) + QString::fromUtf16(suffix);
}

} // namespace

QString TTMRW7::title() const
{
    return u"Harmonogram czasu pracy za mc "_s + FormatByMask(u"99"_s, MC) + u'-' + QString::number(ROK);
}

ReportDocument TTMRW7::build(const QSqlDatabase &db, const TextMeasure &measure) const
{
    ReportDocument document;
    document.title = title();
    document.orientation = PageOrientation::Landscape;
    document.paper = PaperSize::A4;

    const QString company = employees::OwnCompanyShortNameForPrint(db, CurrentCompanyId());

    // The order from the grid, each field checked against the rows' columns.
    QStringList allowed = employeeColumns;
    // Field names go into the ORDER BY as text, since placeholders cannot stand for column names.
    // This list therefore has to hold just columns that the two joined tables have.
    allowed.append(timerecords::TimeRow::columnNames());
    const db::SqlDialect &dialect = db::dialectOf(db);
    QString order = BuildOrderBy(SORTOWANIE, QString(), QString(), {}, allowed);
    order = dialect.translateBrackets(order);
    // The fixed fields keep the ORDER BY from ever being empty, and TMR_IDN puts employees of the
    // same name in a steady order. "KON_STAN DESC" becomes "KON_STAN DESC, KON_NAZWA1, KON_NAZWA2,
    // TMR_IDN".
    order += (order.isEmpty() ? QString() : u", "_s) + u"KON_NAZWA1, KON_NAZWA2, TMR_IDN"_s;

    QStringList columns = employeeColumns;
    columns << u"TMR_IDN"_s << u"TMR_HG"_s;
    for (int d = 1; d <= timerecords::DaysPerRow; ++d)
        columns << dayColumn(d, u"HG") << dayColumn(d, u"H");
    // Its SQL is appended directly behind the last WHERE condition, and its bindings have to be
    // bound along with the year and month before exec.
    const IdClause clause = EmployeeIdClause(KON_TID);
    db::Query query(db, u"SELECT "_s + columns.join(u", "_s)
                            + u" FROM ztmr INNER JOIN hkontrah ON TMR_IDN = KON_ID"
                              " WHERE TMR_ROK = :ROK AND TMR_MC = :MC AND KON_TYP = 'P'"_s
                            + clause.sql + u" ORDER BY "_s + order);
    query.bind(clause.bindings).bind(u":ROK"_s, ROK).bind(u":MC"_s, MC).exec();

    // A year and month that form no date, such as month 0, give 0 days, and the two day loops then
    // draw nothing.
    const QDate first(ROK, MC, 1);
    const int days = first.isValid() ? first.daysInMonth() : 0;
    ReportLayout layout(document, measure);
    // The width is shared among all 31 possible days, not the days of this month, so columns are
    // as wide in February as in March. On a body of 272 mm a day would get (272 - 86) / 31 = 6 mm,
    // with day 1 at 86 and day 2 at 92.
    const double dayWidth = (layout.bodyWidth() - leadWidth) / timerecords::DaysPerRow;
    const auto dayLeft = [&](int d) { return leadWidth + (d - 1) * dayWidth; };

    ReportFont titleFont;
    titleFont.pointSize = 12;
    titleFont.bold = true;
    ReportFont labelFont;
    labelFont.pointSize = 8;
    ReportFont headFont;
    headFont.pointSize = 7;
    headFont.bold = true;
    ReportFont cellFont;
    cellFont.pointSize = 7;
    ReportFont dayFont;
    dayFont.pointSize = 5;

    ReportBand header;
    header.height = 16;
    header.addText({0, 0, layout.bodyWidth(), 7}, title(), titleFont, Qt::AlignHCenter | Qt::AlignTop);
    header.addText({0, 9, 14, 5}, u"Firma:"_s, labelFont);
    header.addText({14, 9, 120, 5}, company, labelFont);
    layout.setPageHeader(header);

    ReportBand headings;
    headings.height = headingHeight;
    double x = 0;
    for (const auto &[width, caption] : {std::pair{nameWidth, u"Imię i nazwisko"_s}, std::pair{unitWidth, u"Jednostka"_s},
                                        std::pair{groupWidth, u"Grupa"_s}, std::pair{nominalWidth, u"nominał godziny"_s}}) {
        const QRectF cell(x, 0, width, headingHeight);
        headings.addBox(cell);
        // Made by hand instead of through addText so that word wrap can be switched on: "nominał
        // godziny" has just 11 mm once the padding is taken off.
        ReportItem text = ReportItem::makeText(cell.adjusted(0.5, 0.3, -0.5, -0.3), caption, headFont, Qt::AlignCenter);
        text.wordWrap = true;
        headings.items.append(text);
        x += width;
    }
    for (int d = 1; d <= days && d <= timerecords::DaysPerRow; ++d) {
        const QRectF cell(dayLeft(d), 0, dayWidth, headingHeight);
        headings.addBox(cell);
        headings.addText(cell, QString::number(d), headFont, Qt::AlignCenter);
    }
    layout.setColumnHeader(headings);

    while (query.next()) {
        ReportBand band;
        band.height = rowHeight;
        const QStringList texts{RemoveSpaces(query.value(1).toString()) + u' ' + RemoveSpaces(query.value(2).toString()),
                                query.value(3).toString(), query.value(4).toString(),
                                timerecords::MonthSheetHours(query.value(6).toDouble())};
        x = 0;
        for (qsizetype c = 0; c < texts.size(); ++c) {
            // The same widths in the same order as the headings above; a change to one list needs
            // the other changed too.
            const double width = c == 0 ? nameWidth : c == 1 ? unitWidth : c == 2 ? groupWidth : nominalWidth;
            const QRectF cell(x, 0, width, rowHeight);
            band.addBox(cell, 0.1);
            if (!texts.at(c).isEmpty())
                band.addText(cell.adjusted(0.8, 0, -0.8, 0), texts.at(c), cellFont,
                             (c == 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            x += width;
        }
        for (int d = 1; d <= days && d <= timerecords::DaysPerRow; ++d) {
            // Each day takes two result columns, planned text and then hours: day 1 reads 7 and 8,
            // day 31 reads 67 and 68.
            const int column = 7 + (d - 1) * 2;
            const QRectF cell(dayLeft(d), 0, dayWidth, rowHeight);
            band.addBox(cell, 0.1);
            const QString planned = query.value(column).toString();
            const QString hours = timerecords::MonthSheetHours(query.value(column + 1).toDouble());
            // The planned text takes the upper half of the cell and the hours the lower half. An
            // empty value adds no text item, but the frame is already drawn.
            if (!planned.isEmpty())
                band.addText({cell.left(), 0.3, dayWidth, rowHeight / 2}, planned, dayFont, Qt::AlignCenter);
            if (!hours.isEmpty())
                band.addText({cell.left(), rowHeight / 2, dayWidth, rowHeight / 2}, hours, dayFont, Qt::AlignCenter);
        }
        layout.add(band);
    }
    layout.finish();
    return document;
}

} // namespace tmr::modulelib
