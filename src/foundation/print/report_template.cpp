/*
 * Turns the XML text of a report template into a ReportTemplate and finds template files by name.
 * TemplateReader goes through the XML once, front to back: its element readers start on an
 * element's start tag and leave the parser on its end tag, which lets the calling loop find the
 * next sibling. The first problem met throws ReportTemplateError, so a template comes back whole
 * or not at all. Names used by items and SQL are checked only after the whole text is read, so a
 * band may stand before the data set it names. The functions at the end settle the folder, turn a
 * name into a path and pass the file's bytes to the reader.
 */
#include "foundation/print/report_template.h"
#include "foundation/print/template_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <functional>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QString &folderOverride()
{
    // An empty string means that no folder was set. Living inside the function, the string is
    // built on first use and does not depend on the start-up order of other statics.
    static QString folder;
    return folder;
}

QString quoted(const QString &text)
{
    return u"„"_s + text + u"”"_s;
}

// Reads one template: the elements in order, each checked for its
// attributes, then the names the items and statements refer to.
class TemplateReader
{
public:
    TemplateReader(const QString &text, const QString &fileName) : m_xml(text), m_fileName(fileName) {}
    // The file's bytes: the encoding is the XML declaration's (UTF-8 without one).
    TemplateReader(const QByteArray &bytes, const QString &fileName) : m_xml(bytes), m_fileName(fileName) {}

    // Uses up the XML stream, so one reader object serves one call.
    ReportTemplate read(const QString &folder);

private:
    // Being marked as never returning, it can end a chain of choices without a value to fall back
    // on, as in flag.
    [[noreturn]] void fail(int line, const QString &cause) const
    {
        throw ReportTemplateError(m_fileName, line, cause);
    }
    // The parser's present line, which moves on as elements are consumed. Readers whose messages
    // may come later keep it in a variable first.
    int line() const { return int(m_xml.lineNumber()); }
    void checkXml() const;
    // Fails on an attribute of the element that is not among the known ones.
    void allowAttributes(std::initializer_list<const char16_t *> known) const;
    // A missing attribute and an empty one both give an empty string; where the difference
    // matters, hasAttribute is asked first.
    QString attribute(const char16_t *name) const { return m_xml.attributes().value(QString::fromUtf16(name)).toString(); }
    bool hasAttribute(const char16_t *name) const { return m_xml.attributes().hasAttribute(QString::fromUtf16(name)); }
    QString required(const char16_t *name) const;
    double number(const char16_t *name, double fallback) const;
    double requiredNumber(const char16_t *name) const;
    bool flag(const char16_t *name) const;
    QString name(const char16_t *attributeName) const;
    // The element's text; a nested element is a fault.
    QString elementText();

    void readPage(ReportTemplate &t);
    void readVariable(ReportTemplate &t);
    void readDataSet(ReportTemplate &t);
    void readBand(ReportTemplate &t);
    TemplateItem readItem();
    QList<TemplateTextPart> textParts(const QString &text) const;
    void checkReferences(const ReportTemplate &t) const;

    // All methods share this one parser, and the attributes belong to the start tag it stands on.
    // They must be read before the next child, the element's text or a skip moves it on.
    QXmlStreamReader m_xml;
    QString m_fileName;
};

void TemplateReader::checkXml() const
{
    // readNextStartElement returns false both at the parent's end tag and on broken XML, so this
    // must follow each loop over children; otherwise a damaged file would pass for a shorter one.
    if (m_xml.hasError())
        throw ReportTemplateError(m_fileName, line(), u"niepoprawny zapis XML"_s, m_xml.errorString());
}

void TemplateReader::allowAttributes(std::initializer_list<const char16_t *> known) const
{
    // A misspelt optional attribute would otherwise go unnoticed and its default be used.
    for (const QXmlStreamAttribute &a : m_xml.attributes()) {
        bool found = false;
        for (const char16_t *k : known)
            found = found || a.name() == QStringView(k);
        if (!found)
            fail(line(), u"nieznany atrybut "_s + quoted(a.name().toString()) + u" elementu "_s
                             + quoted(m_xml.name().toString()));
    }
}

