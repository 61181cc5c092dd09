#pragma once

// A line printer that keeps the documents it is given instead of printing
// them; `installed` false stands for a workstation without a printer.

#include "foundation/print/line_printer.h"
#include "foundation/print/report_document.h"

#include <QList>
#include <QString>

namespace tmr::test {

class RecordingPrinter : public LinePrintServices
{
public:
    bool installed = true;
    QList<ReportDocument> printed;

    bool printerInstalled() const override { return installed; }
    bool printDocument(const ReportDocument &document, const QString &) override
    {
        printed.append(document);
        return true;
    }
};

} // namespace tmr::test
