/*
 * Reads the agreement's text into lines and lays such lines out as an A4 printout. LicenseLines
 * falls back to BuiltInLicenseLines when the file cannot be opened. LicensePrint prints the lines
 * it is given and does not read the file itself.
 */
#include "admin/about/about.h"

#include "foundation/text/polish_letters.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tmr::admin {

QStringList BuiltInLicenseLines()
{
    return {u"Warunki licencji programu"_s,
            QString(),
            u"Tekst warunków licencji nie został dołączony do tej instalacji."_s,
            u"Warunki korzystania z programu określa umowa zawarta z dostawcą programu."_s};
}

QStringList LicenseLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BuiltInLicenseLines();
    QString text = decodeUtf8OrWindows1250(file.readAll());
    if (text.isEmpty())
        return {};
    text.replace(u"\r\n"_s, u"\n"_s);
    // Only one final line end is dropped, since it closes the last line and does not start
    // another: "a\nb\n" gives two lines, while "a\n\n" keeps its blank second line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

ReportDocument LicensePrint(const QStringList &lines, const TextMeasure &measure)
{
    ReportDocument document;
    document.title = u"TPROGW"_s;
    document.orientation = PageOrientation::Portrait;
    document.paper = PaperSize::A4;
    ReportLayout layout(document, measure);
    ReportFont font;
    font.family = u"Arial"_s;
    font.pointSize = 10;
    const double width = layout.bodyWidth();
    // Blank lines take the height of one line of letters, so the gaps between paragraphs stay on
    // paper.
    const double emptyLine = measure.textSize(u"Ag"_s, font).height();
    // One band per line, so the block flows across pages line by line.
    for (const QString &line : lines) {
        ReportBand band;
        band.height = line.isEmpty() ? emptyLine : measure.textSize(line, font, width).height();
        ReportItem item = ReportItem::makeText(QRectF(0, 0, width, band.height), line, font);
        item.wordWrap = true;
        band.items << item;
        band.stretch = true;
        layout.add(band);
    }
    layout.finish();
    return document;
}

} // namespace tmr::admin