QString TemplateReader::required(const char16_t *attributeName) const
{
    // Only presence is tested; an attribute written as empty passes and is left to the caller's
    // own check.
    if (!hasAttribute(attributeName))
        fail(line(), u"brak atrybutu "_s + quoted(QString::fromUtf16(attributeName)) + u" elementu "_s
                         + quoted(m_xml.name().toString()));
    return attribute(attributeName);
}

double TemplateReader::number(const char16_t *attributeName, double fallback) const
{
    // Only a missing attribute takes the fallback. An empty one goes on to the conversion and
    // fails there.
    if (!hasAttribute(attributeName))
        return fallback;
    const QString text = attribute(attributeName).trimmed();
    bool ok = false;
    // A decimal comma is accepted: "12,5" gives 12.5. The replacement works on a copy, so the
    // message still quotes the text as it was written.
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || value < 0)
        fail(line(), u"atrybut "_s + quoted(QString::fromUtf16(attributeName)) + u": "_s + quoted(text)
                         + u" nie jest liczbą milimetrów"_s);
    return value;
}

double TemplateReader::requiredNumber(const char16_t *attributeName) const
{
    // Called only for its failure on a missing attribute, which is why the fallback of 0 in the
    // next line never takes effect.
    required(attributeName);
    return number(attributeName, 0);
}

bool TemplateReader::flag(const char16_t *attributeName) const
{
    // Missing, empty, "0" and "false" all mean no. Any word outside the accepted ones, such as
    // "yes", is an error rather than a silent no.
    const QString text = attribute(attributeName).trimmed();
    if (text.isEmpty() || text == u"0"_s || text == u"false"_s)
        return false;
    if (text == u"1"_s || text == u"true"_s)
        return true;
    fail(line(), u"atrybut "_s + quoted(QString::fromUtf16(attributeName)) + u": "_s + quoted(text)
                     + u" (dozwolone 1 lub 0)"_s);
}

QString TemplateReader::name(const char16_t *attributeName) const
{
    const QString text = required(attributeName);
    if (!isTemplateName(text))
        fail(line(), u"niepoprawna nazwa "_s + quoted(text) + u" (litery, cyfry i _)"_s);
    return text;
}

QString TemplateReader::elementText()
{
    const int start = line();
    // A nested element puts the parser into its error state, so it is reported below like
    // malformed XML. On success the parser stands on the end tag and the caller must not skip the
    // element again.
    const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    // The text may run over many lines, so the message names the line the parser reached, and
    // never one before the element's start.
    if (m_xml.hasError())
        throw ReportTemplateError(m_fileName, std::max(start, line()), u"niepoprawny zapis XML"_s,
                                  m_xml.errorString());
    return text;
}

ReportTemplate TemplateReader::read(const QString &folder)
{
    ReportTemplate t;
    t.fileName = m_fileName;
    t.folder = folder;
    if (!m_xml.readNextStartElement()) {
        // Broken XML is reported with the parser's own detail first; the general message is left
        // for text without a root element.
        checkXml();
        fail(line(), u"plik nie zawiera szablonu"_s);
    }
    if (m_xml.name() != u"report"_s)
        fail(line(), u"nieznany element "_s + quoted(m_xml.name().toString()) + u" (oczekiwano „report”)"_s);
    allowAttributes({u"title"});
    t.title = attribute(u"title");
    // Each reader called here must consume its whole element. One that stopped early would have
    // its children taken for top-level elements.
    while (m_xml.readNextStartElement()) {
        const QStringView element = m_xml.name();
        if (element == u"page"_s)
            readPage(t);
        else if (element == u"variable"_s)
            readVariable(t);
        else if (element == u"dataset"_s)
            readDataSet(t);
        else if (element == u"band"_s)
            readBand(t);
        else
            fail(line(), u"nieznany element "_s + quoted(element.toString()));
    }
    checkXml();
    // Anything after the root element is a fault too.
    while (!m_xml.atEnd())
        m_xml.readNext();
    // This second check catches what follows the root, such as another root element; the first one
    // covered only the inside.
    checkXml();
    checkReferences(t);
    return t;
}

