/*
 * Drives the badge designer offscreen and checks what it shows, stores and prints. Each test gets
 * a fresh database and an empty temporary folder made the current directory, because the designer
 * keeps its layout in PRACOW.wiz under a relative name. The designer itself is one shared instance
 * that outlives those fixtures, so cleanup hides it and takes its model off the connection before
 * the database goes. Printed reports are caught by a scripted preview into m_previewed, or built
 * directly with BuildBadgeReport, and then inspected item by item, as PDF text, or as rendered
 * pixels.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "../foundation/print/report_test_support.h"

#include "db/query.h"
#include "employees/badges/badge_printing.h"
#include "employees/ui/badges/badge_designer.h"
#include "employees/ui/badges/badge_report.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/modules/module_calls.h"
#include "foundation/print/code39.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/style_dialogs.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// Encodes a plain image of the given size as PNG bytes, ready for a picture column. The tests look
// at the size alone, choosing it so that the scaled result is easy to work out.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Colour and font dialogs answering what the test set.
class ScriptedStyleDialogs : public StyleDialogs
{
public:
    // Installs itself on construction and keeps the dialogs it replaced, which the destructor puts
    // back. Instances must therefore end in the reverse order of their creation.
    ScriptedStyleDialogs() { m_previous = setStyleDialogs(this); }
    ~ScriptedStyleDialogs() override { setStyleDialogs(m_previous); }

    // Both answers start out empty, so a dialog that the test did not script returns no choice.
    std::optional<QColor> colorAnswer;
    std::optional<QFont> fontAnswer;
    QFont fontAsked;

    std::optional<QColor> color(QWidget *, const QColor &) override { return colorAnswer; }
    std::optional<QFont> font(QWidget *, const QFont &current) override
    {
        fontAsked = current;
        return fontAnswer;
    }

private:
    StyleDialogs *m_previous = nullptr;
};

// The characters of a Code 39 bar code read from the bars drawn across one
// row of the image: each run of dark or light pixels is an element, wide
// when longer than the mean of the shortest and longest run.
QString decodeCode39(const QImage &image, int y)
{
    QList<int> runs;
    bool dark = false;
    int length = 0;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        // Light pixels before the first bar are skipped, so the first recorded run is a bar and
        // elements line up with the encoder's pattern.
        if (runs.isEmpty() && length == 0 && !d)
            continue;
        // The second condition accepts the first dark pixel, which differs from the initial false
        // in dark but has no earlier run to close.
        if (d == dark || (runs.isEmpty() && length == 0)) {
            dark = d;
            ++length;
            continue;
        }
        runs << length;
        dark = d;
        length = 1;
    }
    // A bar touching the right edge is still recorded, while a trailing light run is margin and is
    // dropped.
    if (dark)
        runs << length;
    if (runs.isEmpty())
        return {};
    const auto [shortest, longest] = std::minmax_element(runs.begin(), runs.end());
    // With runs of 3 and 8 pixels the limit is 5.5, so 3 reads as narrow and 8 as wide. The rule
    // needs both widths to occur in the row, which they do in any Code 39 character.
    const double threshold = (*shortest + *longest) / 2.0;
    QString elements;
    for (int run : runs)
        elements += run > threshold ? u'w' : u'n';

    // The table read back from the encoder: the nine elements of each
    // character between the start and stop characters.
    QHash<QString, QChar> table;
    const QString characters = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"_s;
    // A pattern opens with the nine elements of the start character and one gap, so the encoded
    // character itself occupies elements 10 to 18.
    for (QChar c : characters)
        table.insert(code39Pattern(QString(c)).mid(10, 9), c);
    // The start character is not in the list above; its elements are the first nine of any
    // pattern.
    table.insert(code39Pattern(u"0"_s).left(9), u'*');

    QString text;
    // Characters are nine elements plus a gap, hence the step of 10, and the last one has no gap
    // after it. For *AB-7* there are 6 x 10 - 1 = 59 elements, and the last character starts at 50
    // and ends exactly at 59. Elements missing from the table give a question mark instead of
    // being dropped.
    for (qsizetype at = 0; at + 9 <= elements.size(); at += 10)
        text += table.value(elements.mid(at, 9), u'?');
    return text;
}

} // namespace

// The badge designer TPRACOWF3 driven offscreen, and the badge report
// TPRACOWW1 it prints, on SQLite and PostgreSQL.
class BadgesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Current directory during a test, so that PRACOW.wiz is not shared with other tests or left
    // in the real working directory.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousFolder;
    // Documents handed to the report preview during the running test, in the order they were
    // shown; init() empties it.
    QList<ReportDocument> m_previewed;

    QSqlDatabase db() const { return m_fixture->db(); }

    // Returns the id of the inserted row. The type and names are inserted after the extra columns,
    // so they win if the extra columns hold the same keys.
    int addParty(const QString &type, const QString &surname, const QString &firstName,
                 const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(u"KON_TYP"_s, type);
        row.insert(u"KON_NAZWA1"_s, surname);
        row.insert(u"KON_NAZWA2"_s, firstName);
        return insertRow(db(), u"hkontrah"_s, row).toInt();
    }

    // Points the shared designer at the current test's database and shows it. The query is set
    // before show(), so the grid already has the employees, parties of type P, when the designer
    // appears; the company row of type F stays out.
    TPRACOWF3 &openDesigner()
    {
        TPRACOWF3 &designer = TPRACOWF3::instance();
        designer.setQuery({u"SELECT KON_ID, KON_NAZWA1, KON_NAZWA2, KON_KONTO, KON_STAN, KON_EAN FROM hkontrah "_s
                           u"WHERE KON_TYP = :TYP"_s,
                           {{u":TYP"_s, u"P"_s}}});
        designer.show();
        return designer;
    }

private slots:
    void initTestCase()
    {
        setModuleDirectory(QStringLiteral(TMR_BADGE_MODULES));
        // The handler stands in for the user at the preview: it copies the document, so the checks
        // can run after the preview object is gone.
        test::answerModal<ReportPreview>([this](ReportPreview &preview) { m_previewed << preview.document(); });
    }

    void cleanupTestCase()
    {
        // The preview handler captures this, so it is dropped before the test object ends.
        setModalRunner({});
        setModuleDirectory({});
    }

    void init()
    {
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        // Cached parameter values belong to the previous test's database and must not be seen with
        // the new one.
        ResetSystemParameterCache();
        m_folder = std::make_unique<QTemporaryDir>();
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_folder->path());
        m_previewed.clear();
        // Slot 9 holds the id of the own company as text. Its two names joined give the badge
        // header "Zakład Mechaniczny", and its picture serves as the logo.
        wSYSTEM.set(9, QString::number(addParty(u"F"_s, u"Zakład"_s, u"Mechaniczny"_s)));
        wSYSTEM.set(44, {});
    }

    void cleanup()
    {
        // Hiding writes the layout file, so it happens while the temporary folder is still
        // current.
        TPRACOWF3::instance().hide();
        // The designer lives on after the test, so its model is closed and given an empty
        // connection before m_fixture closes the database under it.
        TPRACOWF3::instance().DS->model()->close();
        TPRACOWF3::instance().DS->model()->setQuery(QSqlDatabase(), QString());
        // The name is relative, so the file has to be removed before the current directory changes
        // back.
        QFile::remove(u"PRACOW.wiz"_s);
        // The folder is left before it is deleted, since some platforms refuse to remove the
        // current directory of a process.
        QDir::setCurrent(m_previousFolder);
        m_folder.reset();
        wSYSTEM.set(9, {});
        wSYSTEM.set(44, {});
        ResetSystemParameterCache();
        m_fixture.reset();
    }

    void switchesAndCaptionComeBackAfterReopening()
    {
        test::ScriptedMessages messages;
        addParty(u"P"_s, u"Nowak"_s, u"Anna"_s, {{u"KON_STAN"_s, u"Serwis"_s}});
        TPRACOWF3 &designer = openDesigner();
        QVERIFY(designer.A7->isVisibleTo(designer.ident));
        QCOMPARE(designer.A7->text(), u"Jednostka :"_s);

        // One switch governs both the unit caption A7 and its value A8; A6 is checked as well to
        // show that neighbouring fields stay.
        designer.CheckJednostka->setChecked(false);
        QVERIFY(!designer.A7->isVisibleTo(designer.ident));
        QVERIFY(!designer.A8->isVisibleTo(designer.ident));
        QVERIFY(designer.A6->isVisibleTo(designer.ident));
        // The caption field holds the bare word, and the label adds the space and colon.
        designer.Edit1->setText(u"Oddział"_s);
        QCOMPARE(designer.A7->text(), u"Oddział :"_s);
        designer.EL->setText(u"2,5"_s);

        ScriptedStyleDialogs dialogs;
        QFont chosen(u"DejaVu Serif"_s, 15);
        chosen.setItalic(true);
        dialogs.fontAnswer = chosen;
        // One font choice for the names has to reach both labels, A3 and A4, so the checks look at
        // one property on each.
        designer.chooseFont(TPRACOWF3::FontOf::Names);
        QCOMPARE(designer.A3->font().family(), u"DejaVu Serif"_s);
        QCOMPARE(designer.A4->font().pointSize(), 15);
        dialogs.colorAnswer = QColor(0x20, 0x40, 0x60);
        designer.chooseBackground();
        designer.toggleFrame();
        // Snapshot of the whole layout before the file is written. The comparison at the end
        // covers settings that the single checks do not name.
        const BadgeLayout shaped = designer.layout();

        // Closing the designer is what saves the layout; no separate save is called.
        designer.hide();
        QVERIFY(QFile::exists(u"PRACOW.wiz"_s));
        // Shown again after the controls were touched: the file wins.
        designer.CheckNumer->setChecked(false);
        designer.show();
        QVERIFY(!designer.CheckJednostka->isChecked());
        QVERIFY(designer.CheckNumer->isChecked());
        QVERIFY(!designer.A7->isVisibleTo(designer.ident));
        QCOMPARE(designer.Edit1->text(), u"Oddział"_s);
        QCOMPARE(designer.A7->text(), u"Oddział :"_s);
        QCOMPARE(designer.EL->text(), u"2,5"_s);
        QCOMPARE(designer.A3->font().family(), u"DejaVu Serif"_s);
        QVERIFY(designer.A4->font().italic());
        QCOMPARE(designer.ident->palette().color(QPalette::Window), QColor(0x20, 0x40, 0x60));
        QCOMPARE(designer.ident->frameShape(), QFrame::NoFrame);
        QCOMPARE(designer.layout(), shaped);
    }

    void aBrokenFileLeavesTheOwnLayout()
    {
        test::ScriptedMessages messages;
        TPRACOWF3 &designer = openDesigner();
        // Hiding first lets the designer write its own file, which the test then overwrites. In
        // the other order the broken file would be replaced.
        designer.hide();
        const BadgeLayout own = designer.layout();
        QFile file(u"PRACOW.wiz"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The written layout differs from the current one in caption and frame, so that even a
        // partly applied file would be noticed.
        BadgeLayout other = own;
        other.unitCaption = u"Dział"_s;
        other.frame = false;
        // Cutting the file to its first 2000 bytes makes it incomplete, and the designer must then
        // take nothing from it.
        file.write(writeBadgeLayout(other).left(2000));
        file.close();
        designer.show();
        QCOMPARE(designer.layout(), own);
        QCOMPARE(designer.A7->text(), u"Jednostka :"_s);
    }

    void photoFollowsTheRowAndLogoReplacesTheHeader()
    {
        test::ScriptedMessages messages;
        addParty(u"P"_s, u"Adamska"_s, u"Ewa"_s, {{u"KON_ZDJECIE"_s, png(300, 400)}});
        const int withoutPhoto = addParty(u"P"_s, u"Bielecki"_s, u"Jan"_s);
        TPRACOWF3 &designer = openDesigner();
        QVERIFY(!designer.hasLogo());
        QCOMPARE(designer.A1->text(), u"Zakład Mechaniczny"_s);
        QVERIFY(designer.A1->isVisibleTo(&designer));
        QVERIFY(!designer.Image->isVisibleTo(&designer));

        designer.DS->setCurrentRow(0);
        QCOMPARE(designer.A4->text(), u"Adamska"_s);
        // The height limits the fit: 110 / 400 = 0.275, and 300 x 0.275 = 82.5, which is expected
        // as 82. The left edge then lies at 302 - 1 - 82 = 219.
        QVERIFY(designer.DBImage1->isVisibleTo(designer.ident));
        // 300 x 400 fitted into 151 x 110, one pixel inside the right edge.
        QCOMPARE(designer.DBImage1->geometry(), QRect(302 - 1 - 82, BadgeGeometry::photoTop, 82, 110));
        designer.DS->setCurrentRow(1);
        QCOMPARE(designer.A4->text(), u"Bielecki"_s);
        QVERIFY(!designer.DBImage1->isVisibleTo(designer.ident));
        designer.hide();

        // The logo is the picture on the own company's row. It is stored while the designer is
        // hidden, and the next show() has to pick it up.
        db::execute(db(), u"UPDATE hkontrah SET KON_ZDJECIE = :P WHERE KON_ID = :ID"_s,
                    {{u":P"_s, png(604, 70)}, {u":ID"_s, wSYSTEM.get(9).toInt()}});
        designer.show();
        QVERIFY(designer.hasLogo());
        QVERIFY(!designer.A1->isVisibleTo(&designer));
        QVERIFY(!designer.FontHeader->isVisibleTo(&designer));
        // 604 x 70 is exactly double the available width of 302, so it is halved to 302 x 35.
        QCOMPARE(designer.Image->geometry(), QRect(0, 0, 302, 35));
        // The report is built for the employee without a photo, so that the pictures counted below
        // can be nothing but logos.
        const ReportDocument report = BuildBadgeReport(db(), designer.reportSetup(), {withoutPhoto});
        QVERIFY(!report.pages.value(0).findText(u"Zakład Mechaniczny"_s));
        int pictures = 0;
        for (const ReportItem &item : report.pages.value(0).items)
            pictures += item.kind == ReportItemKind::Picture;
        QCOMPARE(pictures, 2);   // two logos, no photo
    }

    void aSiteLibraryPrintsInstead()
    {
        test::ScriptedMessages messages;
        const int id = addParty(u"P"_s, u"Nowak"_s, u"Anna"_s);
        TPRACOWF3 &designer = openDesigner();
        // With slot 44 set, printing hands the ids over to a module and no preview opens.
        wSYSTEM.set(44, u"0"_s);
        // A value from an earlier call is planted in a slot this print does not need, to show that
        // the handover clears it.
        wPARAM.set(7, u"left over"_s);
        designer.DS->model()->setMarked(0, true);
        designer.printMarked();
        QVERIFY(m_previewed.isEmpty());
        QCOMPARE(ChosenIdList(), QList<int>{id});
        QCOMPARE(wPARAM.get(0), QString::number(id));
        QCOMPARE(wPARAM.get(7), QString());
    }

    void printsTheMarkedEmployeesTwiceEach()
    {
        test::ScriptedMessages messages;
        // 53 employees are two more than the 51 numbered slots checked below, so the full list and
        // the slots can be told apart. The two-digit names keep text searches exact, as Nazwisko5
        // would also be found inside Nazwisko52.
        QList<int> ids;
        for (int i = 0; i < 53; ++i)
            ids << addParty(u"P"_s, u"Nazwisko%1"_s.arg(i, 2, 10, QChar(u'0')), u"Imię%1"_s.arg(i),
                            {{u"KON_KONTO"_s, QString::number(100 + i)},
                             {u"KON_ZDJECIE"_s, i == 0 ? QVariant(png(100, 100)) : QVariant()}});
        TPRACOWF3 &designer = openDesigner();
        // Margins are typed in centimetres with a decimal comma: EL is the left one and EG the top
        // one.
        designer.EL->setText(u"2,5"_s);
        designer.EG->setText(u"0,5"_s);
        designer.CheckNumer->setChecked(false);
        // The shared designer may still have its frame switched off by an earlier test, so it is
        // toggled only when needed.
        if (!designer.layout().frame)
            designer.toggleFrame();
        // Marked from the last row up: the marking order is the print order.
        QList<int> marked;
        for (int row = 52; row >= 0; --row) {
            designer.DS->model()->setMarked(row, true);
            marked << designer.DS->model()->keyAt(row).toInt();
        }
        designer.printMarked();

        QCOMPARE(ChosenIdList(), marked);
        // Slots 0 to 50 take the first 51 ids in marking order; the remaining two are found only
        // in ChosenIdList().
        for (int slot = 0; slot <= 50; ++slot)
            QCOMPARE(wPARAM.get(slot), QString::number(marked[slot]));
        QCOMPARE(m_previewed.size(), 1);
        const ReportDocument &report = m_previewed.first();

        int boxes = 0, pictures = 0;
        QStringList texts;
        for (const ReportPage &page : report.pages) {
            texts += page.texts();
            for (const ReportItem &item : page.items) {
                boxes += item.kind == ReportItemKind::Box;
                pictures += item.kind == ReportItemKind::Picture;
            }
        }
        // Two badges per employee, each with one frame, give 2 x 53 = 106 boxes.
        QCOMPARE(boxes, 2 * 53);
        QCOMPARE(pictures, 2);   // only the one employee with a photo
        QCOMPARE(texts.count(u"Zakład Mechaniczny"_s), 2 * 53);
        QCOMPARE(texts.count(u"Nazwisko52"_s), 2);
        QCOMPARE(texts.count(u"Numer :"_s), 0);
        QCOMPARE(texts.count(u"Jednostka :"_s), 2 * 53);
        // The first band is the first employee marked.
        const QStringList first = report.pages.first().texts();
        // Among the texts of a badge, the surname comes two places after the company header.
        QCOMPARE(first.at(first.indexOf(u"Zakład Mechaniczny"_s) + 2), u"Nazwisko52"_s);

        // Margins: 10 mm + 2.5 cm on the left, 10 mm + 0.5 cm on top.
        const ReportItem &frame = *std::find_if(report.pages.first().items.begin(), report.pages.first().items.end(),
                                                [](const ReportItem &i) { return i.kind == ReportItemKind::Box; });
        // The frame starts 48 units of 1/96 inch, or 12.7 mm, inside the margin: 35 + 12.7 = 47.7
        // mm.
        QCOMPARE(frame.rect.left(), 35.0 + 48 * 25.4 / 96);
        QCOMPARE(frame.rect.top(), 15.0);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"badges.pdf"_s);
        QVERIFY(writeReportPdf(report, pdf));
        const QString text = test::pdfText(pdf);
        // The first, middle and last names are looked up in the written PDF, to show that the
        // pages survive the export.
        for (int i : {0, 26, 52})
            QCOMPARE(text.count(u"Nazwisko%1"_s.arg(i, 2, 10, QChar(u'0'))), 2);
    }

    void nothingMarkedPrintsTheCurrentRow()
    {
        test::ScriptedMessages messages;
        addParty(u"P"_s, u"Adamska"_s, u"Ewa"_s);
        addParty(u"P"_s, u"Bielecki"_s, u"Jan"_s);
        TPRACOWF3 &designer = openDesigner();
        // Row 1 is made current because row 0 would also pass if printing simply took the first
        // row.
        designer.DS->setCurrentRow(1);
        designer.printMarked();
        QCOMPARE(m_previewed.size(), 1);
        QCOMPARE(m_previewed.first().pages.first().texts().count(u"Bielecki"_s), 2);
        QCOMPARE(m_previewed.first().pages.first().texts().count(u"Adamska"_s), 0);
    }

    void barcodeDecodesFromTheBars_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("decoded");
        // The stored code is lower case "ab-7" in both rows, and the bars must read as capitals
        // between the start and stop stars. The second parameter value puts T3 in front.
        QTest::newRow("plain") << u"0"_s << u"*AB-7*"_s;
        QTest::newRow("prefixed") << u"1"_s << u"*T3AB-7*"_s;
    }

    void barcodeDecodesFromTheBars()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, decoded);
        test::ScriptedMessages messages;
        // The parameter has to be in place before the report is built, because it decides the
        // encoded text.
        SystemParameter(142, parameter);
        const int id = addParty(u"P"_s, u"Nowak"_s, u"Anna"_s, {{u"KON_EAN"_s, u"ab-7"_s}});
        BadgeReportSetup setup;
        const ReportDocument report = BuildBadgeReport(db(), setup, {id});
        const ReportItem *barcode = nullptr;
        for (const ReportItem &item : report.pages.value(0).items) {
            if (item.kind == ReportItemKind::Barcode) {
                barcode = &item;
                break;
            }
        }
        // Ends the test when the report has no bar code, since the pointer is used below.
        QVERIFY(barcode);
        // Only the bar code on a page of its own, drawn at 600 dpi.
        ReportDocument alone;
        alone.addPage().items << *barcode;
        // The high resolution gives narrow and wide bars clearly different pixel widths for
        // decodeCode39.
        const double dpi = 600;
        const QImage image = renderReportPage(alone, 0, dpi);
        // Item positions are in millimetres, so the row is mm / 25.4 x 600; a centre at 25.4 mm
        // would be pixel row 600. The centre line crosses the bars well away from their ends.
        const int y = qRound(barcode->rect.center().y() / 25.4 * dpi);
        QCOMPARE(decodeCode39(image, y), decoded);
    }

    void reportQueryConditions()
    {
        // An empty list gives a statement without a WHERE clause, which selects all parties.
        const BadgeQuery none = badgeReportQuery({});
        QCOMPARE(none.sql, u"SELECT * FROM hkontrah "_s);
        const BadgeQuery three = badgeReportQuery({7, 3, 9});
        QCOMPARE(three.sql, u"SELECT * FROM hkontrah \nWHERE ((KON_ID=:K0)\nOR(KON_ID=:K1)\nOR(KON_ID=:K2)\n)"_s);
        QCOMPARE(three.values.size(), 3);
        // Placeholders are numbered by position in the list and the ids are not sorted, so :K1
        // carries the second id, 3.
        QCOMPARE(three.values[1].first, u":K1"_s);
        QCOMPARE(three.values[1].second.toInt(), 3);
    }
};

TMR_TEST_MAIN(BadgesTest)
#include "test_badges.moc"
