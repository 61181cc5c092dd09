#include "test_main.h"
#include "connected_database.h"
#include "report_test_support.h"

#include "db/query.h"
#include "employees/sample_employees.h"
#include "foundation/data/row_insert.h"
#include "foundation/print/code39.h"
#include "foundation/print/report_template.h"
#include "foundation/print/report_template_renderer.h"
#include "foundation/print/template_sql.h"
#include "foundation/ui/print/report_renderer.h"

#include <QBuffer>
#include <algorithm>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Report templates read from their files and rendered on the test database:
// the page model (pages, bands, items), the PDF read back, the Code 39 bars
// as drawn, the refusals (bad values, statements that are not a single
// SELECT, unknown names) with their messages, and the two templates the
// build puts beside the program against the sample's employees.

namespace {

// A small one-colour PNG, so each employee's photo is told apart.
QByteArray photo(Qt::GlobalColor colour)
{
    QImage image(8, 10, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Code 39 elements of the characters the tests use, written out from the
// symbology's table.
QString expectedPattern(const QString &symbolText)
{
    const QHash<QChar, QString> table{
        {u'*', u"nwnnwnwnn"_s}, {u'P', u"nnwnwnnwn"_s}, {u'1', u"wnnwnnnnw"_s},
        {u'2', u"nnwwnnnnw"_s}, {u'3', u"wnwwnnnnn"_s}, {u'A', u"wnnnnwnnw"_s},
    };
    QStringList characters;
    for (const QChar c : symbolText)
        characters << table.value(c);
    return characters.join(u'n');
}

// The bars and spaces across the middle of a drawn bar code, classed narrow
// or wide against the narrowest run.
QString drawnPattern(const QImage &image, const QRectF &rectMm, double dpi)
{
    const double scale = dpi / 25.4;
    const int y = qRound((rectMm.top() + rectMm.height() / 2) * scale);
    const int left = qRound(rectMm.left() * scale);
    const int right = qRound(rectMm.right() * scale);
    QList<int> runs;
    bool dark = false;
    for (int x = left; x <= right; ++x) {
        const bool isDark = qGray(image.pixel(x, y)) < 128;
        if (runs.isEmpty()) {
            if (!isDark)
                continue;
            runs << 0;
            dark = true;
        }
        if (isDark != dark) {
            runs << 0;
            dark = isDark;
        }
        ++runs.last();
    }
    if (!runs.isEmpty() && !dark)
        runs.removeLast();   // the white after the last bar
    const int narrow = *std::min_element(runs.cbegin(), runs.cend());
    QString pattern;
    for (const int run : runs)
        pattern += run > 2 * narrow ? u'w' : u'n';
    return pattern;
}

} // namespace

class ReportTemplateTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<tmr::test::ConnectedDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_folder;
    tmr::QtTextMeasure m_measure;

    QSqlDatabase db() const { return m_db->db(); }

    // A fixture template copied into the template folder and read from there.
    tmr::ReportTemplate fixture(const QString &name)
    {
        const QString target = QDir(m_folder->path()).filePath(name);
        QFile::copy(qEnvironmentVariable("TMR_TEST_DATA") + u"/report_templates/"_s + name, target);
        const std::optional<tmr::ReportTemplate> t = tmr::loadReportTemplate(name);
        if (!t)
            qFatal("fixture template missing");
        return *t;
    }

    // The message of rendering the text, or "" when it renders.
    QString renderError(const QString &text)
    {
        try {
            renderReportTemplate(tmr::parseReportTemplate(text, u"t.xml"_s), db(), m_measure);
        } catch (const tmr::ReportTemplateError &e) {
            return e.message();
        }
        return {};
    }

    int insertParty(const QVariantMap &values)
    {
        return tmr::insertRow(db(), u"hkontrah"_s, values).toInt();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<tmr::test::ConnectedDatabase>();
        m_folder = std::make_unique<QTemporaryDir>();
        tmr::setReportTemplateFolder(m_folder->path());
    }

    void cleanup()
    {
        tmr::setReportTemplateFolder({});
        m_folder.reset();
        m_db.reset();
    }

    // "X.fr3" is "X.xml" of the template folder; a missing file, or only a
    // ".fr3" one, is no template; a name cannot lead out of the folder.
    void callerNamesFindTheXmlFile()
    {
        QCOMPARE(tmr::reportTemplatePath(u"KartaZasilkowa.fr3"_s),
                 QDir(m_folder->path()).filePath(u"KartaZasilkowa.xml"_s));
        QCOMPARE(tmr::reportTemplatePath(u"../Identyfikator.fr3"_s), QString());
        QFile fr3(QDir(m_folder->path()).filePath(u"brak.fr3"_s));
        QVERIFY(fr3.open(QIODevice::WriteOnly));
        fr3.write("<report/>");
        fr3.close();
        QVERIFY(!tmr::loadReportTemplate(u"brak.fr3"_s));
        QVERIFY(!tmr::loadReportTemplate(u"zadnego.fr3"_s));
    }

    // 100 rows of 10 mm under a 20 mm page header and over a 15 mm footer
    // (A4, margins 10 mm): 24 rows a page, so 24, 24, 24, 24, 4 on five
    // pages, each with its header and its "page/pages" footer.
    void dataBandFlowsOverPages()
    {
        for (int i = 1; i <= 100; ++i)
            insertParty({{u"KON_TYP"_s, u"X"_s}, {u"KON_KONTO"_s, u"R%1"_s.arg(i, 3, 10, QChar(u'0'))}});
        const tmr::ReportTemplate t = fixture(u"paged.xml"_s);
        const tmr::ReportDocument doc = renderReportTemplate(t, db(), m_measure);

        QCOMPARE(doc.pageCount(), 5);
        const QList<int> rowsPerPage{24, 24, 24, 24, 4};
        int next = 1;
        for (int p = 0; p < 5; ++p) {
            const QStringList texts = doc.pageTexts(p);
            QCOMPARE(texts.first(), u"Nagłówek strony"_s);
            QVERIFY(texts.contains(u"%1/5"_s.arg(p + 1)));
            const QStringList rows = texts.filter(QRegularExpression(u"^R\\d{3}$"_s));
            QCOMPARE(rows.size(), rowsPerPage.at(p));
            QCOMPARE(rows.first(), u"R%1"_s.arg(next, 3, 10, QChar(u'0')));
            next += int(rows.size());
        }
        // The footer stands at the bottom margin, 15 mm high.
        QCOMPARE(doc.pages.at(0).findText(u"1/5"_s)->rect.top(), 297.0 - 10 - 15 + 5);

        const QString pdf = QDir(m_folder->path()).filePath(u"paged.pdf"_s);
        QVERIFY(tmr::writeReportPdf(doc, pdf));
        const QStringList pages = tmr::test::pdfText(pdf).split(u'\f');
        QVERIFY(pages.size() >= 5);
        QVERIFY(pages.at(0).contains(u"1/5"_s));
        QVERIFY(pages.at(4).contains(u"Nagłówek strony"_s));
        QVERIFY(pages.at(4).contains(u"R100"_s));
        QVERIFY(pages.at(4).contains(u"5/5"_s));
    }

    // The title opens the first page and the page header follows it there;
    // every later page starts with the page header.
    void titleOpensFirstPageAbovePageHeader()
    {
        for (int i = 1; i <= 30; ++i)
            insertParty({{u"KON_TYP"_s, u"X"_s}, {u"KON_KONTO"_s, u"R%1"_s.arg(i, 3, 10, QChar(u'0'))}});
        const QString text =
            u"<report>\n"
            "<dataset name=\"W\">SELECT KON_KONTO FROM hkontrah WHERE KON_TYP = 'X' ORDER BY KON_KONTO</dataset>\n"
            "<band type=\"pageheader\" height=\"10\"><text x=\"0\" y=\"0\" width=\"50\" height=\"5\">Kolumny</text></band>\n"
            "<band type=\"data\" dataset=\"W\" height=\"10\"><text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[W.KON_KONTO]</text></band>\n"
            "<band type=\"title\" height=\"200\"><text x=\"0\" y=\"0\" width=\"50\" height=\"5\">Tytuł</text></band>\n"
            "</report>"_s;
        const tmr::ReportDocument doc =
            renderReportTemplate(tmr::parseReportTemplate(text, u"t.xml"_s), db(), m_measure);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pageTexts(0).mid(0, 3), (QStringList{u"Tytuł"_s, u"Kolumny"_s, u"R001"_s}));
        QCOMPARE(doc.pages.at(0).findText(u"Kolumny"_s)->rect.top(), 210.0);
        QCOMPARE(doc.pageTexts(0).size(), 2 + 6);   // rows from 220 to the bottom margin at 287
        QCOMPARE(doc.pageTexts(1).mid(0, 2), (QStringList{u"Kolumny"_s, u"R007"_s}));
        QCOMPARE(doc.pages.at(1).findText(u"Kolumny"_s)->rect.top(), 10.0);
    }

