/*
 * Tests how the agreement text is read and how the about window, the agreement viewer and the
 * print preview work together. The run takes place in a temporary working directory, and init()
 * and cleanup() renew the database and the global state around each test. Modal windows are
 * answered by handlers that must be registered before ShowModal() is called.
 */
#include "scripted_desktop.h"
#include "test_main.h"
#include "connected_database.h"
#include "scripted_modals.h"

#include "admin/about/about.h"
#include "admin/ui/about/about_window.h"
#include "admin/ui/admin_windows.h"
#include "foundation/data/system_parameters.h"
#include "foundation/data/user_settings.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/settings.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncating lets a test rewrite one path with shorter content, and the file is closed on
    // return, so the reader finds all the bytes.
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

} // namespace

// The about window and the agreement viewer with its printout.
class HelpAboutTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    QTemporaryDir m_folder;
    QString m_previousFolder;

private slots:
    void initTestCase()
    {
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
    }
    // Leaves the temporary folder before the destructor of m_folder deletes it.
    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }

    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        const std::pair<int, QString> values[] = {{5, u"FIRMA"_s}, {3, u"(local)\\KO"_s}, {4, u"KADRY"_s},
                                                 {6, u"Jan Nowak"_s}, {2, u"JAN"_s}, {1, u"0"_s},
                                                 {0, u"2"_s}, {8, u"TMR"_s}, {23, u"ORB TMR"_s}};
        for (const auto &[slot, value] : values)
            wSYSTEM.set(slot, value);
        m_db = std::make_unique<test::ConnectedDatabase>();
        // The cache outlives a database, so parameters read from the previous one must be dropped
        // once the new one is in place.
        ResetSystemParameterCache();
        admin::installWindows();
    }

    void cleanup()
    {
        // The runner and the service are global; left set, they would reach into the next test.
        setModalRunner({});
        setMakerService({});
        m_db.reset();
        ResetSystemParameterCache();
    }

    void agreementText()
    {
        const QString path = m_folder.filePath(u"tekst.txt"_s);
        const QString letters = u"Zażółć gęślą jaźń"_s;
        // The line end after the last line must not yield a third, empty line.
        writeFile(path, (letters + u"\r\nwiersz 2\r\n"_s).toUtf8());
        QCOMPARE(admin::LicenseLines(path), (QStringList{letters, u"wiersz 2"_s}));
        // The same letters as Windows-1250 bytes are not valid UTF-8, so the reader has to tell
        // the two encodings apart.
        writeFile(path, toWindows1250(QString(letters + u"\nwiersz 2"_s)));
        QCOMPARE(admin::LicenseLines(path), (QStringList{letters, u"wiersz 2"_s}));
        // An empty file counts as a text without lines; only a missing file brings the built-in
        // one.
        writeFile(path, QByteArray());
        QCOMPARE(admin::LicenseLines(path), QStringList());
        QCOMPARE(admin::LicenseLines(m_folder.filePath(u"brak.txt"_s)), admin::BuiltInLicenseLines());
    }

    // The viewer reads the working directory's file once per run; "Drukuj"
    // prints what it shows; the about window's links go to the opener.
    void aboutAndAgreement()
    {
        MakerService maker;
        maker.sales.emails = {u"biuro@example.org"_s};
        maker.sales.webs = {u"www.example.org"_s};
        setMakerService(maker);
        QFile::remove(QDir::current().filePath(u"LICENCJA.TXT"_s));
        test::ScriptedDesktop desktop;
        QVERIFY(hasOpener<MainWindowActionOpener>(u"Action3"_s));
        // Registered before the about window's answer, because the click on BLicencja there opens
        // this viewer while the about window is still up.
        test::answerModal<TPROGF1>([](TPROGF1 &w) {
            // QCOMPARE leaves its function with a plain return, which a handler returning int does
            // not allow; the inner lambda takes that return and the window still closes.
            [&] { QCOMPARE(w.Memo->toPlainText(), admin::BuiltInLicenseLines().join(u'\n')); }();
            return 0;
        });
        test::answerModal<TPROGF>([](TPROGF &w) {
            [&] {
                QCOMPARE(w.Naglowek->text(), u"Program ORB TMR"_s);
                QTest::mouseClick(w.EmailLabels.first(), Qt::LeftButton);
                QTest::mouseClick(w.WebLabels.first(), Qt::LeftButton);
                QTest::mouseClick(w.EmailLabels.last(), Qt::LeftButton); // empty: nothing opens
            }();
            w.BLicencja->click();
            return 0;
        });
        aboutWindow().ShowModal();
        // Three clicks, two openings: the empty last label adds none.
        QCOMPARE(desktop.opened.size(), 2);
        QCOMPARE(desktop.opened[0].toString(), u"mailto:biuro@example.org"_s);
        QCOMPARE(desktop.opened[1].toString(), u"http://www.example.org"_s);

        // A file placed now is read only by the next run.
        writeFile(QDir::current().filePath(u"LICENCJA.TXT"_s), "nowy tekst");
        // Shown again under the same answers, so the viewer is still expected to hold the built-in
        // text although the file now exists.
        aboutWindow().ShowModal();

        QStringList lines;
        // Enough lines to run past one page, which the page count below relies on.
        for (int i = 1; i <= 200; ++i)
            lines.append(u"Wiersz umowy numer "_s + QString::number(i));
        ReportDocument printed;
        bool maximised = false;
        test::answerModal<ReportPreview>([&](ReportPreview &preview) {
            // Copied here because the preview is gone once ShowModal() returns.
            printed = preview.document();
            maximised = preview.windowState().testFlag(Qt::WindowMaximized);
            return 0;
        });
        test::answerModal<TPROGF1>([&](TPROGF1 &w) {
            w.Memo->setPlainText(lines.join(u'\n'));
            w.BDrukuj->click();
            return 0;
        });
        licenseWindow().ShowModal();
        QVERIFY(maximised);
        QVERIFY(printed.pageCount() > 1);
        const QString pdf = m_folder.filePath(u"umowa.pdf"_s);
        QVERIFY(writeReportPdf(printed, pdf));
        QProcess text;
        // Needs pdftotext on the path; "-" sends the text to standard output.
        text.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString read = QString::fromUtf8(text.readAllStandardOutput());
        // The line end belongs to the search: without it "numer 1" would also be found in "numer
        // 10", and a lost line would go unnoticed.
        for (const QString &line : std::as_const(lines))
            QVERIFY2(read.contains(line + u'\n'), qPrintable(line));
    }
};

TMR_TEST_MAIN(HelpAboutTest)
#include "test_help_about.moc"
