#include "timerecords/time_card/month_sheet.h"

#include "db/query.h"
#include "employees/catalogue/employee_catalogue.h"
#include "foundation/data/number_mask.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "timerecords/rows/time_row_repository.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

constexpr char16_t SheetCaption[] = u"EWIDENCJA CZASU PRACY ZA MIESIĄC ";

// The columns of the day grid: width in millimetres and caption.
struct SheetColumn
{
    double width;
    const char16_t *caption;
};

constexpr std::array<SheetColumn, 13> columns{{
    {12, u"Dzień Mc"},
    {25, u"Dzień tygodnia"},
    {37, u"Godz.pracy od-do harmonogram"},
    {18, u"Razem godz. harmonogram"},
    {37, u"Godz.pracy od-do "},
    {18, u"Razem godz. pracy"},
    {16, u"Godz. urlop"},
    {20, u"Chorobowe dni/godz pracy"},
    {18, u"Razem godz."},
    {20, u"Nadliczbowe 50 %"},
    {20, u"Nadliczbowe 100 %"},
    {18, u"Godziny nocne"},
    {18, u"Godziny szkodliwe"},
}};

constexpr double rowHeight = 4.3;
constexpr double headerHeight = 10;
constexpr double groupHeight = 4.5;

double columnLeft(int column)
{
    double x = 0;
    for (int c = 0; c < column; ++c)
        x += columns[std::size_t(c)].width;
    return x;
}

// The name as printed: each part without blanks, joined by one blank.
QString printedName(const QString &surname, const QString &name)
{
    return RemoveSpaces(surname) + u' ' + RemoveSpaces(name);
}

struct SheetRow
{
    int owner = 0;
    QString number;
    QString surname;
    QString name;
    QString unit;
};

} // namespace

QString MonthSheetHours(double value)
{
    const QString text = formatHours(value);
    return text == u"0"_s ? QString() : text;
}

QString TTMRW3::title() const
{
    return QString::fromUtf16(SheetCaption) + FormatByMask(u"99"_s, MC) + u'-' + QString::number(ROK);
}

