/*
 * Prints the month's schedule as sheets of employee blocks set side by side. ReadSheetEmployees
 * loads all month rows into memory with one query, because the number of pages must be known
 * before the first "Strona : n / m" is written. TTMRW2::build then cuts that list into groups of
 * six and draws each page as a single band, placing every item by its own coordinates under the
 * header from AddSheetPageHeader. The reader and the page header are kept apart from build because
 * the attendance list uses them as well.
 */
#include "modulelib/schedule_sheets.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "employees/catalogue/employee_catalogue.h"
#include "foundation/data/number_mask.h"
#include "foundation/grid/order_by.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "modulelib/group_schedules.h"
#include "timerecords/rows/time_row.h"
#include "timerecords/time_card/month_sheet.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// Result columns 0 to 3 in ReadSheetEmployees; TMR_HG follows as 4 and the day pairs start at 5.
const QStringList employeeColumns{u"KON_NAZWA1"_s, u"KON_NAZWA2"_s, u"KON_STAN"_s, u"KON_NAZ6"_s};

// One block: day label, from, to, hours, signature (millimetres).
constexpr double labelWidth = 9;
constexpr double fromWidth = 9;
constexpr double toWidth = 9;
constexpr double hoursWidth = 8;
constexpr double signWidth = 10;
// 9 + 9 + 9 + 8 + 10 = 45 mm, so six blocks take 270 mm of the page's body width.
constexpr double blockWidth = labelWidth + fromWidth + toWidth + hoursWidth + signWidth;
constexpr double rowHeight = 4.2;
constexpr int weekendColor = 0xC0C0C0;

} // namespace

// Fills one SheetEmployee per result row by column position, so the select list and the indexes in
// the loop belong together. No matching row gives an empty list.
QList<SheetEmployee> ReadSheetEmployees(const QSqlDatabase &db, const TypID &ids, int year, int month,
                                        const QString &order)
{
    QStringList allowed = employeeColumns;
    // The grid may sort by these two, so they are accepted in the order although the sheets
    // neither select nor print them.
    allowed << u"KON_KONTO"_s << u"KON_SD"_s;
    allowed.append(timerecords::TimeRow::columnNames());
    const db::SqlDialect &dialect = db::dialectOf(db);
    QString orderBy = dialect.translateBrackets(BuildOrderBy(order, QString(), QString(), {}, allowed));
    // Within the chosen order the rows follow the list, as the group
    // schedules grid shows them, then the surname.
    const IdClause position = ListPositionExpression(ids);
    // The expression is appended only when there is one, otherwise a stray comma would break the
    // ORDER BY.
    if (!position.sql.isEmpty())
        orderBy += (orderBy.isEmpty() ? QString() : u", "_s) + position.sql;
    orderBy += (orderBy.isEmpty() ? QString() : u", "_s) + u"KON_NAZWA1, KON_NAZWA2, TMR_IDN"_s;
    QStringList columns = employeeColumns;
    columns << u"TMR_HG"_s;
    for (int d = 1; d <= timerecords::DaysPerRow; ++d)
        columns << u"TMR_"_s + QString::number(d) + u"HG"_s << u"TMR_"_s + QString::number(d) + u"H"_s;
    const IdClause clause = EmployeeIdClause(ids);
    db::Query query(db, u"SELECT "_s + columns.join(u", "_s)
                            + u" FROM ztmr INNER JOIN hkontrah ON TMR_IDN = KON_ID"
                              " WHERE TMR_ROK = :ROK AND TMR_MC = :MC AND KON_TYP = 'P'"_s
                            + clause.sql + u" ORDER BY "_s + orderBy);
    // Both the WHERE clause and the list position in the ORDER BY bring bindings of their own;
    // each set has to be bound before exec.
    query.bind(clause.bindings).bind(position.bindings).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
    QList<SheetEmployee> employees;
    while (query.next()) {
        SheetEmployee employee;
        employee.name = RemoveSpaces(query.value(0).toString()) + u' ' + RemoveSpaces(query.value(1).toString());
        employee.unit = query.value(2).toString();
        employee.extra = query.value(3).toString();
        employee.total = query.value(4).toDouble();
        // Here d counts from 0, so day 1 reads columns 5 and 6 and day 31 reads 65 and 66. The
        // arrays in SheetEmployee hold 31 entries, which DaysPerRow must not exceed.
        for (int d = 0; d < timerecords::DaysPerRow; ++d) {
            employee.planned[d] = query.value(5 + 2 * d).toString();
            employee.hours[d] = query.value(6 + 2 * d).toDouble();
        }
        employees.append(employee);
    }
    return employees;
}

