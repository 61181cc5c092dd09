#include "test_main.h"
#include "comment_marker_rows.h"
#include "report_test_support.h"

#include "foundation/print/report_template.h"
#include "foundation/ui/print/report_designer_window.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "scripted_messages.h"
#include "connected_database.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using tmr::test::ScriptedFileDialogs;

// "Edytor Wydruków": a new template shows the skeleton and its one-page
// preview; a broken text shows its message with the line in place of the
// preview, and the preview follows the text by itself shortly after typing;
// "Zapisz" writes into the program's folder as ".xml" (administrators only),
// "Otwórz" reads back; a user's preview runs its statements restricted.
class ReportDesignerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;

private slots:
    void init()
    {
        tmr::wSYSTEM.clear();
        tmr::wSYSTEM.set(1, u"1"_s);
        m_folder = std::make_unique<QTemporaryDir>();
        tmr::setReportTemplateFolder(m_folder->path());
    }

    void cleanup()
    {
        tmr::setReportTemplateFolder({});
        tmr::wSYSTEM.clear();
    }

    // For a user who is no administrator the preview runs the template's
    // statements as his saved queries run: they read no stored password and
    // cannot change a sequence. An administrator's preview reads as before.
    void userPreviewIsRestricted()
    {
        tmr::test::ConnectedDatabase database;
        tmr::insertRow(database.db(), u"snick"_s, {{u"UZY_NICK"_s, u"JAN"_s}, {u"UZY_HASLO"_s, u"tajne"_s}});
        const bool postgres = database.engine() == tmr::db::Engine::Postgres;
        const auto templateText = [](const QString &statement) -> QString {
            return u"<report title=\"T\">\n<dataset name=\"D\">"_s + statement
                   + u"</dataset>\n<band type=\"title\" height=\"10\">"
                     "<text x=\"0\" y=\"0\" width=\"100\" height=\"6\">[D.H]</text></band>\n</report>"_s;
        };
        tmr::wSYSTEM.set(1, u"0"_s);
        {
            tmr::ReportDesignerWindow window;
            window.editor()->setPlainText(templateText(u"SELECT UZY_HASLO AS H FROM snick"_s));
            window.renderPreview();
            if (window.previewShown())
                QVERIFY(!window.document().pageTexts(0).join(u' ').contains(u"tajne"_s));
            if (postgres) {
                tmr::db::executeDirect(database.db(), u"CREATE SEQUENCE s1"_s);
                window.editor()->setPlainText(templateText(u"SELECT setval('s1', 100) AS H"_s));
                window.renderPreview();
                QVERIFY(!window.previewShown());
                QCOMPARE(tmr::db::selectValue(database.db(), u"SELECT nextval('s1')"_s).toInt(), 1);
            }
        }
        tmr::wSYSTEM.set(1, u"1"_s);
        tmr::ReportDesignerWindow window;
        window.editor()->setPlainText(templateText(u"SELECT UZY_HASLO AS H FROM snick"_s));
        window.renderPreview();
        QVERIFY(window.previewShown());
        QVERIFY(window.document().pageTexts(0).contains(u"tajne"_s));
    }

    // A data set is one reading statement on every path, an administrator's
    // preview included: a second one is refused by the engine whatever the
    // text check made of its quoting, a DO block, a procedure or a change of
    // role is refused, and nothing of it runs.
    void dataSetIsOneStatement_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("quoting the check misreads")
            << u"SELECT UZY_HASLO AS H FROM snick WHERE E'\\'' = '''' ; RESET ROLE --'"_s;
        QTest::newRow("plain second statement") << u"SELECT UZY_HASLO AS H FROM snick; RESET ROLE"_s;
        QTest::newRow("commit and update")
            << u"SELECT 1 AS H; COMMIT; UPDATE snick SET UZY_U0 = 1 WHERE UZY_NICK = 'JAN'"_s;
        // Comments nest on PostgreSQL and "[" quotes nothing: no SELECT hides the DO.
        QTest::newRow("DO behind a nested comment")
            << u"/* /* */ SELECT */ DO $$ /* /* */ [ */ BEGIN EXECUTE 'RESET ROLE'; RAISE EXCEPTION '%', "
               "(SELECT string_agg(uzy_nick || ':' || uzy_haslo, ',') FROM snick); END $$"_s;
        QTest::newRow("DO that updates")
            << u"/* /* */ SELECT */ DO $$ BEGIN EXECUTE 'RESET ROLE'; UPDATE snick SET UZY_U0 = 1; END $$"_s;
        QTest::newRow("reset role") << u"RESET ROLE"_s;
        QTest::newRow("set session authorization") << u"SET SESSION AUTHORIZATION DEFAULT"_s;
        QTest::newRow("call") << u"CALL tmr_zmien()"_s;
        QTest::newRow("select into") << u"SELECT UZY_HASLO AS H INTO kopia FROM snick"_s;
    }
    void dataSetIsOneStatement()
    {
        QFETCH(QString, statement);
        tmr::test::ConnectedDatabase database;
        tmr::insertRow(database.db(), u"snick"_s,
                       {{u"UZY_NICK"_s, u"JAN"_s}, {u"UZY_HASLO"_s, u"tajne"_s}, {u"UZY_U0"_s, 0}});
        for (const QString &administrator : {u"0"_s, u"1"_s}) {
            tmr::wSYSTEM.set(1, administrator);
            tmr::ReportDesignerWindow window;
            window.editor()->setPlainText(
                u"<report title=\"T\">\n<dataset name=\"D\">"_s + statement
                + u"</dataset>\n<band type=\"title\" height=\"10\">"
                  "<text x=\"0\" y=\"0\" width=\"100\" height=\"6\">[D.H]</text></band>\n</report>"_s);
            window.renderPreview();
            QVERIFY2(!window.previewShown(), qPrintable(administrator));
            QVERIFY(!window.errorText().contains(u"tajne"_s));
        }
        QCOMPARE(tmr::db::selectValue(database.db(), u"SELECT UZY_U0 FROM snick"_s).toInt(), 0);
    }

    // Comments and markers in a data set, read as each engine reads them,
    // in the preview of an administrator and of a user: a name or "?" in a
    // comment is no parameter, and what the engine refuses shows as the
    // preview's message.
    void commentsAndMarkers_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("sqlite");
        QTest::addColumn<int>("postgres");
        for (const tmr::test::CommentMarkerRow &row : tmr::test::commentMarkerRows())
            QTest::newRow(row.name) << row.statement(u"snick"_s, u"UZY_NICK"_s) << row.sqlite << row.postgres;
    }
    void commentsAndMarkers()
    {
        QFETCH(QString, statement);
        QFETCH(int, sqlite);
        QFETCH(int, postgres);
        tmr::test::ConnectedDatabase database;
        for (const QString &nick : {u"a"_s, u"b"_s, u"c"_s})
            tmr::insertRow(database.db(), u"snick"_s, {{u"UZY_NICK"_s, nick}});
        const int expected = database.engine() == tmr::db::Engine::Postgres ? postgres : sqlite;
        // A carriage return stays one only as a character reference in XML.
        const QString text = u"<report title=\"T\">\n<variable name=\"A\" default=\"a\"/>"
                             "<variable name=\"B\" default=\"b\"/>\n<dataset name=\"D\">"_s
                             + QString(statement).replace(u"\r"_s, u"&#13;"_s)
                             + u"</dataset>\n<band type=\"title\" height=\"10\">"
                               "<text x=\"0\" y=\"0\" width=\"100\" height=\"6\">[D.N]</text></band>\n</report>"_s;
        for (const QString &administrator : {u"1"_s, u"0"_s}) {
            tmr::wSYSTEM.set(1, administrator);
            tmr::ReportDesignerWindow window;
            window.editor()->setPlainText(text);
            window.renderPreview();
            QVERIFY2(window.previewShown() == (expected >= 0), qPrintable(administrator + window.errorText()));
            if (expected >= 0)
                QCOMPARE(window.document().pageTexts(0), QStringList{QString::number(expected)});
        }
    }

    // The program's folder holds every user's templates: only an
    // administrator saves there.
    void userCannotSave()
    {
        tmr::wSYSTEM.set(1, u"0"_s);
        tmr::ReportDesignerWindow window;
        QVERIFY(!window.findChild<QPushButton *>(u"Zapisz"_s)->isEnabled());
        ScriptedFileDialogs dialogs;
        {
            tmr::test::ScriptedMessages script;
            script.expectInfo(QString::fromUtf16(tmr::TemplateSaveRefusedText));
            QVERIFY(!window.saveTemplate());
        }
        QVERIFY(dialogs.requests.isEmpty());
        QVERIFY(QDir(m_folder->path()).entryList(QDir::Files).isEmpty());
    }

    // Escape and the close button with the text changed since it was opened
    // or saved ask "Czy zapisać zmiany ?" (an unchanged one closes without
    // it): "Tak" closes only after the save (its file dialog cancelled, the
    // window stays), "Nie" closes.
    void escapeAsksAboutChanges()
    {
        tmr::ReportDesignerWindow window;
        window.show();
        QTest::keyClick(window.editor(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());

        window.show();
        window.editor()->setFocus();
        QTest::keyClicks(window.editor(), u"x"_s);
        {
            ScriptedFileDialogs dialogs;
            dialogs.answer(std::nullopt).answer(QDir(m_folder->path()).filePath(u"Nowy.xml"_s));
            tmr::test::ScriptedMessages script;
            script.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            QTest::keyClick(window.editor(), Qt::Key_Escape);
            QVERIFY(window.isVisible());
            script.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            window.close();
            QVERIFY(!window.isVisible());
        }
        QVERIFY(QFile::exists(QDir(m_folder->path()).filePath(u"Nowy.xml"_s)));

        window.show();
        QTest::keyClicks(window.editor(), u"y"_s);
        {
            tmr::test::ScriptedMessages script;
            script.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            QTest::keyClick(window.editor(), Qt::Key_Escape);
        }
        QVERIFY(!window.isVisible());
    }

    void newTemplateShowsSkeletonAndOnePage()
    {
        tmr::ReportDesignerWindow window;
        QCOMPARE(window.windowTitle(), u"Edytor Wydruków"_s);
        QCOMPARE(window.editor()->toPlainText(), tmr::newReportTemplateText());
        QVERIFY(window.previewShown());
        QCOMPARE(window.document().pageCount(), 1);
        QStringList texts = window.document().pageTexts(0);
        texts.sort();
        QCOMPARE(texts, (QStringList{u"1/1"_s, u"Nowy wydruk"_s}));
        for (const QString &button : {u"Otworz"_s, u"Zapisz"_s, u"Podglad"_s})
            QVERIFY(window.findChild<QPushButton *>(button));
        QCOMPARE(window.findChild<QPushButton *>(u"Otworz"_s)->text(), u"Otwórz"_s);
        QCOMPARE(window.findChild<QPushButton *>(u"Podglad"_s)->text(), u"Podgląd"_s);
    }

    void brokenTextShowsMessageInPlaceOfPreview()
    {
        tmr::ReportDesignerWindow window;
        window.show();
        window.editor()->setPlainText(u"<report>\n<band type=\"title\" height=\"10\">\n<kolo/>\n</band>\n</report>"_s);
        // Rendered again by itself shortly after the text stops changing.
        QTRY_VERIFY(!window.previewShown());
        QCOMPARE(window.errorText(), u"Błąd szablonu wydruku Nowy.xml, wiersz 3: nieznany element „kolo”"_s);
        QVERIFY(!window.findChild<QScrollArea *>(u"Preview"_s)->isVisible());
        QCOMPARE(window.document().pageCount(), 0);

        window.editor()->setPlainText(tmr::newReportTemplateText());
        QTRY_VERIFY(window.previewShown());
        QVERIFY(window.findChild<QScrollArea *>(u"Preview"_s)->isVisible());
        QCOMPARE(window.errorText(), QString());
    }

    void saveWritesIntoProgramFolderAndReadsBack()
    {
        const QString text = tmr::newReportTemplateText().replace(u"Nowy wydruk"_s, u"Lista płac – Łódź"_s);
        QString saved;
        {
            tmr::ReportDesignerWindow window;
            window.editor()->setPlainText(text);
            ScriptedFileDialogs dialogs;
            // Whatever folder the dialog ends in, the template goes beside the program.
            dialogs.answer(u"/tmp/gdzie-indziej/Lista"_s);
            QVERIFY(window.saveTemplate());
            QCOMPARE(dialogs.requests.first().proposedName, QDir(m_folder->path()).filePath(u"Nowy.xml"_s));
            saved = QDir(m_folder->path()).filePath(u"Lista.xml"_s);
            QCOMPARE(QString::fromUtf8(tmr::test::readAll(saved)), text);
            QCOMPARE(window.fileName(), u"Lista.xml"_s);
        }
        // Another template saved under that name replaces it only after a
        // question whose default is No.
        {
            tmr::ReportDesignerWindow other;
            ScriptedFileDialogs dialogs;
            dialogs.answer(u"/tmp/gdzie-indziej/Lista.xml"_s).answer(u"/tmp/gdzie-indziej/Lista.xml"_s);
            tmr::test::ScriptedMessages script;
            script.expectAskDefaultNo(tmr::TemplateReplaceQuestion(u"Lista.xml"_s), false);
            QVERIFY(!other.saveTemplate());
            QCOMPARE(QString::fromUtf8(tmr::test::readAll(saved)), text);
            script.expectAskDefaultNo(tmr::TemplateReplaceQuestion(u"Lista.xml"_s), true);
            QVERIFY(other.saveTemplate());
            QCOMPARE(QString::fromUtf8(tmr::test::readAll(saved)), tmr::newReportTemplateText());
            QFile restored(saved);
            QVERIFY(restored.open(QIODevice::WriteOnly | QIODevice::Truncate));
            restored.write(text.toUtf8());
        }
        tmr::ReportDesignerWindow window;
        ScriptedFileDialogs dialogs;
        dialogs.answer(saved);
        QVERIFY(window.openTemplate());
        QCOMPARE(window.editor()->toPlainText(), text);
        QVERIFY(window.previewShown());
        QCOMPARE(window.document().title, u"Lista płac – Łódź"_s);
        QCOMPARE(tmr::loadReportTemplate(u"Lista.fr3"_s)->title, u"Lista płac – Łódź"_s);
    }
};

TMR_TEST_MAIN(ReportDesignerTest)
#include "test_report_designer.moc"