void TemplateReader::readPage(ReportTemplate &t)
{
    allowAttributes({u"paper", u"orientation", u"left", u"top", u"right", u"bottom", u"printer"});
    // Paper names are compared in capitals, so "a4" and "A4" are the same; the orientation must be
    // written in small letters.
    const QString paper = attribute(u"paper").trimmed().toUpper();
    if (paper.isEmpty() || paper == u"A4"_s)
        t.paper = PaperSize::A4;
    else if (paper == u"A3"_s)
        t.paper = PaperSize::A3;
    else if (paper == u"A5"_s)
        t.paper = PaperSize::A5;
    else if (paper == u"LETTER"_s)
        t.paper = PaperSize::Letter;
    else if (paper == u"LEGAL"_s)
        t.paper = PaperSize::Legal;
    else
        fail(line(), u"nieznany format papieru "_s + quoted(attribute(u"paper")));
    const QString orientation = attribute(u"orientation").trimmed();
    if (orientation.isEmpty() || orientation == u"portrait"_s)
        t.orientation = PageOrientation::Portrait;
    else if (orientation == u"landscape"_s)
        t.orientation = PageOrientation::Landscape;
    else
        fail(line(), u"nieznane ułożenie strony "_s + quoted(orientation) + u" (portrait lub landscape)"_s);
    // The present value serves as the fallback, so a margin that is not given keeps its default.
    t.margins.left = number(u"left", t.margins.left);
    t.margins.top = number(u"top", t.margins.top);
    t.margins.right = number(u"right", t.margins.right);
    t.margins.bottom = number(u"bottom", t.margins.bottom);
    t.printerName = attribute(u"printer");
    // Moves to the end tag, passing over anything nested in the element, so that the loop in read
    // goes on with the next sibling.
    m_xml.skipCurrentElement();
}

void TemplateReader::readVariable(ReportTemplate &t)
{
    allowAttributes({u"name", u"type", u"default"});
    TemplateVariable v;
    v.line = line();
    v.name = name(u"name");
    const QString type = attribute(u"type").trimmed();
    if (type.isEmpty() || type == u"text"_s)
        v.type = TemplateVariableType::Text;
    else if (type == u"integer"_s)
        v.type = TemplateVariableType::Integer;
    else if (type == u"integerlist"_s)
        v.type = TemplateVariableType::IntegerList;
    else
        fail(v.line, u"nieznany typ zmiennej "_s + quoted(type) + u" (text, integer lub integerlist)"_s);
    // The default is kept as the text written in the file; it is not compared with the declared
    // type here.
    v.value = attribute(u"default");
    // The new variable joins the list only after this test, or it would find itself.
    if (t.declares(v.name))
        fail(v.line, u"zmienna "_s + v.name + u" zadeklarowana dwa razy"_s);
    m_xml.skipCurrentElement();
    t.variables << v;
}

void TemplateReader::readDataSet(ReportTemplate &t)
{
    allowAttributes({u"name"});
    TemplateDataSet d;
    d.line = line();
    d.name = name(u"name");
    if (t.dataSet(d.name))
        fail(d.line, u"zbiór danych "_s + d.name + u" zadeklarowany dwa razy"_s);
    // The name had to be read before this, because reading the text leaves the start tag and its
    // attributes behind.
    d.sql = elementText().trimmed();
    t.dataSets << d;
}

