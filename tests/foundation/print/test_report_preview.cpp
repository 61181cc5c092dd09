#include "test_main.h"
#include "scripted_messages.h"
#include "report_test_support.h"

#include "foundation/data/registry_settings.h"
#include "foundation/print/report_document.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using tmr::test::ScriptedFileDialogs;
using tmr::test::ScriptedMessages;
using tmr::test::readAll;

namespace {

// A report of `pages` pages, "Strona N raportu" on page N.
tmr::ReportDocument pagedReport(int pages, tmr::PageOrientation orientation)
{
    tmr::ReportDocument doc;
    doc.title = u"Raport testowy"_s;
    doc.author = u"TMR - Czas pracy (Łódź)"_s;
    doc.orientation = orientation;
    tmr::QtTextMeasure measure;
    tmr::ReportLayout layout(doc, measure);
    for (int p = 1; p <= pages; ++p) {
        tmr::ReportBand band;
        band.height = 20;
        band.newPageBefore = true;
        tmr::ReportFont font;
        font.pointSize = 14;
        band.addText(QRectF(0, 0, 150, 10), u"Strona "_s + QString::number(p) + u" raportu"_s, font);
        band.addLine(QPointF(0, 12), QPointF(150, 12));
        layout.add(band);
    }
    layout.finish();
    return doc;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages, the size of the first page in points and the document
// information's title and author, from pdfinfo.
struct PdfInfo
{
    int pages = 0;
    double width = 0;
    double height = 0;
    QString title;
    QString author;
};

PdfInfo pdfInfo(const QString &file)
{
    PdfInfo info;
    const QString text = run(u"pdfinfo"_s, {file});
    const QRegularExpressionMatch pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(text);
    const QRegularExpressionMatch size =
        QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s).match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    const QRegularExpression::PatternOption lines = QRegularExpression::MultilineOption;
    info.title = QRegularExpression(u"^Title:\\s+(.*)$"_s, lines).match(text).captured(1);
    info.author = QRegularExpression(u"^Author:\\s+(.*)$"_s, lines).match(text).captured(1);
    return info;
}

QString pdfPageText(const QString &file, int page)
{
    return run(u"pdftotext"_s, {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), file, u"-"_s});
}

} // namespace

class ReportPreviewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<tmr::ReportMailRequest> m_mails;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    void installMailer()
    {
        tmr::setReportMailer([this](const tmr::ReportMailRequest &request) { m_mails << request; });
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_mails.clear();
        tmr::reportMailValues() = tmr::ReportMailValues();
        tmr::RegistrySetting(tmr::RegScreenDirectory, m_dir->path());
    }

    void cleanup()
    {
        tmr::setReportMailer({});
    }

    void savedPdfHasThePagesAndOrientation_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait, 3 pages") << 3 << false;
        QTest::newRow("landscape, 2 pages") << 2 << true;
    }

    // "Save as PDF": the dialog "Zapis raportu do pdf"; the file has the
    // report's pages in its orientation, each with its own text, and the
    // title and author in its document information.
    void savedPdfHasThePagesAndOrientation()
    {
        QFETCH(int, pages);
        QFETCH(bool, landscape);
        tmr::ReportPreview preview(pagedReport(pages, landscape ? tmr::PageOrientation::Landscape
                                                                : tmr::PageOrientation::Portrait));
        const QString file = path(u"raport.pdf"_s);
        ScriptedFileDialogs dialogs;
        dialogs.answer(file);
        QVERIFY(preview.ToolButton3Click());

        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.first().title, u"Zapis raportu do pdf"_s);
        QCOMPARE(dialogs.requests.first().filter, u"pdf (*.pdf)"_s);
        QCOMPARE(dialogs.requests.first().defaultSuffix, u"pdf"_s);
        // The first save proposes the title in the screen folder.
        QCOMPARE(dialogs.requests.first().proposedName, path(u"Raport testowy.pdf"_s));
        QCOMPARE(tmr::reportMailValues().lastPdfFileName, file);

        const PdfInfo info = pdfInfo(file);
        QCOMPARE(info.pages, pages);
        QCOMPARE(info.width > info.height, landscape);
        QVERIFY(qAbs(std::max(info.width, info.height) - 841.89) < 1);   // A4
        QCOMPARE(info.title, u"Raport testowy"_s);
        QCOMPARE(info.author, u"TMR - Czas pracy (Łódź)"_s);
        for (int p = 1; p <= pages; ++p) {
            const QString text = pdfPageText(file, p);
            QVERIFY2(text.contains(u"Strona "_s + QString::number(p) + u" raportu"_s), qPrintable(text));
        }
    }

    // On a fresh account the screen folder is not there yet: the save
    // proposes a name in it and makes it first, owner-only, so the file is
    // written under the proposed name.
    void saveMakesTheScreenFolder()
    {
        const QString folder = path(u"KO"_s);
        tmr::RegistrySetting(tmr::RegScreenDirectory, folder);
        tmr::ReportPreview preview(pagedReport(1, tmr::PageOrientation::Portrait));
        const QString proposed = folder + u"/Raport testowy.pdf"_s;
        ScriptedFileDialogs dialogs;
        dialogs.answer(proposed);
        QVERIFY(preview.ToolButton3Click());
        QCOMPARE(dialogs.requests.first().proposedName, proposed);
        QVERIFY(QFileInfo(proposed).isFile());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(folder).permissions() & others, QFile::Permissions());
    }

    // The next save proposes the last name; a cancelled dialog writes
    // nothing and keeps the last name.
    void saveProposesTheLastNameAndCancelWritesNothing()
    {
        tmr::ReportPreview preview(pagedReport(1, tmr::PageOrientation::Portrait));
        const QString file = path(u"pierwszy.pdf"_s);
        ScriptedFileDialogs dialogs;
        dialogs.answer(file).answer(std::nullopt);
        QVERIFY(preview.ToolButton3Click());
        QFile::remove(file);
        QVERIFY(!preview.ToolButton3Click());
        QCOMPARE(dialogs.requests.at(1).proposedName, file);
        QCOMPARE(tmr::reportMailValues().lastPdfFileName, file);
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    }

    // With the save-on-close flag, closing saves under the last name
    // without a dialog, and the flag is cleared.
    void saveOnClose()
    {
        const QString file = path(u"zamkniecie.pdf"_s);
        tmr::reportMailValues().lastPdfFileName = file;
        tmr::reportMailValues().saveOnClose = true;
        ScriptedFileDialogs dialogs;   // no dialog may open
        tmr::ReportPreview preview(pagedReport(2, tmr::PageOrientation::Portrait));
        preview.show();
        QVERIFY(preview.close());
        QCOMPARE(pdfInfo(file).pages, 2);
        QVERIFY(!tmr::reportMailValues().saveOnClose);
        QVERIFY(dialogs.requests.isEmpty());
    }

    // Mail without an earlier save: "Raport.pdf" in the screen folder,
    // replacing the old file, attached first, then the extra attachments.
    void mailWritesRaportPdfInTheScreenFolder()
    {
        installMailer();
        const QString file = path(u"Raport.pdf"_s);
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("stary plik");
        }
        tmr::ReportMailValues &values = tmr::reportMailValues();
        values.recipient = u"kadry@example.com"_s;
        values.subject = u"Lista"_s;
        values.body = u"W załączeniu"_s;
        values.extraAttachments = {path(u"dodatek.txt"_s)};

        tmr::ReportPreview preview(pagedReport(2, tmr::PageOrientation::Landscape));
        QCOMPARE(tmr::ReportPreview::mailPdfFileName(), file);
        QVERIFY(preview.ToolButton2Click());
        QCOMPARE(m_mails.size(), 1);
        QCOMPARE(m_mails.first().to, u"kadry@example.com"_s);
        QCOMPARE(m_mails.first().subject, u"Lista"_s);
        QCOMPARE(m_mails.first().body, u"W załączeniu"_s);
        QCOMPARE(m_mails.first().attachments, (QStringList{file, path(u"dodatek.txt"_s)}));
        QVERIFY(readAll(file).startsWith("%PDF"));
        QCOMPARE(pdfInfo(file).pages, 2);
        QVERIFY(values.lastPdfFileName.isEmpty());   // mailing is no save
    }

    // Mail after a save writes the current report over the saved file.
    void mailAfterSaveUsesTheSavedFile()
    {
        installMailer();
        const QString file = path(u"zapisany.pdf"_s);
        {
            ScriptedFileDialogs dialogs;
            dialogs.answer(file);
            tmr::ReportPreview first(pagedReport(1, tmr::PageOrientation::Portrait));
            QVERIFY(first.ToolButton3Click());
        }
        tmr::ReportPreview second(pagedReport(3, tmr::PageOrientation::Portrait));
        QVERIFY(second.ToolButton2Click());
        QCOMPARE(m_mails.first().attachments, QStringList{file});
        QCOMPARE(pdfInfo(file).pages, 3);
    }

    // An old file that cannot be removed is reported, and when the new PDF
    // cannot be written either, nothing is mailed.
    void mailNeverSendsAStaleFile()
    {
        installMailer();
        const QString file = path(u"Raport.pdf"_s);
        QVERIFY(QDir().mkpath(file + u"/zajete"_s));   // a folder in the file's place
        ScriptedMessages messages;
        messages.expectWarning(u"Błąd kasowania pliku :"_s + file);
        messages.expectError(u"Błąd otwarcia pliku : "_s + file);
        tmr::ReportPreview preview(pagedReport(1, tmr::PageOrientation::Portrait));
        QVERIFY(!preview.ToolButton2Click());
        QVERIFY(m_mails.isEmpty());
    }

    // The mail button is offered only while a mail service is set; both
    // buttons go when export is not allowed.
    void buttons()
    {
        {
            tmr::ReportPreview preview(pagedReport(1, tmr::PageOrientation::Portrait));
            preview.show();
            QVERIFY(preview.findChild<QToolButton *>(u"ToolButton3"_s)->isVisible());
            QVERIFY(!preview.findChild<QToolButton *>(u"ToolButton2"_s)->isVisible());
        }
        installMailer();
        {
            tmr::ReportPreview preview(pagedReport(1, tmr::PageOrientation::Portrait));
            preview.show();
            QVERIFY(preview.findChild<QToolButton *>(u"ToolButton2"_s)->isVisible());
        }
        tmr::reportMailValues().exportAllowed = false;
        {
            tmr::ReportPreview preview(pagedReport(1, tmr::PageOrientation::Portrait));
            preview.show();
            QVERIFY(!preview.findChild<QToolButton *>(u"ToolButton3"_s)->isVisible());
            QVERIFY(!preview.findChild<QToolButton *>(u"ToolButton2"_s)->isVisible());
        }
    }

    // Paging stays within the report; the preview draws the page.
    // A printout without a page is not previewed: the user is told.
    void nothingToPrint()
    {
        tmr::ReportDocument empty;
        empty.title = u"Karta pracy"_s;
        ScriptedMessages messages;
        messages.expectInfo(u"Brak danych do wydruku."_s, u"Karta pracy"_s);
        bool shown = false;
        tmr::setModalRunner([&shown](QDialog &) {
            shown = true;
            return 0;
        });
        tmr::previewReport(empty, nullptr);
        tmr::setModalRunner({});
        QVERIFY(!shown);
        QCOMPARE(messages.pending(), 0);
    }

    void paging()
    {
        tmr::ReportPreview preview(pagedReport(3, tmr::PageOrientation::Portrait));
        QCOMPARE(preview.currentPage(), 0);
        preview.previousPage();
        QCOMPARE(preview.currentPage(), 0);
        preview.lastPage();
        QCOMPARE(preview.currentPage(), 2);
        preview.nextPage();
        QCOMPARE(preview.currentPage(), 2);
        const QImage page = tmr::renderReportPage(preview.document(), 0, 50);
        QCOMPARE(page.size(), QSize(qRound(210 / 25.4 * 50), qRound(297 / 25.4 * 50)));
        QVERIFY(page.pixelColor(page.width() / 2, page.height() / 2) == QColor(Qt::white));
        // Something dark where the first line of text is drawn.
        bool ink = false;
        for (int x = 0; x < page.width() && !ink; ++x)
            for (int y = qRound(10 / 25.4 * 50); y < qRound(20 / 25.4 * 50) && !ink; ++y)
                ink = page.pixelColor(x, y).lightness() < 128;
        QVERIFY(ink);
    }
};

TMR_TEST_MAIN(ReportPreviewTest)
#include "test_report_preview.moc"
