#pragma once

// Fakes of the report tests: line-printing services that write ports and
// files where the test says and record what reached the desktop; the
// scripted file dialogs of the test support.

#include "foundation/print/line_printer.h"
#include "foundation/records/records.h"
#include "platform/clock.h"
#include "scripted_file_dialogs.h"

#include <QFile>
#include <QProcess>
#include <QList>
#include <QTest>

#include <optional>

namespace tmr::test {

// Line-printing services of a test: no desktop, everything recorded.
class FakeLinePrintServices : public tmr::LinePrintServices
{
public:
    bool printer = false;
    QStringList printers;                   // the installed printers' names
    QString defaultPrinter;
    tmr::PrinterPage page;
    QString portPath;                       // every port writes here
    std::optional<QString> exportFileName;  // the save dialog's answer (nullopt: cancel)
    QString titleAnswer;                    // the title dialog's answer

    QList<tmr::ReportDocument> printed;
    QStringList proposedNames;
    QStringList askedTitles;
    int windowsShown = 0;
    int progressSteps = 0;
    QList<int> progressMaxima;
    int progressStops = 0;

    bool printerInstalled() const override { return printer; }
    QStringList printerNames() const override { return printers; }
    QString defaultPrinterName() const override { return defaultPrinter; }
    tmr::PrinterPage printerPage(const QString &) const override { return page; }
    bool printDocument(const tmr::ReportDocument &document, const QString &) override
    {
        printed << document;
        return true;
    }
    QString portDevice(tmr::TPort) const override { return portPath; }
    std::optional<QString> askExportFileName(const QString &proposed) override
    {
        proposedNames << proposed;
        return exportFileName;
    }
    QString askTitle(const QString &title) override
    {
        askedTitles << title;
        return titleAnswer;
    }
    void showPrintWindow(tmr::TDRUK &) override { ++windowsShown; }
    void progressStart(const QString &, int maximum) override { progressMaxima << maximum; }
    void progressStep() override { ++progressSteps; }
    void progressStop() override { ++progressStops; }
};

// The shared records and the clock a line report's system header reads:
// company "FIRMA", program "TMR", user "Jan Kowalski", 5 March 2024.
class LineReportContext
{
public:
    LineReportContext() : m_clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)))
    {
        tmr::wSYSTEM.set(5, QStringLiteral("FIRMA"));
        tmr::wSYSTEM.set(23, QStringLiteral("TMR"));
        tmr::wSYSTEM.set(6, QStringLiteral("Jan Kowalski"));
    }
    ~LineReportContext()
    {
        tmr::wSYSTEM.set(5, {});
        tmr::wSYSTEM.set(23, {});
        tmr::wSYSTEM.set(6, {});
    }

private:
    tmr::FixedClock m_clock;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a PDF file read back by pdftotext (poppler-utils), pages
// parted by form feeds; empty when it cannot be read.
inline QString pdfText(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace tmr::test