void TemplateReader::readBand(ReportTemplate &t)
{
    allowAttributes({u"type", u"height", u"dataset", u"stretch"});
    TemplateBand band;
    band.line = line();
    const QString type = required(u"type").trimmed();
    if (type == u"title"_s)
        band.kind = TemplateBandKind::Title;
    else if (type == u"pageheader"_s)
        band.kind = TemplateBandKind::PageHeader;
    else if (type == u"data"_s)
        band.kind = TemplateBandKind::Data;
    else if (type == u"pagefooter"_s)
        band.kind = TemplateBandKind::PageFooter;
    else if (type == u"summary"_s)
        band.kind = TemplateBandKind::Summary;
    else
        fail(band.line, u"nieznany rodzaj pasma "_s + quoted(type));
    // Only these two kinds are limited to one band. Title, data and summary bands may repeat, for
    // example one data band for each data set.
    if (band.kind == TemplateBandKind::PageHeader || band.kind == TemplateBandKind::PageFooter)
        for (const TemplateBand &other : std::as_const(t.bands))
            if (other.kind == band.kind)
                fail(band.line, u"pasmo "_s + quoted(type) + u" może wystąpić tylko raz"_s);
    band.height = requiredNumber(u"height");
    band.stretch = flag(u"stretch");
    // A data band must name its data set and any other band must not, so the attribute is refused
    // there instead of being ignored. Whether the data set exists is checked later, in
    // checkReferences.
    if (band.kind == TemplateBandKind::Data)
        band.dataSet = name(u"dataset");
    else if (hasAttribute(u"dataset"))
        fail(band.line, u"atrybut „dataset” ma tylko pasmo „data”"_s);
    // Items are kept in file order. This works only because readItem leaves the parser on the
    // item's end tag.
    while (m_xml.readNextStartElement())
        band.items << readItem();
    checkXml();
    t.bands << band;
}

