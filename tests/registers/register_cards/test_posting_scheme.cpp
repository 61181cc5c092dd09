/*
 * Drives the posting scheme window against a temporary database and checks both what it shows and
 * what it stores in zkdekrets. Each test adds a register, opens the window on its key and then
 * compares widgets, pick lists and table rows. The register's code decides the layout: FSK gives
 * posting lines, KSI a statement layout and "RK " a cash layout without lines. In zkdekrets a
 * header is counted under the mark G and a line under P. Messages raised while saving or closing
 * are answered by a script, which has to be in place before the call that raises them.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "registers/register_cards/posting_scheme.h"
#include "registers/ui/register_cards/posting_scheme_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The posting scheme window TKSIEGAF8 of a register: its header and lines,
// the layouts by kind, and the save with its question.
class PostingSchemeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Created by the first open() of a test and reused by later ones, so a reference taken earlier
    // in the test stays valid.
    std::unique_ptr<TKSIEGAF8> m_window;
    int m_company = 0;

    // The handle belongs to the fixture, so it can be asked for only between init() and cleanup().
    QSqlDatabase db() const { return m_fixture->db(); }

    // The code serves as the name too. It is stored exactly as given, so a two-letter code needs
    // its trailing blank from the caller.
    int addRegister(const QString &code)
    {
        return insertRow(db(), u"hrejestry"_s,
                         {{u"REJ_OZN"_s, code}, {u"REJ_NAZWA"_s, code}, {u"REJ_NUMERATOR"_s, 2},
                          {u"REJ_FIR_ID"_s, m_company}})
            .toInt();
    }

    // Counts the stored rows of one mark for one register: 0 after a refused save, 1 once the
    // header (G) or a single line (P) is written.
    int count(const QString &ozn, int registerId) const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM zkdekrets WHERE KSA_OZN = :OZN AND KSA_REJ = :REJ"_s,
                               {{u":OZN"_s, ozn}, {u":REJ"_s, registerId}})
            .toInt();
    }

    // ID_REJ is set before show(), so the window already knows its register when it appears.
    TKSIEGAF8 &open(int registerId)
    {
        if (!m_window)
            m_window = std::make_unique<TKSIEGAF8>();
        m_window->ID_REJ = registerId;
        m_window->show();
        // QVERIFY leaves its function with a plain return, which does not compile in one returning
        // a reference. The lambda takes that return; a failure is still recorded, but open() goes
        // on.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_window.get())); }();
        return *m_window;
    }

    // Gives -1 for a field the model does not have, and the model index built from it is then
    // invalid.
    static int columnOf(TKSIEGAF8 &w, const QString &field)
    {
        return int(w.DS->model()->fieldNames().indexOf(field));
    }

    // Writes through the model with the edit role, as an editor in the grid would, and hands back
    // whether the model accepted the value.
    static bool setCell(TKSIEGAF8 &w, int row, const QString &field, const QVariant &value)
    {
        GridQueryModel *model = w.DS->model();
        return model->setData(model->index(row, columnOf(w, field)), value, Qt::EditRole);
    }

    // Returns a copy of the field's pick list, or an empty one when no column carries the field,
    // so a wrong field name shows up as a failed comparison.
    static PickList picks(TKSIEGAF8 &w, const QString &field)
    {
        for (const GridColumnSpec &spec : w.DS->model()->columnSpecs()) {
            if (spec.field == field)
                return spec.pickList;
        }
        return {};
    }

private slots:
    // Runs before each test. The company can be inserted only once the fixture has a database, and
    // its key is known only then, which is why slot 9 is filled last.
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_company = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Firma"_s}}).toInt();
        wSYSTEM.set(9, QString::number(m_company));
    }

    // Runs after each test, a failed one included. The window is destroyed before the fixture,
    // because it works on the fixture's database.
    void cleanup()
    {
        if (m_window)
            m_window->hide();
        m_window.reset();
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        m_fixture.reset();
    }

    void postingLines()
    {
        // This account, of the current year and the test's company, must turn up as the last
        // KSA_WN choice, after the three fixed texts.
        insertRow(db(), u"zkplan"_s,
                  {{u"KSP_KONTO"_s, u"402"_s}, {u"KSP_KONTOA"_s, u"03"_s}, {u"KSP_NAZWA"_s, u"Usługi obce"_s},
                   {u"KSP_ROK"_s, workstationToday().year()}, {u"KSP_FIRMA"_s, m_company}});
        const int reg = addRegister(u"FSK"_s);
        TKSIEGAF8 &w = open(reg);
        QCOMPARE(w.layout(), SchemeLayout::Posting);
        QVERIFY(w.changed()); // the header was added
        QCOMPARE(w.LIdn->text(), u"Rejestr księgowy :"_s);
        QVERIFY(!w.EFormat->isVisibleTo(&w));

        const PickList kinds = picks(w, u"KSA_IDN"_s);
        QCOMPARE(kinds.values, (QStringList{u"1"_s, u"3"_s, u"11"_s, u"12"_s, u"13"_s, u"16"_s, u"17"_s, u"21"_s,
                                            u"22"_s, u"23"_s, u"24"_s, u"25"_s, u"26"_s, u"27"_s, u"28"_s, u"29"_s,
                                            u"30"_s}));
        // Texts and values run in parallel: position 15 belongs to the value 29 and the last
        // position to 30.
        QCOMPARE(kinds.texts.at(15), u" 1/2 NETTO"_s);
        QCOMPARE(kinds.texts.last(), u"Rozliczenie 5 <-> 490"_s);
        QCOMPARE(picks(w, u"KSA_WN"_s).texts,
                 (QStringList{u"Dok."_s, u"Sfera"_s, u"Mag."_s, u"402-03    Usługi obce"_s}));

        QVERIFY(w.Wstaw());
        QVERIFY(setCell(w, 0, u"KSA_IDN"_s, 13));
        // The cell receives the whole pick text, number and name together; the check after the
        // save expects only 402-03 in the table.
        QVERIFY(setCell(w, 0, u"KSA_WN"_s, u"402-03    Usługi obce"_s));
        QVERIFY(setCell(w, 0, u"KSA_MA"_s, u"Dok."_s));
        {
            test::ScriptedMessages messages;
            messages.expectWarning(QString::fromUtf16(NoAccountingRegisterText));
            // The warning does not stop the save: ZAPISZ still returns true, and the window stays
            // open.
            QVERIFY(w.ZAPISZ(false));
        }
        QVERIFY(w.isVisible());
        QCOMPARE(count(u"G"_s, reg), 1);
        // The query does not filter by register, so the failing second next() also proves that no
        // other line exists in the table.
        db::Query line(db(), u"SELECT KSA_IDN, KSA_WN, KSA_MA FROM zkdekrets WHERE KSA_OZN = :P"_s);
        line.bind(u":P"_s, u"P"_s).exec();
        QVERIFY(line.next());
        QCOMPARE(line.value(0).toInt(), 13);
        QCOMPARE(line.value(1).toString(), u"402-03"_s);
        QCOMPARE(line.value(2).toString(), u"Dok."_s);
        QVERIFY(!line.next());
        // Nothing changed since: no question.
        w.done(QDialog::Accepted);
        QVERIFY(!w.isVisible());
    }

    // The kind KSI swaps the pick list for the values 101 to 105, hides both account columns and
    // shows the date format field that the posting layout hides.
    void statementLayout()
    {
        const int reg = addRegister(u"KSI"_s);
        TKSIEGAF8 &w = open(reg);
        QCOMPARE(w.layout(), SchemeLayout::Statement);
        QCOMPARE(picks(w, u"KSA_IDN"_s).values, (QStringList{u"101"_s, u"102"_s, u"103"_s, u"104"_s, u"105"_s}));
        QVERIFY(!w.DS->isColumnVisible(u"KSA_WN"_s));
        QVERIFY(!w.DS->isColumnVisible(u"KSA_MA"_s));
        QCOMPARE(w.LIdn->text(), u"Ilość lini nagłówka :"_s);
        QCOMPARE(w.LTresc->text(), u"Separator pól :"_s);
        QCOMPARE(w.LFormat->text(), u"Format daty :"_s);
        QVERIFY(w.EFormat->isVisibleTo(&w));
        // No accounting register is asked of a statement layout.
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(count(u"G"_s, reg), 1);
    }

    void cashRegister()
    {
        const int reg = addRegister(u"RK "_s);
        // A line that a cash register should not have, stored before the window opens, to see that
        // saving the header does not touch it.
        insertRow(db(), u"zkdekrets"_s, {{u"KSA_REJ"_s, reg}, {u"KSA_OZN"_s, u"P"_s}});
        TKSIEGAF8 &w = open(reg);
        QCOMPARE(w.layout(), SchemeLayout::Cash);
        QVERIFY(!w.DS->isVisibleTo(&w));
        QVERIFY(!w.DS->model()->isOpen());
        // With the grid's model left closed there is nothing to insert into, so Wstaw has to
        // refuse.
        QVERIFY(!w.Wstaw());
        {
            test::ScriptedMessages messages;
            // A cash register's header names its accounting register too.
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true).expectWarning(QString::fromUtf16(NoAccountingRegisterText));
            w.done(QDialog::Accepted);
        }
        QCOMPARE(count(u"G"_s, reg), 1);
        QCOMPARE(count(u"P"_s, reg), 1); // the stray line is left as it was
    }

    // Covers both answers to the closing question: No must leave the table without header and
    // line, Yes must store the header alone.
    void closingAsks()
    {
        const int reg = addRegister(u"FZ "_s);
        TKSIEGAF8 &w = open(reg);
        QVERIFY(w.Wstaw());
        QVERIFY(setCell(w, 0, u"KSA_TRESC"_s, u"Zakup"_s));
        // The description is typed into its field and not confirmed there, so the window is closed
        // straight from the edit.
        QTest::keyClicks(w.ETresc, u"Opis schematu"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            w.done(QDialog::Rejected);
        }
        QVERIFY(!w.isVisible());
        QCOMPARE(count(u"G"_s, reg), 0);
        QCOMPARE(count(u"P"_s, reg), 0);

        // Nothing typed, Yes: the header is stored.
        open(reg);
        {
            // open() has reused the same window object, so w is still the right reference. The
            // question comes although nothing was typed, because opening adds a header.
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true)
                .expectWarning(QString::fromUtf16(NoAccountingRegisterText));
            w.done(QDialog::Accepted);
        }
        QCOMPARE(count(u"G"_s, reg), 1);
        QCOMPARE(count(u"P"_s, reg), 0);
    }
};

// The class with Q_OBJECT lives in this source file, so the moc output has to be included after
// it; otherwise its meta-object would not be linked.
TMR_TEST_MAIN(PostingSchemeTest)
#include "test_posting_scheme.moc"