// Company and unit fill two lines, the upper 10 mm of the band, so callers have to start their own
// content below that. The page number arrives counted from 0 and is printed one higher: page 0 of
// 3 reads "Strona : 1 / 3".
void AddSheetPageHeader(ReportBand &band, double bodyWidth, const SheetPageHeader &header)
{
    ReportFont labelFont;
    labelFont.pointSize = 8;
    ReportFont nameFont = labelFont;
    nameFont.bold = true;
    ReportFont titleFont;
    titleFont.pointSize = 11;
    titleFont.bold = true;
    band.addText({0, 0, 12, 5}, u"Firma:"_s, labelFont);
    band.addText({12, 0, 80, 5}, header.company, nameFont);
    band.addText({0, 5, 18, 5}, u"Jednostka:"_s, labelFont);
    band.addText({18, 5, 80, 5}, header.unit, nameFont);
    band.addText({0, header.titleTop, bodyWidth, 6}, header.title, titleFont, Qt::AlignHCenter | Qt::AlignTop);
    band.addText({bodyWidth - 50, 0, 50, 5},
                 u"Strona : "_s + QString::number(header.page + 1) + u" / "_s + QString::number(header.pages),
                 labelFont, Qt::AlignRight | Qt::AlignTop);
}

ReportDocument TTMRW2::build(const QSqlDatabase &db, const TextMeasure &measure, const TypID &ids) const
{
    ReportDocument document;
    const QString title = u"Harmonogram pracy na mc : "_s + FormatByMask(u"99"_s, MC) + u'-' + QString::number(ROK);
    document.title = title;
    document.orientation = PageOrientation::Landscape;
    document.paper = PaperSize::A4;

    const QString company = employees::OwnCompanyShortNameForPrint(db, CurrentCompanyId());
    const bool extraField = wSYSTEM.get(SystemSlot::Database) == u"BREDMOR"_s;

    QList<SheetEmployee> sheets = ReadSheetEmployees(db, ids, ROK, MC, SORT);
    // The reader fills the extra field in any case, so it is emptied here. Its line in the block
    // keeps its height, which leaves the table at the same place with or without it.
    if (!extraField)
        for (SheetEmployee &employee : sheets)
            employee.extra.clear();

    const QDate first(ROK, MC, 1);
    const int days = first.isValid() ? first.daysInMonth() : 0;
    // Rounds up: 13 employees give (13 + 5) / 6 = 3 pages, 12 give 2, and none give 0, so that the
    // page loop does not run.
    const int pages = int((sheets.size() + BlocksPerPage - 1) / BlocksPerPage);
    ReportFont labelFont;
    labelFont.pointSize = 8;
    ReportFont nameFont = labelFont;
    nameFont.bold = true;
    ReportFont cellFont;
    cellFont.pointSize = 6;
    ReportFont headFont = cellFont;
    headFont.bold = true;

    ReportLayout layout(document, measure);
    // What six blocks of 45 mm leave free is split among the five gaps between them, which sets
    // the first block at the left edge and the last at the right. The body must be at least 270 mm
    // wide, or the gap turns negative and blocks overlap.
    const double gap = (layout.bodyWidth() - BlocksPerPage * blockWidth) / (BlocksPerPage - 1);
    for (int page = 0; page < pages; ++page) {
        ReportBand band;
        band.newPageBefore = true;
        // This index always exists, since pages was rounded up from the list's size. The unit in
        // the page header is the one of the page's first employee.
        const SheetEmployee &firstSheet = sheets.at(page * BlocksPerPage);
        AddSheetPageHeader(band, layout.bodyWidth(), {company, firstSheet.unit, title, 0, page, pages});
        double bottom = 0;
        for (int b = 0; b < BlocksPerPage; ++b) {
            const qsizetype index = qsizetype(page) * BlocksPerPage + b;
            // A block without an employee stays empty, day labels included.
            if (index >= sheets.size())
                break;
            const SheetEmployee &sheet = sheets.at(index);
            const double x = b * (blockWidth + gap);
            double y = 12;
            band.addText({x, y, blockWidth, 4.5}, sheet.name, nameFont);
            y += 4.5;
            band.addText({x, y, blockWidth, 4}, sheet.extra, labelFont);
            y += 4.5;
            // The heading is 8 mm high. "Godz pracy" takes the upper 4 mm across two columns, with
            // "od" and "do" in the lower 4 mm; the other headings use the full height.
            const double headTop = y;
            band.addBox({x, y, labelWidth, 8});
            band.addText({x, y, labelWidth, 8}, u"Dzień mc"_s, headFont, Qt::AlignCenter);
            band.addBox({x + labelWidth, y, fromWidth + toWidth, 4});
            band.addText({x + labelWidth, y, fromWidth + toWidth, 4}, u"Godz pracy"_s, headFont, Qt::AlignCenter);
            band.addBox({x + labelWidth, y + 4, fromWidth, 4});
            band.addText({x + labelWidth, y + 4, fromWidth, 4}, u"od"_s, headFont, Qt::AlignCenter);
            band.addBox({x + labelWidth + fromWidth, y + 4, toWidth, 4});
            band.addText({x + labelWidth + fromWidth, y + 4, toWidth, 4}, u"do"_s, headFont, Qt::AlignCenter);
            const double hoursLeft = x + labelWidth + fromWidth + toWidth;
            band.addBox({hoursLeft, y, hoursWidth, 8});
            band.addText({hoursLeft, y, hoursWidth, 8}, u"ilość godzin"_s, headFont, Qt::AlignCenter);
            band.addBox({hoursLeft + hoursWidth, y, signWidth, 8});
            band.addText({hoursLeft + hoursWidth, y, signWidth, 8}, u"podpis"_s, headFont, Qt::AlignCenter);
            y = headTop + 8;
            // All 31 rows are framed whatever the month, so each block ends at the same height: 12
            // + 9 + 8 + 31 * 4.2 = 159.2 mm, and 163.4 mm with the total row.
            for (int d = 1; d <= timerecords::DaysPerRow; ++d) {
                // From and to share one cell in the day rows because the planned text is printed
                // as a whole across both.
                const double widths[] = {labelWidth, fromWidth + toWidth, hoursWidth, signWidth};
                double cx = x;
                for (const double w : widths) {
                    band.addBox({cx, y, w, rowHeight}, 0.1);
                    cx += w;
                }
                // Rows past the month's end keep their empty frames; first.addDays would already
                // give a date in the next month.
                if (d <= days) {
                    const QDate date = first.addDays(d - 1);
                    // Qt numbers Monday 1 to Sunday 7, and the remainder by 7 moves Sunday to
                    // index 0 of the day names. The label must stay the last item added until the
                    // weekend fill is set on it, and its 0.1 mm inset keeps that fill inside the
                    // frame.
                    band.addText({x + 0.1, y + 0.1, labelWidth - 0.2, rowHeight - 0.2},
                                 QString::number(d) + u' ' + CurrentFormats().shortDayNames[std::size_t(date.dayOfWeek() % 7)],
                                 cellFont, Qt::AlignCenter);
                    // Saturdays and Sundays on silver.
                    if (date.dayOfWeek() >= Qt::Saturday)
                        band.items.last().fillColor = weekendColor;
                    band.addText({x + labelWidth, y, fromWidth + toWidth, rowHeight}, sheet.planned[d - 1], cellFont,
                                 Qt::AlignCenter);
                    band.addText({hoursLeft, y, hoursWidth - 0.5, rowHeight},
                                 timerecords::MonthSheetHours(sheet.hours[d - 1]), cellFont,
                                 Qt::AlignRight | Qt::AlignVCenter);
                }
                y += rowHeight;
            }
            band.addBox({x, y, blockWidth, rowHeight}, 0.1);
            band.addText({x + 0.5, y, labelWidth + fromWidth + toWidth, rowHeight}, u"Razem"_s, headFont,
                         Qt::AlignLeft | Qt::AlignVCenter);
            // The total is the row's stored TMR_HG, not a sum of the hours printed above it.
            band.addText({hoursLeft, y, hoursWidth - 0.5, rowHeight}, timerecords::MonthSheetHours(sheet.total),
                         headFont, Qt::AlignRight | Qt::AlignVCenter);
            y += rowHeight;
            bottom = std::max(bottom, y);
        }
        band.addText({0, bottom + 4, 80, 5}, u"Harmonogram zatwierdził:"_s, labelFont);
        // The approval line ends 9 mm below the blocks (4 mm down, 5 mm high), so the band needs
        // these 10 mm to contain it.
        band.height = bottom + 10;
        layout.add(band);
    }
    layout.finish();
    return document;
}

} // namespace tmr::modulelib
