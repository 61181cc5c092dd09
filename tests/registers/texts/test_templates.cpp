/*
 * Fills the smail and ssms tables of a database built anew for each case, shows the list window
 * over them, and checks both what the grid displays and what ends up stored. Rows are inserted
 * before the list is prepared; afterwards they are found by record id, and results are read back
 * with separate queries. The text editor is modal, so a handler that answers it has to be
 * installed before the action that opens it is triggered. The last case leaves the lists aside and
 * checks the two menu actions of the main window.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/shell/main_window.h"
#include "registers/texts/templates.h"
#include "registers/ui/install_windows.h"
#include "registers/ui/texts/template_lists.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The e-mail and SMS template lists driven offscreen: the document-type
// and use pick lists, the text editor with the SMS uses' default texts, and
// the actions offered.
class TemplatesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    // Valid only between init and cleanup, as the fixture pointer is null outside them.
    QSqlDatabase db() const { return m_fixture->db(); }

    // A failed QVERIFY here returns from this helper only, so the calling case does not stop at
    // that point.
    static void show(TSYSF &list)
    {
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }

    // Finds the row by the model's ID column, so the cases need not know the order in which the
    // list sorts its records. Gives -1 when the id is not listed.
    static int rowOf(TSYSF &list, int id)
    {
        for (int row = 0; row < list.QS->totalRowCount(); ++row) {
            if (list.QS->value(row, u"ID"_s).toInt() == id)
                return row;
        }
        return -1;
    }

    // Reads the displayed text, not the stored value: a row holding "POT" in EMA_OZN yields
    // "PrzypomnieniePoTerminie".
    static QString cell(TSYSF &list, int id, const QString &field)
    {
        return list.QS->data(list.QS->index(rowOf(list, id), list.DS->columnOf(field))).toString();
    }

    // The text is a QVariant so that a case can pass blanks, a real text or a null value. The
    // result is the new row's id, which rowOf and smsText take.
    int addSms(int use, const QVariant &text)
    {
        return insertRow(db(), u"ssms"_s, {{u"SSM_GDZIE"_s, use}, {u"SSM_TYTUL"_s, u"Szablon"_s}, {u"SSM_TRESC"_s, text}})
            .toInt();
    }

    // Goes to the table itself, past the list's model, so it shows what was really saved. A NULL
    // text comes back as an empty string.
    QString smsText(int id) const
    {
        return db::selectValue(db(), u"SELECT SSM_TRESC FROM ssms WHERE SSM_ID = :ID"_s, {{u":ID"_s, id}}).toString();
    }

    // Opens the template's text as "Podgląd" does; the editor's text on
    // opening, or nothing when no editor opened.
    std::optional<QString> openText(TSYSF &list, int id)
    {
        // Stays without a value unless the handler runs, which keeps "no editor opened" apart from
        // "editor opened with an empty text".
        std::optional<QString> shown;
        test::answerModal<TSYSF34>([&shown](TSYSF34 &editor) {
            shown = editor.DBMemo1->toPlainText();
            editor.accept();
        });
        // The action works on the current row, so the row has to be selected before the trigger.
        list.DS->setCurrentRow(rowOf(list, id));
        list.Action3->trigger();
        // The handler refers to the local variable above. If no editor opened it would still be
        // waiting, and a later modal would write through a dead reference.
        setModalRunner({});
        return shown;
    }

private slots:
    void init()
    {
        // These values are global to the program, so they are emptied and set again before each
        // case.
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        // Qt Test runs cleanup after a failed case too, when the closing reject() was never
        // reached. Windows are hidden before the database under them goes away.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        setModalRunner({});
        m_fixture.reset();
    }

    void choices()
    {
        const PickChoices types = EmailDocumentTypeChoices();
        QCOMPARE(types.values.size(), 113);
        QCOMPARE(types.texts.size(), 113);
        // Values and texts are parallel lists: index 1 holds the code "OS" in one and its caption
        // in the other.
        QCOMPARE(types.values.at(1), u"OS"_s);
        QCOMPARE(types.texts.at(1), u"OfertaSprzedaży"_s);
        QCOMPARE(types.values.last(), u"POT"_s);
        QCOMPARE(SmsUseChoices().values, (QStringList{u"501"_s, u"502"_s, u"503"_s, u"701"_s, u"702"_s}));
        const QStringList lines = SmsDefaultText(501).split(u"\r\n"_s);
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.last(), u"Kierowca : [KIEROWCA]"_s);
        // Lines are separated by CRLF with none after the last, so splitting gives no empty final
        // element.
        QVERIFY(!SmsDefaultText(502).endsWith(u'\n'));
        QCOMPARE(SmsDefaultText(503), SmsDefaultText(502));
        QCOMPARE(SmsDefaultText(701), QString());
        // A use without default lines and an unknown use both give an empty text.
        QCOMPARE(SmsDefaultText(999), QString());
    }

    void emailList()
    {
        const int pot = insertRow(db(), u"smail"_s, {{u"EMA_OZN"_s, u"POT"_s}, {u"EMA_GDZIE"_s, 0}}).toInt();
        const int fsu = insertRow(db(), u"smail"_s, {{u"EMA_OZN"_s, u"FSU"_s}, {u"EMA_GDZIE"_s, 1}}).toInt();
        const int hdo = insertRow(db(), u"smail"_s, {{u"EMA_OZN"_s, u"HDO"_s}}).toInt();
        // "ABC" is not among the document types, so the cell is expected to show the stored code
        // itself.
        const int other = insertRow(db(), u"smail"_s, {{u"EMA_OZN"_s, u"ABC"_s}, {u"EMA_TRESC"_s, u"Treść"_s}}).toInt();

        TSYSF &list = PrepareEmailTemplates();
        QCOMPARE(list.objectName(), u"EMAIL"_s);
        QCOMPARE(list.TYTUL, u"Szablony email"_s);
        show(list);
        QCOMPARE(list.windowTitle(), u"Szablony email"_s);
        QCOMPARE(list.QS->totalRowCount(), 4);
        QCOMPARE(cell(list, pot, u"EMA_OZN"_s), u"PrzypomnieniePoTerminie"_s);
        QCOMPARE(cell(list, fsu, u"EMA_OZN"_s), u"FakturaSprzedażyUnijna(WDT)"_s);
        QCOMPARE(cell(list, hdo, u"EMA_OZN"_s), u"Dziennikodbiorczy"_s);
        QCOMPARE(cell(list, other, u"EMA_OZN"_s), u"ABC"_s);
        QCOMPARE(cell(list, fsu, u"EMA_GDZIE"_s), u"wydruk"_s);
        QCOMPARE(list.DS->captionOf(list.DS->columnOf(u"EMA_EMAIL"_s)), u"Adresy - rozdzielać \";\""_s);
        QVERIFY(!list.DS->isColumnVisible(u"ID"_s));
        QVERIFY(!list.DS->isColumnVisible(u"EMA_TRESC"_s));

        // Only viewing, the screen print and the export; no panels.
        for (QAction *a : {list.Action1, list.Action2, list.Action4, list.Action5, list.Action6, list.Action9})
            QVERIFY2(!a->isVisible(), qPrintable(a->text()));
        for (QAction *a : {list.Action3, list.Action7, list.Action8})
            QVERIFY2(a->isVisible(), qPrintable(a->text()));
        QVERIFY(!list.Sterowanie1->isVisible());
        QVERIFY(!list.Sterowanie2->isVisible());

        // "ekran z zał." under "Gdzie używany" stores 2.
        const QModelIndex use = list.QS->index(rowOf(list, pot), list.DS->columnOf(u"EMA_GDZIE"_s));
        // The use is edited directly in the grid cell, although most of the list's actions are
        // hidden.
        QVERIFY(list.QS->flags(use) & Qt::ItemIsEditable);
        // setData below takes the stored value, not the caption, so the caption is translated
        // first. The comparison leaves the case if there is no value, before the pointer is
        // dereferenced.
        const std::optional<QString> chosen =
            list.QS->columnSpec(use.column()).pickList.storedValue(u"ekran z zał."_s);
        QCOMPARE(chosen, std::optional<QString>(u"2"_s));
        QVERIFY(list.QS->setData(use, *chosen));
        // Reading the table right after setData shows that the cell is written at once, with no
        // separate save step.
        QCOMPARE(db::selectValue(db(), u"SELECT EMA_GDZIE FROM smail WHERE EMA_ID = :ID"_s, {{u":ID"_s, pot}}).toInt(),
                 2);

        // The text opens in the editor captioned "Tekst" and is stored.
        test::answerModal<TSYSF34>([](TSYSF34 &editor) {
            QCOMPARE(editor.windowTitle(), u"Tekst"_s);
            QCOMPARE(editor.DBMemo1->toPlainText(), u"Treść"_s);
            editor.DBMemo1->setPlainText(u"Szanowni Państwo"_s);
            editor.accept();
        });
        list.DS->setCurrentRow(rowOf(list, other));
        list.Action3->trigger();
        QCOMPARE(db::selectValue(db(), u"SELECT EMA_TRESC FROM smail WHERE EMA_ID = :ID"_s, {{u":ID"_s, other}})
                     .toString(),
                 u"Szanowni Państwo"_s);
        // Checked after the editor has closed: its ZRODLO must then test as false.
        QVERIFY(!SYSF34().ZRODLO);
        list.reject();
    }

    void smsList()
    {
        // The five rows cover blanks, two missing texts (one use with default lines, one without),
        // a use that is not set, and a text already written.
        const int driver = addSms(503, u"   "_s);
        const int reminder = addSms(702, QVariant());
        const int lunex = addSms(701, QVariant());
        const int none = addSms(0, QVariant());
        const int written = addSms(501, u"Gotowy tekst"_s);

        TSYSF &list = PrepareSmsTemplates();
        QCOMPARE(list.objectName(), u"SMS"_s);
        show(list);
        QCOMPARE(cell(list, driver, u"SSM_GDZIE"_s), u"TRIMO-Karta Drogowa"_s);
        for (QAction *a : {list.Action1, list.Action4, list.Action5})
            QVERIFY2(!a->isVisible(), qPrintable(a->text()));

        // A text of blanks: the editor opens on the use's default lines, kept afterwards.
        const std::optional<QString> opened = openText(list, driver);
        QVERIFY(opened);
        // The editor separates lines with a bare LF while the table holds CRLF, so both are split
        // into lines before they are compared.
        const QStringList lines = opened->split(u'\n');
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.first(), u"ZAŁADUNEK"_s);
        QCOMPARE(lines.last(), u"[GLO_SYMBOL]"_s);
        QCOMPARE(smsText(driver).split(u"\r\n"_s), lines);
        QVERIFY(!smsText(driver).endsWith(u'\n'));

        // A missing text is treated like blanks: accepting the editor unchanged stores the default
        // lines of use 702.
        QVERIFY(openText(list, reminder));
        QCOMPARE(smsText(reminder), SmsDefaultText(702));

        // Use 701 has no default lines. The editor still opens, on an empty text, and accepting it
        // leaves the stored text empty.
        QCOMPARE(openText(list, lunex), std::optional<QString>(QString()));
        QVERIFY(smsText(lunex).isEmpty());

        {
            test::ScriptedMessages messages;
            // Use 0 is not one of the choices, so the warning comes instead of the editor and
            // openText returns no value.
            messages.expectWarning(u"Brak wybranego pola \"Gdzie używany\""_s, u"Szablony SMS"_s);
            QVERIFY(!openText(list, none));
        }

        // A text that is already there is neither replaced by the default lines of use 501 nor
        // altered by accepting.
        QCOMPARE(openText(list, written), std::optional<QString>(u"Gotowy tekst"_s));
        QCOMPARE(smsText(written), u"Gotowy tekst"_s);
        list.reject();
    }

    void mainWindowActions()
    {
        installWindows();
        // The openers are registered globally. The guard empties these two even when a failed
        // check returns early.
        const auto restore = qScopeGuard([] {
            setOpener<MainWindowActionOpener>(u"Action17"_s, {});
            setOpener<MainWindowActionOpener>(u"Action25"_s, {});
        });
        TOKNOF window;
        window.show();
        for (const QString &name : {u"Action17"_s, u"Action25"_s}) {
            QAction *action = window.findAction(name);
            // The null check comes first, so an action that is not found fails the case instead of
            // crashing it.
            QVERIFY2(action && action->isVisible(), qPrintable(name));
        }
        QCOMPARE(window.findAction(u"Action17"_s)->text(), u"Tekst email"_s);
        QCOMPARE(window.findAction(u"Action25"_s)->text(), u"Tekst SMS"_s);
        window.hide();
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
TMR_TEST_MAIN(TemplatesTest)
#include "test_templates.moc"