TemplateItem TemplateReader::readItem()
{
    // There are two ways out: text and barcode items consume their element by reading its text and
    // return at once, while the others reach the skip at the bottom. Skipping after elementText
    // would swallow what follows the item in the band.
    TemplateItem item;
    item.line = line();
    const QStringView element = m_xml.name();
    // All four numbers are required, and number refuses negative ones, so an item cannot start
    // left of or above the band.
    const auto box = [this, &item] {
        item.rect = QRectF(requiredNumber(u"x"), requiredNumber(u"y"), requiredNumber(u"width"),
                           requiredNumber(u"height"));
    };
    // Joins one horizontal and one vertical flag: align "right" with valign "center" gives
    // AlignRight and AlignVCenter. A missing align means left, a missing valign the caller's
    // fallback.
    const auto alignment = [this, &item](Qt::Alignment fallbackVertical) {
        const QString h = attribute(u"align").trimmed();
        const QString v = attribute(u"valign").trimmed();
        Qt::Alignment result;
        if (h.isEmpty() || h == u"left"_s)
            result = Qt::AlignLeft;
        else if (h == u"center"_s)
            result = Qt::AlignHCenter;
        else if (h == u"right"_s)
            result = Qt::AlignRight;
        else
            fail(item.line, u"nieznane wyrównanie "_s + quoted(h) + u" (left, center lub right)"_s);
        if (v.isEmpty())
            result |= fallbackVertical;
        else if (v == u"top"_s)
            result |= Qt::AlignTop;
        else if (v == u"center"_s)
            result |= Qt::AlignVCenter;
        else if (v == u"bottom"_s)
            result |= Qt::AlignBottom;
        else
            fail(item.line, u"nieznane wyrównanie "_s + quoted(v) + u" (top, center lub bottom)"_s);
        return result;
    };

    if (element == u"text"_s) {
        allowAttributes({u"x", u"y", u"width", u"height", u"font", u"size", u"bold", u"italic", u"underline",
                         u"align", u"valign", u"frame", u"wrap", u"mask"});
        item.kind = TemplateItemKind::Text;
        box();
        if (hasAttribute(u"font"))
            item.font.family = attribute(u"font");
        // Without the attribute the item keeps the size its font already has.
        item.font.pointSize = number(u"size", item.font.pointSize);
        item.font.bold = flag(u"bold");
        item.font.italic = flag(u"italic");
        item.font.underline = flag(u"underline");
        item.alignment = alignment(Qt::AlignTop);
        item.frame = flag(u"frame");
        item.wordWrap = flag(u"wrap");
        item.mask = attribute(u"mask");
        // Comes last because it moves the parser off the start tag; an attribute read after it
        // would be lost. Spaces around the text are kept.
        item.text = textParts(elementText());
        return item;
    }
    if (element == u"line"_s) {
        allowAttributes({u"x1", u"y1", u"x2", u"y2", u"pen"});
        item.kind = TemplateItemKind::Line;
        // The rectangle is built from two corners, so a line from 10,5 to 100,5 has width 90 and
        // height 0. An end point left of or above the start gives a negative width or height,
        // which keeps the line's direction.
        item.rect = QRectF(QPointF(requiredNumber(u"x1"), requiredNumber(u"y1")),
                           QPointF(requiredNumber(u"x2"), requiredNumber(u"y2")));
        item.penWidth = number(u"pen", item.penWidth);
    } else if (element == u"rect"_s) {
        allowAttributes({u"x", u"y", u"width", u"height", u"pen"});
        item.kind = TemplateItemKind::Box;
        box();
        item.penWidth = number(u"pen", item.penWidth);
    } else if (element == u"picture"_s) {
        allowAttributes({u"x", u"y", u"width", u"height", u"field", u"file", u"align", u"valign"});
        item.kind = TemplateItemKind::Picture;
        box();
        item.alignment = alignment(Qt::AlignTop);
        // The two answers are equal when both attributes are present or both missing, and either
        // case is an error.
        if (hasAttribute(u"field") == hasAttribute(u"file"))
            fail(item.line, u"obraz wymaga jednego z atrybutów „field” albo „file”"_s);
        if (hasAttribute(u"field")) {
            const QString field = attribute(u"field").trimmed();
            // "FIRMA.LOGO" has its dot at 5 and splits into FIRMA and LOGO. Without a dot the
            // position is -1 and left returns the whole text, so the test below must look at the
            // position too.
            const qsizetype dot = field.indexOf(u'.');
            item.dataSet = field.left(dot);
            item.field = dot < 0 ? QString() : field.mid(dot + 1);
            if (dot < 0 || !isTemplateName(item.dataSet) || !isTemplateName(item.field))
                fail(item.line, u"pole obrazu "_s + quoted(field) + u" (oczekiwano ZBIÓR.POLE)"_s);
        } else {
            item.file = attribute(u"file").trimmed();
            // Only a bare file name is accepted; separators and ".." are refused so that the name
            // cannot point to another folder.
            if (item.file.isEmpty() || item.file.contains(u'/') || item.file.contains(u'\\')
                || item.file.contains(u".."_s))
                fail(item.line, u"plik obrazu "_s + quoted(item.file) + u" musi leżeć obok szablonu"_s);
        }
    } else if (element == u"barcode"_s) {
        allowAttributes({u"x", u"y", u"width", u"height"});
        item.kind = TemplateItemKind::Barcode;
        box();
        // Trimmed, unlike a text item, because spaces and line breaks around the content would
        // otherwise become part of the code.
        item.text = textParts(elementText().trimmed());
        return item;
    } else {
        fail(item.line, u"nieznany element "_s + quoted(element.toString()));
    }
    m_xml.skipCurrentElement();
    checkXml();
    return item;
}

