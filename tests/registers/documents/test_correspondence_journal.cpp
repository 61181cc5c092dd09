/*
 * Drives the journal entry window against a fresh database for each test and checks what reaches
 * its hglowka row as well as what the fields show. A typical test stores rows with the add
 * helpers, shows the shared window through open(), acts on its fields and reads the row back with
 * entryValue(). The wSYSTEM slots carry the session in, and also the recorded library calls (44)
 * and the answers given to the window (46 and 47). The local clock and the server time are set
 * separately. Dialogs and menus need their answers scripted before the action that opens them.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/connection.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/attachments/attachment_openers.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "registers/documents/journal_entry.h"
#include "registers/ui/documents/journal_entry_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

namespace {

// Sends real key presses, so the window reacts as it does to a user. A line edit is selected first
// and its text replaced, while in a QPlainTextEdit the keys go in at the cursor beside any text
// already there.
void type(QWidget *edit, const QString &text)
{
    edit->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->selectAll();
    QTest::keyClicks(edit, text);
}

// The submenu of "Dokumenty" with that caption.
QMenu *entryMenu(QMenu &menu, const QString &caption)
{
    for (QAction *action : menu.actions()) {
        if (action->menu() && action->text() == caption)
            return action->menu();
    }
    // Null means that the menu has no submenu with this caption, which is different from a submenu
    // that is there but empty.
    return nullptr;
}

// Needs an existing menu and keeps the order of its items, so comparisons also check how the
// registers are sorted.
QStringList itemNames(QMenu *menu)
{
    QStringList names;
    for (QAction *action : menu->actions())
        names.append(action->text());
    return names;
}

} // namespace

// The incoming-correspondence journal entry TKALMOF37 offscreen: the day's
// positions (also drawn by two connections at once), the assignment and the
// confirmation of receipt, "Wystaw" with the register rights, attachments
// and the sender through the suite's libraries (test libraries record the
// calls), and a failed save.
class CorrespondenceJournalTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    std::unique_ptr<FixedClock> m_clock;
    // One window serves every open() in a test, so reopening it for another entry is covered as
    // well. A test that wants a new window replaces this pointer.
    std::unique_ptr<TKALMOF37> m_window;
    // Read through the source set in init() each time the server time is asked for, so a test
    // moves that time by assigning here.
    QDateTime m_serverNow;
    int m_companyA = 0;
    int m_companyB = 0;

    QSqlDatabase db() const { return m_fixture->db(); }

    // Companies share the table hkontrah with contractors and differ by KON_TYP: "F" here, "K" for
    // the sender used further down.
    int addCompany(const QString &name)
    {
        return insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, name}}).toInt();
    }

    int addRegister(const QString &kind, const QString &name, const QVariantMap &more = {})
    {
        QVariantMap row{{u"REJ_OZN"_s, kind}, {u"REJ_NAZWA"_s, name}, {u"REJ_FIR_ID"_s, m_companyA}};
        // Values in `more` replace the defaults of the same name, which is how a register is put
        // under company B.
        row.insert(more);
        return insertRow(db(), u"hrejestry"_s, row).toInt();
    }

    // The default entry lies on 1 September, away from the days on which tests draw positions, so
    // it can't raise their count. Its position 4 must survive later changes.
    int addEntry(const QVariantMap &more = {})
    {
        QVariantMap row{{u"GLO_OZN"_s, u"HDO"_s},
                        {u"GLO_FIR_ID"_s, m_companyA},
                        {u"GLO_WYSYLKA_DATA"_s, QDateTime(QDate(2025, 9, 1), QTime(0, 0))},
                        {u"GLO_WYSYLKA_LP"_s, 4},
                        {u"GLO_TYT1"_s, u"FV 12/2025"_s}};
        row.insert(more);
        return insertRow(db(), u"hglowka"_s, row).toInt();
    }

    QVariant entryValue(int id, const QString &field) const
    {
        // A column name can't be bound as a parameter, so it is joined into the statement and must
        // be a plain column name. The id is bound.
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM hglowka WHERE GLO_ID = :ID"_s, {{u":ID"_s, id}});
    }

    int entryCount() const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM hglowka"_s).toInt();
    }

    // A window of the test's own (its user list is read at creation), shown
    // on the entry (0: a new one in `registerId`).
    TKALMOF37 &open(int id, int mode, int registerId = 0)
    {
        if (!m_window)
            m_window = std::make_unique<TKALMOF37>();
        TKALMOF37 &w = *m_window;
        // The entry, mode and register are set before show(), because the window fills itself from
        // them as it is shown.
        w.prepare(id, mode);
        w.REJESTR = registerId;
        w.show();
        // QVERIFY contains a bare return, which does not compile in a function that returns a
        // value, so it sits in a lambda of its own. A failure is recorded, but open() still
        // returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&w)); }();
        return w;
    }

    // A new entry typed and saved with "Zapisz"; its id.
    int saveNewEntry(int registerId, const QString &symbol)
    {
        TKALMOF37 &w = open(0, 2, registerId);
        type(w.ESymbol, symbol);
        w.actionZapisz()->trigger();
        [&] { QVERIFY(!w.isVisible()); }();
        return w.ID;
    }

    // The test libraries leave their calls in this slot. Tests empty it just before the action, so
    // that they compare only the calls made by it.
    static QString calls()
    {
        return wSYSTEM.get(44);
    }

private slots:
    // Runs once before all tests. TMR_TEST_MODULES is a macro set by the build and names the
    // directory with the test libraries.
    void initTestCase()
    {
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"EWA"_s);
        // This date becomes the document date of a new entry. It differs from the clock's 8
        // September, so a mix-up of the two would show.
        wSYSTEM.set(24, u"2025-09-05"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 9, 8), QTime(9, 15)));
        // A minute and a half later than the local clock, so a stamp tells which of the two it was
        // taken from.
        m_serverNow = QDateTime(QDate(2025, 9, 8), QTime(9, 16, 30));
        setServerNowSource([this] { return m_serverNow; });
        m_companyA = addCompany(u"Firma A"_s);
        m_companyB = addCompany(u"Firma B"_s);
        // Company A is the current one by default. New entries are numbered within the company
        // named here.
        wSYSTEM.set(9, QString::number(m_companyA));
    }

    void cleanup()
    {
        if (m_window) {
            // Drops edits that a failed test may have left open before the window goes away.
            m_window->QS->cancel();
            m_window->hide();
        }
        // The window goes first, while its database, clock and server time are still there. The
        // database is dropped last.
        m_window.reset();
        setModalRunner({});
        setMenuRunner({});
        // The source captures this object and reads m_serverNow, so it is taken out when the test
        // ends.
        setServerNowSource({});
        m_clock.reset();
        m_fixture.reset();
    }

    void positionsRestartEveryDayForEachCompany()
    {
        const int regA = addRegister(u"HDO"_s, u"Dziennik A"_s);
        const int regB = addRegister(u"HDO"_s, u"Dziennik B"_s, {{u"REJ_FIR_ID"_s, m_companyB}});
        // Another day's entry of the same company does not count.
        addEntry({{u"GLO_WYSYLKA_DATA"_s, QDateTime(QDate(2025, 9, 7), QTime(23, 59, 59))}, {u"GLO_WYSYLKA_LP"_s, 7}});

        // The company already has position 7, but on the 7th, so the first entry of the 8th gets 1
        // and not 8.
        const int first = saveNewEntry(regA, u"FV 1"_s);
        QCOMPARE(entryValue(first, u"GLO_WYSYLKA_LP"_s).toInt(), 1);
        QCOMPARE(entryValue(first, u"GLO_OZN"_s).toString(), u"HDO"_s);
        QCOMPARE(entryValue(first, u"GLO_REJESTR"_s).toInt(), regA);
        QCOMPARE(entryValue(first, u"GLO_FIR_ID"_s).toInt(), m_companyA);
        QCOMPARE(entryValue(first, u"GLO_FIR_NAZWA1"_s).toString(), u"Firma A"_s);
        // The registration day is stored as midnight of the local clock's day, while the entry and
        // change stamps below carry the server's time.
        QCOMPARE(db::toDateTime(entryValue(first, u"GLO_WYSYLKA_DATA"_s)), QDateTime(QDate(2025, 9, 8), QTime(0, 0)));
        QCOMPARE(db::toDate(entryValue(first, u"GLO_DATA_DOK"_s)), QDate(2025, 9, 5));
        QCOMPARE(db::toDateTime(entryValue(first, u"GLO_DATA_WYS"_s)), m_serverNow);
        QCOMPARE(entryValue(first, u"GLO_NICK_WYS"_s).toString(), u"EWA"_s);
        QCOMPARE(db::toDateTime(entryValue(first, u"GLO_DATA_ZMI"_s)), m_serverNow);
        QCOMPARE(entryValue(first, u"GLO_NICK_ZMI"_s).toString(), u"EWA"_s);
        QCOMPARE(entryValue(first, u"GLO_TYT1"_s).toString(), u"FV 1"_s);

        QCOMPARE(entryValue(saveNewEntry(regA, u"FV 2"_s), u"GLO_WYSYLKA_LP"_s).toInt(), 2);
        // Company B counts for itself: the 8th already has positions 1 and 2 in company A, yet its
        // first entry gets 1.
        wSYSTEM.set(9, QString::number(m_companyB));
        QCOMPARE(entryValue(saveNewEntry(regB, u"FV 3"_s), u"GLO_WYSYLKA_LP"_s).toInt(), 1);

        // The last moment of the 8th belongs to the 8th, not to the 9th.
        addEntry({{u"GLO_WYSYLKA_DATA"_s, QDateTime(QDate(2025, 9, 8), QTime(23, 59, 59))}, {u"GLO_WYSYLKA_LP"_s, 3}});
        wSYSTEM.set(9, QString::number(m_companyA));
        // Only the local clock moves. If the entry stored at 23:59:59 counted towards the 9th, the
        // next position would be 4 and not 1.
        m_clock->set(QDateTime(QDate(2025, 9, 9), QTime(8, 0)));
        QCOMPARE(entryValue(saveNewEntry(regA, u"FV 4"_s), u"GLO_WYSYLKA_LP"_s).toInt(), 1);

        // A set position stays when the registration date moves.
        TKALMOF37 &w = open(first, 2);
        // Scripted before the click, as the picker is modal. It must open on the stored
        // registration date, and the date put into DATA is the one the window takes.
        test::answerModal<TDATAF>([](TDATAF &picker) {
            [&] { QCOMPARE(picker.DATA, QDate(2025, 9, 8)); }();
            picker.DATA = QDate(2025, 9, 9);
            return QDialog::Accepted;
        });
        w.BDataRej->click();
        QCOMPARE(w.EDataRej->text(), u"2025-09-09"_s);
        w.actionZapisz()->trigger();
        QVERIFY(!w.isVisible());
        QCOMPARE(db::toDate(entryValue(first, u"GLO_WYSYLKA_DATA"_s)), QDate(2025, 9, 9));
        // FV 4 already has position 1 on the 9th, and the moved entry keeps its 1 too. A position
        // is drawn only when the entry has none.
        QCOMPARE(entryValue(first, u"GLO_WYSYLKA_LP"_s).toInt(), 1);
    }

    void twoConnectionsDrawDifferentPositions()
    {
        constexpr int perWorker = 25;
        QMutex mutex;
        // Qt Test checks belong in the main thread, so the workers only collect their errors here
        // under the mutex, and the test looks at them after both have been joined.
        QStringList errors;
        const QString connectionName = m_fixture->database().connectionName();
        const int company = m_companyA;
        const auto worker = [&] {
            try {
                // Qt allows a connection to be used only in the thread that opened it, so each
                // worker gets its own by name.
                const QSqlDatabase connection = db::connection(connectionName);
                for (int i = 0; i < perWorker; ++i) {
                    RecordBuffer entry(u"hglowka"_s);
                    entry.setDatabase(connection);
                    entry.append();
                    entry.setValue(u"GLO_OZN"_s, u"HDO"_s);
                    entry.setValue(u"GLO_FIR_ID"_s, company);
                    entry.setValue(u"GLO_WYSYLKA_DATA"_s, QDateTime(QDate(2025, 9, 8), QTime(0, 0)));
                    // The position goes in as 0, meaning not drawn yet. SaveJournalEntry() has to
                    // find the next number and store it with no other connection taking the same
                    // one in between.
                    entry.setValue(u"GLO_WYSYLKA_LP"_s, 0);
                    if (!SaveJournalEntry(entry, company, QDateTime(QDate(2025, 9, 8), QTime(10, 0)), u"EWA"_s))
                        throw Error(u"not saved"_s);
                }
            } catch (const std::exception &e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
            // Called inside the worker, because a connection must be closed by the thread that
            // uses it.
            db::closeThreadConnections();
        };
        std::thread first(worker);
        std::thread second(worker);
        // Both joins come before the checks: the workers use this function's locals by reference,
        // and after the joins the error list can be read without the mutex.
        first.join();
        second.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(entryCount(), 2 * perWorker);
        // Two workers with 25 entries each give 50 rows. With 50 different positions and a highest
        // of 50, no number was given twice or skipped. Two workers reading the same highest number
        // would leave fewer than 50.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(DISTINCT GLO_WYSYLKA_LP) FROM hglowka"_s).toInt(), 2 * perWorker);
        QCOMPARE(db::selectValue(db(), u"SELECT MAX(GLO_WYSYLKA_LP) FROM hglowka"_s).toInt(), 2 * perWorker);
    }

    void assignmentTakesTheServersTime()
    {
        // The users must be there before open(), because the window reads its user list when it is
        // created.
        for (const auto &[nick, name] : {std::pair{u"ANNA"_s, u"Anna Nowak"_s}, std::pair{u"PIOTR"_s, u"Piotr Lis"_s}})
            insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, nick}, {u"UZY_NAZWISKO"_s, name}, {u"UZY_HASLO"_s, u""_s}});
        const int id = addEntry({{u"GLO_NICK_PRZEL"_s, u"ANNA"_s}});
        TKALMOF37 &w = open(id, 2);
        QCOMPARE(w.EPrzydzial->currentText(), u"Anna Nowak"_s);
        // The stored entry has an assignee but no assignment date. Opening it must not fill the
        // date in.
        QVERIFY(w.EDataPrzel->text().isEmpty());

        // The server time moves after the window was opened, so the stamp passes only if it is
        // read when the user is chosen.
        m_serverNow = QDateTime(QDate(2025, 9, 8), QTime(11, 42, 5));
        const int index = w.EPrzydzial->findData(u"PIOTR"_s);
        QVERIFY(index >= 0);
        w.EPrzydzial->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it.
        emit w.EPrzydzial->activated(index);
        // The choice goes into the record buffer at once with its time, and into the table only
        // with "Zapisz".
        QCOMPARE(w.QS->text(u"GLO_NICK_PRZEL"_s), u"PIOTR"_s);
        QCOMPARE(w.QS->dateTime(u"GLO_DATA_PRZEL"_s), m_serverNow);
        w.actionZapisz()->trigger();
        QCOMPARE(entryValue(id, u"GLO_NICK_PRZEL"_s).toString(), u"PIOTR"_s);
        QCOMPARE(db::toDateTime(entryValue(id, u"GLO_DATA_PRZEL"_s)), m_serverNow);
    }

    void confirmationOfReceipt()
    {
        const int id = addEntry();
        TKALMOF37 &w = open(id, 1);
        QVERIFY(!w.EPrzydzial->isEnabled());

        // In view mode a double click confirms and stores at once.
        QTest::mouseDClick(w.ENickZatw, Qt::LeftButton);
        QCOMPARE(entryValue(id, u"GLO_NICK_ZATW"_s).toString(), u"EWA"_s);
        QCOMPARE(db::toDateTime(entryValue(id, u"GLO_DATA_ZATW"_s)), m_serverNow);
        // The confirmation opened the record and posted it by itself, so the window is back to
        // viewing with nothing left to save.
        QVERIFY(!w.QS->isEditing());
        QCOMPARE(w.ENickZatw->text(), u"EWA"_s);
        // The confirmation is no change of the entry and keeps its position.
        QVERIFY(entryValue(id, u"GLO_NICK_ZMI"_s).toString().isEmpty());
        QCOMPARE(entryValue(id, u"GLO_WYSYLKA_LP"_s).toInt(), 4);

        // Confirmed, in mode 2: class 2 stays read-only, class 1 and the remarks are open.
        QVERIFY(w.actionEdytuj()->isEnabled());
        // Takes the window already on screen from mode 1 to mode 2, so the locks below are set
        // without reopening it.
        w.Edytuj();
        QCOMPARE(w.TRYB, 2);
        QVERIFY(w.ESymbol->isReadOnly());
        QVERIFY(w.ENazwa1->isReadOnly());
        QVERIFY(!w.BKontrahent->isEnabled());
        QVERIFY(!w.BDataRej->isEnabled());
        QVERIFY(!w.EPrzydzial->isEnabled());
        QVERIFY(w.EKraj->isEnabled());
        QVERIFY(!w.EUwagi->isReadOnly());
        QVERIFY(w.actionZapisz()->isEnabled());

        // A second double click takes the confirmation back.
        QTest::mouseDClick(w.EDataZatw, Qt::LeftButton);
        // Only blanks or nothing may be left of the nick, while the date must be a real NULL.
        QVERIFY(entryValue(id, u"GLO_NICK_ZATW"_s).toString().trimmed().isEmpty());
        QVERIFY(entryValue(id, u"GLO_DATA_ZATW"_s).isNull());
        // The locks go as soon as the confirmation is withdrawn, without reopening the entry.
        QVERIFY(!w.ESymbol->isReadOnly());
        QVERIFY(w.BKontrahent->isEnabled());
        w.Anuluj();
    }

    void issueMenuOffersTheUsersRegisters()
    {
        wSYSTEM.set(1, u"0"_s);
        // "AN" is part of "JAN", so a register listed for JAN would appear here if nicks were
        // compared as substrings.
        wSYSTEM.set(2, u"AN"_s);
        // Seen only by JAN; viewed by everyone, edited only by JAN.
        addRegister(u"PZ"_s, u"PZ Jana"_s, {{u"REJ_UPR1"_s, u"JAN;"_s}});
        addRegister(u"PZ"_s, u"PZ Edycja Jana"_s, {{u"REJ_UPR2"_s, u"JAN;"_s}});
        // The list matches AN regardless of letter case, and the "!" after the nick still offers
        // the register.
        addRegister(u"PZ"_s, u"PZ Anny"_s, {{u"REJ_UPR1"_s, u"an!;"_s}});
        addRegister(u"PZ"_s, u"PZ wspólne"_s);
        // Hidden for everybody: even the administrator at the end of this test must not find it in
        // the menu.
        addRegister(u"PZ"_s, u"PZ ukryte"_s, {{u"REJ_DEC2"_s, 1}});
        addRegister(u"FZ"_s, u"Faktury"_s);
        // FZ and FZK share one submenu, "Faktura", so two register kinds meet under a single
        // caption.
        addRegister(u"FZK"_s, u"Faktury kraj"_s);
        const int corrections = addRegister(u"KPZ"_s, u"Korekty PZ"_s);
        addRegister(u"ZS"_s, u"Zamówienia"_s, {{u"REJ_UPR3"_s, u"EWA;JAN;"_s}});
        const int id = addEntry();

        // Restriction bit 2 hides the invoices.
        wSYSTEM.set(25, u"2"_s);
        TKALMOF37 &w = open(id, 2);
        QStringList headings;
        QStringList disabled;
        QList<QAction *> chosen;
        // The function stands in for the user: it gets the open menu, and the action it returns is
        // the one chosen. Headings and disabled items are noted here and compared after the click.
        test::answerMenu([&](QMenu &menu) -> QAction * {
            for (QAction *action : menu.actions()) {
                if (!action->menu())
                    headings.append(action->text());
                else if (!action->isEnabled())
                    disabled.append(action->text());
            }
            [&] {
                QCOMPARE(menu.title(), u"Dokumenty"_s);
                QCOMPARE(itemNames(entryMenu(menu, u"PZ"_s)),
                         (QStringList{u"PZ Anny"_s, u"PZ Edycja Jana"_s, u"PZ wspólne"_s}));
                // The submenu must still be there under the restriction, but empty. That differs
                // from a caption missing from the menu.
                QVERIFY(entryMenu(menu, u"Faktura"_s)->actions().isEmpty());
                QVERIFY(entryMenu(menu, u"Korekta Faktura"_s)->actions().isEmpty());
                QCOMPARE(itemNames(entryMenu(menu, u"Korekta PZ"_s)), QStringList{u"Korekty PZ"_s});
            }();
            // The chosen item belongs to the only register of kind KPZ, so its id must come back
            // in the recorded call below.
            return entryMenu(menu, u"Korekta PZ"_s)->actions().value(0);
        });
        // An unsaved edit, left on purpose to show that issuing a document stores the entry first.
        type(w.EUwagi, u"Do korekty"_s);
        wSYSTEM.set(44, QString());
        w.BWystaw->click();
        QCOMPARE(headings, (QStringList{u"Wybierz rejestr"_s, u"**** ZAKUPY ****"_s, u"**** SPRZEDAŻ ****"_s}));
        // The orders' register restricts approval only: its documents are the user's to see.
        QCOMPARE(disabled, (QStringList{u"Oferta"_s, u"Faktura"_s, u"Korekta Faktura"_s, u"Zapytanie ofertowe"_s}));
        // Saved without a question, then the purchases library issues the correction.
        QCOMPARE(entryValue(id, u"GLO_UWAGI"_s).toString(), u"Do korekty"_s);
        // The library gets the id of the saved entry, the kind KPZ and the id of the chosen
        // register. The slot was emptied before the click, so this is the only call made.
        QCOMPARE(calls(), u"DOK_ZAKUPY(%1|3|KPZ|%2|0|4);"_s.arg(id).arg(corrections));

        // At access level 0 only the registers whose lists name the user are offered.
        wSYSTEM.set(0, u"0"_s);
        test::answerMenu([&](QMenu &menu) -> QAction * {
            [&] { QCOMPARE(itemNames(entryMenu(menu, u"PZ"_s)), QStringList{u"PZ Anny"_s}); }();
            // Null means that the menu was closed without a choice.
            return nullptr;
        });
        w.BWystaw->click();
        wSYSTEM.set(0, u"4"_s);

        // Without the bit the invoices come back; an administrator sees every register not hidden.
        wSYSTEM.set(25, u"0"_s);
        wSYSTEM.set(1, u"1"_s);
        test::answerMenu([&](QMenu &menu) -> QAction * {
            [&] {
                QCOMPARE(itemNames(entryMenu(menu, u"Faktura"_s)), (QStringList{u"Faktury"_s, u"Faktury kraj"_s}));
                QCOMPARE(itemNames(entryMenu(menu, u"PZ"_s)),
                         (QStringList{u"PZ Anny"_s, u"PZ Edycja Jana"_s, u"PZ Jana"_s, u"PZ wspólne"_s}));
                // menuAction() is the submenu's own item in the parent menu, and that item is what
                // gets disabled when there is nothing to issue.
                QVERIFY(entryMenu(menu, u"Zamówienie"_s)->menuAction()->isEnabled());
            }();
            return nullptr;
        });
        wSYSTEM.set(44, QString());
        w.BWystaw->click();
        // Without a choice no library is called. The slot was emptied before the click, so the
        // earlier call can't hide one.
        QVERIFY(calls().isEmpty());
        w.Anuluj();
    }

    void attachmentsThroughTheOverrideLibrary()
    {
        const int reg = addRegister(u"HDO"_s, u"Dziennik"_s);
        QList<AttributesWindowCall> shown;
        // While this object lives, it records the call and returns 0 in place of the attachments
        // window, so no modal window can stop the test.
        ScopedOpener<int(const AttributesWindowCall &)> attachments(
            AttributesWindowOpener, [&shown](const AttributesWindowCall &call) {
                shown.append(call);
                return 0;
            });

        // A new entry is saved first; nothing handled the export: TZALF1.
        TKALMOF37 &w = open(0, 2, reg);
        type(w.ESymbol, u"Umowa"_s);
        wSYSTEM.set(44, QString());
        wSYSTEM.set(46, u"-99"_s);
        w.BZalaczniki->click();
        // The click stored the entry, since the library needs an id to attach to. The second click
        // below works on the same row.
        QCOMPARE(entryCount(), 1);
        const int id = w.ID;
        QVERIFY(id > 0);
        QCOMPARE(calls(), u"DOKKALMOHDO(%1|2||||4);"_s.arg(id));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].OBI_ID, 57);
        QCOMPARE(shown[0].DOK_ID, id);
        QCOMPARE(shown[0].TRYB, 2);

        // Handled by the site's library: no window.
        wSYSTEM.set(46, u"0"_s);
        w.BZalaczniki->click();
        // Still the one call from before: an answer of 0 means the library did the work, so the
        // window is not opened a second time.
        QCOMPARE(shown.size(), 1);
        w.Anuluj();
    }

    void senderOverwritesEveryColumn()
    {
        // Each field has a value of its own, so a value copied into the wrong column would show.
        const int contractor =
            insertRow(db(), u"hkontrah"_s,
                      {{u"KON_TYP"_s, u"K"_s}, {u"KON_KONTO"_s, u"K044"_s}, {u"KON_SKROT"_s, u"BUDMAT"_s},
                       {u"KON_NAZWA1"_s, u"Budmat"_s}, {u"KON_MIEJSC"_s, u"Radom"_s}, {u"KON_OSOBA"_s, u"Jan Nowak"_s},
                       {u"KON_TEL"_s, u"48 100"_s}, {u"KON_EMAIL"_s, u"biuro@budmat.pl"_s}})
                .toInt();
        // Old sender data that has to be replaced and not kept beside the new.
        const int id = addEntry({{u"GLO_ODB_AKRONIM"_s, u"STARY"_s}, {u"GLO_OSOBA"_s, u"Ktoś"_s},
                                 {u"GLO_KONTAKT"_s, u"22 000"_s}});
        TKALMOF37 &w = open(id, 2);

        // Nothing chosen, or a contractor without a row: nothing changes.
        for (const QString &answer : {u"0"_s, QString::number(contractor + 100)}) {
            // This slot holds the id that the test library returns as the user's choice. "0"
            // stands for no choice, and the second answer is an id that no contractor has.
            wSYSTEM.set(47, answer);
            w.BKontrahent->click();
            QCOMPARE(w.EAkronim->text(), u"STARY"_s);
        }
        wSYSTEM.set(44, QString());
        wSYSTEM.set(47, QString::number(contractor));
        w.BKontrahent->click();
        QCOMPARE(calls(), u"WYBOR(0|4||||4);"_s);
        QCOMPARE(w.QS->integer(u"GLO_ODB_ID"_s), contractor);
        // The names cross over here: the contractor's account KON_KONTO goes to ESkrot, and its
        // KON_SKROT goes to EAkronim.
        QCOMPARE(w.ESkrot->text(), u"K044"_s);
        QCOMPARE(w.EAkronim->text(), u"BUDMAT"_s);
        QCOMPARE(w.EMiejsc->text(), u"Radom"_s);
        QCOMPARE(w.QS->text(u"GLO_OSOBA"_s), u"Jan Nowak"_s);
        QCOMPARE(w.QS->text(u"GLO_KONTAKT"_s), u"48 100"_s);
        QCOMPARE(w.QS->text(u"GLO_EMAIL"_s), u"biuro@budmat.pl"_s);
        // The checks above looked only at the buffer and the fields. Saving shows that the new
        // values reach the table too.
        w.actionZapisz()->trigger();
        QCOMPARE(entryValue(id, u"GLO_ODB_AKRONIM"_s).toString(), u"BUDMAT"_s);
    }

    // The window stores its placement as it closes and takes it back at
    // its next showing, a new window of the class included.
    void placementRestoredAtShow()
    {
        const int id = addEntry();
        TKALMOF37 &w = open(id, 1);
        // Larger than the window's least size, so nothing bends it.
        const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
        const QRect placed(60, 70, std::max(640, least.width()), std::max(480, least.height()));
        w.setGeometry(placed);
        // Closes through done(), the way the window's own closing goes, since that is when the
        // placement is stored.
        w.done(QDialog::Rejected);
        QVERIFY(!w.isVisible());

        // The new window is built before the old one is destroyed. It gets a different geometry
        // next, so a match at the end can come only from the stored placement.
        m_window = std::make_unique<TKALMOF37>();
        m_window->setGeometry(0, 0, 300, 200);
        TKALMOF37 &again = open(id, 1);
        QCOMPARE(again.geometry(), placed);
    }

    void failedSaveKeepsTheWindowOpen()
    {
        const int id = addEntry();
        TKALMOF37 &w = open(id, 2);
        QObject refusal;
        // Each post fails with an exception before anything is written. The return type has to be
        // spelled out, since a lambda that only throws would otherwise return void.
        w.QS->onBeforePost([]() -> bool { throw Error(u"Serwer nie odpowiada"_s); }, &refusal);
        type(w.EUwagi, u"Pilne"_s);
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Serwer nie odpowiada"_s);
            w.actionZapisz()->trigger();
        }
        QVERIFY(w.isVisible());
        QCOMPARE(w.EUwagi->toPlainText(), u"Pilne"_s);
        // The text stays both in the field and in the buffer, so the user can try again without
        // typing it anew, while the row is untouched.
        QCOMPARE(w.QS->text(u"GLO_UWAGI"_s), u"Pilne"_s);
        QVERIFY(entryValue(id, u"GLO_UWAGI"_s).toString().isEmpty());
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            messages.expectError(u"Serwer nie odpowiada"_s);
            // Closing with unsaved edits asks first. "Yes" tries to save, the save fails again,
            // and so the window stays open although done() was called.
            w.done(QDialog::Accepted);
        }
        QVERIFY(w.isVisible());

        // No drops the edits and closes.
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            w.done(QDialog::Accepted);
        }
        QVERIFY(!w.isVisible());
        // No error was expected in the last step: "No" skips the save, so the refusing handler is
        // not reached and the row keeps its empty remarks.
        QVERIFY(entryValue(id, u"GLO_UWAGI"_s).toString().isEmpty());
    }
};

// Supplies the program's main function for this class. The moc output below has to stay in this
// file because the Q_OBJECT class is defined here and not in a header.
TMR_TEST_MAIN(CorrespondenceJournalTest)
#include "test_correspondence_journal.moc"
