/*
 * Builds the printed report of employee badges and shows it in a preview. PrintBadgeReport hands
 * its arguments to BuildBadgeReport, which reads the employees in one query, keeps the rows by id
 * and then walks the id list to lay out one band per employee. Positions come from the designer's
 * pixel geometry and pass through mm() on their way to the page, so preview and print share one
 * set of coordinates. The font and picture helpers settle the fallbacks before anything is placed.
 */
#include "employees/ui/badges/badge_report.h"

#include "db/query.h"
#include "employees/badges/badge_printing.h"
#include "foundation/data/system_parameters.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// Millimetres in one designer pixel at 96 per inch: the badge width of 302 pixels becomes about
// 79.9 mm and the height of 181 about 47.9 mm.
constexpr double MmPerPixel = 25.4 / 96.0;

// Only x is shifted by the copy's offset, so both copies share their vertical positions. Copy B
// starts at 350 = 48 + 302, exactly where copy A ends.
QRectF mm(const QRect &pixels, int copyX)
{
    return {(pixels.x() + copyX) * MmPerPixel, pixels.y() * MmPerPixel, pixels.width() * MmPerPixel,
            pixels.height() * MmPerPixel};
}

// Decodes the bytes rather than looking only for their presence: a damaged or unsupported picture
// counts as none, and the caller then takes its branch without a picture.
bool isPicture(const QByteArray &bytes)
{
    return !bytes.isEmpty() && !QImage::fromData(bytes).isNull();
}

} // namespace

QRect badgePhotoBox()
{
    // Integer division gives 151, so the box starts at 302 - 1 - 151 = 150 and ends one pixel
    // short of the badge's right edge.
    const int width = BadgeWidth / 2;
    return {BadgeWidth - 1 - width, BadgeGeometry::photoTop, width, BadgePhotoHeight};
}

ReportFont badgeReportFont(const BadgeFont &font)
{
    ReportFont f;
    f.family = font.name;
    // A size of zero or less falls back to 10 points.
    f.pointSize = font.size > 0 ? font.size : 10;
    f.bold = font.style & BadgeBold;
    f.italic = font.style & BadgeItalic;
    f.underline = font.style & BadgeUnderline;
    return f;
}

// The query's order does not matter: rows are gathered by KON_ID first, then emitted by walking
// employeeIds.
ReportDocument BuildBadgeReport(const QSqlDatabase &db, const BadgeReportSetup &setup, const QList<int> &employeeIds)
{
    const BadgeLayout &layout = setup.layout;
    const QString prefix = SystemParameter(142);
    const bool logo = isPicture(setup.logo);

    ReportDocument document;
    document.title = u"Identyfikatory"_s;
    document.paper = PaperSize::A4;
    document.orientation = PageOrientation::Portrait;
    PageMargins margins;
    margins.left = badgeMarginMm(layout.leftMargin);
    margins.top = badgeMarginMm(layout.topMargin);
    margins.right = 0;
    margins.bottom = 10;

    const BadgeQuery badgeQuery = badgeReportQuery(employeeIds);
    db::Query query(db, badgeQuery.sql);
    query.bind(badgeQuery.values).exec();
    // The rows in the order the ids were marked.
    QHash<int, QVariantMap> rows;
    while (query.next()) {
        QVariantMap row;
        for (const char *field : {"KON_ID", "KON_NAZWA1", "KON_NAZWA2", "KON_KONTO", "KON_STAN", "KON_EAN",
                                  "KON_ZDJECIE"})
            row.insert(QString::fromLatin1(field), query.value(QString::fromLatin1(field)));
        rows.insert(row.value(u"KON_ID"_s).toInt(), row);
    }
    query.finish();

    FixedPitchMeasure measure;
    ReportLayout report(document, measure, margins);
    const ReportFont header = badgeReportFont(layout.header);
    const ReportFont names = badgeReportFont(layout.names);
    const ReportFont number = badgeReportFont(layout.number);
    const ReportFont unit = badgeReportFont(layout.unit);
    const QString unitCaption = layout.unitCaption + u" :"_s;
    // A width of 0 stands for no frame and is tested for each copy below; otherwise the line is
    // one designer pixel wide.
    const double framePen = layout.frame ? MmPerPixel : 0;

    for (int id : employeeIds) {
        const auto found = rows.constFind(id);
        // An id without a row is skipped and leaves no empty band. An id listed twice is printed
        // twice.
        if (found == rows.constEnd())
            continue;
        const QVariantMap &row = *found;
        const QByteArray photo = row.value(u"KON_ZDJECIE"_s).toByteArray();
        const bool hasPhoto = isPicture(photo);
        // Prepared once per employee, since both copies carry the same code.
        const QString barcode = badgeBarcodeData(row.value(u"KON_EAN"_s).toString(), prefix);

        ReportBand band;
        band.height = BadgeHeight * MmPerPixel;
        for (int copy : {BadgeCopyA, BadgeCopyB}) {
            if (framePen > 0)
                band.addBox(mm(QRect(0, 0, BadgeWidth, BadgeHeight), copy), framePen);
            // The logo takes the place of the company name; the two are never printed together.
            if (logo)
                band.items.append(ReportItem::makePicture(mm(QRect(0, 0, BadgeWidth, BadgeLogoHeight), copy),
                                                          setup.logo, Qt::AlignLeft | Qt::AlignTop));
            else
                band.addText(mm(BadgeGeometry::header, copy), setup.companyName, header);
            band.addText(mm(BadgeGeometry::firstName, copy), row.value(u"KON_NAZWA2"_s).toString(), names);
            band.addText(mm(BadgeGeometry::surname, copy), row.value(u"KON_NAZWA1"_s).toString(), names);
            if (layout.showNumber) {
                band.addText(mm(BadgeGeometry::numberCaption, copy), u"Numer :"_s, number);
                band.addText(mm(BadgeGeometry::number, copy), row.value(u"KON_KONTO"_s).toString(), number);
            }
            if (layout.showUnit) {
                band.addText(mm(BadgeGeometry::unitCaption, copy), unitCaption, unit);
                band.addText(mm(BadgeGeometry::unit, copy), row.value(u"KON_STAN"_s).toString(), unit);
            }
            band.items.append(ReportItem::makeBarcode(mm(BadgeGeometry::barcode, copy), barcode));
            if (hasPhoto)
                band.items.append(
                    ReportItem::makePicture(mm(badgePhotoBox(), copy), photo, Qt::AlignRight | Qt::AlignTop));
        }
        report.add(band);
    }
    return report.finish();
}

void PrintBadgeReport(const QSqlDatabase &db, const BadgeReportSetup &setup, const QList<int> &employeeIds)
{
    ReportPreview preview(BuildBadgeReport(db, setup, employeeIds), QApplication::activeWindow());
    showModal(preview);
}

} // namespace tmr::employees