QList<TemplateTextPart> TemplateReader::textParts(const QString &text) const
{
    // Matches [NAME] and [SET.FIELD]. The Unicode option lets \w cover Polish letters; brackets
    // around anything else, such as "[a b]", stay ordinary text.
    static const QRegularExpression reference(u"\\[(\\w+)(?:\\.(\\w+))?\\]"_s,
                                              QRegularExpression::UseUnicodePropertiesOption);
    QList<TemplateTextPart> parts;
    const auto literal = [&parts](const QString &piece) {
        if (piece.isEmpty())
            return;
        if (!parts.isEmpty() && parts.last().kind == TemplateTextPart::Literal)
            parts.last().text += piece;
        else
            parts.append({TemplateTextPart::Literal, piece, {}, {}});
    };
    // Position marks the end of the last reference. In "Strona [PAGE] z [PAGES]" the matches span
    // 7 to 13 and 16 to 23, giving "Strona ", Page, " z " and Pages; the empty rest after 23 is
    // dropped by literal.
    qsizetype position = 0;
    QRegularExpressionMatchIterator matches = reference.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        literal(text.mid(position, m.capturedStart() - position));
        position = m.capturedEnd();
        TemplateTextPart part;
        // The form with a dot is tested first, so [PAGE.X] is a field of a data set called PAGE. A
        // plain [PAGE] or [PAGES] is always the page number or count, even if a variable has that
        // name.
        if (m.hasCaptured(2)) {
            part.kind = TemplateTextPart::Field;
            part.dataSet = m.captured(1);
            part.field = m.captured(2);
        } else if (m.captured(1) == u"PAGE"_s) {
            part.kind = TemplateTextPart::Page;
        } else if (m.captured(1) == u"PAGES"_s) {
            part.kind = TemplateTextPart::Pages;
        } else {
            // Any other name is taken for a variable without a check, since its declaration may
            // still follow in the file.
            part.kind = TemplateTextPart::Variable;
            part.text = m.captured(1);
        }
        parts << part;
    }
    literal(text.mid(position));
    return parts;
}

void TemplateReader::checkReferences(const ReportTemplate &t) const
{
    // A template serves a company on either engine: its data sets are read
    // as each engine reads them.
    for (const TemplateDataSet &d : t.dataSets) {
        for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
            // A fault in the SQL or an undeclared parameter under either engine rejects the
            // template while it is read, at the line of its data set.
            const TemplateSql sql = splitTemplateSql(d.sql, engine);
            if (!sql.error.isEmpty())
                fail(d.line, u"zbiór danych "_s + d.name + u": "_s + sql.error);
            for (const QString &parameter : sql.parameters)
                if (!t.declares(parameter))
                    fail(d.line, u"zbiór danych "_s + d.name + u": nieznana zmienna "_s + parameter);
        }
    }
    for (const TemplateBand &band : t.bands) {
        if (band.kind == TemplateBandKind::Data && !t.dataSet(band.dataSet))
            fail(band.line, u"nieznany zbiór danych "_s + band.dataSet);
        for (const TemplateItem &item : band.items) {
            // Among items, only a picture with a field sets this name; it is empty for all others.
            // Fields within texts are checked part by part below.
            if (!item.dataSet.isEmpty() && !t.dataSet(item.dataSet))
                fail(item.line, u"nieznany zbiór danych "_s + item.dataSet);
            for (const TemplateTextPart &part : item.text) {
                if (part.kind == TemplateTextPart::Variable && !t.declares(part.text))
                    fail(item.line, u"nieznana zmienna "_s + part.text);
                if (part.kind == TemplateTextPart::Field && !t.dataSet(part.dataSet))
                    fail(item.line, u"nieznany zbiór danych "_s + part.dataSet);
            }
        }
    }
}

} // namespace

// A line of 0 leaves the line out of the message, as for a file that cannot be opened. The cause
// is also kept by itself, apart from the composed message.
ReportTemplateError::ReportTemplateError(const QString &fileName, int line, const QString &cause,
                                         const QString &detail)
    : Error(u"Błąd szablonu wydruku "_s + fileName + (line > 0 ? u", wiersz "_s + QString::number(line) : QString())
                + u": "_s + cause,
            detail),
      m_fileName(fileName), m_line(line), m_cause(cause)
{
}

bool ReportTemplate::declares(const QString &name) const
{
    return variable(name) != nullptr;
}

