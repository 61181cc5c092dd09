/*
 * Drives the letter editor and two document lists through their own widgets and checks what
 * reaches the hglowka table. QtTest runs init() before each test, which makes the database
 * fixture, session slots, clock and company row anew, so the tests share no rows. A typical test
 * adds a register, opens the editor with open(), edits, saves with ZAPISZ(false) and reads columns
 * back with letterValue(). Modal windows and message boxes block, so their answers are scripted
 * before the step that raises them. Calls into the recording library come back as text in wSYSTEM
 * slot 44, and its contractor choice is fed through slot 47.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/document_numbering.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/dialogs/number_dialog.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/text/rich_text_editor.h"
#include "foundation/ui/text/rtf_text.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "registers/ui/documents/company_letter_window.h"
#include "registers/ui/documents/letter_lists.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

namespace {

// Types into an edit as the user would (the binder hands it over).
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // The selection makes the typed keys replace the old text: in freeNumbering the second call
    // turns "Zapytanie" into "Zapytanie ofertowe" instead of appending to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

// The company-letter editor TKALMOF30 offscreen: numbering and the period
// arrows, the number dialog, rights, copies, the contractor and printing
// calls of the suite's libraries (a test library records them), the RTF
// body and a failed save.
class CompanyLetterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Declared after the fixture, so it is also destroyed before it if cleanup() has not already
    // released both.
    std::unique_ptr<FixedClock> m_clock;
    // Id of the company row that init() inserts; addRegister() ties its registers to it, and new
    // letters take their GLO_FIR_ columns from it.
    int m_company = 0;

    QSqlDatabase db() const { return m_fixture->db(); }

    // Returns the new row's id, which open() takes as the register. Numbering 5 makes the save ask
    // for the symbol, while 2 and 4 fill the counted number into the pattern. An empty `upr2`
    // leaves the register open to the test's user, whereas "ADAM;" shuts EWA out.
    int addRegister(int numbering, const QString &pattern, const QString &upr2 = {})
    {
        return insertRow(db(), u"hrejestry"_s,
                         {{u"REJ_OZN"_s, u"PF"_s}, {u"REJ_NAZWA"_s, u"Pisma"_s}, {u"REJ_FIR_ID"_s, m_company},
                          {u"REJ_NUMERATOR"_s, numbering}, {u"REJ_WZOR"_s, pattern}, {u"REJ_UPR2"_s, upr2}})
            .toInt();
    }

    // The contact people are inserted inactive first and active second, so a test can tell "the
    // active one" from "the first one found".
    int addContractor()
    {
        const int id = insertRow(db(), u"hkontrah"_s,
                                 {{u"KON_TYP"_s, u"K"_s}, {u"KON_KONTO"_s, u"K012"_s}, {u"KON_NAZWA1"_s, u"Kowalski"_s},
                                  {u"KON_NAZWA2"_s, u"Handel"_s}, {u"KON_NIP"_s, u"111-222-33-44"_s},
                                  {u"KON_ULICA"_s, u"Polna 1"_s}, {u"KON_KOD"_s, u"00-950"_s},
                                  {u"KON_POCZTA"_s, u"Warszawa"_s}, {u"KON_TEL"_s, u"22 111"_s},
                                  {u"KON_FAX"_s, u"22 112"_s}, {u"KON_WALUTA"_s, u"PLN"_s}})
                           .toInt();
        insertRow(db(), u"hkontraho"_s, {{u"KOO_KON_ID"_s, id}, {u"KOO_OSOBA"_s, u"Nowak"_s}, {u"KOO_AKTYWNY"_s, 0}});
        insertRow(db(), u"hkontraho"_s, {{u"KOO_KON_ID"_s, id}, {u"KOO_OSOBA"_s, u"Zielińska"_s}, {u"KOO_AKTYWNY"_s, 1}});
        return id;
    }

    // The field name is joined into the SQL text, since a column cannot be a bound value, so pass
    // only literal column names. The raw QVariant is returned to let a caller tell NULL from 0 or
    // an empty text.
    QVariant letterValue(int id, const QString &field) const
    {
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM hglowka WHERE GLO_ID = :ID"_s, {{u":ID"_s, id}});
    }

    // Counts the letters of all registers; it starts at 0 in each test because init() makes a new
    // fixture.
    int letterCount() const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM hglowka"_s).toInt();
    }

    // The editor on a letter (0: a new one in `registerId`), shown.
    TKALMOF30 &open(int id, int mode, int registerId = 0)
    {
        // KALMOF30() hands out a reference, so the caller does not own the window and must not
        // delete it.
        TKALMOF30 &w = KALMOF30();
        w.prepare(id, mode);
        // Set after prepare() and before show(); by the time the window is exposed, a copy in mode
        // 3 has already been numbered in this register.
        w.GLO_REJESTR = registerId;
        w.show();
        // QVERIFY contains a bare return, which would not compile in a function returning a
        // reference, so it sits in a void lambda. A failure is recorded, but open() still goes on
        // and returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&w)); }();
        return w;
    }

    // Leaves through Anuluj, not done(): done() on a changed letter asks "Czy zapisać zmiany ?",
    // and that question would need a scripted answer.
    static void close(TKALMOF30 &w)
    {
        w.Anuluj();
    }

    // The library only appends to the slot, so a test empties slot 44 just before the action it
    // wants to see; otherwise earlier calls stand in front.
    static QString calls()
    {
        return wSYSTEM.get(44);
    }

private slots:
    void initTestCase()
    {
        // The invoicing and contractor libraries come from the test's folder.
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    void init()
    {
        wSYSTEM.clear();
        // The level the library records as the last field of each call, hence the "4" that closes
        // the expected call texts.
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"0"_s);
        // The user of the session: the name expected in GLO_NICK_ZMI, and the one a register
        // limited to "ADAM;" refuses.
        wSYSTEM.set(2, u"EWA"_s);
        wSYSTEM.set(24, u"2025-11-03"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        // Parameters cached from the previous test's database must not answer for the new one.
        ResetSystemParameterCache();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 11, 3), QTime(14, 25, 10)));
        // Deliberately years away from the fixed clock: a time stamp taken from the wrong source
        // shows up as 2030 instead of 3 November 2025.
        setServerNowSource([] { return QDateTime(QDate(2030, 1, 1), QTime(1, 0)); });
        m_company = insertRow(db(), u"hkontrah"_s,
                              {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Firma Sp. z o.o."_s},
                               {u"KON_NIP"_s, u"525-000-00-00"_s}, {u"KON_ULICA"_s, u"Długa 5"_s},
                               {u"KON_NUMER"_s, u"PL 11 2222"_s}})
                        .toInt();
    }

    void cleanup()
    {
        // A failed check returns from the test at once and skips its close(), so a window may
        // still be showing here. Windows are hidden while the database and the clock still exist.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        // The hooks are global, and the prompt of freeNumbering holds a reference to a local list;
        // left in place, it would dangle in the next test.
        setDocumentNumberPrompt({});
        setModalRunner({});
        setServerNowSource({});
        m_clock.reset();
        m_fixture.reset();
    }

    void numberingAndPeriod()
    {
        // The pattern fills as [NUMER] = 1, [MC] = the month in Roman numerals and [rok] = the
        // last two digits of the year, so number 1 in November 2025 gives "L/1/XI/25".
        const int reg = addRegister(4, u"L/[NUMER]/[MC]/[rok]"_s);
        TKALMOF30 &w = open(0, 2, reg);
        QCOMPARE(w.windowTitle(), u"Pismo firmowe : nowe"_s);
        QVERIFY(w.BSymbol->isVisibleTo(&w));
        type(w.ETemat, u"Oferta"_s);
        QVERIFY(w.ZAPISZ(false));
        const int id = w.ID;
        // The save puts the new row's id in ID; everything below reads the stored row through it.
        QVERIFY(id > 0);
        QCOMPARE(letterValue(id, u"GLO_NUMER"_s).toInt(), 1);
        QCOMPARE(letterValue(id, u"GLO_SYMBOL"_s).toString(), u"L/1/XI/25"_s);
        QCOMPARE(letterValue(id, u"GLO_ROK"_s).toString(), u"2025"_s);
        QCOMPARE(letterValue(id, u"GLO_MC"_s).toString(), u"11"_s);
        // The mark reads back with a trailing blank, "PF ", though the register was given "PF";
        // the rows other tests insert directly use the same three characters.
        QCOMPARE(letterValue(id, u"GLO_OZN"_s).toString(), u"PF "_s);
        QCOMPARE(letterValue(id, u"GLO_TYT1"_s).toString(), u"Oferta"_s);
        for (const QString &date : {u"GLO_DATA_WYS"_s, u"GLO_DATA_DOK"_s, u"GLO_DATA_ZAK"_s})
            QCOMPARE(db::toDate(letterValue(id, date)), QDate(2025, 11, 3));
        QCOMPARE(letterValue(id, u"GLO_FIR_ID"_s).toInt(), m_company);
        QCOMPARE(letterValue(id, u"GLO_FIR_NAZWA1"_s).toString(), u"Firma Sp. z o.o."_s);
        QCOMPARE(letterValue(id, u"GLO_FIR_RACHUNEK"_s).toString(), u"PL 11 2222"_s);
        // Checked with isNull because toInt() would give 0 for NULL and for a stored 0 alike.
        QVERIFY(letterValue(id, u"GLO_NAD_ID"_s).isNull());
        // The change stamp follows the fixed clock to the second, not the 2030 server time set in
        // init().
        QCOMPARE(db::toDateTime(letterValue(id, u"GLO_DATA_ZMI"_s)), QDateTime(QDate(2025, 11, 3), QTime(14, 25, 10)));
        QCOMPARE(letterValue(id, u"GLO_NICK_ZMI"_s).toString(), u"EWA"_s);
        QCOMPARE(w.windowTitle(), u"Pismo firmowe : L/1/XI/25"_s);

        // The year arrow down, saved: the symbol follows, the number stays.
        w.URok->stepDown();
        // The box does not hold the year: it reads 500 after the step, and the year itself is seen
        // in the symbol, where 25 becomes 24.
        QCOMPARE(w.URok->value(), 500);
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(letterValue(id, u"GLO_SYMBOL"_s).toString(), u"L/1/XI/24"_s);
        QCOMPARE(letterValue(id, u"GLO_NUMER"_s).toInt(), 1);
        w.UMc->stepUp();
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(letterValue(id, u"GLO_SYMBOL"_s).toString(), u"L/1/XII/24"_s);

        // The month is held between "01" and "12".
        w.UMc->stepUp();
        QCOMPARE(w.QS->text(u"GLO_MC"_s), u"12"_s);
        // Put straight into the record to reach the lower end without eleven steps. The month
        // stays at "01" from here on, which is why the last symbol of this test has "I".
        w.QS->setValue(u"GLO_MC"_s, u"01"_s);
        w.UMc->stepDown();
        QCOMPARE(w.QS->text(u"GLO_MC"_s), u"01"_s);

        // "Numer :" answered with no number: refused, the number unchanged.
        test::answerModal<TSYSF5>([](TSYSF5 &dialog) {
            // The inner lambda limits the return of a failing comparison to itself, so the dialog
            // is still filled in and confirmed instead of being left unanswered.
            [&] { QCOMPARE(dialog.edit()->text(), u"1"_s); }();
            dialog.edit()->setText(u"abc"_s);
            dialog.Zatwierdz();
        });
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Błąd numeratora. Proszę poprawić numer"_s);
            w.BNumer->click();
        }
        QCOMPARE(w.QS->integer(u"GLO_NUMER"_s), 1);
        test::answerModal<TSYSF5>([](TSYSF5 &dialog) {
            dialog.edit()->setText(u"7"_s);
            dialog.Zatwierdz();
        });
        w.BNumer->click();
        QVERIFY(w.ZAPISZ(false));
        // All the earlier changes meet here: number 7 from the dialog, month 01 as "I" and year
        // 2024 as "24".
        QCOMPARE(letterValue(id, u"GLO_SYMBOL"_s).toString(), u"L/7/I/24"_s);
        close(w);
    }

    // The date buttons offer the field's day and write the day chosen at
    // midnight; "Kraj" takes the country's code from dictionary kind 4, the
    // signature button the code and name of the kind-217 row chosen; a
    // dictionary closed without a choice changes nothing.
    void pickersWriteTheChoice()
    {
        const int reg = addRegister(4, u"L/[NUMER]/[MC]/[rok]"_s);
        TKALMOF30 &w = open(0, 2, reg);
        QVERIFY(w.ZAPISZ(false));
        QDate offered;
        // The handler notes the day the picker was opened with before overwriting it; that is the
        // only moment the offered day can be seen.
        test::answerModal<TDATAF>([&offered](TDATAF &picker) {
            offered = picker.DATA;
            picker.DATA = QDate(2025, 12, 1);
            return QDialog::Accepted;
        });
        w.BTermin->click();
        QCOMPARE(offered, QDate(2025, 11, 3));
        QCOMPARE(w.QS->dateTime(u"GLO_DATA_ZAK"_s), QDateTime(QDate(2025, 12, 1), QTime(0, 0)));

        const int signature = insertRow(db(), u"slownik"_s,
                                        {{u"SLO_SLOWNIK"_s, 217}, {u"SLO_KOD"_s, u"JK"_s},
                                         {u"SLO_NAZWA"_s, u"Jan Kowalski"_s}})
                                  .toInt();
        QList<int> kinds;
        bool choose = true;
        // One handler serves all three openings below. It captures `choose` by reference, so
        // flipping the flag later changes its answer without scripting it again.
        test::answerModal<dictionaries::TSLOWNIKF>([&](dictionaries::TSLOWNIKF &form) {
            kinds.append(form.SLOWNIK);
            if (!choose)
                return 0;
            form.ID = form.SLOWNIK == 217 ? signature : 0;
            // Set for both kinds on purpose: the signature must still come out as "JK" and "Jan
            // Kowalski", which shows it is read from the row with the chosen ID and not from
            // NAZWA.
            form.NAZWA = u"DE"_s;
            return dictionaries::TSLOWNIKF::Chosen;
        });
        w.BKraj->click();
        w.BPodpis->click();
        QCOMPARE(kinds, (QList<int>{4, 217}));
        QCOMPARE(w.QS->text(u"GLO_ODB_KRAJ"_s), u"DE"_s);
        QCOMPARE(w.QS->text(u"GLO_NAZ7"_s), u"JK"_s);
        QCOMPARE(w.QS->text(u"GLO_NAZ8"_s), u"Jan Kowalski"_s);

        choose = false;
        w.BKraj->click();
        // A third entry proves the dictionary really opened; without it, an unchanged country
        // could also mean that the button did nothing.
        QCOMPARE(kinds.size(), 3);
        QCOMPARE(w.QS->text(u"GLO_ODB_KRAJ"_s), u"DE"_s);
        QVERIFY(w.ZAPISZ(false));
        close(w);
    }

    // With numbering 5 the user supplies the whole symbol. It is asked for at the first save only,
    // and the number column stays 0.
    void freeNumbering()
    {
        const int reg = addRegister(5, QString());
        QStringList asked;
        setDocumentNumberPrompt([&asked](const QString &current) {
            asked.append(current);
            return u"PF-A/7"_s;
        });
        TKALMOF30 &w = open(0, 2, reg);
        QVERIFY(!w.BSymbol->isVisibleTo(&w));
        type(w.ETemat, u"Zapytanie"_s);
        QVERIFY(w.ZAPISZ(false));
        const int id = w.ID;
        QCOMPARE(asked.size(), 1);
        QCOMPARE(letterValue(id, u"GLO_SYMBOL"_s).toString(), u"PF-A/7"_s);
        QCOMPARE(letterValue(id, u"GLO_NUMER"_s).toInt(), 0);
        QCOMPARE(w.ENumer->text(), u"PF-A/7"_s);
        type(w.ETemat, u"Zapytanie ofertowe"_s);
        QVERIFY(w.ZAPISZ(false));
        // Still one question after the second save: a letter that has its symbol keeps it, while
        // the new subject is stored.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(letterValue(id, u"GLO_SYMBOL"_s).toString(), u"PF-A/7"_s);
        QCOMPARE(letterValue(id, u"GLO_TYT1"_s).toString(), u"Zapytanie ofertowe"_s);
        close(w);
    }

    // Two separate limits: a register closed to the user drops the editor from mode 2 to mode 1,
    // while an approved letter stays in mode 2 with only some fields open.
    void rightsAndApproval()
    {
        const int locked = addRegister(4, u"[NUMER]"_s, u"ADAM;"_s);
        const int letter = insertRow(db(), u"hglowka"_s,
                                     {{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_REJESTR"_s, locked}, {u"GLO_SYMBOL"_s, u"5"_s},
                                      {u"GLO_NUMER"_s, 5}, {u"GLO_TYT1"_s, u"Temat"_s}})
                               .toInt();
        {
            test::ScriptedMessages messages;
            // Scripted before open(), because the refusal appears while the window is being
            // opened.
            messages.expectWarning(u"Brak uprawnień."_s);
            TKALMOF30 &w = open(letter, 2);
            QCOMPARE(w.TRYB, 1);
            QVERIFY(w.ETemat->isReadOnly());
            QVERIFY(w.Editor->isReadOnly());
            // Asking for edit mode again meets the same refusal, so the warning is expected a
            // second time and TRYB stays 1.
            messages.expectWarning(u"Brak uprawnień."_s);
            w.Edytuj();
            QCOMPARE(w.TRYB, 1);
            close(w);
        }

        // The trailing underscore keeps the variable from hiding the open() helper, which is
        // called a few lines below.
        const int open_ = addRegister(4, u"[NUMER]"_s);
        const int approved = insertRow(db(), u"hglowka"_s,
                                       {{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_REJESTR"_s, open_}, {u"GLO_SYMBOL"_s, u"6"_s},
                                        {u"GLO_NUMER"_s, 6}, {u"GLO_NICK_ZATW"_s, u"ADAM"_s}})
                                 .toInt();
        TKALMOF30 &w = open(approved, 2);
        QCOMPARE(w.TRYB, 2);
        QVERIFY(!w.ETelefon->isReadOnly());
        QVERIFY(!w.EEmail->isReadOnly());
        QVERIFY(w.ETemat->isReadOnly());
        QVERIFY(w.Editor->isReadOnly());
        QVERIFY(!w.BKontrahent->isEnabled());
        type(w.ETelefon, u"600 100 200"_s);
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(letterValue(approved, u"GLO_KONTAKT"_s).toString(), u"600 100 200"_s);
        close(w);
    }

    void copyOfALetter()
    {
        const int reg = addRegister(2, u"K/[NUMER]"_s);
        QTextDocument body;
        QTextCursor cursor(&body);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(u"Szanowni Państwo"_s, bold);
        // Written by the editor's own RTF writer, so the body is one it can keep and the copy can
        // be compared character for character.
        const QString rtf = WriteRtf(body);
        const int contractor = addContractor();
        const int source = insertRow(db(), u"hglowka"_s,
                                     {{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_REJESTR"_s, reg}, {u"GLO_SYMBOL"_s, u"K/1"_s},
                                      {u"GLO_NUMER"_s, 1}, {u"GLO_TYT1"_s, u"Reklamacja"_s},
                                      {u"GLO_ODB_ID"_s, contractor}, {u"GLO_ODB_NAZWA1"_s, u"Kowalski"_s},
                                      {u"GLO_NAZ7"_s, u"JK"_s}, {u"GLO_NICK_ZATW"_s, u"ADAM"_s},
                                      {u"GLO_UWAGI"_s, rtf}})
                               .toInt();
        // Mode 3 makes the copy during opening: the count is already 2 with no ZAPISZ here, and
        // the window goes on in mode 2 on the new row.
        TKALMOF30 &w = open(source, 3, reg);
        QCOMPARE(w.TRYB, 2);
        QCOMPARE(letterCount(), 2);
        const int copy = w.ID;
        QVERIFY(copy > 0 && copy != source);
        // The source holds number 1 in this register, so the copy gets the next one, 2, and the
        // symbol "K/2".
        QCOMPARE(letterValue(copy, u"GLO_NUMER"_s).toInt(), 2);
        QCOMPARE(letterValue(copy, u"GLO_SYMBOL"_s).toString(), u"K/2"_s);
        QCOMPARE(letterValue(copy, u"GLO_TYT1"_s).toString(), u"Reklamacja"_s);
        QCOMPARE(letterValue(copy, u"GLO_ODB_ID"_s).toInt(), contractor);
        QCOMPARE(letterValue(copy, u"GLO_ODB_NAZWA1"_s).toString(), u"Kowalski"_s);
        QCOMPARE(letterValue(copy, u"GLO_NAZ7"_s).toString(), u"JK"_s);
        QCOMPARE(letterValue(copy, u"GLO_UWAGI"_s).toString(), rtf);
        // The approval must not travel with the copy, or the new letter would open with its
        // subject and body locked. Trimming accepts NULL and blanks alike.
        QVERIFY(letterValue(copy, u"GLO_NICK_ZATW"_s).toString().trimmed().isEmpty());
        QCOMPARE(w.Editor->toPlainText(), u"Szanowni Państwo"_s);
        QVERIFY(!w.ETemat->isReadOnly());
        close(w);
    }

    void contractorAndPrinting()
    {
        const int reg = addRegister(2, u"[NUMER]"_s);
        const int contractor = addContractor();
        TKALMOF30 &w = open(0, 2, reg);
        wSYSTEM.set(44, QString());
        wSYSTEM.set(47, QString::number(contractor));
        w.KontrahentClick();
        // Read by slot: parameters 0, 1 and 11 are "0", "1" and "10", parameters 12 and 13 are
        // empty, and the closing 4 is the level from init().
        QCOMPARE(calls(), u"WYBOR(0|1|10|||4);"_s);
        QCOMPARE(w.QS->integer(u"GLO_ODB_ID"_s), contractor);
        QCOMPARE(w.ENabywca->text(), u"K012"_s);
        QCOMPARE(w.ENazwa1->text(), u"Kowalski"_s);
        QCOMPARE(w.EPoczta->text(), u"Warszawa"_s);
        // Joined from the contractor's KON_TEL and KON_FAX with " / " between them.
        QCOMPARE(w.ETelefon->text(), u"22 111 / 22 112"_s);
        // The active person is taken although Nowak was inserted first; the count below shows that
        // the box still lists both.
        QCOMPARE(w.QS->text(u"GLO_OSOBA"_s), u"Zielińska"_s);
        QCOMPARE(w.QS->text(u"GLO_WALUTA"_s), u"PLN"_s);
        QCOMPARE(w.EOsoba->count(), 2);

        // Nothing chosen: nothing changes.
        w.QS->setValue(u"GLO_KONTAKT"_s, u"x"_s);
        // The library returns this number as the choice, and -99 is the answer for a list left
        // without choosing.
        wSYSTEM.set(47, u"-99"_s);
        w.KontrahentClick();
        QCOMPARE(w.QS->text(u"GLO_KONTAKT"_s), u"x"_s);
        // Chosen again: a telephone already there stays.
        wSYSTEM.set(47, QString::number(contractor));
        w.KontrahentClick();
        QCOMPARE(w.QS->text(u"GLO_KONTAKT"_s), u"x"_s);
        QVERIFY(w.ZAPISZ(false));
        const int id = w.ID;

        // "Drukuj" with parameter 64 "1;...": the letter and its recipient sheet.
        SystemParameter(64, u"1;0;0"_s);
        wSYSTEM.set(44, QString());
        w.DrukujClick();
        // Five bars follow each id because parameters 1, 11, 12 and 13 are empty. The order
        // matters too: the letter goes first, then the sheet with the contractor's id, not the
        // letter's.
        QCOMPARE(calls(), u"STARTPF(%1|||||4);ADRESAT(%2|||||4);"_s.arg(id).arg(contractor));
        // Without a recipient no sheet.
        w.QS->setValue(u"GLO_ODB_ID"_s, 0);
        wSYSTEM.set(44, QString());
        w.DrukujClick();
        QCOMPARE(calls(), u"STARTPF("_s + QString::number(id) + u"|||||4);"_s);
        close(w);
    }

    void richTextBody()
    {
        const int reg = addRegister(2, u"[NUMER]"_s);
        TKALMOF30 &w = open(0, 2, reg);
        QTextCursor cursor(w.Editor->document());
        QTextCharFormat plain;
        // Every run starts from the same font and size, so each differs from its neighbours in
        // just the attribute under test.
        plain.setFontFamilies({u"Arial"_s});
        plain.setFontPointSize(14);
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat italic = plain;
        italic.setFontItalic(true);
        QTextCharFormat underline = plain;
        underline.setFontUnderline(true);
        QTextCharFormat big = plain;
        big.setFontPointSize(20);
        cursor.insertText(u"Pogrubiony "_s, bold);
        cursor.insertText(u"pochyły "_s, italic);
        cursor.insertText(u"podkreślony "_s, underline);
        cursor.insertText(u"duży"_s, big);
        cursor.insertBlock();
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        cursor.insertText(u"zażółć gęślą jaźń"_s, plain);
        QVERIFY(w.ZAPISZ(false));
        const int id = w.ID;
        const QString stored = letterValue(id, u"GLO_UWAGI"_s).toString();
        QVERIFY(IsRtfText(stored));
        QVERIFY(stored.contains(u"\\b"_s));
        // RTF gives font sizes in half-points, so the 20-point run is stored as 40.
        QVERIFY(stored.contains(u"\\fs40"_s));
        QVERIFY(stored.contains(u"\\qc"_s));
        close(w);

        // Read back: the same text and attributes, and written again the same.
        TKALMOF30 &again = open(id, 1);
        QTextDocument *doc = again.Editor->document();
        QCOMPARE(doc->toPlainText(), u"Pogrubiony pochyły podkreślony duży\nzażółć gęślą jaźń"_s);
        QTextBlock first = doc->begin();
        QList<QTextCharFormat> runs;
        for (auto it = first.begin(); !it.atEnd(); ++it)
            runs.append(it.fragment().charFormat());
        // Qt merges neighbouring text of equal format into one fragment, so four fragments mean
        // that all four formats survived the reading.
        QCOMPARE(runs.size(), 4);
        QVERIFY(runs[0].fontWeight() >= QFont::Bold);
        QVERIFY(runs[1].fontItalic());
        QVERIFY(runs[2].fontUnderline());
        QCOMPARE(runs[3].fontPointSize(), 20.0);
        // The mask drops any vertical alignment bits, leaving only the horizontal part to compare.
        QCOMPARE(int(first.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
        // Writing the loaded document must give the stored text exactly; otherwise merely opening
        // and saving a letter would alter its body.
        QCOMPARE(WriteRtf(*doc), stored);
        close(again);
        QCOMPARE(letterValue(id, u"GLO_UWAGI"_s).toString(), stored);
    }

    void failedSaveKeepsTheWindowOpen()
    {
        const int reg = addRegister(2, u"[NUMER]"_s);
        TKALMOF30 &w = open(0, 2, reg);
        QObject refusal;
        // Stands in for a server that refuses the post. The return type is spelled out because a
        // body that only throws would be deduced as void.
        w.QS->onBeforePost([]() -> bool { throw Error(u"Serwer nie odpowiada"_s); }, &refusal);
        type(w.ETemat, u"Pilny temat"_s);
        {
            test::ScriptedMessages messages;
            // Answered Yes, so done() goes on to save, meets the error and must neither close the
            // window nor lose the typed subject.
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            messages.expectError(u"Serwer nie odpowiada"_s);
            w.done(QDialog::Accepted);
        }
        QVERIFY(w.isVisible());
        QCOMPARE(w.ETemat->text(), u"Pilny temat"_s);
        QCOMPARE(w.QS->text(u"GLO_TYT1"_s), u"Pilny temat"_s);
        QCOMPARE(letterCount(), 0);
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Serwer nie odpowiada"_s);
            // Moving to the next letter saves first, here without a question, so the same error
            // comes up and the editor has to stay on this letter.
            w.Nastepny();
        }
        QVERIFY(w.isVisible());
        QCOMPARE(w.QS->text(u"GLO_TYT1"_s), u"Pilny temat"_s);
        close(w);
    }

    // A body the editor cannot keep is told of once, when the letter is
    // shown, never while a save's transaction is open (the message would
    // hold every other workstation's save); the body is stored unchanged.
    void lockedBodyIsToldOutsideTheSave()
    {
        const int reg = addRegister(2, u"[NUMER]"_s);
        // A table row is outside the RTF the editor can write back, which is what locks the body.
        const QString table = uR"({\rtf1\trowd\cellx1000 a\cell\row})"_s;
        // Without a symbol yet: the save numbers it, posting in the numbering transaction.
        const int id = insertRow(db(), u"hglowka"_s,
                                 {{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_REJESTR"_s, reg}, {u"GLO_SYMBOL"_s, u""_s},
                                  {u"GLO_NUMER"_s, 0}, {u"GLO_DATA_WYS"_s, QDate(2025, 11, 3)},
                                  {u"GLO_TYT1"_s, u"Temat"_s}, {u"GLO_UWAGI"_s, table}})
                           .toInt();
        // Lives to the end of the test, so the script also covers the save and not only the
        // opening.
        test::ScriptedMessages messages;
        messages.expectInfo(QString::fromUtf16(RtfOutsideSubsetText));
        TKALMOF30 &w = open(id, 2);
        QVERIFY(w.Editor->isReadOnly());
        // Nothing pending right after opening means the notice has already been shown, before any
        // save began.
        QCOMPARE(messages.pending(), 0);
        type(w.ETemat, u"Nowy temat"_s);
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(letterValue(id, u"GLO_TYT1"_s).toString(), u"Nowy temat"_s);
        // The empty symbol and number 0 are filled in by this save: the first number of the
        // register gives "1". The subject stays editable although the body is locked.
        QCOMPARE(letterValue(id, u"GLO_SYMBOL"_s).toString(), u"1"_s);
        QCOMPARE(letterValue(id, u"GLO_UWAGI"_s).toString(), table);
        QVERIFY(w.Editor->isReadOnly());
        close(w);
    }

    void editorFromTheList()
    {
        const int reg = addRegister(2, u"P/[NUMER]"_s);
        TSYSF &list = PrepareCompanyLetterList();
        {
            // Signals are held back so that clearing the two boxes does not set off their handlers
            // before the list is shown.
            const QSignalBlocker year(list.SROK);
            const QSignalBlocker month(list.SMC);
            list.SROK->setChecked(false);
            list.SMC->setChecked(false);
        }
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // With no current row the comparison gets 0 and fails cleanly instead of following a null
        // pointer.
        QCOMPARE(list.QG->currentRow() ? list.QG->currentRow()->REJ_REJESTR : 0, reg);

        // Typed into and closed with Yes: stored.
        test::answerModal<TKALMOF30>([](TKALMOF30 &editor) {
            // The handler takes the place of the modal loop, so it shows the editor itself before
            // typing into it.
            editor.show();
            type(editor.ETemat, u"Z listy"_s);
            // Created inside the handler because the question is raised by done() while the list's
            // action is still running.
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            editor.done(QDialog::Accepted);
            return editor.result();
        });
        list.Action1->trigger();
        QCOMPARE(letterCount(), 1);
        QCOMPARE(db::selectValue(db(), u"SELECT GLO_TYT1 FROM hglowka"_s).toString(), u"Z listy"_s);
        // The list has to reread its rows after the editor closes; this count comes from the
        // list's own query, not from the table.
        QCOMPARE(list.QS->totalRowCount(), 1);

        // With No: nothing.
        test::answerModal<TKALMOF30>([](TKALMOF30 &editor) {
            editor.show();
            type(editor.ETemat, u"Porzucony"_s);
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            editor.done(QDialog::Accepted);
            return editor.result();
        });
        list.Action1->trigger();
        // Still the one letter from the first round: answering No leaves no row behind.
        QCOMPARE(letterCount(), 1);
        list.done(0);
    }

    // This test's module folder has no purchases library: the order list
    // shows the loader's box, carries on, and the raised level comes back.
    void orderListWithoutThePurchasesLibrary()
    {
        insertRow(db(), u"hrejestry"_s, {{u"REJ_OZN"_s, u"ZZ"_s}, {u"REJ_NAZWA"_s, u"Zamówienia"_s}});
        // Differs from the 4 of init(), so a raised level that was not put back after the failed
        // call would show in the check below.
        wSYSTEM.set(0, u"1"_s);
        TSYSF &list = PrepareInternalOrderList();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Moduł ORB_ZAKUPY nie jest zainstalowany: brak biblioteki libORB_ZAKUPY.so w katalogu programu.\nFunkcja KALMO4_ZZ jest niedostępna."_s,
                                   u"ORB - ładowanie DLL"_s);
            list.Action1->trigger();
        }
        QCOMPARE(wSYSTEM.get(0), u"1"_s);
        // The missing library must cost only the one function: the list's data stay open and
        // usable.
        QVERIFY(list.QS->isOpen());
        list.done(0);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp; without
// it the class's meta-object code would be missing at link time.
TMR_TEST_MAIN(CompanyLetterTest)
#include "test_company_letter.moc"
