#pragma once

// Draws report pages (foundation/report_document.h) with QPainter: on page
// images for the preview, on a printer and into a PDF file; and measures
// report text with real font metrics.

#include "foundation/print/report_document.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace tmr {

// The Qt font for a report font. A family the machine lacks falls back to
// the system's fixed font for fixed-pitch report fonts.
QFont reportQFont(const ReportFont &font);

// Text measured with the metrics of the fonts the renderer draws with.
class QtTextMeasure : public TextMeasure
{
public:
    QSizeF textSize(const QString &text, const ReportFont &font, double maxWidth = 0) const override;
};

// Paints one page on the painter's device, the paper's top left corner at
// the device origin, at the given device resolution (dots per inch).
void paintReportPage(QPainter &painter, const ReportDocument &document, int page, double dpiX, double dpiY);

// One page as an image at the given resolution, white paper.
QImage renderReportPage(const ReportDocument &document, int page, double dpi);

// Writes the document as a PDF file: its paper (A4 by default), portrait or
// landscape pages as the report is, one PDF page per report page. False
// when the file could not be written.
bool writeReportPdf(const ReportDocument &document, const QString &fileName);

// Prints the document on the printer (paper, orientation and full page set
// from the document). False when the printer could not be started.
bool printReportDocument(const ReportDocument &document, QPrinter &printer);

// Whether a printer is installed. Tests replace the check (an empty
// function restores the real one, which asks the print system).
bool printerInstalled();
void setPrinterCheck(std::function<bool()> check);

} // namespace tmr
