#pragma once

// The badge report TPRACOWW1: one band per employee holding two identical
// badges side by side, laid out as the badge designer shows them.

#include "employees/badges/badge_layout.h"
#include "foundation/print/report_document.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace tmr {
class ReportPreview;
}

namespace tmr::employees {

// Badge geometry in designer pixels (96 per inch).
inline constexpr int BadgeWidth = 302;
inline constexpr int BadgeHeight = 181;
inline constexpr int BadgeLogoHeight = 70;
inline constexpr int BadgePhotoHeight = 110;
inline constexpr int BadgeCopyA = 48;
inline constexpr int BadgeCopyB = 350;

// Where the designer places the elements of a badge (pixels from its top
// left corner); the report places them at the same spots.
struct BadgeGeometry
{
    static constexpr QRect header{4, 4, 294, 28};
    static constexpr QRect firstName{8, 40, 140, 22};
    static constexpr QRect surname{8, 62, 140, 22};
    static constexpr QRect numberCaption{8, 88, 60, 18};
    static constexpr QRect number{68, 88, 80, 18};
    static constexpr QRect unitCaption{8, 108, 80, 18};
    static constexpr QRect unit{88, 108, 62, 18};
    static constexpr QRect barcode{8, 132, 160, 40};
    static constexpr int photoTop = 36;
};

// The photo's box: half the badge wide, 110 pixels high, against the
// badge's right edge one pixel inside.
QRect badgePhotoBox();

// What the report takes from the designer.
struct BadgeReportSetup
{
    BadgeLayout layout;
    QString companyName;   // the header text when there is no logo
    QByteArray logo;       // the company's picture; empty: none
};

// The report of the employees, in the order of the ids; parameter 142 adds
// "T3" in front of the card numbers. Throws DbError.
ReportDocument BuildBadgeReport(const QSqlDatabase &db, const BadgeReportSetup &setup, const QList<int> &employeeIds);

// Builds the report and shows its preview.
void PrintBadgeReport(const QSqlDatabase &db, const BadgeReportSetup &setup, const QList<int> &employeeIds);

// A badge font as the report asks for it.
ReportFont badgeReportFont(const BadgeFont &font);

} // namespace tmr::employees
