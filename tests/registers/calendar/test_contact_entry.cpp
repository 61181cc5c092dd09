/*
 * Drives the contact entry window through its buttons, actions and record buffer, then checks both
 * what the window holds and what SQL reads back from the database. A test inserts its own
 * contractors, contacts and documents, calls open() with a contact id and a mode, acts on the
 * returned window and compares. The tests share the database fixture, the window, a frozen server
 * time and the process-wide wSYSTEM slots: init() sets up all but the window before each test,
 * open() creates that on first use, and cleanup() takes them down in a fixed order. Answers to
 * message boxes and pickers have to be installed before the click that raises them.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/grid/data_grid.h"
#include "registers/calendar/contacts.h"
#include "registers/ui/calendar/contact_entry_window.h"
#include "registers/ui/documents/contractor_documents_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The contact entry TTERMINARZF1 offscreen over the contact table: new
// entries, the contractor pick through the suite's contractor library (a
// test library answering wSYSTEM slot 47), the person's telephone, the
// contacts list with orders and offers, the contacts tab's actions routed
// by the row's source, the extra-field labels, the date picker and closing.
class ContactEntryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Created by the first open() of a test and reused by its later ones, so state left in a
    // reused window is under test too. It is declared after m_fixture, and cleanup() also destroys
    // it first, while the connection still exists.
    std::unique_ptr<TTERMINARZF1> m_window;
    // Returned by the source that init() installs. As it stands still, stamps such as KOK_DATA_WYS
    // can be compared for equality instead of within a tolerance.
    QDateTime m_serverNow;

    // Usable only between init() and cleanup(), as m_fixture is null outside them. The returned
    // QSqlDatabase is a handle onto the same connection, not a new one.
    QSqlDatabase db() const { return m_fixture->db(); }

    // The given values are merged over the default KON_TYP "K", so a caller may replace it by
    // passing its own KON_TYP. The result is the key of the new row, which contacts refer to in
    // KOK_KON_ID.
    int addContractor(const QVariantMap &values)
    {
        QVariantMap row{{u"KON_TYP"_s, u"K"_s}};
        row.insert(values);
        return insertRow(db(), u"hkontrah"_s, row).toInt();
    }

    int addContact(const QVariantMap &values)
    {
        return insertRow(db(), u"hkontrahk"_s, values).toInt();
    }

    // The account goes into GLO_ODB_SKROT, and the contacts list pairs it with the contractor's
    // KON_KONTO, not with KON_SKROT: "K001" ties a document to the contractor having that account.
    int addDocument(const QString &kind, const QString &account, const QDateTime &issued, const QString &status)
    {
        return insertRow(db(), u"hglowka"_s,
                         {{u"GLO_OZN"_s, kind}, {u"GLO_ODB_SKROT"_s, account}, {u"GLO_DATA_WYS"_s, issued},
                          {u"GLO_STATUS"_s, status}})
            .toInt();
    }

    // Reads the table rather than the window's buffer, so it shows what was really saved. The
    // column name is joined into the SQL text because a name cannot be bound; pass literal column
    // names only. For a deleted contact the result is null.
    QVariant contactValue(int id, const QString &field) const
    {
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM hkontrahk WHERE KOK_ID = :ID"_s, {{u":ID"_s, id}});
    }

    // An id of 0 opens a new entry. In mode 1 the entry is read-only, in mode 2 it can be edited
    // if the user's access allows it. The window is handed back by reference, so a reference from
    // an earlier call in the same test stays valid.
    TTERMINARZF1 &open(int id, int mode, int contractor = 0, const QDateTime &start = {})
    {
        if (!m_window)
            m_window = std::make_unique<TTERMINARZF1>();
        TTERMINARZF1 &w = *m_window;
        if (w.isVisible()) {
            // Pending edits are dropped before the window is hidden, so that a second open() in
            // one test does not start from a changed buffer.
            w.QS->cancel();
            w.hide();
        }
        // Contractor and start time are assigned before prepare() and show(), as a new entry
        // begins with them. Both are set on every call, so values from an earlier opening do not
        // linger.
        w.KON_ID = contractor;
        w.DATA = start;
        w.prepare(id, mode);
        w.show();
        // QVERIFY leaves its function with a plain return, which does not compile in a function
        // returning a reference. The void lambda gives it a place to return from; after a failure
        // open() still goes on to return the window.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&w)); }();
        return w;
    }

    // The rows of the contacts list: "id:source:matter:description".
    static QStringList listed(TTERMINARZF1 &w)
    {
        QStringList rows;
        GridQueryModel *m = w.DSKontakty->model();
        // A list that was never opened counts as empty, so callers can compare the result without
        // checking the model first.
        if (!m->isOpen())
            return rows;
        for (int r = 0; r < m->totalRowCount(); ++r)
            rows << m->value(r, u"KOK_ID"_s).toString() + u':' + m->value(r, u"KOK_ZRODLO"_s).toString() + u':'
                        + m->value(r, u"KOK_SPRAWA"_s).toString() + u':' + m->value(r, u"KOK_OPIS"_s).toString();
        return rows;
    }

    // Looks for id and source together, since the id alone is ambiguous: rows of source 0 carry
    // keys of hkontrahk, those of sources 1 and 2 keys of hglowka, and the two tables may both
    // have a row 1. Returns -1 if there is no such row.
    static int rowOf(TTERMINARZF1 &w, int id, int source)
    {
        GridQueryModel *m = w.DSKontakty->model();
        for (int r = 0; r < m->totalRowCount(); ++r) {
            if (m->value(r, u"KOK_ID"_s).toInt() == id && m->value(r, u"KOK_ZRODLO"_s).toInt() == source)
                return r;
        }
        return -1;
    }

    // Asks whether the tab is offered at all, not whether it is the current one.
    static bool tabShown(TTERMINARZF1 &w, QWidget *tab)
    {
        return w.Zakladki->isTabVisible(w.Zakladki->indexOf(tab));
    }

private slots:
    // Runs once, before the first init(). The contractor pick finds its test library in this
    // directory, while the trip module is absent from it, which tripLinkWithoutItsLibrary() relies
    // on.
    void initTestCase()
    {
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    void init()
    {
        // The slots outlive a test, so they are emptied first; otherwise a 47 or 44 written by one
        // test would reach the next. Slot 0 is the access level ("1" makes the entry read-only),
        // slot 1 decides on the right to edit the extra labels, and slot 2 is the user name stored
        // with saved contacts.
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"EWA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_serverNow = QDateTime(QDate(2025, 10, 6), QTime(11, 20, 15));
        setServerNowSource([this] { return m_serverNow; });
    }

    // Also runs after a failed test, so the window may still be visible with unsaved edits, or may
    // not exist yet. The edits are cancelled first, the window is destroyed next, and the database
    // goes last because the window works on it. Resetting the modal runner removes answers left by
    // answerModal().
    void cleanup()
    {
        if (m_window) {
            m_window->QS->cancel();
            m_window->hide();
        }
        m_window.reset();
        setModalRunner({});
        setServerNowSource({});
        m_fixture.reset();
    }

    void newEntriesStartAtTheGivenTimeOrTheServers()
    {
        TTERMINARZF1 &w = open(0, 2, 0, QDateTime(QDate(2025, 10, 7), QTime(9, 0)));
        // With no contractor there are no contacts, description or documents to offer, so those
        // controls are hidden.
        QVERIFY(!tabShown(w, w.TabKontakty));
        QVERIFY(w.BOpisKontrahenta->isHidden());
        QVERIFY(w.BDokumenty->isHidden());
        QVERIFY(w.ESkrot->text().isEmpty());
        {
            // A new entry without a description or a matter is not saved.
            test::ScriptedMessages messages;
            messages.expectWarning(u"Proszę uzupełnić pole „Ustalenia” lub „Sprawa”."_s);
            w.actionZapisz()->trigger();
        }
        // A refused save leaves the window open and the entry without a key.
        QVERIFY(w.isVisible());
        QCOMPARE(w.ID, 0);
        w.QS->setValue(u"KOK_OPIS"_s, u"Rozmowa"_s);
        w.actionZapisz()->trigger();
        // A successful save closes the window and puts the new key into w.ID, which the SQL checks
        // below need.
        QVERIFY(!w.isVisible());
        const int id = w.ID;
        QVERIFY(id > 0);
        // The start time passed to open() goes only into KOK_DATA. The issue and change stamps
        // take the server's time: 7 October 9:00 against 6 October 11:20:15.
        QCOMPARE(db::toDateTime(contactValue(id, u"KOK_DATA"_s)), QDateTime(QDate(2025, 10, 7), QTime(9, 0)));
        QCOMPARE(contactValue(id, u"KOK_PRZEDSTAW"_s).toString(), u"EWA"_s);
        QCOMPARE(contactValue(id, u"KOK_NICK_WYS"_s).toString(), u"EWA"_s);
        QCOMPARE(db::toDateTime(contactValue(id, u"KOK_DATA_WYS"_s)), m_serverNow);
        QCOMPARE(db::toDateTime(contactValue(id, u"KOK_DATA_ZMI"_s)), m_serverNow);
        QCOMPARE(contactValue(id, u"KOK_PLAN"_s).toInt(), 0);

        // An invalid start time makes the entry fall back to the server's. This entry has a matter
        // but no description, showing that one of the two is enough to save.
        open(0, 2, 0, QDateTime());
        w.QS->setValue(u"KOK_SPRAWA"_s, u"Telefon"_s);
        w.actionZapisz()->trigger();
        QCOMPARE(db::toDateTime(contactValue(w.ID, u"KOK_DATA"_s)), m_serverNow);
    }

    void contractorPickTakesOverPersonAndTelephone()
    {
        // Has neither person nor telephone, so picking it shows whether the old values are cleared
        // or left standing.
        const int empty = addContractor({{u"KON_SKROT"_s, u"PUSTY"_s}});
        const int other = addContractor({{u"KON_SKROT"_s, u"BUDMAT"_s}, {u"KON_OSOBA"_s, u"Jan Nowak"_s},
                                         {u"KON_TEL"_s, u"48 100"_s}, {u"KON_NAZWA1"_s, u"Budmat"_s}});
        const int id = addContact({{u"KOK_KON_ID"_s, other}, {u"KOK_OSOBA"_s, u"Stary"_s}, {u"KOK_TEL"_s, u"22 000"_s},
                                   {u"KOK_DATA"_s, QDateTime(QDate(2025, 10, 1), QTime(8, 0))}});
        TTERMINARZF1 &w = open(id, 2);
        QCOMPARE(w.ESkrot->text(), u"BUDMAT"_s);
        QCOMPARE(w.QS->text(u"KOK_OSOBA"_s), u"Stary"_s); // a saved entry keeps its person

        // The library answering -99 (missing) changes nothing.
        wSYSTEM.set(47, u"-99"_s);
        w.BKontrahent->click();
        QCOMPARE(w.QS->integer(u"KOK_KON_ID"_s), other);

        // Blanked so that the comparison below sees what this click wrote.
        wSYSTEM.set(44, QString());
        wSYSTEM.set(47, QString::number(empty));
        w.BKontrahent->click();
        // The library is called with the contractor held before the pick: if that key is 7, slot
        // 44 reads "WYBOR(7|1||||4);".
        QCOMPARE(wSYSTEM.get(44), u"WYBOR("_s + QString::number(other) + u"|1||||4);"_s);
        QCOMPARE(w.QS->integer(u"KOK_KON_ID"_s), empty);
        // The pick overwrites even with empty values, so "Stary" and "22 000" do not stay behind
        // under another contractor.
        QCOMPARE(w.QS->text(u"KOK_OSOBA"_s), QString());
        QCOMPARE(w.QS->text(u"KOK_TEL"_s), QString());
        QCOMPARE(w.ESkrot->text(), u"PUSTY"_s);

        wSYSTEM.set(47, QString::number(other));
        w.BKontrahent->click();
        QCOMPARE(w.QS->text(u"KOK_OSOBA"_s), u"Jan Nowak"_s);
        QCOMPARE(w.QS->text(u"KOK_TEL"_s), u"48 100"_s);
        QCOMPARE(w.ENazwa1->text(), u"Budmat"_s);
        w.actionZapisz()->trigger();
        QCOMPARE(contactValue(id, u"KOK_KON_ID"_s).toInt(), other);
        // After saving, KON_ID follows the pick, although the window was opened with 0.
        QCOMPARE(w.KON_ID, other);
    }

    void personTakesItsTelephone()
    {
        const int contractor = addContractor({{u"KON_SKROT"_s, u"BUDMAT"_s}, {u"KON_OSOBA"_s, u"Jan Nowak"_s},
                                              {u"KON_TEL"_s, u"48 100"_s}});
        insertRow(db(), u"hkontraho"_s,
                  {{u"KOO_KON_ID"_s, contractor}, {u"KOO_OSOBA"_s, u"Anna Wiśniewska"_s}, {u"KOO_TEL"_s, u"601 200"_s}});
        const int id = addContact({{u"KOK_KON_ID"_s, contractor}, {u"KOK_TEL"_s, u"22 000"_s}});
        TTERMINARZF1 &w = open(id, 2);
        // The choices combine the person from hkontraho with the contractor's own KON_OSOBA, one
        // each here.
        QCOMPARE(w.EOsoba->count(), 2);
        QCOMPARE(w.EOsoba->itemText(0), u"Anna Wiśniewska"_s);

        const struct
        {
            QString person;
            QString telephone;
        } cases[] = {
            {u"Anna Wiśniewska"_s, u"601 200"_s},
            {u"Jan Nowak"_s, u"48 100"_s},
            {u"Ktoś Obcy"_s, u"48 100"_s}, // unknown: the telephone stays
        };
        // The cases share one buffer, so their order matters: the last expects "48 100" only
        // because Jan Nowak's case left it there. The telephone changes in response to setValue()
        // on the buffer, without typing into the combo box.
        for (const auto &c : cases) {
            w.QS->setValue(u"KOK_OSOBA"_s, c.person);
            QCOMPARE(w.QS->text(u"KOK_TEL"_s), c.telephone);
        }
    }

    void contactsListWithOrdersAndOffers()
    {
        const int contractor = addContractor({{u"KON_SKROT"_s, u"BUDMAT"_s}, {u"KON_KONTO"_s, u"K001"_s}});
        // Entries of dictionary 19 are document statuses. Where SLO_PAR1 is "1", as for ARCH,
        // documents with that status are kept out of the contacts list; NOWE documents are shown.
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 19}, {u"SLO_KOD"_s, u"ARCH"_s}, {u"SLO_NAZWA"_s, u"Archiwum"_s}, {u"SLO_PAR1"_s, u"1"_s}});
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 19}, {u"SLO_KOD"_s, u"NOWE"_s}, {u"SLO_NAZWA"_s, u"Nowe"_s}, {u"SLO_PAR1"_s, u"0"_s}});
        const int first = addContact({{u"KOK_KON_ID"_s, contractor}, {u"KOK_SPRAWA"_s, u"Oferta"_s},
                                      {u"KOK_DATA"_s, QDateTime(QDate(2025, 9, 1), QTime(10, 0))}});
        const int second = addContact({{u"KOK_KON_ID"_s, contractor}, {u"KOK_SPRAWA"_s, u"Telefon"_s},
                                       {u"KOK_DATA"_s, QDateTime(QDate(2025, 9, 20), QTime(10, 0))}});
        const int order = addDocument(u"ZS"_s, u"K001"_s, QDateTime(QDate(2025, 9, 10), QTime(9, 0)), u"NOWE"_s);
        // Two items, of which the list is to show only the first, "Cegła", as the order's
        // description.
        insertRow(db(), u"hpozycje"_s, {{u"POZ_GLO_ID"_s, order}, {u"POZ_NAZWA"_s, u"Cegła"_s}});
        insertRow(db(), u"hpozycje"_s, {{u"POZ_GLO_ID"_s, order}, {u"POZ_NAZWA"_s, u"Zaprawa"_s}});
        addDocument(u"ZS"_s, u"K001"_s, QDateTime(QDate(2025, 9, 11), QTime(9, 0)), u"ARCH"_s);
        const int offer = addDocument(u"OS"_s, u"K001"_s, QDateTime(QDate(2025, 9, 15), QTime(9, 0)), u"NOWE"_s);
        addDocument(u"OS"_s, u"K002"_s, QDateTime(QDate(2025, 9, 16), QTime(9, 0)), u"NOWE"_s);

        TTERMINARZF1 &w = open(first, 1);
        QVERIFY(tabShown(w, w.TabKontakty));
        // Newest first across all three sources: 20 September contact, 15 September offer, 10
        // September order, 1 September contact. The archived order and the offer of account K002
        // are missing. The middle number is the source: 0 contact, 1 order, 2 offer.
        QCOMPARE(listed(w), (QStringList{QString::number(second) + u":0:Telefon:"_s,
                                         QString::number(offer) + u":2:Oferta:"_s,
                                         QString::number(order) + u":1:Zamówienie:Cegła"_s,
                                         QString::number(first) + u":0:Oferta:"_s}));

        // The mend: a contact whose matter is "Oferta" is a contact.
        QList<std::tuple<int, QString, int>> opened;
        // Stands in for the document windows and records which document would be opened. It holds
        // the local list by reference, so it must not be called once this test has returned.
        w.openDocument = [&](int id, const QString &kind, int mode) {
            opened.append({id, kind, mode});
            return 0;
        };
        w.DSKontakty->setCurrentRow(rowOf(w, offer, 2));
        w.AKPodglad->trigger();
        QCOMPARE(opened, (QList<std::tuple<int, QString, int>>{{offer, u"OS"_s, 1}}));
        w.DSKontakty->setCurrentRow(rowOf(w, order, 1));
        w.AKPodglad->trigger();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.last(), (std::tuple<int, QString, int>{order, u"ZS"_s, 1}));

        // "Kasuj" leaves the offer (no question) and deletes the contact.
        w.TRYB = 2;
        // Setting TRYB alone does not touch the controls. The delete action is disabled in mode 1,
        // and triggering a disabled action does nothing, so the controls have to be set again
        // first.
        w.UstawKontrolki();
        w.DSKontakty->setCurrentRow(rowOf(w, offer, 2));
        w.AKKasuj->trigger();
        QCOMPARE(listed(w).size(), 4);
        w.DSKontakty->setCurrentRow(rowOf(w, first, 0));
        // Editing a contact loads it into this same window; the document count stays at 2 even
        // though its matter reads "Oferta", because the source decides.
        w.AKEdytuj->trigger();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(w.ID, first);
        QCOMPARE(w.TRYB, 2);
        QCOMPARE(w.QS->integer(u"KOK_ID"_s), first);
        w.DSKontakty->setCurrentRow(rowOf(w, first, 0));
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować kontakt ?"_s, true);
            w.AKKasuj->trigger();
            QCOMPARE(messages.pending(), 0);
        }
        QVERIFY(contactValue(first, u"KOK_ID"_s).isNull());
        QCOMPARE(listed(w).size(), 3);

        // A blank account: the contacts only.
        db::execute(db(), u"UPDATE hkontrah SET KON_KONTO = '  ' WHERE KON_ID = :ID"_s, {{u":ID"_s, contractor}});
        open(second, 1);
        // The first contact was deleted above, and an account of two spaces matches no documents,
        // so one row is left.
        QCOMPARE(listed(w), (QStringList{QString::number(second) + u":0:Telefon:"_s}));
    }

    void contactsNewStartsAtTheKeptDate()
    {
        const int contractor = addContractor({{u"KON_SKROT"_s, u"BUDMAT"_s}});
        const int id = addContact({{u"KOK_KON_ID"_s, contractor}, {u"KOK_DATA"_s, QDateTime(QDate(2025, 9, 1), QTime(10, 0))}});
        TTERMINARZF1 &w = open(id, 2, 0, QDateTime(QDate(2025, 10, 8), QTime(8, 0)));
        // The new entry keeps the contractor but takes the date given to open(), 8 October 8:00,
        // not the loaded contact's 1 September 10:00.
        w.BNowy->click();
        QCOMPARE(w.ID, 0);
        QCOMPARE(w.QS->integer(u"KOK_KON_ID"_s), contractor);
        QCOMPARE(w.QS->dateTime(u"KOK_DATA"_s), QDateTime(QDate(2025, 10, 8), QTime(8, 0)));
        QCOMPARE(w.ESkrot->text(), u"BUDMAT"_s);
    }

    void extraLabelsAndTheirRights()
    {
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 110}, {u"SLO_KOD"_s, u"KOK"_s}, {u"SLO_NAZWA"_s, u"Kontakty"_s},
                   {u"SLO_PAR2"_s, u"Źródło"_s}});
        TTERMINARZF1 &w = open(0, 2);
        // SLO_PAR2 belongs to index 1, as the parameters count from 1 and the array from 0. The
        // other five fields have no label and stay hidden.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(w.EP[i]->isHidden(), i != 1);
        QCOMPARE(w.ED[1]->text(), u"Źródło :"_s);

        wSYSTEM.set(1, u"0"_s);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Brak uprawnień do obsługi procedury."_s);
            w.BEtykiety->click();
            QCOMPARE(messages.pending(), 0);
        }
    }

    // A picker closed without choosing keeps the date and its time; a
    // chosen day comes without time of day.
    void datePickerDropsTheTime()
    {
        // On another day than KOK_DATA, so that the preset shows which field a picker was opened
        // for.
        const QDateTime reminder(QDate(2025, 10, 1), QTime(8, 30));
        const int id = addContact({{u"KOK_DATA"_s, QDateTime(QDate(2025, 10, 2), QTime(14, 45))},
                                   {u"KOK_PRZYPOMINACZ"_s, reminder}});
        TTERMINARZF1 &w = open(id, 2);
        QDate preset;
        // Closed with another day typed but not confirmed.
        test::answerModal<TDATAF>([&](TDATAF &picker) {
            preset = picker.DATA;
            picker.DATA = QDate(2025, 10, 20);
            return QDialog::Rejected;
        });
        // The one answer serves both clicks, and preset keeps the value of the later one, the
        // reminder's 1 October. Since DATA was changed before rejecting, the window has to go by
        // the dialog's result, not by DATA.
        w.BData->click();
        w.BPrzypomnij->click();
        QCOMPARE(preset, QDate(2025, 10, 1));
        QCOMPARE(w.QS->dateTime(u"KOK_DATA"_s), QDateTime(QDate(2025, 10, 2), QTime(14, 45)));
        QCOMPARE(w.QS->dateTime(u"KOK_PRZYPOMINACZ"_s), reminder);

        test::answerModal<TDATAF>([&](TDATAF &picker) {
            preset = picker.DATA;
            picker.DATA = QDate(2025, 10, 9);
            return QDialog::Accepted;
        });
        w.BData->click();
        QCOMPARE(preset, QDate(2025, 10, 2));
        w.actionZapisz()->trigger();
        // The original 14:45 is replaced by midnight, as the picker yields a day only.
        QCOMPARE(db::toDateTime(contactValue(id, u"KOK_DATA"_s)), QDateTime(QDate(2025, 10, 9), QTime(0, 0)));
    }

    // Every opening starts on "Data :", also that of a reused window whose
    // focus was left elsewhere.
    void opensOnTheDate()
    {
        const int id = addContact({{u"KOK_TEL"_s, u"22 000"_s}});
        for (int opening = 0; opening < 2; ++opening) {
            TTERMINARZF1 &w = open(id, 2);
            // focusWidget() gives the window's own focus child, which does not depend on the
            // window being the active one offscreen.
            QCOMPARE(w.focusWidget(), w.EData);
            w.ETelefon->setFocus();
            // Nothing was changed, so closing raises no question and needs no scripted answer.
            w.done(QDialog::Rejected);
            QVERIFY(!w.isVisible());
        }
    }

    void closingAChangedEntryAsks()
    {
        const int id = addContact({{u"KOK_TEL"_s, u"22 000"_s}});
        TTERMINARZF1 &w = open(id, 2);
        w.QS->setValue(u"KOK_TEL"_s, u"22 111"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            w.done(QDialog::Rejected);
        }
        // Answering no still closes the window; the row keeps its old telephone and gets no change
        // stamp.
        QVERIFY(!w.isVisible());
        QCOMPARE(contactValue(id, u"KOK_TEL"_s).toString(), u"22 000"_s);
        QVERIFY(contactValue(id, u"KOK_NICK_ZMI"_s).toString().isEmpty());

        open(id, 2);
        w.QS->setValue(u"KOK_TEL"_s, u"22 222"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w.done(QDialog::Rejected);
        }
        QVERIFY(!w.isVisible());
        QCOMPARE(contactValue(id, u"KOK_TEL"_s).toString(), u"22 222"_s);
        // Answering yes saves as the save action does, stamping the user from slot 2 and the
        // server's time.
        QCOMPARE(contactValue(id, u"KOK_NICK_ZMI"_s).toString(), u"EWA"_s);
        QCOMPARE(db::toDateTime(contactValue(id, u"KOK_DATA_ZMI"_s)), m_serverNow);
    }

    void tripLinkWithoutItsLibrary()
    {
        // A trip is a document of kind DEL in hglowka. The contact holds its key in KOK_PLAN, and
        // the window shows its GLO_SYMBOL.
        const int trip = insertRow(db(), u"hglowka"_s,
                                   {{u"GLO_OZN"_s, u"DEL"_s}, {u"GLO_SYMBOL"_s, u"DEL 1/2025"_s}, {u"GLO_REJESTR"_s, 5}})
                             .toInt();
        const int id = addContact({{u"KOK_PLAN"_s, trip}});
        TTERMINARZF1 &w = open(id, 2);
        QCOMPARE(w.EDelegacja->text(), u"DEL 1/2025"_s);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Moduł ORB_DELEGACJE nie jest zainstalowany: brak biblioteki libORB_DELEGACJE.so w katalogu programu.\nFunkcja DELEGACJA jest niedostępna."_s);
            w.BDelegacja->click();
            QCOMPARE(messages.pending(), 0);
        }
        // The parameters are filled before the library is looked for, so they can be checked even
        // though the call fails: slot 0 has the trip's key, slot 12 its GLO_REJESTR.
        QCOMPARE(wPARAM.get(0), QString::number(trip));
        QCOMPARE(wPARAM.get(12), u"5"_s);
        // Clearing the link sets KOK_PLAN to 0, after which the same trip button asks for
        // WYBOR_DELEGACJI instead of DELEGACJA. A failed choice leaves the 0 in place.
        w.BDelegacjaKasuj->click();
        QCOMPARE(w.QS->integer(u"KOK_PLAN"_s), 0);
        QVERIFY(w.EDelegacja->text().isEmpty());
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Moduł ORB_DELEGACJE nie jest zainstalowany: brak biblioteki libORB_DELEGACJE.so w katalogu programu.\nFunkcja WYBOR_DELEGACJI jest niedostępna."_s);
            w.BDelegacja->click();
        }
        QCOMPARE(w.QS->integer(u"KOK_PLAN"_s), 0);
    }

    // A new entry takes the contractor's person and telephone; once typed
    // over, setting the controls again (a trip cleared) keeps them.
    void typedPersonSurvivesTripChange()
    {
        const int contractor = addContractor({{u"KON_SKROT"_s, u"BUDMAT"_s}, {u"KON_OSOBA"_s, u"Jan Nowak"_s},
                                              {u"KON_TEL"_s, u"48 100"_s}});
        TTERMINARZF1 &w = open(0, 2, contractor);
        QCOMPARE(w.QS->text(u"KOK_OSOBA"_s), u"Jan Nowak"_s);
        QCOMPARE(w.QS->text(u"KOK_TEL"_s), u"48 100"_s);
        w.QS->setValue(u"KOK_OSOBA"_s, u"Anna Lis"_s);
        w.QS->setValue(u"KOK_TEL"_s, u"601 200"_s);
        // There is no trip to clear here; the click is used because it makes the window set its
        // controls again.
        w.BDelegacjaKasuj->click();
        QCOMPARE(w.QS->text(u"KOK_OSOBA"_s), u"Anna Lis"_s);
        QCOMPARE(w.QS->text(u"KOK_TEL"_s), u"601 200"_s);
        // Emptied fields are filled again.
        w.QS->setValue(u"KOK_OSOBA"_s, QString());
        w.QS->setValue(u"KOK_TEL"_s, QString());
        w.BDelegacjaKasuj->click();
        QCOMPARE(w.QS->text(u"KOK_OSOBA"_s), u"Jan Nowak"_s);
        QCOMPARE(w.QS->text(u"KOK_TEL"_s), u"48 100"_s);
    }

    void modesAndTheReadOnlyUser()
    {
        const int contractor = addContractor({{u"KON_SKROT"_s, u"BUDMAT"_s}});
        const int id = addContact({{u"KOK_KON_ID"_s, contractor}});
        // The last case shows that access "1" overrides mode 2. Mode 1 is read-only even with
        // access "4".
        const struct
        {
            int mode;
            QString access;
            bool editable;
        } cases[] = {{1, u"4"_s, false}, {2, u"4"_s, true}, {2, u"1"_s, false}};
        for (const auto &c : cases) {
            // Set before open(), so that the controls are set under this access level. The window
            // itself is reused from case to case.
            wSYSTEM.set(0, c.access);
            TTERMINARZF1 &w = open(id, c.mode);
            QCOMPARE(!w.EData->isReadOnly(), c.editable);
            QCOMPARE(w.EOsoba->isEnabled(), c.editable);
            QCOMPARE(w.BKontrahent->isEnabled(), c.editable);
            QCOMPARE(w.AKNowy->isEnabled(), c.editable);
            QCOMPARE(w.AKKasuj->isEnabled(), c.editable);
            // Never restricted.
            QVERIFY(w.BPrzypomnijKasuj->isEnabled());
            QVERIFY(w.AKPodglad->isEnabled());
            QVERIFY(w.BDokumenty->isEnabled());
            QVERIFY(w.BZalaczniki->isEnabled());
            QVERIFY(w.actionZapisz()->isEnabled());
        }
    }

    void documentsOpenForTheContractor()
    {
        const int contractor = addContractor({{u"KON_SKROT"_s, u"BUDMAT"_s}, {u"KON_KONTO"_s, u"K001"_s}});
        const int id = addContact({{u"KOK_KON_ID"_s, contractor}});
        TTERMINARZF1 &w = open(id, 1);
        QVERIFY(!w.BDokumenty->isHidden());
        int shownFor = -1;
        // Queued before the click because click() does not return while the documents window is
        // modal. The timer fires inside that window's event loop, notes its contractor and closes
        // it. If no such window comes up, shownFor stays -1 and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            if (auto *docs = qobject_cast<TKONTRAHF6 *>(QApplication::activeModalWidget())) {
                shownFor = docs->ID;
                docs->reject();
            }
        });
        w.BDokumenty->click();
        QCOMPARE(shownFor, contractor);
    }
};

// The .moc include belongs with it: the class has Q_OBJECT inside a .cpp file, and the generated
// code is what lets the test runner find the private slots.
TMR_TEST_MAIN(ContactEntryTest)
#include "test_contact_entry.moc"
