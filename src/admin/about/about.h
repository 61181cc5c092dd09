#pragma once

// Rules of the about window and the agreement viewer: the agreement's text
// and its printout TPROGW.

#include "foundation/print/report_document.h"

#include <QString>
#include <QStringList>

namespace tmr::admin {

// The file of the agreement, in the working directory.
inline constexpr char16_t LicenseFileName[] = u"LICENCJA.TXT";

// The text shown when the agreement's file is missing or unreadable.
QStringList BuiltInLicenseLines();

// The lines of the agreement's file (UTF-8 when valid, Windows-1250
// otherwise; an empty file has no lines), or the built-in text when the
// file cannot be read.
QStringList LicenseLines(const QString &path);

// The printout TPROGW: A4 portrait, the lines in one word-wrapped block of
// Arial 10 across the printable width, over as many pages as it needs.
ReportDocument LicensePrint(const QStringList &lines, const TextMeasure &measure);

} // namespace tmr::admin
