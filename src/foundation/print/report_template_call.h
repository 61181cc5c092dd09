#pragma once

// The arguments of printing from a report template and the rules that turn
// them into the template's variable values and the report's output,
// without widgets (PrintReportTemplate, foundation/ui/print/report_templates.h,
// runs them in order).

#include "foundation/print/report_template.h"
#include "platform/money.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr {

// The arguments of one call, each defaulting to what this system's callers
// pass.
struct ReportTemplateCall
{
    QString templateName;       // "KartaZasilkowa.fr3": the template of that name
    QString mailTo;             // the mailed report's recipient,
    QString mailSubject;        // subject
    QString mailText;           // and text
    QString pdfFileName;        // the PDF: a name without a folder lies in the screen folder
    QString language;           // '' chosen or polski
    bool saveAsPdf = false;     // written to the PDF without a dialog
    int assemblyMode = 0;       // 0 single report; 1 first part of a combined one; 2 further part; 3 last part
    int registerNumber = 0;     // hrejestry.REJ_REJESTR whose settings apply, 0 none
    QString currency = QStringLiteral("PLN");   // dictionary kind 12 code of "SLOWNIE" and "SLOWNIEN"
    Money amount;               // "SLOWNIE"
    int companyId = 0;          // the footer lines' company, 0 the own company
    QString paymentText;        // "Przelew 14 dni", "Zapłata gotówką"
    int printerIndex = -1;      // in the system's printer list, -1 the report's printer
    int copies = 1;
    bool preview = true;
    Money amountN;              // "SLOWNIEN"
    Money amountV;              // "SLOWNIEV", always in PLN
};

// How the prepared report goes out.
struct ReportDelivery
{
    bool preview = true;
    int copies = 1;
};

// The settings of register `registerNumber` (REJ_PAR2 = 1: preview;
// REJ_PAR3: copies less one), read by SQL. The copies become 1 first; in
// assembly mode 0, call-parameter slot 9 "1", "2" or "3" turns the preview
// off; slot 9 "1" or "2" prints one copy. A missing row or table, or a
// failed read, leaves what was set before reading.
void applyRegisterSettings(const QSqlDatabase &db, int registerNumber, int assemblyMode,
                           ReportDelivery &delivery);

// The amount's absolute value in words in the language, with the word
// forms of dictionary kind 12's row of the currency: angielski, niemiecki
// and ukraiński through their own functions, any other language in Polish.
QString reportAmountWords(const QSqlDatabase &db, const QString &language, const QString &currency,
                          Money amount);

// The payment text for call-parameter slot 24 in niemiecki or angielski:
// "Barzahlung" / "Payment in cash" for a cash payment, "Transfer 14 Tage"
// / "Transfer 14 days" for "Przelew 14 dni"; nothing in other languages or
// for another text.
std::optional<QString> paymentTextInLanguage(const QString &language, const QString &paymentText);

// The value of a variable "Parametr" n (program parameter n, 0 to 344),
// "PARAM" n (wPARAM slot n) or "SYSTEM" n (wSYSTEM slot n): the prefixes
// with their letter case, n read from the next up to five characters.
// Nothing for another name, an unreadable number or one outside the range.
std::optional<QString> recordVariableValue(const QString &name);

// Fills what the template declares, in order: "SLOWNIE", "SLOWNIEN",
// "SLOWNIEV" (amounts in words), call-parameter slot 24 (payment text),
// the record variables, "STOPKA1" to "STOPKA4" (the company's footer lines;
// lines 2 to 4 only with "STOPKA1") and "DUPLIKAT" ("1" when wPARAM slot 10
// is "1"). Throws DbError.
void fillReportVariables(ReportTemplate &reportTemplate, const ReportTemplateCall &call,
                         const QString &language, const QSqlDatabase &db);

// The PDF file of a call: a name without a folder part lies in the screen
// folder (wSYSTEM slot 18, else registry setting 1), an empty one is
// "dokument.pdf" there; a path stays as given.
QString reportPdfPath(const QString &pdfFileName);

} // namespace tmr