    // The list "3,1,2" binds three whole numbers; the badges come in name
    // order, each with its employee's photo and the Code 39 bars of its card
    // number, drawn as the table has them.
    void badgesInNameOrderWithPhotoAndBarcode()
    {
        const int cichy = insertParty({{u"KON_TYP"_s, u"P"_s}, {u"KON_NAZWA1"_s, u"Cichy"_s},
                                       {u"KON_EAN"_s, u"a2"_s}, {u"KON_ZDJECIE"_s, photo(Qt::red)}});
        const int adamski = insertParty({{u"KON_TYP"_s, u"P"_s}, {u"KON_NAZWA1"_s, u"Adamski"_s},
                                         {u"KON_EAN"_s, u"P123"_s}, {u"KON_ZDJECIE"_s, photo(Qt::green)}});
        const int bak = insertParty({{u"KON_TYP"_s, u"P"_s}, {u"KON_NAZWA1"_s, u"Bąk"_s},
                                     {u"KON_EAN"_s, u"3"_s}, {u"KON_ZDJECIE"_s, photo(Qt::blue)}});
        insertParty({{u"KON_TYP"_s, u"P"_s}, {u"KON_NAZWA1"_s, u"Inny"_s}});
        tmr::ReportTemplate t = fixture(u"badge.xml"_s);
        QVERIFY(t.setValue(u"PARAM0"_s, u"%1,%2,%3"_s.arg(bak).arg(cichy).arg(adamski)));
        QVERIFY(!t.setValue(u"PARAM1"_s, u"1"_s));
        const tmr::ReportDocument doc = renderReportTemplate(t, db(), m_measure);

        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pageTexts(0), (QStringList{u"Adamski"_s, u"Bąk"_s, u"Cichy"_s}));
        QList<QByteArray> photos;
        QList<const tmr::ReportItem *> barcodes;
        for (const tmr::ReportItem &item : doc.pages.at(0).items) {
            if (item.kind == tmr::ReportItemKind::Picture)
                photos << item.imageData;
            if (item.kind == tmr::ReportItemKind::Barcode)
                barcodes << &item;
        }
        QCOMPARE(photos, (QList<QByteArray>{photo(Qt::green), photo(Qt::blue), photo(Qt::red)}));
        QCOMPARE(barcodes.size(), 3);
        QCOMPARE(barcodes.at(0)->text, u"P123"_s);
        QCOMPARE(tmr::code39Text(barcodes.at(2)->text), u"*A2*"_s);   // small letters as capitals

