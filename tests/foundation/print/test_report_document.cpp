#include "test_main.h"

#include "foundation/grid/grid_print.h"
#include "foundation/print/report_document.h"
#include "foundation/ui/print/report_renderer.h"

using namespace Qt::StringLiterals;

namespace {

tmr::ReportBand textBand(double height, const QString &text)
{
    tmr::ReportBand band;
    band.height = height;
    band.addText(QRectF(0, 0, 50, height), text);
    return band;
}

} // namespace

class ReportDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // Page header, column header and footer on every page; bands flow
    // below them and start a page when they do not fit; page numbers are
    // written when the layout finishes.
    void layoutFlowsBandsOntoPages()
    {
        tmr::ReportDocument doc;
        tmr::FixedPitchMeasure measure;
        tmr::ReportLayout layout(doc, measure);   // margins 10 mm
        layout.setPageHeader(textBand(20, u"NAGŁÓWEK"_s));
        layout.setColumnHeader(textBand(10, u"KOLUMNY"_s));
        tmr::ReportBand footer = textBand(10, u"Strona {page} z {pages}"_s);
        footer.items.first().pageNumbers = true;
        layout.setPageFooter(footer);
        // Room: 297 - 10 - 10 - 10 - 20 - 10 = 237 mm, 23 bands of 10 mm.
        QCOMPARE(layout.remaining(), 237.0);
        for (int i = 1; i <= 60; ++i)
            layout.add(textBand(10, u"Wiersz "_s + QString::number(i)));
        layout.finish();

        QCOMPARE(doc.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList texts = doc.pageTexts(p);
            QCOMPARE(texts.mid(0, 3), (QStringList{u"NAGŁÓWEK"_s, u"KOLUMNY"_s,
                                                  u"Strona %1 z 3"_s.arg(p + 1)}));
            QCOMPARE(texts.at(3), u"Wiersz "_s + QString::number(p * 23 + 1));
        }
        QCOMPARE(doc.pageTexts(2).size(), 3 + 14);
        const tmr::ReportItem *first = doc.pages.at(1).findText(u"Wiersz 24"_s);
        QCOMPARE(first->rect, QRectF(10, 40, 50, 10));
        QCOMPARE(doc.pages.at(1).findText(u"Wiersz 46"_s)->rect.bottom(), 40.0 + 230);
        QCOMPARE(doc.pages.at(0).findText(u"Strona 1 z 3"_s)->rect.top(), 297.0 - 10 - 10);
    }

    // A band taller than a page gets a page of its own and is cut at the
    // margin; a band that asks for a new page on an empty page adds none.
    void oversizedAndNewPageBands()
    {
        tmr::ReportDocument doc;
        tmr::FixedPitchMeasure measure;
        tmr::ReportLayout layout(doc, measure);
        tmr::ReportBand first = textBand(10, u"pierwszy"_s);
        first.newPageBefore = true;
        layout.add(first);
        tmr::ReportBand tall;
        tall.height = 600;
        tall.addText(QRectF(0, 0, 50, 10), u"góra"_s);
        tall.addText(QRectF(0, 400, 50, 10), u"poza stroną"_s);
        layout.add(tall);
        layout.add(textBand(10, u"dalej"_s));
        tmr::ReportBand fresh = textBand(10, u"nowa strona"_s);
        fresh.newPageBefore = true;
        layout.add(fresh);
        layout.finish();
        QCOMPARE(doc.pageCount(), 4);
        QCOMPARE(doc.pageTexts(0), QStringList{u"pierwszy"_s});
        QCOMPARE(doc.pageTexts(1), QStringList{u"góra"_s});
        QCOMPARE(doc.pageTexts(2), QStringList{u"dalej"_s});
        QCOMPARE(doc.pageTexts(3), QStringList{u"nowa strona"_s});
    }

    // A stretching band grows to its wrapped text, and the next band moves down.
    void stretchingBand()
    {
        tmr::ReportDocument doc;
        tmr::FixedPitchMeasure measure;
        tmr::ReportLayout layout(doc, measure);
        tmr::ReportBand band;
        band.height = 5;
        band.stretch = true;
        band.addText(QRectF(0, 0, 20, 5), u"aaaa bbbb cccc dddd"_s);
        band.items.first().wordWrap = true;
        layout.add(band);
        layout.add(textBand(5, u"pod spodem"_s));
        const double twoLines = 2 * 1.2 * 10 * 25.4 / 72;
        QVERIFY(qFuzzyCompare(doc.pages.at(0).items.first().rect.height(), twoLines));
        QVERIFY(qFuzzyCompare(doc.pages.at(0).findText(u"pod spodem"_s)->rect.top(), 10 + twoLines));
    }

    void paper()
    {
        tmr::ReportDocument doc;
        QCOMPARE(doc.pageSize(), QSizeF(210, 297));
        doc.orientation = tmr::PageOrientation::Landscape;
        QCOMPARE(doc.pageSize(), QSizeF(297, 210));
        doc.paper = tmr::PaperSize::A3;
        QCOMPARE(doc.pageSize(), QSizeF(420, 297));
    }

    // The grid printout: header texts, title and captions on every page,
    // the signature once, a subtotal when the group changes and the totals
    // at the end; columns wider than the page are narrowed to fit.
    void gridPrint()
    {
        tmr::PrintTable table;
        table.columns = {{u"DZIAL"_s, u"Dział"_s, u"Pracownik"_s, 200, tmr::CellAlign::Left},
                         {u"NAZWA"_s, u"Nazwisko"_s, u"Pracownik"_s, 400, tmr::CellAlign::Left},
                         {u"GODZ"_s, u"Godziny"_s, QString(), 600, tmr::CellAlign::Right}};
        for (int i = 0; i < 100; ++i)
            table.rows << QStringList{i < 60 ? u"A"_s : u"B"_s, u"Osoba "_s + QString::number(i), u"1,5"_s};
        tmr::GridPrintOptions options;
        options.title = u"ORB - Lista"_s;
        options.headerTexts = {u"FIRMA\nsp. z o.o."_s, u"Operator : Jan"_s, u" Program : TMR"_s};
        options.signature = u"ORB TMR"_s;
        options.totals = {tmr::PrintTotal::None, tmr::PrintTotal::None, tmr::PrintTotal::Sum};
        options.groupColumn = 0;
        options.orientation = tmr::PageOrientation::Landscape;

        tmr::FixedPitchMeasure measure;
        const tmr::ReportDocument doc = tmr::buildGridPrint(table, options, measure);
        QCOMPARE(doc.orientation, tmr::PageOrientation::Landscape);
        QVERIFY(doc.pageCount() > 2);
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.pageTexts(p);
            for (const QString &expected : {u"FIRMA\nsp. z o.o."_s, u"Operator : Jan"_s, u" Program : TMR"_s,
                                            u"ORB - Lista"_s, u"Pracownik"_s, u"Dział"_s, u"Nazwisko"_s,
                                            u"Godziny"_s})
                QVERIFY2(texts.contains(expected), qPrintable(expected));
            QCOMPARE(texts.contains(u"ORB TMR"_s), p == 0);
            all << texts;
        }
        // Subtotals: group A (60 rows) after its last row, group B at the end, then the total.
        const qsizetype lastA = all.indexOf(u"Osoba 59"_s);
        QCOMPARE(all.mid(lastA + 2, 3), (QStringList{u"A"_s, QString(), u"90,00"_s}));
        QCOMPARE(all.mid(all.size() - 6), (QStringList{u"B"_s, QString(), u"60,00"_s, QString(), QString(),
                                                       u"150,00"_s}));
        for (const tmr::ReportPage &page : doc.pages)
            for (const tmr::ReportItem &item : page.items)
                QVERIFY(item.rect.right() <= 297 - 10 + 0.001);
    }

    // Real font metrics: longer text is wider, wrapping makes it taller.
    void qtTextMeasure()
    {
        tmr::QtTextMeasure measure;
        tmr::ReportFont font;
        const QSizeF one = measure.textSize(u"Abc"_s, font);
        const QSizeF two = measure.textSize(u"Abc Abc Abc Abc"_s, font);
        QVERIFY(one.height() > 2 && one.height() < 8);
        QVERIFY(two.width() > 3 * one.width());
        const QSizeF wrapped = measure.textSize(u"Abc Abc Abc Abc"_s, font, one.width() * 2);
        QVERIFY(wrapped.height() >= 2 * one.height() - 0.01);
    }
};

TMR_TEST_MAIN(ReportDocumentTest)
#include "test_report_document.moc"