ReportDocument TTMRW3::build(const QSqlDatabase &db, const TextMeasure &measure) const
{
    ReportDocument document;
    document.title = title();
    document.orientation = PageOrientation::Landscape;
    document.paper = PaperSize::A4;

    // The own company's short name; without one the label stays empty.
    const QString company = employees::OwnCompanyShortNameForPrint(db, CurrentCompanyId());

    QString sql = u"SELECT TMR_IDN, hkontrah.KON_KONTO, hkontrah.KON_NAZWA1, hkontrah.KON_NAZWA2, hkontrah.KON_STAN "
                  "FROM ztmr INNER JOIN hkontrah ON TMR_IDN = KON_ID "
                  "WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC) "_s;
    db::Bindings bindings{{u":ROK"_s, ROK}, {u":MC"_s, MC}};
    for (qsizetype i = 0; i < KON_TID.size(); ++i) {
        const QString parameter = u":ID"_s + QString::number(i);
        sql += (i == 0 ? u"AND ( (TMR_IDN = "_s : u" OR (TMR_IDN = "_s) + parameter + u')';
        bindings.append({parameter, KON_TID.at(i)});
    }
    if (!KON_TID.isEmpty())
        sql += u")"_s;
    sql += u" ORDER BY hkontrah.KON_NAZWA1, hkontrah.KON_NAZWA2, TMR_IDN"_s;

    QList<SheetRow> rows;
    {
        db::Query query(db, sql);
        query.bind(bindings).exec();
        while (query.next())
            rows.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString(), query.value(4).toString()});
    }

    const QDate first(ROK, MC, 1);
    const int days = first.isValid() ? first.daysInMonth() : 0;
    ReportFont titleFont;
    titleFont.pointSize = 12;
    titleFont.bold = true;
    ReportFont labelFont;
    labelFont.pointSize = 8;
    ReportFont valueFont = labelFont;
    valueFont.bold = true;
    ReportFont cellFont;
    cellFont.pointSize = 7;
    ReportFont headFont = cellFont;
    headFont.bold = true;

    ReportLayout layout(document, measure);
    TimeRowRepository repository(db);
    for (const SheetRow &sheetRow : std::as_const(rows)) {
        const std::optional<TimeRow> found = repository.find(sheetRow.owner, ROK, MC);
        if (!found)
            continue;
        const TimeRow &row = *found;
        ReportBand band;
        band.newPageBefore = true;
        const double width = layout.bodyWidth();
        band.addText({0, 0, width, 7}, title(), titleFont, Qt::AlignHCenter | Qt::AlignTop);
        band.addText({0, 9, 28, 5}, u"Nr pracownika:"_s, labelFont);
        band.addText({28, 9, 60, 5}, sheetRow.number, valueFont);
        band.addText({90, 9, 28, 5}, u"Imię i nazwisko:"_s, labelFont);
        band.addText({118, 9, 80, 5}, printedName(sheetRow.surname, sheetRow.name), valueFont);
        band.addText({0, 14, 28, 5}, u"Jednostka:"_s, labelFont);
        band.addText({28, 14, 60, 5}, sheetRow.unit, valueFont);
        band.addText({90, 14, 28, 5}, u"Firma:"_s, labelFont);
        band.addText({118, 14, 80, 5}, company, valueFont);

        double y = 21;
        // Group captions over the schedule and the actual time.
        band.addBox({columnLeft(2), y, columns[2].width + columns[3].width, groupHeight});
        band.addText({columnLeft(2), y, columns[2].width + columns[3].width, groupHeight}, u"HARMONOGRAM"_s,
                     headFont, Qt::AlignCenter);
        band.addBox({columnLeft(4), y, columnLeft(13) - columnLeft(4), groupHeight});
        band.addText({columnLeft(4), y, columnLeft(13) - columnLeft(4), groupHeight}, u"WYKONANIE"_s, headFont,
                     Qt::AlignCenter);
        y += groupHeight;
        for (int c = 0; c < int(columns.size()); ++c) {
            const QRectF cell(columnLeft(c), y, columns[std::size_t(c)].width, headerHeight);
            band.addBox(cell);
            ReportItem caption = ReportItem::makeText(cell.adjusted(0.5, 0.3, -0.5, -0.3),
                                                      QString::fromUtf16(columns[std::size_t(c)].caption),
                                                      headFont, Qt::AlignCenter);
            caption.wordWrap = true;
            band.items.append(caption);
        }
        y += headerHeight;

        auto addRow = [&](const QStringList &texts, const ReportFont &font) {
            for (int c = 0; c < int(columns.size()); ++c) {
                const QRectF cell(columnLeft(c), y, columns[std::size_t(c)].width, rowHeight);
                band.addBox(cell, 0.1);
                const Qt::Alignment align =
                    (c == 1 || c == 2 || c == 4) ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
                if (!texts.value(c).isEmpty())
                    band.addText(cell.adjusted(0.8, 0, -0.8, 0), texts.value(c), font, align);
            }
            y += rowHeight;
        };

        for (int d = 1; d <= 31; ++d) {
            const TimeDay &day = row.day(d);
            const QString weekday = d <= days ? formatDateTime(u"dddd"_s, first.addDays(d - 1)) : QString();
            addRow({QString::number(d), weekday, day.HG, MonthSheetHours(day.H), day.CG, MonthSheetHours(day.C1),
                    MonthSheetHours(day.U), MonthSheetHours(day.Z), MonthSheetHours(day.C1 + day.U + day.Z),
                    MonthSheetHours(day.C2), MonthSheetHours(day.C3), MonthSheetHours(day.C4),
                    MonthSheetHours(day.C5)},
                   cellFont);
        }
        addRow({QString(), u"Razem:"_s, QString(), MonthSheetHours(row.TMR_HG), QString(),
                MonthSheetHours(row.TMR_C1), MonthSheetHours(row.TMR_UG), MonthSheetHours(row.TMR_ZG),
                MonthSheetHours(row.TMR_C1 + row.TMR_UG + row.TMR_ZG), MonthSheetHours(row.TMR_C2),
                MonthSheetHours(row.TMR_C3), MonthSheetHours(row.TMR_C4), MonthSheetHours(row.TMR_C5)},
               headFont);
        band.height = y;
        layout.add(band);
    }
    layout.finish();
    return document;
}

} // namespace tmr::timerecords
