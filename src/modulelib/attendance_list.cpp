/*
 * Builds the month's attendance lists as A4 pages of four employee blocks. The employees are read
 * in the chosen order, and the days to grey come either from the company calendar or from each
 * employee's planned hours. Each page gets its own document with one band, in which every block is
 * drawn from the top down at a running y, and the band's height follows from the lowest row. An
 * empty employee list gives no documents.
 */
#include "modulelib/attendance_list.h"

#include "db/query.h"
#include "foundation/data/number_mask.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "modulelib/schedule_sheets.h"
#include "timerecords/rows/time_row.h"
#include "timerecords/schema.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// One block: day label, from, to, signature (millimetres).
constexpr double labelWidth = 11;
constexpr double fromWidth = 9;
constexpr double toWidth = 9;
constexpr double signWidth = 15;
// 11 + 9 + 9 + 15 = 44 mm, so four blocks take 176 mm and the rest of the body width becomes the
// gaps.
constexpr double blockWidth = labelWidth + fromWidth + toWidth + signWidth;
constexpr double rowHeight = 6.5;

// The day types of the company calendar's month row, "" when it has none.
QList<QString> CalendarDayTypes(const QSqlDatabase &db, int company, int year, int month)
{
    QList<QString> types(timerecords::DaysPerRow);
    QStringList columns;
    // The columns are selected in day order, so result column 0 is day 1 when the values are read
    // back.
    for (int d = 1; d <= timerecords::DaysPerRow; ++d)
        columns << timerecords::DayColumn(d, timerecords::DayField::HG);
    db::Query query(db, u"SELECT "_s + columns.join(u", "_s)
                            + u" FROM ztmr WHERE TMR_IDN = :ID AND TMR_ROK = :ROK AND TMR_MC = :MC"_s);
    query.bind(u":ID"_s, company).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
    // Without a calendar row the strings stay empty, and build() then greys every day, since none
    // equals "1".
    if (query.next())
        for (int d = 0; d < timerecords::DaysPerRow; ++d)
            types[d] = query.value(d).toString().trimmed();
    return types;
}

} // namespace

QList<ReportDocument> TTMRW4::build(const QSqlDatabase &db, const TextMeasure &measure, const TypID &ids) const
{
    const bool bredmor = wSYSTEM.get(SystemSlot::Database) == u"BREDMOR"_s;
    const QString firm = wSYSTEM.get(SystemSlot::Database);
    const QString title = u"Lista obecności na mc : "_s + FormatByMask(u"99"_s, MC) + u'-' + QString::number(ROK);
    const QList<SheetEmployee> employees = ReadSheetEmployees(db, ids, ROK, MC, SORT);
    // Read once for the whole print.
    const QList<QString> calendar =
        bredmor ? CalendarDayTypes(db, CurrentCompanyId(), ROK, MC) : QList<QString>(timerecords::DaysPerRow);

    const QDate first(ROK, MC, 1);
    // An impossible year or month gives 0 days, so the blocks print their headings without day
    // rows.
    const int days = first.isValid() ? first.daysInMonth() : 0;
    // Rounds up: 9 employees give (9 + 3) / 4 = 3 pages. Each page thus has at least one employee,
    // which the page header relies on when it reads the first one's unit.
    const int pages = int((employees.size() + BlocksPerPage - 1) / BlocksPerPage);

    ReportFont labelFont;
    labelFont.pointSize = 8;
    ReportFont nameFont = labelFont;
    nameFont.bold = true;
    ReportFont cellFont;
    cellFont.pointSize = 7;
    ReportFont headFont;
    headFont.pointSize = 6;
    headFont.bold = true;

    QList<ReportDocument> documents;
    for (int page = 0; page < pages; ++page) {
        ReportDocument document;
        document.title = title;
        document.orientation = PageOrientation::Portrait;
        document.paper = PaperSize::A4;
        ReportLayout layout(document, measure);
        // Three gaps lie between four blocks: a body 188 mm wide leaves (188 - 176) / 3 = 4 mm
        // each.
        const double gap = (layout.bodyWidth() - BlocksPerPage * blockWidth) / (BlocksPerPage - 1);

        ReportBand band;
        AddSheetPageHeader(band, layout.bodyWidth(),
                           {firm, employees.at(page * BlocksPerPage).unit, title, 11, page, pages});
        double bottom = 0;
        for (int b = 0; b < BlocksPerPage; ++b) {
            const qsizetype index = qsizetype(page) * BlocksPerPage + b;
            // A block without an employee stays empty and white.
            if (index >= employees.size())
                break;
            const SheetEmployee &employee = employees.at(index);
            const double x = b * (blockWidth + gap);
            double y = 20;
            band.addText({x, y, blockWidth, 4.5}, employee.name, nameFont);
            y += 4.5;
            band.addText({x, y, blockWidth, 4}, bredmor ? employee.extra : QString(), labelFont);
            y += 4.5;
            band.addBox({x, y, labelWidth, 8});
            band.addText({x, y, labelWidth, 8}, u"Dzień mc"_s, headFont, Qt::AlignCenter);
            band.addBox({x + labelWidth, y, fromWidth + toWidth, 8});
            band.addText({x + labelWidth, y, fromWidth + toWidth, 4}, u"Godz pracy"_s, headFont, Qt::AlignCenter);
            band.addText({x + labelWidth, y + 4, fromWidth + toWidth, 4}, u"od  |  do"_s, headFont, Qt::AlignCenter);
            band.addBox({x + labelWidth + fromWidth + toWidth, y, signWidth, 8});
            band.addText({x + labelWidth + fromWidth + toWidth, y, signWidth, 8}, u"podpis"_s, headFont,
                         Qt::AlignCenter);
            y += 8;
            for (int d = 1; d <= days && d <= timerecords::DaysPerRow; ++d) {
                // dayOfWeek() runs from 1 for Monday to 7 for Sunday; the remainder by 7 below
                // turns Sunday into 0, so the short day names must begin with Sunday.
                const QDate date = first.addDays(d - 1);
                // The calendar greys the same days for everybody, the planned hours greying each
                // employee's own. The calendar list is filled only in the first case and must not
                // be consulted in the other.
                const bool grey = bredmor ? calendar.at(d - 1) != u"1"_s : employee.hours[d - 1] == 0;
                double cx = x;
                // The fill goes to the last item of the band, so nothing may be added between a
                // box and its colouring.
                for (const double w : {labelWidth, fromWidth, toWidth, signWidth}) {
                    band.addBox({cx, y, w, rowHeight}, 0.1);
                    if (grey)
                        band.items.last().fillColor = GreyDay;
                    cx += w;
                }
                // The text lies 0.1 mm inside the cell on each side, so its own grey fill does not
                // cover the border drawn before it.
                band.addText({x + 0.1, y + 0.1, labelWidth - 0.2, rowHeight - 0.2},
                             QString::number(d) + u' '
                                 + CurrentFormats().shortDayNames[std::size_t(date.dayOfWeek() % 7)],
                             cellFont, Qt::AlignCenter);
                if (grey)
                    band.items.last().fillColor = GreyDay;
                y += rowHeight;
            }
            bottom = std::max(bottom, y);
        }
        // The rows start at 20 + 4.5 + 4.5 + 8 = 37 mm; 31 rows of 6.5 end at 238.5, which makes
        // the band 240.5 mm high.
        band.height = bottom + 2;
        layout.add(band);
        layout.finish();
        documents.append(document);
    }
    return documents;
}

} // namespace tmr::modulelib
