/*
 * Builds two yearly working-time cards of one employee as landscape A4 documents. TTMRW5 prints
 * one summary line per month, using the card lines shared with the month card. TTMRW6 prints a
 * grid of 31 day columns and five sums per month, under a title with employer and contract data
 * and above a legend. Both read the employee's ztmr rows in month order, put bands into a
 * ReportLayout that fills the document, and call finish before returning it. A month without a row
 * gets no line.
 */
#include "modulelib/yearly_cards.h"

#include "db/query.h"
#include "employees/catalogue/employee_catalogue.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "modulelib/month_card.h"
#include "timerecords/rows/time_row.h"
#include "timerecords/schema.h"
#include "timerecords/time_card/month_sheet.h"

#include <QDate>
#include <QHash>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

using timerecords::DayColumn;
using timerecords::DayField;
using timerecords::DaysPerRow;

ReportFont font(double size, bool bold = false)
{
    ReportFont f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

// Surname and first name (or the other way round) of a party row.
struct PartyNames
{
    QString first;
    QString second;
};

// Gives two empty names when the id has no row, so the card still prints, with blanks in their
// place. Serves the company as well as the employee, as both are rows of hkontrah.
PartyNames partyNames(const QSqlDatabase &db, int id)
{
    db::Query query(db, u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID"_s);
    query.bind(u":ID"_s, id).exec();
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toString()};
}

} // namespace

// A number outside 1 to 12 comes back as digits: 3 gives "Marzec", 13 gives "13". The short form
// below gives an empty text instead.
QString YearlyCardMonthName(int month)
{
    static const std::array<const char16_t *, 12> names{u"Styczeń", u"Luty",     u"Marzec",   u"Kwiecień",
                                                        u"Maj",     u"Czerwiec", u"Lipiec",   u"Sierpień",
                                                        u"Wrzesień", u"Październik", u"Listopad", u"Grudzień"};
    return month >= 1 && month <= 12 ? QString::fromUtf16(names[std::size_t(month - 1)]) : QString::number(month);
}

QString YearlyCardShortMonthName(int month)
{
    static const std::array<const char16_t *, 12> names{u"Sty", u"Lut", u"Mar", u"Kwi", u"Maj", u"Cze",
                                                        u"Lip", u"Sie", u"Wrz", u"Paź", u"Lis", u"Gru"};
    return month >= 1 && month <= 12 ? QString::fromUtf16(names[std::size_t(month - 1)]) : QString();
}

// The kinds count from 0, so 0 is a real value and gives "podstawowy"; below 0 or above 4 the name
// is empty. Callers have to sort out a missing kind before converting it to a number.
QString WorkingTimeSystemName(int kind)
{
    static const std::array<const char16_t *, 5> names{u"podstawowy", u"zrównoważony", u"zrównoważony przedłużony",
                                                       u"zrównoważony skrócony", u"zrównoważony wekendowy"};
    return kind >= 0 && kind <= 4 ? QString::fromUtf16(names[std::size_t(kind)]) : QString();
}

ReportDocument TTMRW5::build(const QSqlDatabase &db, const TextMeasure &measure) const
{
    ReportDocument document;
    document.title = u"KARTA EWIDENCJI CZASU PRACY"_s;
    document.orientation = PageOrientation::Landscape;
    document.paper = PaperSize::A4;

    const QString company = employees::OwnCompanyShortNameForPrint(db, CurrentCompanyId());
    const PartyNames names = partyNames(db, ID);

    // TMR_MC comes first, so the month is column 0 and the card's own columns follow it. Rows with
    // a month outside 1 to 12 are left out.
    db::Query rows(db, u"SELECT TMR_MC, "_s + CardLineColumns().join(u", "_s)
                           + u" FROM ztmr WHERE TMR_ROK = :ROK AND TMR_IDN = :ID AND TMR_MC > 0 AND TMR_MC < 13"
                             " ORDER BY TMR_MC"_s);
    rows.bind(u":ROK"_s, ROK).bind(u":ID"_s, ID).exec();

    ReportLayout layout(document, measure);
    ReportBand title;
    title.height = 24;
    title.addText({0, 0, layout.bodyWidth(), 8}, document.title, font(14, true), Qt::AlignHCenter | Qt::AlignTop);
    title.addText({0, 9, 12, 5}, u"ROK"_s, font(9));
    title.addText({12, 9, 20, 5}, QString::number(ROK), font(9, true));
    title.addText({40, 9, 14, 5}, u"Firma:"_s, font(9));
    title.addText({54, 9, 120, 5}, company, font(9, true));
    title.addText({0, 15, layout.bodyWidth(), 8}, names.first + u' ' + names.second, font(14, true));
    layout.add(title);
    const ReportBand headings = CardHeadings(u"Nazwisko i Imię"_s);
    // The same band is placed once under the title and then registered as the column header, so
    // the two cannot differ.
    layout.add(headings);
    layout.setColumnHeader(headings);
    while (rows.next()) {
        CardLine line = ReadCardLine(rows, 0);
        // The caption of a line is the month here: a row with TMR_MC 2 is headed "Luty".
        line.caption = YearlyCardMonthName(rows.value(0).toInt());
        layout.add(CardLineBand(line));
    }
    layout.finish();
    return document;
}