        QCOMPARE(tmr::code39Pattern(u"P123"_s), expectedPattern(u"*P123*"_s));
        const double dpi = 600;
        const QImage page = tmr::renderReportPage(doc, 0, dpi);
        QCOMPARE(drawnPattern(page, barcodes.at(0)->rect, dpi), expectedPattern(u"*P123*"_s));
        QCOMPARE(drawnPattern(page, barcodes.at(1)->rect, dpi), expectedPattern(u"*3*"_s));
        // The photo is drawn: its colour inside the picture's place.
        const QRectF photoMm = doc.pages.at(0).items.at(2).rect;
        QCOMPARE(doc.pages.at(0).items.at(2).kind, tmr::ReportItemKind::Picture);
        const QColor drawn = page.pixelColor(qRound((photoMm.left() + 2) * dpi / 25.4),
                                             qRound((photoMm.top() + 2) * dpi / 25.4));
        QCOMPARE(drawn.green(), 255);
        QCOMPARE(drawn.red(), 0);
    }

    // Characters without a pattern are left out, "*" among them; data
    // without any character to show has no bars at all.
    void code39LeavesOutCharactersWithoutPattern()
    {
        QCOMPARE(tmr::code39Text(u"p-1 2ą*/"_s), u"*P-1 2/*"_s);
        QCOMPARE(tmr::code39Modules(tmr::code39Pattern(u"A"_s)), 3 * 15 + 2);
        QCOMPARE(tmr::code39Pattern(u"ą*"_s), QString());
    }

    // A list item that is not a whole number refuses the report before any
    // statement runs (the template's first statement would fail).
    void badListValueRefusesBeforeAnySql_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("item");
        QTest::newRow("letter") << u"3,x"_s << u"x"_s;
        QTest::newRow("injection") << u"1) OR (1=1"_s << u"1) OR (1=1"_s;
    }

    void badListValueRefusesBeforeAnySql()
    {
        QFETCH(QString, value);
        QFETCH(QString, item);
        const QString text = u"<report>\n"
                             "<dataset name=\"A\">SELECT X FROM brak_tabeli</dataset>\n"
                             "<variable name=\"PARAM0\" type=\"integerlist\"/>\n"
                             "<dataset name=\"P\">SELECT KON_ID FROM hkontrah WHERE KON_ID IN (:PARAM0)</dataset>\n"
                             "</report>"_s;
        tmr::ReportTemplate t = tmr::parseReportTemplate(text, u"Identyfikator.xml"_s);
        t.setValue(u"PARAM0"_s, value);
        try {
            renderReportTemplate(t, db(), m_measure);
            QFAIL("rendered");
        } catch (const tmr::ReportTemplateError &e) {
            QCOMPARE(e.message(), u"Błąd szablonu wydruku Identyfikator.xml, wiersz 3: zmienna PARAM0: „"_s + item
                                      + u"” nie jest liczbą całkowitą"_s);
        }
    }

    // Values are bound and printed as they are: a quote and Polish letters
    // reach the statement and the PDF unchanged.
    void quotesAndPolishLettersPrintAsTheyAre()
    {
        const QString name = u"Firma 'Alfa' Sp. z o.o. – Łódź"_s;
        insertParty({{u"KON_TYP"_s, u"O"_s}, {u"KON_NAZWA1"_s, name}});
        tmr::ReportTemplate t = fixture(u"quote.xml"_s);
        t.setValue(u"NAZWA"_s, name);
        const tmr::ReportDocument doc = renderReportTemplate(t, db(), m_measure);
        QCOMPARE(doc.pageTexts(0), (QStringList{u"Zmienna: "_s + name, u"Baza: "_s + name}));

        const QString pdf = QDir(m_folder->path()).filePath(u"quote.pdf"_s);
        QVERIFY(tmr::writeReportPdf(doc, pdf));
        const QString text = tmr::test::pdfText(pdf);
        QVERIFY2(text.contains(u"Zmienna: "_s + name), qPrintable(text));
        QVERIFY2(text.contains(u"Baza: "_s + name), qPrintable(text));
    }

    // Each fault gives one message naming the file, the line and the cause.
    void faultsNameFileLineAndCause_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString prefix = u"Błąd szablonu wydruku t.xml, wiersz "_s;
        QTest::newRow("malformed XML") << u"<report>\n<band type=\"title\" height=\"5\">\n</report>"_s
                                       << prefix + u"3: niepoprawny zapis XML"_s;
        QTest::newRow("unknown band") << u"<report>\n<band type=\"naglowek\" height=\"5\"/>\n</report>"_s
                                      << prefix + u"2: nieznany rodzaj pasma „naglowek”"_s;
        QTest::newRow("unknown item")
            << u"<report>\n<band type=\"title\" height=\"5\">\n<circle x=\"1\"/>\n</band>\n</report>"_s
            << prefix + u"3: nieznany element „circle”"_s;
        QTest::newRow("unknown attribute")
            << u"<report>\n<band type=\"title\" height=\"5\">\n<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\" kolor=\"1\"/>\n"
               "</band>\n</report>"_s
            << prefix + u"3: nieznany atrybut „kolor” elementu „line”"_s;
        QTest::newRow("not a number")
            << u"<report>\n<band type=\"title\" height=\"5 mm\"/>\n</report>"_s
            << prefix + u"2: atrybut „height”: „5 mm” nie jest liczbą milimetrów"_s;
        QTest::newRow("UPDATE") << u"<report>\n\n<dataset name=\"D\">UPDATE hkontrah SET KON_NAZWA1 = ''</dataset>\n</report>"_s
                                << prefix + u"3: zbiór danych D: dozwolone jest tylko jedno polecenie SELECT"_s;
        QTest::newRow("second statement")
            << u"<report>\n<dataset name=\"D\">SELECT KON_ID FROM hkontrah; DELETE FROM hkontrah</dataset>\n</report>"_s
            << prefix + u"2: zbiór danych D: dozwolone jest tylko jedno polecenie SELECT"_s;
        QTest::newRow("SELECT INTO")
            << u"<report>\n<dataset name=\"D\">SELECT * INTO kopia FROM hkontrah</dataset>\n</report>"_s
            << prefix + u"2: zbiór danych D: dozwolone jest tylko jedno polecenie SELECT"_s;
        QTest::newRow("undeclared parameter")
            << u"<report>\n<dataset name=\"D\">SELECT KON_ID FROM hkontrah WHERE KON_ID = :ID</dataset>\n</report>"_s
            << prefix + u"2: zbiór danych D: nieznana zmienna ID"_s;
        QTest::newRow("unknown variable")
            << u"<report>\n<band type=\"title\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"9\" height=\"5\">[BRAK]</text>\n"
               "</band>\n</report>"_s
            << prefix + u"3: nieznana zmienna BRAK"_s;
        QTest::newRow("unknown field")
            << u"<report>\n<dataset name=\"D\">SELECT KON_ID FROM hkontrah</dataset>\n<band type=\"summary\" height=\"5\">\n"
               "<text x=\"0\" y=\"0\" width=\"9\" height=\"5\">Razem</text>\n"
               "<text x=\"0\" y=\"0\" width=\"9\" height=\"5\">[D.KON_BRAK]</text>\n</band>\n</report>"_s
            << prefix + u"5: nieznane pole D.KON_BRAK"_s;
        QTest::newRow("failing SELECT")
            << u"<report>\n<dataset name=\"D\">SELECT X FROM brak_tabeli</dataset>\n</report>"_s
            << prefix + u"2: zbiór danych D: zapytanie nie powiodło się"_s;
        QTest::newRow("missing picture file")
            << u"<report>\n<band type=\"title\" height=\"5\">\n"
               "<picture x=\"0\" y=\"0\" width=\"9\" height=\"5\" file=\"logo.png\"/>\n</band>\n</report>"_s
            << prefix + u"3: nie można odczytać pliku obrazu logo.png"_s;
    }

    void faultsNameFileLineAndCause()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(renderError(text), message);
    }

    // A statement's text is not fooled by quoted texts, comments or casts:
    // a ":" or ";" inside them is no parameter and no second statement.
    void statementPartsOutsideQuotesOnly()
    {
        const tmr::TemplateSql sql = tmr::splitTemplateSql(
            u"-- lista\nSELECT 'a:b;c' AS T, KON_ID FROM hkontrah /* ; */ WHERE KON_ID = :ID OR KON_ID = :ID;"_s,
            tmr::db::Engine::Sqlite);
        QCOMPARE(sql.error, QString());
        QCOMPARE(sql.parameters, (QStringList{u"ID"_s, u"ID"_s}));
        QCOMPARE(sql.pieces.size(), 3);
        QVERIFY(sql.pieces.at(0).contains(u"'a:b;c'"_s));
        QVERIFY(!tmr::splitTemplateSql(u"DELETE FROM hkontrah"_s, tmr::db::Engine::Sqlite).error.isEmpty());
        // PostgreSQL's E'...' text escapes its quote with a backslash.
        QVERIFY(!tmr::splitTemplateSql(u"SELECT 1 WHERE E'\\'' = '''' ; RESET ROLE --'"_s, tmr::db::Engine::Postgres)
                     .error.isEmpty());
        QCOMPARE(tmr::splitTemplateSql(u"SELECT 1 WHERE E'\\'' = '''' -- ;"_s, tmr::db::Engine::Postgres).error,
                 QString());
    }

    // The designer's check reads the text as the engine does: on PostgreSQL
    // comments nest, "[" quotes nothing, E'...' and $tag$ texts hold no
    // parameter; on SQLite comments do not nest; a NUL character is refused.
    void statementScanning_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("parameters");
        QTest::newRow("nested comment hides no SELECT")
            << true << u"/* /* */ SELECT */ DO $$ /* /* */ [ */ BEGIN EXECUTE 'RESET ROLE'; END $$"_s << true
            << QStringList();
        QTest::newRow("nested comment, then SELECT")
            << true << u"/* a /* b */ ; DELETE */ SELECT KON_ID FROM hkontrah WHERE KON_ID = :ID"_s << false
            << QStringList{u"ID"_s};
        QTest::newRow("[ is no quote") << true << u"SELECT ARRAY[1, 2] AS A, '[' AS B; RESET ROLE --]"_s << true
                                       << QStringList();
        QTest::newRow("E'' with backslash")
            << true << u"SELECT E'it\\'s :X' AS T FROM slownik WHERE SLO_SLOWNIK = :K"_s << false << QStringList{u"K"_s};
        QTest::newRow("$tag$ text") << true << u"SELECT $q$:X; RESET ROLE$q$ AS T, :Y AS U"_s << false
                                    << QStringList{u"Y"_s};
        QTest::newRow("SQLite: comment not nested")
            << false << u"/* a /* b */ ; DELETE */ SELECT KON_ID FROM hkontrah WHERE KON_ID = :ID"_s << true
            << QStringList();
        QTest::newRow("SQLite: comment to a line feed") << false << u"SELECT :ID -- \r; DELETE"_s << false
                                                        << QStringList{u"ID"_s};
        QTest::newRow("NUL") << true << u"SELECT :x$"_s + QChar(0) + u":B"_s << true << QStringList();
    }
    void statementScanning()
    {
        QFETCH(bool, postgres);
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        QFETCH(QStringList, parameters);
        const tmr::TemplateSql split =
            tmr::splitTemplateSql(sql, postgres ? tmr::db::Engine::Postgres : tmr::db::Engine::Sqlite);
        QCOMPARE(!split.error.isEmpty(), refused);
        if (!refused) {
            QCOMPARE(split.parameters, parameters);
            QCOMPARE(split.pieces.join(u":P"_s), sql.replace(u":ID"_s, u":P"_s).replace(u":K"_s, u":P"_s).replace(u":Y"_s, u":P"_s));
        }
    }

    // The two templates of the program's own printouts, as the build ships
    // them (the badges' as a sample), on the sample's employees: the benefit card
    // of an employee with a sickness absence, and three badges.
    void shippedTemplatesRenderOnTheSample()
    {
        const int company = insertParty({{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Firma Demonstracyjna"_s},
                                         {u"KON_NAZWA2"_s, u"Spółka z o.o."_s}});
        tmr::employees::WriteSampleEmployees(db());
        tmr::setReportTemplateFolder(qEnvironmentVariable("TMR_TEST_BIN"));
        const auto employee = [this](const QString &surname) {
            return tmr::db::selectValue(db(), u"SELECT KON_ID FROM hkontrah WHERE KON_NAZWA1 = :N"_s,
                                        {{u":N"_s, surname}})
                .toString();
        };

        std::optional<tmr::ReportTemplate> card = tmr::loadReportTemplate(u"KartaZasilkowa.fr3"_s);
        QVERIFY(card);
        card->setValue(u"PARAM0"_s, employee(u"Wiśniewski"_s));
        card->setValue(u"PARAM1"_s, u"2020"_s);
        card->setValue(u"PARAM2"_s, u"0"_s);
        const tmr::ReportDocument cardDoc = renderReportTemplate(*card, db(), m_measure);
        QCOMPARE(cardDoc.pageCount(), 1);
        const QStringList texts = cardDoc.pageTexts(0);
        QVERIFY2(texts.contains(u"Wiśniewski Piotr"_s), qPrintable(texts.join(u'|')));
        // The title opens the page; the column headers follow it.
        QVERIFY(cardDoc.pages.at(0).findText(u"Karta zasiłkowa"_s)->rect.bottom()
                <= cardDoc.pages.at(0).findText(u"Od"_s)->rect.top());
        for (const QString &expected : {u"2020-11-02"_s, u"2020-11-06"_s, u" Zwolnienie lekarskie"_s, u"5 "_s,
                                        u"Strona 1/1"_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected + u" in "_s + texts.join(u'|')));

        // The badge example lies in the samples folder, out of the lookup.
        QVERIFY(!tmr::loadReportTemplate(u"Identyfikator.fr3"_s));
        tmr::setReportTemplateFolder(qEnvironmentVariable("TMR_TEST_BIN") + u"/samples"_s);
        std::optional<tmr::ReportTemplate> badges = tmr::loadReportTemplate(u"Identyfikator.fr3"_s);
        QVERIFY(badges);
        badges->setValue(u"PARAM0"_s,
                         employee(u"Nowak"_s) + u","_s + employee(u"Kowalska"_s) + u","_s + employee(u"Mazur"_s));
        badges->setValue(u"SYSTEM9"_s, QString::number(company));
        const tmr::ReportDocument badgeDoc = renderReportTemplate(*badges, db(), m_measure);
        const QStringList badgeTexts = badgeDoc.pageTexts(0);
        QCOMPARE(badgeTexts.count(u"Firma Demonstracyjna Spółka z o.o."_s), 3);
        QCOMPARE(badgeTexts.filter(QRegularExpression(u"^(Kowalska|Mazur|Nowak)$"_s)),
                 (QStringList{u"Kowalska"_s, u"Mazur"_s, u"Nowak"_s}));
        int barcodes = 0;
        for (const tmr::ReportItem &item : badgeDoc.pages.at(0).items)
            barcodes += item.kind == tmr::ReportItemKind::Barcode ? 1 : 0;
        QCOMPARE(barcodes, 3);
    }
};

TMR_TEST_MAIN(ReportTemplateTest)
#include "test_report_template.moc"
