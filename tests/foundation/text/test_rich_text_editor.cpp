#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/text/rich_text_editor.h"
#include "foundation/ui/text/rtf_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;

// The rich-text editor TSYSF18 offscreen on a dictionary row's text.
class RichTextEditorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    int textRow(const QString &text)
    {
        return insertRow(db(), u"slownik"_s,
                         {{u"SLO_SLOWNIK"_s, 600}, {u"SLO_NAZWA"_s, u"Warunki"_s}, {u"SLO_TEXT"_s, text}})
            .toInt();
    }

    QString storedText(int id)
    {
        return db::selectValue(db(), u"SELECT SLO_TEXT FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}})
            .toString();
    }

    // Opens the shared editor on the row's text.
    TSYSF18 &open(RecordBuffer &row, int mode)
    {
        TSYSF18 &editor = SYSF18();
        editor.ZRODLO = &row;
        editor.POLE = u"SLO_TEXT"_s;
        editor.TRYB = mode;
        editor.OPIS = u"Tekst"_s;
        editor.show();
        return editor;
    }

private slots:
    void init()
    {
        wSYSTEM.set(2, u"ANNA"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        SYSF18().ZRODLO = nullptr;
        m_database.reset();
    }

    void boldWordIsStored()
    {
        const int id = textRow(u"Termin dostawy 7 dni"_s);
        RecordBuffer row(u"slownik"_s);
        row.openKey(id);
        TSYSF18 &editor = open(row, 2);
        QCOMPARE(editor.windowTitle(), u"Tekst"_s);
        QCOMPARE(editor.RichEdit1->toPlainText(), u"Termin dostawy 7 dni"_s);
        QTextCursor cursor = editor.RichEdit1->textCursor();
        cursor.setPosition(7);
        cursor.setPosition(14, QTextCursor::KeepAnchor); // "dostawy"
        editor.RichEdit1->setTextCursor(cursor);
        QVERIFY(!editor.Toolbar->BoldButton->isChecked());
        editor.Toolbar->BoldButton->click();
        editor.close();
        QVERIFY(editor.zlAKT);
        QVERIFY(!row.isEditing());

        const QString stored = storedText(id);
        QVERIFY(IsRtfText(stored));
        // Exactly the word is bold.
        QCOMPARE(stored.count(u"\\b"_s), 1);
        QVERIFY(stored.contains(u"\\b dostawy}"_s));
        QTextDocument read;
        ReadRtf(stored, read);
        QCOMPARE(read.toPlainText(), u"Termin dostawy 7 dni"_s);
    }

    // An unchanged text keeps its stored form, also a text that is not RTF.
    void unchangedTextIsNotRewritten()
    {
        const int id = textRow(u"tekst bez formatowania"_s);
        RecordBuffer row(u"slownik"_s);
        row.openKey(id);
        TSYSF18 &editor = open(row, 2);
        editor.close();
        QVERIFY(!editor.zlAKT);
        QCOMPARE(storedText(id), u"tekst bez formatowania"_s);
    }

    void readOnlyModeChangesNothing()
    {
        const int id = textRow(u"stały tekst"_s);
        RecordBuffer row(u"slownik"_s);
        row.openKey(id);
        TSYSF18 &editor = open(row, 1);
        QVERIFY(editor.RichEdit1->isReadOnly());
        editor.RichEdit1->setFocus();
        QTest::keyClicks(editor.RichEdit1, u"xyz"_s);
        QCOMPARE(editor.RichEdit1->toPlainText(), u"stały tekst"_s);
        editor.close();
        QVERIFY(!editor.zlAKT);
        QVERIFY(!row.isEditing());
        QCOMPARE(storedText(id), u"stały tekst"_s);
    }

    void textOutsideTheSubsetOpensReadOnly()
    {
        const QString picture = uR"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 logo {\pict\pngblip 89504e47}\par})"_s;
        const int id = textRow(picture);
        RecordBuffer row(u"slownik"_s);
        row.openKey(id);
        test::ScriptedMessages messages;
        messages.expectInfo(QString::fromUtf16(RtfOutsideSubsetText));
        TSYSF18 &editor = open(row, 2);
        QVERIFY(editor.RichEdit1->isReadOnly());
        QVERIFY(!editor.Toolbar->isEnabled());
        editor.close();
        QCOMPARE(storedText(id), picture);
    }

    void sizeBoxIgnoresZeroAndNonNumbers()
    {
        const int id = textRow(QString());
        RecordBuffer row(u"slownik"_s);
        row.openKey(id);
        TSYSF18 &editor = open(row, 2);
        RichTextToolbar &bar = *editor.Toolbar;
        bar.applySize(u"14"_s);
        QCOMPARE(editor.RichEdit1->currentCharFormat().fontPointSize(), 14.0);
        bar.applySize(u"0"_s);
        QCOMPARE(editor.RichEdit1->currentCharFormat().fontPointSize(), 14.0);
        bar.applySize(u"duży"_s);
        QCOMPARE(editor.RichEdit1->currentCharFormat().fontPointSize(), 14.0);
        QTest::keyClicks(editor.RichEdit1, u"abc"_s);
        bar.updateFromSelection();
        QCOMPARE(bar.FontSize->currentText(), u"14"_s);
        // The toolbar's guard: while it is brought in line nothing is applied.
        bar.FUpdating = true;
        bar.applySize(u"20"_s);
        bar.FUpdating = false;
        QCOMPARE(editor.RichEdit1->currentCharFormat().fontPointSize(), 14.0);
        editor.close();
        QTextDocument read;
        ReadRtf(storedText(id), read);
        QCOMPARE(read.toPlainText(), u"abc"_s);
        QCOMPARE(read.begin().begin().fragment().charFormat().fontPointSize(), 14.0);
    }
};

TMR_TEST_MAIN(RichTextEditorTest)
#include "test_rich_text_editor.moc"