const TemplateVariable *ReportTemplate::variable(const QString &name) const
{
    // Names are compared exactly, letter case included. The pointer returned leads into the list,
    // so it must not be kept across a change of the variables.
    for (const TemplateVariable &v : variables)
        if (v.name == name)
            return &v;
    return nullptr;
}

bool ReportTemplate::setValue(const QString &name, const QString &value)
{
    // Only a declared variable can be given a value: an unknown name adds nothing and returns
    // false, so callers may offer values a template does not use.
    for (TemplateVariable &v : variables) {
        if (v.name == name) {
            v.value = value;
            return true;
        }
    }
    return false;
}

const TemplateDataSet *ReportTemplate::dataSet(const QString &name) const
{
    for (const TemplateDataSet &d : dataSets)
        if (d.name == name)
            return &d;
    return nullptr;
}

ReportTemplate parseReportTemplate(const QString &text, const QString &fileName, const QString &folder)
{
    // The folder is not read here; it is only recorded in the template returned.
    return TemplateReader(text, fileName).read(folder);
}

ReportTemplate readReportTemplateFile(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportTemplateError(info.fileName(), 0, u"nie można odczytać pliku"_s, file.errorString());
    return TemplateReader(file.readAll(), info.fileName()).read(info.absolutePath());
}

QString reportTemplateFolder()
{
    // A folder set by hand comes before the program's own.
    if (!folderOverride().isEmpty())
        return folderOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object Qt cannot tell the program's folder, so it is taken from the
    // link Linux keeps to the running executable; canonicalPath follows the link and drops the
    // file name.
    return QFileInfo(u"/proc/self/exe"_s).canonicalPath();
}

void setReportTemplateFolder(const QString &folder)
{
    // An empty folder takes the setting back, and the program's folder is used again.
    folderOverride() = folder;
}

QString reportTemplatePath(const QString &name)
{
    // A name that could lead out of the template folder gives an empty path, which
    // loadReportTemplate treats like a missing template.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u".."_s))
        return {};
    QString base = name;
    // Both endings have four characters, hence the cut: "faktura.fr3" and "faktura" both lead to
    // "faktura.xml". Only one ending is removed.
    if (base.endsWith(u".fr3"_s, Qt::CaseInsensitive) || base.endsWith(u".xml"_s, Qt::CaseInsensitive))
        base.chop(4);
    return QDir(reportTemplateFolder()).filePath(base + u".xml"_s);
}

std::optional<ReportTemplate> loadReportTemplate(const QString &name)
{
    const QString path = reportTemplatePath(name);
    // A missing template is an ordinary answer here, while a file that exists but cannot be read
    // or has a fault throws ReportTemplateError.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return readReportTemplateFile(path);
}

QString newReportTemplateText()
{
    // The text must itself pass TemplateReader, so the sample variable and data set stand inside
    // XML comments, and the only references used, [PAGE] and [PAGES], need no declaration. The
    // items are 190 mm wide: the 210 mm of A4 less two margins of 10.
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<report title=\"Nowy wydruk\">\n"
           "  <page paper=\"A4\" orientation=\"portrait\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>\n"
           "  <!-- <variable name=\"PARAM0\" type=\"integer\" default=\"0\"/> -->\n"
           "  <!-- <dataset name=\"DANE\">SELECT ... FROM ... WHERE ... = :PARAM0</dataset> -->\n"
           "  <band type=\"title\" height=\"15\">\n"
           "    <text x=\"0\" y=\"0\" width=\"190\" height=\"8\" size=\"14\" bold=\"1\" align=\"center\">Nowy wydruk</text>\n"
           "  </band>\n"
           "  <band type=\"pagefooter\" height=\"10\">\n"
           "    <text x=\"0\" y=\"2\" width=\"190\" height=\"5\" align=\"right\">[PAGE]/[PAGES]</text>\n"
           "  </band>\n"
           "</report>\n"_s;
}

} // namespace tmr
