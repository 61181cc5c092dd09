#pragma once

// Report templates: small XML files beside the program (docs/report-templates.md
// describes the format) that a site may change without a new program. A
// template declares its variables, fetches its data with SELECT statements
// bound to them, and lays out bands of items; the renderer
// (foundation/print/report_template_renderer.h) turns it into a report
// document of the report layer, which previews, prints and writes the PDF.
//
// The suite's callers name templates "X.fr3"; here that is the file "X.xml"
// of the template folder (the program's folder).

#include "foundation/print/report_document.h"
#include "platform/error.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {

// A template that cannot be read or rendered: one Polish message naming the
// file, the line where there is one, and the cause. The engine's own text
// of a failed statement is the detail.
class ReportTemplateError : public Error
{
public:
    ReportTemplateError(const QString &fileName, int line, const QString &cause, const QString &detail = {});

    const QString &fileName() const { return m_fileName; }
    int line() const { return m_line; }   // 0: none
    const QString &cause() const { return m_cause; }

private:
    QString m_fileName;
    int m_line = 0;
    QString m_cause;
};

// How a variable's text is bound to the data sets' statements.
enum class TemplateVariableType {
    Text,          // as it stands
    Integer,       // a whole number
    IntegerList,   // whole numbers parted by ",": "12,15,17"
};

struct TemplateVariable
{
    QString name;
    TemplateVariableType type = TemplateVariableType::Text;
    QString value;   // the declared default until the caller sets one
    int line = 0;
};

struct TemplateDataSet
{
    QString name;
    QString sql;
    int line = 0;
};

// A piece of an item's text: literal text or a reference in brackets.
struct TemplateTextPart
{
    enum Kind { Literal, Variable, Field, Page, Pages };
    Kind kind = Literal;
    QString text;      // the literal text, or the variable's name
    QString dataSet;   // Field: [DATASET.FIELD]
    QString field;
};

enum class TemplateItemKind { Text, Line, Box, Picture, Barcode };

struct TemplateItem
{
    TemplateItemKind kind = TemplateItemKind::Text;
    int line = 0;
    // Millimetres from the band's top left corner; a line runs from the top
    // left to the bottom right corner.
    QRectF rect;
    QList<TemplateTextPart> text;   // Text and Barcode
    QString mask;                   // numbers in a text, FormatByMask
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool frame = false;
    bool wordWrap = false;
    double penWidth = 0.2;
    // Picture: a blob field, or a file of the template's folder.
    QString dataSet;
    QString field;
    QString file;
};

enum class TemplateBandKind { Title, PageHeader, Data, PageFooter, Summary };

struct TemplateBand
{
    TemplateBandKind kind = TemplateBandKind::Data;
    int line = 0;
    double height = 0;
    QString dataSet;        // Data: one band per row of this data set
    bool stretch = false;   // grows with its word-wrapped texts
    QList<TemplateItem> items;
};

// A template as read from its file.
struct ReportTemplate
{
    QString fileName;   // as messages name it: "KartaZasilkowa.xml"
    QString folder;     // where its picture files lie
    QString title;
    PaperSize paper = PaperSize::A4;
    PageOrientation orientation = PageOrientation::Portrait;
    PageMargins margins;
    QString printerName;
    QList<TemplateVariable> variables;
    QList<TemplateDataSet> dataSets;
    QList<TemplateBand> bands;

    bool declares(const QString &variable) const;
    const TemplateVariable *variable(const QString &name) const;
    // Sets a declared variable (names compared with their letter case);
    // false, and nothing set, for a name the template does not declare.
    bool setValue(const QString &name, const QString &value);
    const TemplateDataSet *dataSet(const QString &name) const;
};

// Reads a template from its text. Throws ReportTemplateError.
ReportTemplate parseReportTemplate(const QString &text, const QString &fileName, const QString &folder = {});
// Reads a template file (UTF-8). Throws ReportTemplateError, also when the
// file cannot be read.
ReportTemplate readReportTemplateFile(const QString &path);

// The folder templates are read from and saved to: the program's folder,
// unless set elsewhere (tests); an empty folder restores the default.
QString reportTemplateFolder();
void setReportTemplateFolder(const QString &folder);

// The file a caller's template name stands for: "KartaZasilkowa.fr3" (or
// "KartaZasilkowa.xml") is "KartaZasilkowa.xml" in the template folder. A
// name holding "/", "\" or ".." stands for no file (empty), so no name
// leads out of the folder.
QString reportTemplatePath(const QString &name);

// The template of a caller's name; nothing when its file does not exist (a
// ".fr3" file is never read). Throws ReportTemplateError when the file
// exists but cannot be read.
std::optional<ReportTemplate> loadReportTemplate(const QString &name);

// The text of a new, empty template: the format's skeleton.
QString newReportTemplateText();

} // namespace tmr