ReportDocument TTMRW6::build(const QSqlDatabase &db, const TextMeasure &measure) const
{
    ReportDocument document;
    document.title = u"ROCZNA KARTA EWIDENCJI CZASU PRACY"_s;
    document.orientation = PageOrientation::Landscape;
    document.paper = PaperSize::A4;

    // The company's id serves twice: as a party it gives the employer's names, and its own ztmr
    // rows are the calendar that types the days.
    const int company = CurrentCompanyId();
    const PartyNames employer = partyNames(db, company);
    const PartyNames employee = partyNames(db, KON_ID);

    // The contract in force on 1 January of the year or later; the lowest
    // id when several are, so both engines print the same one.
    QString position, system, period, hours;
    {
        db::Query contract(db, u"SELECT UMO_STAN, UMO_KR, UMO_LP, UMO_NAZ7 FROM zumowy WHERE UMO_KON_ID = :ID"
                               " AND (UMO_DATA_DO IS NULL OR UMO_DATA_DO > :DATA) ORDER BY UMO_ID"_s);
        // A contract without an end date passes. For ROK 2024 one that ended on 2023-12-31 is left
        // out and one ending on 2024-06-30 is taken. Only the first row is read; with none, the
        // four texts stay empty and their captions print alone.
        contract.bind(u":ID"_s, KON_ID).bind(u":DATA"_s, QDate(ROK, 1, 1)).exec();
        if (contract.next()) {
            position = contract.value(0).toString();
            // The null test has to come first: toInt() turns a null into 0, which would print as
            // "podstawowy".
            system = contract.value(1).isNull() ? QString() : WorkingTimeSystemName(contract.value(1).toInt());
            period = contract.value(2).toString();
            hours = contract.value(3).toString();
        }
    }

    // The company calendar's day types of each month of the year.
    QHash<int, QList<QString>> calendar;
    {
        QStringList columns{u"TMR_MC"_s};
        for (int d = 1; d <= DaysPerRow; ++d)
            columns << DayColumn(d, DayField::HG);
        db::Query query(db, u"SELECT "_s + columns.join(u", "_s)
                                + u" FROM ztmr WHERE TMR_IDN = :ID AND TMR_ROK = :ROK AND TMR_MC > 0"_s);
        query.bind(u":ID"_s, company).bind(u":ROK"_s, ROK).exec();
        while (query.next()) {
            QList<QString> types;
            // Day d is column d, because TMR_MC holds column 0, but lands at d - 1 in the list.
            // Trimming matters since the types are compared with "2" and "3" exactly later on.
            for (int d = 1; d <= DaysPerRow; ++d)
                types.append(query.value(d).toString().trimmed());
            calendar.insert(query.value(0).toInt(), types);
        }
    }

    // The order fixes the indexes used below: month 0, TMR_WG 1, TMR_C2 2, TMR_C3 3, TMR_C4 4,
    // then a pair per day. Day d has C1 at 3 + 2 * d and CG at 4 + 2 * d: 5 and 6 for day 1, 65
    // and 66 for day 31. A column added before the pairs shifts them all.
    QStringList columns{u"TMR_MC"_s, u"TMR_WG"_s, u"TMR_C2"_s, u"TMR_C3"_s, u"TMR_C4"_s};
    for (int d = 1; d <= DaysPerRow; ++d)
        columns << DayColumn(d, DayField::C1) << DayColumn(d, DayField::CG);
    db::Query rows(db, u"SELECT "_s + columns.join(u", "_s)
                           + u" FROM ztmr WHERE TMR_ROK = :ROK AND TMR_IDN = :ID AND TMR_MC > 0 ORDER BY TMR_MC"_s);
    rows.bind(u":ROK"_s, ROK).bind(u":ID"_s, KON_ID).exec();

    ReportLayout layout(document, measure);
    const double width = layout.bodyWidth();
    ReportBand title;
    title.height = 40;
    title.addText({0, 0, width, 8}, document.title + u' ' + QString::number(ROK), font(13, true),
                  Qt::AlignHCenter | Qt::AlignTop);
    title.addText({0, 10, 30, 5}, u"Pracodawca:"_s, font(9, true));
    title.addText({0, 15, 120, 5}, employer.first, font(9));
    title.addText({0, 20, 120, 5}, employer.second, font(9));
    const double right = 140;
    title.addText({right, 10, 50, 5}, u"DANE PRACOWNIKA:"_s, font(9, true));
    // The employee's names are swapped here, the first name before the surname, unlike in TTMRW5.
    const std::array<std::pair<const char16_t *, QString>, 5> data{
        std::pair{u"imie i nazwisko: ", employee.second + u' ' + employee.first},
        std::pair{u"stanowisko :", position}, std::pair{u"system czasu pracy:", system},
        std::pair{u"obow. okres rozliczeniowy:", period}, std::pair{u"godziny pracy:", hours}};
    double y = 15;
    // Five lines of 4.5 from 15 end at 37.5, inside the band's height of 40; a sixth would run
    // past it.
    for (const auto &[caption, value] : data) {
        title.addText({right, y, 45, 4.5}, QString::fromUtf16(caption), font(8));
        title.addText({right + 45, y, width - right - 45, 4.5}, value, font(8, true));
        y += 4.5;
    }
    layout.add(title);

    // Month, 31 days, R, NŚ, N, GN, DW.
    constexpr double monthWidth = 12;
    constexpr double dayWidth = 6.3;
    constexpr double sumWidth = 11.5;
    constexpr double rowHeight = 5.5;
    // Days count from 1 and sums from 0. Day 31 starts at 12 + 30 * 6.3 = 201, the first sum at
    // 207.3 and the fifth at 253.3, so the table ends at 264.8. Headings and month rows both take
    // their positions from these two functions, which keeps the columns aligned.
    const auto dayLeft = [&](int d) { return monthWidth + (d - 1) * dayWidth; };
    const auto sumLeft = [&](int s) { return monthWidth + DaysPerRow * dayWidth + s * sumWidth; };
    const std::array<const char16_t *, 5> sumCaptions{u"R", u"NŚ", u"N", u"GN", u"DW"};
    ReportBand headings;
    headings.height = 6;
    headings.addBox({0, 0, monthWidth, 6});
    for (int d = 1; d <= DaysPerRow; ++d) {
        headings.addBox({dayLeft(d), 0, dayWidth, 6});
        headings.addText({dayLeft(d), 0, dayWidth, 6}, QString::number(d), font(7, true), Qt::AlignCenter);
    }
    for (int s = 0; s < int(sumCaptions.size()); ++s) {
        headings.addBox({sumLeft(s), 0, sumWidth, 6});
        headings.addText({sumLeft(s), 0, sumWidth, 6}, QString::fromUtf16(sumCaptions[std::size_t(s)]),
                         font(7, true), Qt::AlignCenter);
    }
    layout.add(headings);
    layout.setColumnHeader(headings);

    while (rows.next()) {
        const int month = rows.value(0).toInt();
        const QDate first(ROK, month, 1);
        // A year and month that make no date give 0 days, so the loop below adds nothing to the
        // two counted sums.
        const int days = first.isValid() ? first.daysInMonth() : 0;
        // A month missing from the calendar gets 31 empty types: its Sundays are still found by
        // date, but no day counts by its type.
        const QList<QString> types = calendar.value(month, QList<QString>(DaysPerRow));
        ReportBand band;
        band.height = rowHeight;
        band.addBox({0, 0, monthWidth, rowHeight}, 0.1);
        band.addText({0.8, 0, monthWidth - 0.8, rowHeight}, YearlyCardShortMonthName(month), font(8, true),
                     Qt::AlignLeft | Qt::AlignVCenter);
        double sundaysAndHolidays = 0;
        double daysOff = 0;
        for (int d = 1; d <= DaysPerRow; ++d) {
            const QRectF cell(dayLeft(d), 0, dayWidth, rowHeight);
            band.addBox(cell, 0.1);
            // The hours count in the sums below even when the cell prints a symbol instead of
            // them.
            const double worked = rows.value(3 + 2 * d).toDouble();
            const QString label = rows.value(4 + 2 * d).toString();
            // A label that starts with a blank or a digit is a time range:
            // the hours print; any other is the day's symbol.
            const QChar lead = label.isEmpty() ? u' ' : label.at(0);
            const QString text = lead == u' ' || lead.isDigit() ? timerecords::MonthSheetHours(worked) : label;
            if (!text.isEmpty())
                band.addText(cell, text, font(6), Qt::AlignCenter);
            // Days past the month's end keep their box, so the table stays rectangular, but must
            // not be counted: in February 2023 day 29 would resolve to 1 March and take that day's
            // weekday.
            if (d > days)
                continue;
            const QString type = types.value(d - 1);
            // A day goes into one sum at most, and this test wins: 8 hours on a Sunday of type "2"
            // add 8 to NŚ and nothing to DW.
            if (type == u"3"_s || first.addDays(d - 1).dayOfWeek() == Qt::Sunday)
                sundaysAndHolidays += worked;
            else if (type == u"2"_s)
                daysOff += worked;
        }
        // Same order as sumCaptions: R, NŚ, N, GN, DW. R, N and GN come from the row's stored
        // totals, GN as TMR_C2 plus TMR_C3; NŚ and DW are the ones counted day by day above.
        const std::array<double, 5> sums{rows.value(1).toDouble(), sundaysAndHolidays, rows.value(4).toDouble(),
                                         rows.value(2).toDouble() + rows.value(3).toDouble(), daysOff};
        for (int s = 0; s < int(sums.size()); ++s) {
            const QRectF cell(sumLeft(s), 0, sumWidth, rowHeight);
            band.addBox(cell, 0.1);
            // The right edge is pulled in by 0.8 so that the right-aligned figures do not touch
            // the box.
            band.addText(cell.adjusted(0, 0, -0.8, 0), formatHours(sums[std::size_t(s)]), font(7),
                         Qt::AlignRight | Qt::AlignVCenter);
        }
        layout.add(band);
    }

    ReportBand legend;
    legend.height = 42;
    legend.addText({0, 4, 30, 5}, u"Legenda:"_s, font(8, true));
    const std::array<const char16_t *, 5> lines{u"R- godziny przepracowane ogółem w tym:", u"NŚ - w niedziele i święta",
                                                u"N -  w porze nocnej", u"GN - w godzinach nadliczbowych",
                                                u"DW -  w dniach wolnych"};
    // Reuses the y of the title; without the reset the lines would start where the employee data
    // ended.
    y = 9;
    for (const char16_t *line : lines) {
        legend.addText({4, y, 100, 4.5}, QString::fromUtf16(line), font(8));
        y += 4.5;
    }
    legend.addText({110, 4, 30, 5}, u"UWAGI:"_s, font(8, true));
    // Made as an item of its own because word wrap is set on it before it joins the band; the text
    // is far too long for one line.
    ReportItem remarks = ReportItem::makeText(
        {110, 9, width - 110, 20},
        u"(D-dyżur, S - podróż służbowa, Uw - urlop wypoczynkowy, Um - urlop macieżyński, Ub - urlop bezpłatny, "
        "Uwych - urlop wychowawczy, Ch - choroba, Op - opieka, Np - inne nieobecności płatne, N - inne nieobecności "
        "niepłatne, Nn nieobecność nieusprawiedliwiona)"_s,
        font(8));
    remarks.wordWrap = true;
    legend.items.append(remarks);
    legend.stretch = true;
    layout.add(legend);
    // Comes after the last band and before the document is returned.
    layout.finish();
    return document;
}

} // namespace tmr::modulelib
