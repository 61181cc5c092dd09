// The documents of one contractor (TKONTRAHF6) offscreen on 2025-06-10:
// the kind boxes under the restriction bits, the register view rights, the
// contractor by account or id, the analytic view, the year and month, the
// narrowing, totals, layouts per view, opening a document and the printout.

#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/clock.h"
#include "registers/documents/contractor_documents.h"
#include "registers/ui/documents/contractor_documents_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// Qt Test runs each private slot below as a test, with init() before it and cleanup() after it, so
// no rows, session values or dates carry over. The helpers stay above that section because a
// helper placed there would be run as a test too.
class ContractorDocumentsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // The window takes its starting year and month from this clock, and the printout takes its
    // date from it. With the real date, the expected 2025 and "06" would stop matching.
    std::unique_ptr<FixedClock> m_clock;
    int m_contractor = 0;

    // The returned handle shares the fixture's connection, so it works only between init() and
    // cleanup().
    QSqlDatabase db() const { return m_database->db(); }

    // Replaces the session user. Leaving out the bits also clears restrictions set by an earlier
    // call. A window already open takes the new user over at its next show, which is why tests
    // hide it, log in and show it again.
    void logIn(const QString &nick, bool administrator, const QString &bits = {})
    {
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, administrator ? u"1"_s : u"0"_s);
        wSYSTEM.set(2, nick);
        wSYSTEM.set(25, bits);
    }

    // A view list left out goes in as an invalid QVariant, the same value as the "null" row of
    // viewListsMatchWholeNicks_data(), and leaves the register open to everyone.
    int addRegister(const QString &kind, const QString &name, const QVariant &viewList = {})
    {
        return insertRow(db(), u"hrejestry"_s,
                         {{u"REJ_OZN"_s, kind}, {u"REJ_NAZWA"_s, name}, {u"REJ_UPR1"_s, viewList}})
            .toInt();
    }

    // The second name is fixed, so each window title ends in "Sp. z o.o.", as in "Dokumenty : Alfa
    // Sp. z o.o.".
    int addContractor(const QString &account, const QString &name)
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"K"_s}, {u"KON_KONTO"_s, account}, {u"KON_NAZWA1"_s, name},
                          {u"KON_NAZWA2"_s, u"Sp. z o.o."_s}})
            .toInt();
    }

    // A document of the fixture's contractor (GLO_ODB_ID and its account
    // "K1") in June 2025, unless the values say otherwise.
    int addDocument(int registerId, const QString &kind, const QString &symbol, const QVariantMap &values = {})
    {
        QVariantMap row{{u"GLO_REJESTR"_s, registerId}, {u"GLO_OZN"_s, kind}, {u"GLO_SYMBOL"_s, symbol},
                        {u"GLO_ODB_ID"_s, m_contractor}, {u"GLO_ODB_SKROT"_s, u"K1"_s},
                        {u"GLO_ROK"_s, u"2025"_s}, {u"GLO_MC"_s, u"06"_s}};
        // Inserting an existing key replaces its value, so a test can override a default as well
        // as add a column. For example, {GLO_ODB_ID, 0} makes a document that can be found only by
        // its account.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        return insertRow(db(), u"hglowka"_s, row).toInt();
    }

    // A line with its POZ_STER as given, NULL included.
    void addLine(int documentId, const QVariant &control, const QString &name)
    {
        // The quantity is fixed at 2, so a total over POZ_ILOSC shows how many lines were counted:
        // 2.0 means exactly one.
        db::execute(db(),
                    u"INSERT INTO hpozycje (POZ_GLO_ID, POZ_STER, POZ_NAZWA, POZ_ILOSC) "
                    "VALUES (:GLO_ID, :STER, :NAZWA, 2)"_s,
                    {{u":GLO_ID"_s, documentId}, {u":STER"_s, control}, {u":NAZWA"_s, name}});
    }

    // The contractor and account are set before show() because the listing is made as the window
    // is shown. The caller owns the window, and as a local of the test it is destroyed before
    // cleanup() drops the database.
    std::unique_ptr<TKONTRAHF6> showWindow(int contractor, const QString &account = QString())
    {
        auto w = std::make_unique<TKONTRAHF6>();
        w->ID = contractor;
        w->KONTO = account;
        w->show();
        return w;
    }

    // Reads the values from the grid's own model, so a test sees what the window lists and not the
    // result of a second query.
    static QStringList listed(TKONTRAHF6 &w, const QString &field = u"GLO_SYMBOL"_s)
    {
        QStringList values;
        GridQueryModel *model = w.DS->model();
        // A model that is not open gives an empty list. The condition comes first so that the row
        // count is not asked of a closed model.
        for (int row = 0; model->isOpen() && row < model->totalRowCount(); ++row)
            values.append(model->value(row, field).toString());
        // Sorting makes the comparison independent of the grid's order. Expected lists must
        // therefore be written in sorted order, and a test of the order itself can't use this
        // helper.
        values.sort();
        return values;
    }

    // Keeps the window's own order, unlike listed(), so comparisons with it also check that the
    // registers come by name.
    static QStringList registerNames(const TKONTRAHF6 &w)
    {
        QStringList names;
        for (const DocumentRegister &r : w.registers())
            names.append(r.name);
        return names;
    }

private slots:
    void init()
    {
        // Both stores are global and outlive a test. A slot left filled, such as restriction bits,
        // would change what the next test lists.
        wSYSTEM.clear();
        wPARAM.clear();
        logIn(u"ADMIN"_s, true);
        wSYSTEM.set(5, u"Firma"_s);
        // This slot and slot 23 come back in the printout, on its "Operator" and "Program" lines.
        wSYSTEM.set(6, u"Anna Nowak"_s);
        wSYSTEM.set(23, u"ORB TMR"_s);
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 10), QTime(14, 0)));
        m_database = std::make_unique<test::ConnectedDatabase>();
        // Needs the database created just above. Its id becomes the default GLO_ODB_ID in
        // addDocument().
        m_contractor = addContractor(u"K1"_s, u"Alfa"_s);
    }

    void cleanup()
    {
        // A scripted answer may hold references to locals of the test that has just ended, so it
        // must not stay installed.
        setModalRunner({});
        m_database.reset();
        m_clock.reset();
    }

    void kindBoxesAreTheThirty()
    {
        const QList<DocumentKindBox> &boxes = DocumentKindBoxes();
        // The order of the boxes matters as well as their number: the checks below address them by
        // index, and the window's Rodzaje must follow the same order.
        QCOMPARE(boxes.size(), 30);
        QCOMPARE(boxes.at(6).caption, u"Korekta  Faktura"_s);
        // One box can stand for several kinds, here six. That is why the thirty boxes ticked
        // together give 38 codes.
        QCOMPARE(boxes.at(4).codes, (QStringList{u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSM"_s, u"FSX"_s, u"FSR"_s}));
        // Every code is a kind of the register-kind table.
        const QList<bool> all(30, true);
        QCOMPARE(TickedDocumentKinds(all, 0).size(), 38);
        // All areas hidden: only the kinds of no area remain.
        QCOMPARE(TickedDocumentKinds(all, 4 | 8 | 16 | 32), (QStringList{u"NO "_s, u"ZT "_s, u"ZK "_s}));
        // This window is never shown, so the checks below cover what the constructor alone sets
        // up.
        TKONTRAHF6 w;
        QCOMPARE(w.Rodzaje.size(), 30);
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(w.Rodzaje.at(i)->text(), boxes.at(i).caption);
            QVERIFY(w.Rodzaje.at(i)->isChecked());
        }
        QCOMPARE(w.ERok->minimum(), 2005);
        QCOMPARE(w.ERok->maximum(), 2030);
        QCOMPARE(w.ERok->value(), 2025);
        QVERIFY(w.CBRok->isChecked());
        QVERIFY(!w.CBMiesiac->isChecked());
        // The month is written with two digits, the form GLO_MC has in the rows it is compared
        // with.
        QCOMPARE(w.EMiesiac->text(), u"06"_s);
    }

    void restrictionBitsHideAreas()
    {
        // One register and one document for each kind. Two-letter kinds keep their trailing blank
        // in the code but not in the symbol, so "PZ " gives "PZ/1".
        for (const QString &kind : {u"FSK"_s, u"PZ "_s, u"RKP"_s, u"PP "_s, u"ZT "_s})
            addDocument(addRegister(kind, u"Rejestr "_s + kind.trimmed()), kind, kind.trimmed() + u"/1"_s);
        // 40 is 8 + 32. Those two bits take away PZ, RKP and PP, while FSK falls under neither and
        // ZT belongs to no area, so two of the five documents remain.
        logIn(u"ADMIN"_s, true, u"40"_s);
        auto w = showWindow(m_contractor);
        QCOMPARE(w->permissionBits(), 40);
        QCOMPARE(listed(*w), (QStringList{u"FSK/1"_s, u"ZT/1"_s}));
        QCOMPARE(w->LIlosc->text(), u"Ilość : 2"_s);
        w->hide();

        // Bits that are no number hide nothing.
        wSYSTEM.set(25, u"abc"_s);
        // Showing the window again reads slot 25 afresh, so the same window goes from two
        // documents to all five.
        w->show();
        QCOMPARE(w->permissionBits(), 0);
        QCOMPARE(listed(*w).size(), 5);
    }

    void clearedBoxesAndAllDocuments()
    {
        const int open = addRegister(u"FSK"_s, u"Sprzedaż"_s);
        // This list names only EWA, so ANNA must not see the register. The next one names her in
        // small letters and must be offered to her.
        const int others = addRegister(u"PZ "_s, u"Zakupy Ewy"_s, u"EWA;"_s);
        const int own = addRegister(u"ZT "_s, u"Transport"_s, u"anna;"_s);
        addDocument(open, u"FSK"_s, u"F/1"_s);
        addDocument(others, u"PZ "_s, u"PZ/1"_s);
        addDocument(own, u"ZT "_s, u"ZT/1"_s);
        // No register row has the id 0, so this document can't be reached through a register. It
        // appears only where the listing is not limited by registers.
        addDocument(0, u"FSK"_s, u"BEZ/1"_s);
        logIn(u"ANNA"_s, false);
        auto w = showWindow(m_contractor);
        QCOMPARE(registerNames(*w), (QStringList{u"Sprzedaż"_s, u"Transport"_s}));
        QCOMPARE(listed(*w), (QStringList{u"F/1"_s, u"ZT/1"_s}));

        QSignalSpy listings(w.get(), &TKONTRAHF6::documentsListed);
        // Thirty boxes change at once but the list is made once. Clearing them must not start a
        // listing for each box.
        w->BKasuj->click();
        QCOMPARE(listings.size(), 1);
        // The ticked kinds choose the registers and the registers choose the documents, so with no
        // kind ticked both lists are empty.
        QVERIFY(w->registers().isEmpty());
        QVERIFY(listed(*w).isEmpty());
        for (QCheckBox *box : std::as_const(w->Rodzaje))
            QVERIFY(!box->isChecked());

        // Every document in the registers she may view, whatever the boxes.
        w->CBWszystkie->setChecked(true);
        QCOMPARE(listed(*w), (QStringList{u"F/1"_s, u"ZT/1"_s}));
        // An administrator sees them all.
        w->hide();
        logIn(u"ADMIN"_s, true);
        // The tick in CBWszystkie survives hiding and showing, so the administrator gets the
        // unrestricted list at once, with BEZ/1 in it.
        w->show();
        QCOMPARE(listed(*w), (QStringList{u"BEZ/1"_s, u"F/1"_s, u"PZ/1"_s, u"ZT/1"_s}));

        listings.clear();
        w->CBWszystkie->setChecked(false);
        // Unticking the box above makes a listing of its own. The spy is emptied so that only the
        // listing from BOznacz is counted.
        listings.clear();
        w->BOznacz->click();
        QCOMPARE(listings.size(), 1);
        // With the kinds in force again BEZ/1 drops out, although its kind FSK is ticked, because
        // register 0 is not among the registers found.
        QCOMPARE(listed(*w), (QStringList{u"F/1"_s, u"PZ/1"_s, u"ZT/1"_s}));
    }

    void currentRegisterAndArrows()
    {
        const int first = addRegister(u"FSK"_s, u"A sprzedaż"_s);
        const int second = addRegister(u"FSK"_s, u"B sprzedaż"_s);
        addDocument(first, u"FSK"_s, u"A/1"_s);
        addDocument(second, u"FSK"_s, u"B/1"_s);
        auto w = showWindow(m_contractor);
        // The current register starts as the first by name, even before CBRejestr limits the list
        // to it.
        QCOMPARE(w->ERejestr->text(), u"A sprzedaż"_s);
        w->CBRejestr->setChecked(true);
        QCOMPARE(listed(*w), (QStringList{u"A/1"_s}));
        w->BNastepny->click();
        QCOMPARE(w->ERejestr->text(), u"B sprzedaż"_s);
        QCOMPARE(listed(*w), (QStringList{u"B/1"_s}));
        // The second register is already the last, so another step forward stays at index 1 and
        // does not wrap round to 0.
        w->BNastepny->click();
        QCOMPARE(w->currentRegisterIndex(), 1);
        w->BPoprzedni->click();
        QCOMPARE(listed(*w), (QStringList{u"A/1"_s}));
    }

    // The register view rights of every list of documents: a list naming
    // the user as a whole item (letter case aside) or no list offers the
    // register and its documents; "!" offers it with the user's own
    // documents only; a list leaving the user out hides both.
    void viewListsMatchWholeNicks_data()
    {
        // The column names must match those in QFETCH below, since Qt Test looks them up by name
        // while the test runs.
        QTest::addColumn<QVariant>("list");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QStringList>("documents");
        const QStringList both{u"A/1"_s, u"E/1"_s};
        QTest::newRow("empty") << QVariant(u""_s) << true << both;
        QTest::newRow("null") << QVariant() << true << both;
        QTest::newRow("blank") << QVariant(u" "_s) << true << both;
        QTest::newRow("other letter case") << QVariant(u"anna;"_s) << true << both;
        QTest::newRow("among others") << QVariant(u"EWA; ANNA;JAN;"_s) << true << both;
        // "HANNA" contains "ANNA", so a plain substring search would wrongly offer the register.
        QTest::newRow("longer nick") << QVariant(u"HANNA;"_s) << false << QStringList();
        // E/1 was entered by EWA, so the "!" leaves ANNA only A/1, although the register itself is
        // offered.
        QTest::newRow("own entries") << QVariant(u"ANNA!;"_s) << true << QStringList{u"A/1"_s};
        QTest::newRow("someone else") << QVariant(u"EWA;"_s) << false << QStringList();
    }

    void viewListsMatchWholeNicks()
    {
        QFETCH(QVariant, list);
        QFETCH(bool, offered);
        QFETCH(QStringList, documents);
        logIn(u"ANNA"_s, false);
        const int rights = addRegister(u"FSK"_s, u"Rejestr"_s, list);
        // A register without a list is offered in each row of the table. It shows that a missing
        // "Rejestr" comes from its list and not from an empty selection.
        addRegister(u"FSE"_s, u"Otwarty"_s);
        // The author is stored in small letters while the user logs in as ANNA, so the "own
        // entries" row also checks that authors are matched regardless of letter case.
        addDocument(rights, u"FSK"_s, u"A/1"_s, {{u"GLO_NICK_WYS"_s, u"anna"_s}});
        addDocument(rights, u"FSK"_s, u"E/1"_s, {{u"GLO_NICK_WYS"_s, u"EWA"_s}});
        // The rights are checked twice: here in the function that selects the registers, and below
        // in the window, where CBWszystkie lists documents without regard to the ticked kinds.
        const QList<DocumentRegister> selected = SelectDocumentRegisters(db(), {u"FSK"_s, u"FSE"_s});
        QStringList names;
        for (const DocumentRegister &r : selected)
            names.append(r.name);
        QCOMPARE(names, offered ? (QStringList{u"Otwarty"_s, u"Rejestr"_s}) : (QStringList{u"Otwarty"_s}));
        auto w = showWindow(m_contractor);
        w->CBWszystkie->setChecked(true);
        QCOMPARE(listed(*w), documents);
    }

    void analyticViewLeavesOutControlLines()
    {
        const int sales = addRegister(u"FSK"_s, u"Sprzedaż"_s);
        const int withLines = addDocument(sales, u"FSK"_s, u"F/1"_s);
        addLine(withLines, u"T"_s, u"Sterująca"_s);
        // A NULL POZ_STER is left out just like "T", so of the three lines only the "M" one may
        // appear.
        addLine(withLines, QVariant(), u"Pusta"_s);
        addLine(withLines, u"M"_s, u"Towar"_s);
        // A document without lines, which the analytic view can't show because its rows are lines.
        addDocument(sales, u"FSK"_s, u"F/2"_s);
        auto w = showWindow(m_contractor);
        // F/1 has three lines but appears once, so the plain view keeps one row for each document.
        QCOMPARE(listed(*w), (QStringList{u"F/1"_s, u"F/2"_s}));
        QVERIFY(!w->DS->isColumnVisible(u"POZ_NAZWA"_s));
        QVERIFY(w->DS->isColumnVisible(u"GLO_SYMBOL"_s));

        w->CBAnalitycznie->setChecked(true);
        QCOMPARE(listed(*w), (QStringList{u"F/1"_s}));
        QCOMPARE(listed(*w, u"POZ_NAZWA"_s), (QStringList{u"Towar"_s}));
        // One document may fill several rows here, so the document id no longer identifies a row
        // and the key moves to the line.
        QCOMPARE(w->DS->model()->keyField(), u"POZ_ID"_s);
        QVERIFY(w->DS->isColumnVisible(u"POZ_NAZWA"_s));
        // The total covers only the lines listed. All three lines together would give 6.0.
        QCOMPARE(w->DS->model()->total(u"POZ_ILOSC"_s).toDouble(), 2.0);
    }

    void layoutsAreKeptPerView()
    {
        addDocument(addRegister(u"FSK"_s, u"Sprzedaż"_s), u"FSK"_s, u"F/1"_s);
        auto w = showWindow(m_contractor);
        w->CBAnalitycznie->setChecked(true);
        // Hidden in the analytic view only. Hiding and showing the window must bring this choice
        // back, and switching views must not carry it over.
        w->DS->setColumnVisible(u"GLO_TYT1"_s, false);
        w->hide();
        w->show();
        QVERIFY(!w->DS->isColumnVisible(u"GLO_TYT1"_s));
        // The header view has no stored layout: its own columns.
        w->CBAnalitycznie->setChecked(false);
        QVERIFY(w->DS->isColumnVisible(u"GLO_TYT1"_s));
        QVERIFY(!w->DS->isColumnVisible(u"POZ_JM"_s));
        QCOMPARE(w->DS->appearance().color, 0xC0DCC0);
    }

    void contractorByAccountOrId()
    {
        const int sales = addRegister(u"FSK"_s, u"Sprzedaż"_s);
        // Each of these two documents can be found in one way only: this one has the account K1
        // but no id, and the next has the id but an empty account.
        addDocument(sales, u"FSK"_s, u"KONTO/1"_s, {{u"GLO_ODB_ID"_s, 0}});
        addDocument(sales, u"FSK"_s, u"ID/1"_s, {{u"GLO_ODB_SKROT"_s, u""_s}});
        const int second = addContractor(u"K2"_s, u"Beta"_s);
        addDocument(sales, u"FSK"_s, u"BETA/1"_s, {{u"GLO_ODB_ID"_s, second}, {u"GLO_ODB_SKROT"_s, u"K2"_s}});

        // A blank account from the caller: by GLO_ODB_ID, for this showing.
        auto w = showWindow(m_contractor, u" "_s);
        QCOMPARE(w->windowTitle(), u"Dokumenty : Alfa Sp. z o.o."_s);
        QCOMPARE(listed(*w), (QStringList{u"ID/1"_s}));
        w->hide();
        // The blank account served for one showing. Now the listing goes by the contractor's own
        // account, K1, so KONTO/1 takes the place of ID/1.
        w->show();
        QCOMPARE(listed(*w), (QStringList{u"KONTO/1"_s}));
        w->hide();

        // A changed ID takes effect at the next show: the title, the account and the list all move
        // to the second contractor, with nothing of K1 left over.
        w->ID = second;
        w->show();
        QCOMPARE(w->windowTitle(), u"Dokumenty : Beta Sp. z o.o."_s);
        QCOMPARE(listed(*w), (QStringList{u"BETA/1"_s}));
    }

    void yearAndMonth()
    {
        const int sales = addRegister(u"FSK"_s, u"Sprzedaż"_s);
        addDocument(sales, u"FSK"_s, u"2025/07"_s, {{u"GLO_MC"_s, u"07"_s}});
        addDocument(sales, u"FSK"_s, u"2025/06"_s);
        addDocument(sales, u"FSK"_s, u"2024/07"_s, {{u"GLO_ROK"_s, u"2024"_s}, {u"GLO_MC"_s, u"07"_s}});
        auto w = showWindow(m_contractor);
        QCOMPARE(listed(*w), (QStringList{u"2025/06"_s, u"2025/07"_s}));
        w->CBMiesiac->setChecked(true);
        QCOMPARE(listed(*w), (QStringList{u"2025/06"_s}));

        QSignalSpy listings(w.get(), &TKONTRAHF6::documentsListed);
        // The month field keeps its line edit inside, so the key has to be sent to that child.
        auto *editor = w->EMiesiac->findChild<QLineEdit *>();
        QVERIFY(editor);
        // Selecting the text makes the key replace "06". A single 7 must then turn into "07" and
        // list only once, although the text changes twice on the way.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_7);
        QCOMPARE(w->EMiesiac->text(), u"07"_s);
        QCOMPARE(listings.size(), 1);
        QCOMPARE(listed(*w), (QStringList{u"2025/07"_s}));

        // With the year off, the month alone decides, so July of both years is listed.
        w->CBRok->setChecked(false);
        QCOMPARE(listed(*w), (QStringList{u"2024/07"_s, u"2025/07"_s}));
        w->CBMiesiac->setChecked(false);
        w->CBRok->setChecked(true);
        // Changing the year lists again by itself. With the month off, only the 2024 document
        // remains.
        w->ERok->setValue(2024);
        QCOMPARE(listed(*w), (QStringList{u"2024/07"_s}));
    }

    void narrowingBySortColumn()
    {
        const int sales = addRegister(u"FSK"_s, u"Sprzedaż"_s);
        addDocument(sales, u"FSK"_s, u"FV/1"_s, {{u"GLO_PLN_WARTOSC"_s, 100}});
        addDocument(sales, u"FSK"_s, u"FV/2"_s, {{u"GLO_PLN_WARTOSC"_s, 250.5}});
        addDocument(sales, u"FSK"_s, u"KOR/1"_s, {{u"GLO_PLN_WARTOSC"_s, 100}});
        auto w = showWindow(m_contractor);
        QCOMPARE(w->LKolumna->text(), u"Kolumna : Numer"_s);

        // Typing locates in the sort column.
        QTest::keyClicks(w->ESzukaj, u"KOR"_s);
        QCOMPARE(w->DS->model()->value(w->DS->currentRow(), u"GLO_SYMBOL"_s).toString(), u"KOR/1"_s);

        // The phrase as typed: "fv%" finds both invoices, letter case aside.
        w->ESzukaj->setText(u"fv%"_s);
        w->BZawezenie->click();
        QCOMPARE(w->narrowColumn(), u"GLO_SYMBOL"_s);
        QCOMPARE(listed(*w), (QStringList{u"FV/1"_s, u"FV/2"_s}));
        // It holds when another filter lists again.
        w->CBRok->setChecked(false);
        // KOR/1 must stay out. Three rows here would mean that the new listing had lost the
        // narrowing.
        QCOMPARE(listed(*w).size(), 2);

        // A number column, sorted descending: " DESC" is not its name.
        w->DS->titleClicked(w->DS->columnOf(u"GLO_PLN_WARTOSC"_s));
        // The first click on the title sorts ascending and the second turns it to descending, so
        // the sort field now carries the " DESC" suffix.
        w->DS->titleClicked(w->DS->columnOf(u"GLO_PLN_WARTOSC"_s));
        QVERIFY(w->DS->orderFields().endsWith(u"DESC"_s));
        w->ESzukaj->setText(u"100"_s);
        w->BZawezenie->click();
        QCOMPARE(w->narrowColumn(), u"GLO_PLN_WARTOSC"_s);
        // The new narrowing replaces the old one: KOR/1 does not fit "fv%", yet it is listed
        // because its value is 100.
        QCOMPARE(listed(*w), (QStringList{u"FV/1"_s, u"KOR/1"_s}));

        // Text is left in the search box on purpose. BZerowanie must still bring back all three
        // rows and not narrow by "FV".
        w->ESzukaj->setText(u"FV"_s);
        w->BZerowanie->click();
        QVERIFY(w->narrowColumn().isEmpty());
        QCOMPARE(listed(*w).size(), 3);
    }

    void totalsOfValuesAndRemainder()
    {
        const int sales = addRegister(u"FSK"_s, u"Sprzedaż"_s);
        addDocument(sales, u"FSK"_s, u"F/1"_s,
                    {{u"GLO_PLN_WARTOSC"_s, 1234.50}, {u"GLO_ZAPLATA"_s, 1000}, {u"GLO_NETTO"_s, 1000}});
        // No payment is given, so the whole 100.00 remains. With 1234.50 - 1000 = 234.50 from F/1,
        // POZOSTALO totals 334.50.
        addDocument(sales, u"FSK"_s, u"F/2"_s, {{u"GLO_PLN_WARTOSC"_s, 100.00}});
        auto w = showWindow(m_contractor);
        GridQueryModel *model = w->DS->model();
        QCOMPARE(model->total(u"GLO_PLN_WARTOSC"_s).toDouble(), 1334.50);
        QCOMPARE(model->total(u"POZOSTALO"_s).toDouble(), 334.50);
        // The totals of all rows stand in the header band, "Rozaj dokumentu"
        // counting the rows; no footer, and marking a row changes nothing.
        const auto header = [&w](const QString &field) { return w->DS->headerTotalText(w->DS->columnOf(field)); };
        // Run before and after marking a row. A failed QCOMPARE returns only from the lambda, so
        // the lines after the call still run, although the test is recorded as failed.
        const auto check = [&] {
            QCOMPARE(header(u"GLO_OZN"_s), u"2"_s);
            QCOMPARE(header(u"GLO_PLN_WARTOSC"_s), u"1334,50"_s);
            QCOMPARE(header(u"POZOSTALO"_s), u"334,50"_s);
            QCOMPARE(header(u"GLO_NETTO"_s), u"1000,00"_s);
            QCOMPARE(header(u"GLO_SYMBOL"_s), QString());
            QVERIFY(w->DS->footer()->isHidden());
        };
        check();
        model->setMarked(0, true);
        check();
        QVERIFY(w->DS->isReadOnly());
    }

    void doubleClickOpensTheDocument()
    {
        const int id = addDocument(addRegister(u"FSK"_s, u"Sprzedaż"_s), u"FSK"_s, u"F/1"_s);
        auto w = showWindow(m_contractor);
        // The signal is emitted directly, without a mouse event, so the test covers what the
        // window does with the row and not how the grid detects the double click.
        emit w->DS->rowActivated(0);
        QCOMPARE(wPARAM.get(0), QString::number(id));
        QCOMPARE(wPARAM.get(1), u"1"_s);
        QCOMPARE(wPARAM.get(11), u"FSK"_s);
    }

    void printoutOfMarkedRows()
    {
        const int sales = addRegister(u"FSK"_s, u"Sprzedaż"_s);
        for (int i = 1; i <= 5; ++i)
            addDocument(sales, u"FSK"_s, u"DOK/"_s + QString::number(i), {{u"GLO_PLN_WARTOSC"_s, 10 * i}});
        auto w = showWindow(m_contractor);
        GridQueryModel *model = w->DS->model();
        // Model rows count from 0, so rows 1 and 3 are DOK/2 and DOK/4 as long as the list is
        // sorted by symbol.
        model->setMarked(1, true);
        model->setMarked(3, true);

        std::optional<ReportDocument> shown;
        qint64 colourDuringPreview = 0;
        // Must be set before the click, because the preview is modal and would otherwise wait for
        // a user. The document is taken out here because it is checked after the preview has
        // ended.
        test::answerModal<ReportPreview>([&](ReportPreview &preview) {
            shown = preview.document();
            colourDuringPreview = w->DS->appearance().color;
            return 0;
        });
        w->BWydruk->click();
        QVERIFY(shown);
        // The grid is white while the preview runs and has its own colour again afterwards, so the
        // change lasts only for the print.
        QCOMPARE(colourDuringPreview, 0xFFFFFF);
        QCOMPARE(w->DS->appearance().color, 0xC0DCC0);
        QCOMPARE(shown->orientation, PageOrientation::Landscape);
        QCOMPARE(shown->title, u"ORB - Dokumenty : Alfa Sp. z o.o."_s);

        QTemporaryDir folder;
        const QString file = folder.filePath(u"dokumenty.pdf"_s);
        QVERIFY(writeReportPdf(*shown, file));
        QProcess text;
        // Needs the pdftotext program on the machine running the tests. The final "-" sends the
        // text to standard output, and if the program can't start, the wait below fails the test.
        text.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(u"DOK/2"_s) && printed.contains(u"DOK/4"_s), qPrintable(printed));
        for (const QString &left : {u"DOK/1"_s, u"DOK/3"_s, u"DOK/5"_s})
            QVERIFY2(!printed.contains(left), qPrintable(printed));
        for (const QString &expected :
             {u"ORB - Dokumenty : Alfa Sp. z o.o."_s, u"Operator : Anna Nowak"_s, u"Program : ORB TMR"_s,
              u"Data wydruku : 2025-06-10 14:00"_s, u"Strona : 1 / 1"_s, u"Wydrukowano w systemie ORB"_s})
            QVERIFY2(printed.contains(expected), qPrintable(expected + u" in "_s + printed));

        // One marked row prints the whole list.
        model->clearMarks();
        model->setMarked(0, true);
        // Builds the report without the preview and reads the texts of its first page, so no modal
        // answer is needed.
        const QString all = shown ? w->buildPrint().pageTexts(0).join(u'|') : QString();
        for (int i = 1; i <= 5; ++i)
            QVERIFY(all.contains(u"DOK/"_s + QString::number(i)));
    }
};

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
TMR_TEST_MAIN(ContractorDocumentsTest)
#include "test_contractor_documents.moc"
