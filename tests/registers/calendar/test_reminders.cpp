/*
 * Each test writes a setting row for EWA and some source rows into a fresh database, has the
 * reminder window rebuild its list, and compares the rows as joined strings. The usual path is
 * setting(), then the add helpers, then refreshed(), which runs the refresh handler on the shared
 * window, then listed(), which reads the window's grid model. The window outlives the call that
 * creates it, so cleanup() finds it among the top-level widgets and deletes it before the database
 * goes. Rows are placed right on both sides of a limit, so a changed comparison shows up as an
 * extra or a missing line.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/clock.h"
#include "registers/calendar/reminders.h"
#include "registers/ui/contact_entry_opener.h"
#include "registers/ui/install_windows.h"
#include "registers/ui/journal_entry_opener.h"
#include "registers/ui/calendar/reminder_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The reminder list TTERMINARZF2 over its sources, with the clock on
// Wednesday 17 September 2025, 12:00 (ISO week 38) and user EWA's setting
// of 3 days before, 2 days after and 500 km: the windows of each source,
// the sales-budget week (and ISO week 1, where the budget has no past
// week), employee dates named with an apostrophe, the journal, the
// calendar's "Wszystkie", a mask of 0 keeping the list, the start and
// "Przypominacz", and opening the items.
class RemindersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Replaced for each test; a test can also move it with set() while the window exists, as the
    // budget test does to reach ISO week 1.
    std::unique_ptr<FixedClock> m_clock;
    // Stays empty: as the module directory it ensures that no module library is found, whatever is
    // installed on the machine.
    QTemporaryDir m_noModules;

    QSqlDatabase db() const { return m_fixture->db(); }

    // The year is fixed at 2025, and leaving out the time gives midnight, which is where the day
    // limits of the windows lie.
    static QDateTime at(int month, int day, int hour = 0, int minute = 0)
    {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute));
    }

    // Replaces the row under dictionary 501, code 2, so a test can call this again to change the
    // setting halfway. The margins are passed as text because the columns hold text and some tests
    // store values that are no integer. The mask is the OR of the Reminder flags, stored as a
    // decimal number.
    void setting(int mask, const QString &on = u"1"_s, const QString &before = u"3"_s,
                 const QString &after = u"2"_s, const QString &km = u"500"_s)
    {
        db::execute(db(), u"DELETE FROM slownik WHERE SLO_SLOWNIK = 501 AND SLO_KOD = '2'"_s);
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 501}, {u"SLO_KOD"_s, u"2"_s}, {u"SLO_NAZWA"_s, u"EWA"_s}, {u"SLO_PAR1"_s, on},
                   {u"SLO_PAR2"_s, QString::number(mask)}, {u"SLO_PAR3"_s, before}, {u"SLO_PAR4"_s, after},
                   {u"SLO_PAR5"_s, km}});
    }

    // Keys in values replace the defaults above them, since QMap::insert with a map overwrites
    // equal keys. Returns the id of the new row, which tests compare with the id handed to an
    // opener.
    int addDocument(const QString &kind, const QString &symbol, const QVariantMap &values)
    {
        QVariantMap row{{u"GLO_OZN"_s, kind}, {u"GLO_SYMBOL"_s, symbol}, {u"GLO_ODB_NAZWA1"_s, u"Budmat"_s}};
        row.insert(values);
        return insertRow(db(), u"hglowka"_s, row).toInt();
    }

    int addParty(const QVariantMap &values)
    {
        return insertRow(db(), u"hkontrah"_s, values).toInt();
    }

    // The mileage goes into TOW_DEC1, the figure that the service deadlines in hsam are measured
    // against.
    int addVehicle(const QString &index, double mileage)
    {
        return insertRow(db(), u"htowary"_s,
                         {{u"TOW_INDEKS"_s, index}, {u"TOW_NAZWA"_s, u"Ford"_s}, {u"TOW_DEC1"_s, mileage}})
            .toInt();
    }

    // The reminder time is also used as the entry's own date, so the two cannot disagree in these
    // tests.
    int addContact(const QString &owner, const QDateTime &remind, const QString &matter)
    {
        return insertRow(db(), u"hkontrahk"_s,
                         {{u"KOK_PRZEDSTAW"_s, owner}, {u"KOK_PRZYPOMINACZ"_s, remind}, {u"KOK_SPRAWA"_s, matter},
                          {u"KOK_DATA"_s, remind}})
            .toInt();
    }

    // Looks the window up without calling TERMINARZF2(), so a test can tell that there is none.
    // Returns null then, which delete accepts in cleanup().
    static TTERMINARZF2 *existingWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<TTERMINARZF2 *>(w))
                return window;
        }
        return nullptr;
    }

    // The window refreshed.
    static TTERMINARZF2 &refreshed()
    {
        // The handler is called directly, so the window need not be visible for the list to be
        // rebuilt.
        TTERMINARZF2 &w = TERMINARZF2();
        w.XFBitBtn2Click();
        return w;
    }

    // The list's rows: "RODZAJ|KONTRAHENT|TERMIN|DOKUMENT" in the list's order.
    static QStringList listed(TTERMINARZF2 &w)
    {
        // A closed list and an open one without rows both give an empty result here; tests that
        // care about the difference check isOpen() as well.
        QStringList rows;
        GridQueryModel *m = w.DS->model();
        if (!m->isOpen())
            return rows;
        for (int r = 0; r < m->totalRowCount(); ++r) {
            QStringList cells;
            // TERMIN is compared as text because it holds either a date with time or, for a
            // vehicle service, a mileage such as 60000.
            for (const QString &field : {u"RODZAJ"_s, u"KONTRAHENT"_s, u"TERMIN"_s, u"DOKUMENT"_s})
                cells << m->value(r, field).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // Finds the first row by the kind code in OZN, not by the label in RODZAJ. Gives -1 when no
    // row has that code, which a test also uses to show that an item has left the list.
    static int rowOf(TTERMINARZF2 &w, const QString &kind)
    {
        GridQueryModel *m = w.DS->model();
        for (int r = 0; r < m->totalRowCount(); ++r) {
            if (m->value(r, u"OZN"_s).toString() == kind)
                return r;
        }
        return -1;
    }

private slots:
    // Slot 2 of wSYSTEM names the current user. It must match SLO_NAZWA in setting(), or the
    // setting row would not be found and the mask would be 0.
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(2, u"EWA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_clock = std::make_unique<FixedClock>(at(9, 17, 12));
        setModuleDirectory(m_noModules.path());
    }

    // The window goes first, while the database under its list is still open and the clock still
    // stands.
    void cleanup()
    {
        delete existingWindow();
        m_clock.reset();
        m_fixture.reset();
    }

    // Reads the setting without the window. Mask 5 with SLO_PAR1 "0" gives 0, while the same mask
    // with "1" gives 5; a margin that is no integer, "abc" or "x", counts as 0 days. A user
    // without a row gets mask 0.
    void settingRow()
    {
        setting(5, u"0"_s, u"4"_s, u"abc"_s, u" 7"_s);
        ReminderSettings s = ReadReminderSettings(db(), u"EWA"_s);
        QCOMPARE(s.mask, 0);          // off: no kinds
        QCOMPARE(s.daysBefore, 4);    // the margins whatever SLO_PAR1 holds
        QCOMPARE(s.daysAfter, 0);     // no integer
        setting(5, u"1"_s, u"x"_s);
        s = ReadReminderSettings(db(), u"EWA"_s);
        QCOMPARE(s.mask, 5);
        QCOMPARE(s.daysBefore, 0);
        QCOMPARE(ReadReminderSettings(db(), u"ADAM"_s).mask, 0);

        // The result is the ISO week less one: 38 gives 37, 53 gives 52, and 1 gives 0, which
        // stands for no past week in the year.
        QCOMPARE(SalesBudgetWeek(QDate(2025, 9, 17)), 37);
        QCOMPARE(SalesBudgetWeek(QDate(2025, 12, 31)), 0);   // ISO week 1 of 2026
        QCOMPARE(SalesBudgetWeek(QDate(2027, 1, 1)), 52);    // ISO week 53 of 2026
    }

    // With 3 days before and 2 after, the window runs from 14 September 00:00 to 19 September
    // 00:00, both included, though the clock stands at noon. So ZS/1 and ZS/2 are listed, while
    // ZS/3, one minute before the start, and ZS/4, one minute past the end, are not.
    void documentsDueWithinTheWindow()
    {
        setting(ReminderSalesOrders | ReminderOfferInquiries | ReminderPurchasePayments | ReminderSalesPayments);
        // SLO_PAR1 "1" in dictionary 19 marks ARCH as a status that closes a document, which keeps
        // ZS/5 out although its date fits.
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 19}, {u"SLO_KOD"_s, u"ARCH"_s}, {u"SLO_PAR1"_s, u"1"_s}});
        const QVariantMap open{{u"GLO_STATUS"_s, u"NOWE"_s}};
        // Takes the map by value, so the shared open and unpaid maps are not changed by the added
        // date.
        const auto due = [](const QDateTime &when, QVariantMap values) {
            values.insert(u"GLO_DATA_TER"_s, when);
            return values;
        };
        addDocument(u"ZS"_s, u"ZS/1"_s, due(at(9, 14), open));
        addDocument(u"ZS"_s, u"ZS/2"_s, due(at(9, 19), open));
        addDocument(u"ZS"_s, u"ZS/3"_s, due(at(9, 13, 23, 59), open));
        addDocument(u"ZS"_s, u"ZS/4"_s, due(at(9, 19, 0, 1), open));
        addDocument(u"ZS"_s, u"ZS/5"_s, due(at(9, 15), {{u"GLO_STATUS"_s, u"ARCH"_s}}));
        addDocument(u"ZS"_s, u"ZS/6"_s, due(at(9, 16), {}));   // no status: open
        addDocument(u"ZOS"_s, u"ZOS/1"_s, due(at(9, 18), open));
        // 60 of 100 is still owed. FZ/1 below has paid 100 of 100 and so is not listed.
        const QVariantMap unpaid{{u"GLO_ZL_WARTOSC"_s, 100}, {u"GLO_ZL_ZAPLATA"_s, 40}};
        addDocument(u"KFW"_s, u"KFW/1"_s, due(at(9, 15, 10), unpaid));
        // Kinds of two letters are padded with a space to three characters here, as with "PF "
        // below.
        addDocument(u"FZ "_s, u"FZ/1"_s, due(at(9, 15), {{u"GLO_ZL_WARTOSC"_s, 100}, {u"GLO_ZL_ZAPLATA"_s, 100}}));
        addDocument(u"FSK"_s, u"FSK/1"_s, due(at(9, 17), unpaid));
        // Unpaid and due today, yet expected to be absent: this kind belongs to neither of the
        // payment sources.
        addDocument(u"PF "_s, u"PF/1"_s, due(at(9, 17), unpaid));

        TTERMINARZF2 &w = refreshed();
        // isVisibleTo() tells whether the box would show along with the window, so it works while
        // the window itself is hidden. Without the calendar in the mask the box is hidden.
        QVERIFY(!w.CBWszystkie->isVisibleTo(&w));
        QCOMPARE(listed(w), (QStringList{
                                u"Zamówienie|Budmat|2025-09-14 00:00:00|ZS/1"_s,
                                u"Płatność zakupy|Budmat|2025-09-15 10:00:00|KFW/1"_s,
                                u"Zamówienie|Budmat|2025-09-16 00:00:00|ZS/6"_s,
                                u"Płatność sprzedaż|Budmat|2025-09-17 00:00:00|FSK/1"_s,
                                u"Zapytanie|Budmat|2025-09-18 00:00:00|ZOS/1"_s,
                                u"Zamówienie|Budmat|2025-09-19 00:00:00|ZS/2"_s,
                            }));
        QCOMPARE(w.DS->model()->value(1, u"OZN"_s).toString(), u"KFW"_s);
    }

    // The service was due at 60000 km and the margin is 500, so the limit is 60500: the car at
    // 60501 is listed and the one at exactly 60500 is not. For dates the last day is 19 September,
    // which drops the inspection on the 20th. There is no earliest date: the one missed on 1
    // September, 16 days ago, is still listed.
    void vehicleDeadlinesAndMileage()
    {
        setting(ReminderVehicles);
        const int ford = addVehicle(u"WA 100"_s, 60501);
        const int other = addVehicle(u"WA 200"_s, 60500);
        // A deadline is set either by date or by mileage: the service rows pass a null date and
        // 60000, the others a date and the default mileage of 0.
        const auto deadline = [this](int vehicle, int kind, int type, const QString &name, const QVariant &due,
                                     int mileage = 0) {
            insertRow(db(), u"hsam"_s,
                      {{u"TOS_TOW_ID"_s, vehicle}, {u"TOS_RODZAJ"_s, kind}, {u"TOS_TYP"_s, type},
                       {u"TOS_NAZWA"_s, name}, {u"TOS_DATAP"_s, due}, {u"TOS_PRZY"_s, 1}, {u"TOS_PRZEBIEG"_s, mileage}});
        };
        deadline(ford, 4, 0, u"Przegląd"_s, QVariant(), 60000);
        deadline(other, 4, 0, u"Przegląd"_s, QVariant(), 60000);
        // Kind 1 with type 2 is listed as "OC", not under the name stored here.
        deadline(ford, 1, 2, u"Polisa"_s, QDate(2025, 9, 19));
        deadline(ford, 2, 0, u"Badanie"_s, QDate(2025, 9, 20));
        deadline(other, 2, 0, u"Badanie"_s, QDate(2025, 9, 1));

        TTERMINARZF2 &w = refreshed();
        QCOMPARE(listed(w), (QStringList{
                                u"Samochód|Badanie WA 200 Ford|2025-09-01 00:00:00|WA 200"_s,
                                u"Samochód|OC WA 100 Ford|2025-09-19 00:00:00|WA 100"_s,
                                u"Samochód|Przegląd WA 100 Ford|60000|WA 100"_s,
                            }));
        // Checks the text the grid displays as well, since this column otherwise shows dates and
        // the mileage must come through unchanged.
        QCOMPARE(w.DS->model()->index(2, w.DS->columnOf(u"TERMIN"_s)).data().toString(), u"60000"_s);
        // The row carries the vehicle's id, not that of its hsam row; opening the item relies on
        // this.
        QCOMPARE(w.DS->model()->value(2, u"ID"_s).toInt(), ford);
    }

    // Week 38 looks at the columns of week 37. Budmat planned 5 and reached 0, so it is listed,
    // dated today. The other party met its 5 in week 37, and its shortfall in week 38 does not
    // count yet. The journal is switched on too, so that the list still has a source when the
    // budget drops out.
    void salesBudgetOfThePastWeek()
    {
        setting(ReminderSalesBudget | ReminderJournal);
        const int budmat = addParty({{u"KON_TYP"_s, u"K"_s}, {u"KON_NAZWA1"_s, u"Budmat"_s}});
        const int other = addParty({{u"KON_TYP"_s, u"K"_s}, {u"KON_NAZWA1"_s, u"Inny"_s}});
        insertRow(db(), u"zbuds"_s, {{u"BUS_KON_ID"_s, budmat}, {u"BUS_ILOSC37"_s, 5}, {u"BUS_REAL37"_s, 0}});
        insertRow(db(), u"zbuds"_s, {{u"BUS_KON_ID"_s, other}, {u"BUS_ILOSC37"_s, 5}, {u"BUS_REAL37"_s, 5}});
        insertRow(db(), u"zbuds"_s, {{u"BUS_KON_ID"_s, other}, {u"BUS_ILOSC38"_s, 5}, {u"BUS_REAL38"_s, 0}});
        addDocument(u"HDO"_s, u"HDO/1"_s, {{u"GLO_NICK_PRZEL"_s, u"EWA"_s}, {u"GLO_DATA_WYS"_s, at(9, 1)},
                                            {u"GLO_TYT1"_s, u"Pismo"_s}});

        TTERMINARZF2 &w = refreshed();
        QCOMPARE(listed(w), (QStringList{u"Dziennik odbiorczy|Budmat|2025-09-01 00:00:00|Pismo"_s,
                                         u"Budżet Sprzedaży|Budmat|2025-09-17 00:00:00|"_s}));

        // ISO week 1: the list opens without the budget.
        m_clock->set(QDateTime(QDate(2025, 12, 31), QTime(9, 0)));
        // The past week is worked out anew at each refresh, so moving the clock is enough and the
        // same window can be used. The journal entry of 1 September stays, as its date sets no
        // limit.
        w.XFBitBtn2Click();
        QCOMPARE(listed(w), QStringList{u"Dziennik odbiorczy|Budmat|2025-09-01 00:00:00|Pismo"_s});
    }

    // The bits of SLO_KOLOR choose which of the employee dates count: 0b101 takes the first and
    // third, so KON_DATA2 is ignored although its name is filled in. KOWAL falls one day past the
    // window, UKRYTY is hidden by KON_WIDOK 1, and FIRMA is not of type P.
    void employeeDates()
    {
        setting(ReminderEmployeeDates);
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 109}, {u"SLO_KOD"_s, u"KPR"_s}, {u"SLO_KOLOR"_s, 0b101},
                   {u"SLO_PAR1"_s, u"Badanie d'Arsonval"_s}, {u"SLO_PAR2"_s, u"Nieoznaczona"_s},
                   {u"SLO_PAR3"_s, u"BHP"_s}});
        const auto employee = [this](const QString &type, int hidden, const QString &name, const QVariantMap &dates) {
            QVariantMap row{{u"KON_TYP"_s, type}, {u"KON_WIDOK"_s, hidden}, {u"KON_SKROT"_s, name}};
            row.insert(dates);
            return addParty(row);
        };
        const int nowak = employee(u"P"_s, 0, u"NOWAK"_s,
                                   {{u"KON_DATA1"_s, QDate(2025, 9, 19)}, {u"KON_DATA2"_s, QDate(2025, 9, 10)},
                                    {u"KON_DATA3"_s, QDate(2025, 9, 15)}});
        employee(u"P"_s, 0, u"KOWAL"_s, {{u"KON_DATA1"_s, QDate(2025, 9, 20)}});
        employee(u"P"_s, 1, u"UKRYTY"_s, {{u"KON_DATA1"_s, QDate(2025, 9, 18)}});
        employee(u"K"_s, 0, u"FIRMA"_s, {{u"KON_DATA1"_s, QDate(2025, 9, 18)}});

        TTERMINARZF2 &w = refreshed();
        // The names are indexed from 0, so entry 0 comes from SLO_PAR1; a date that is not marked
        // has an empty name. The name also serves as RODZAJ in the list.
        QCOMPARE(w.dateNames()[0], u"Badanie d'Arsonval"_s);
        QVERIFY(w.dateNames()[1].isEmpty());
        QCOMPARE(listed(w), (QStringList{u"BHP|NOWAK|2025-09-15 00:00:00|"_s,
                                         u"Badanie d'Arsonval|NOWAK|2025-09-19 00:00:00|"_s}));
        QCOMPARE(w.DS->model()->value(0, u"ID"_s).toInt(), nowak);

        // No date marked: nothing to list, the list stays closed.
        db::execute(db(), u"UPDATE slownik SET SLO_KOLOR = 0 WHERE SLO_SLOWNIK = 109"_s);
        w.XFBitBtn2Click();
        QVERIFY(!w.DS->model()->isOpen());
    }

    // An entry is listed until GLO_DATA_ZATW is set, and only for its addressee, whose name is
    // matched without regard to case: "ewa" counts as EWA. Without GLO_DATA_WYS the TERMIN is
    // empty, hence the two bars side by side.
    void journalUntilConfirmed()
    {
        setting(ReminderJournal);
        const int mine =
            addDocument(u"HDO"_s, u"HDO/1"_s, {{u"GLO_NICK_PRZEL"_s, u"ewa"_s}, {u"GLO_TYT1"_s, u"Pismo"_s}});
        addDocument(u"HDO"_s, u"HDO/2"_s, {{u"GLO_NICK_PRZEL"_s, u"ADAM"_s}});
        TTERMINARZF2 &w = refreshed();
        QCOMPARE(listed(w), QStringList{u"Dziennik odbiorczy|Budmat||Pismo"_s});

        db::execute(db(), u"UPDATE hglowka SET GLO_DATA_ZATW = :D WHERE GLO_ID = :ID"_s,
                    {{u":D"_s, at(9, 17, 11)}, {u":ID"_s, mine}});
        w.XFBitBtn2Click();
        // Unlike the case of no marked employee dates, the source was queried here and found
        // nothing, so the list is open but empty.
        QVERIFY(w.DS->model()->isOpen());
        QCOMPARE(listed(w), QStringList());
    }

    // Calendar reminders go by the time of day and not by the day margins: at 12:00 the one for
    // 11:00 is listed and the one for 13:00 is not, though both are EWA's and fall today.
    void calendarOwnOrAllAndMaskZeroKeepsTheList()
    {
        setting(ReminderCalendar);
        addContact(u"EWA"_s, at(9, 17, 11), u"Telefon"_s);
        addContact(u"ADAM"_s, at(9, 16, 9), u"Spotkanie"_s);
        addContact(u"EWA"_s, at(9, 17, 13), u"Później"_s);
        TTERMINARZF2 &w = refreshed();
        QVERIFY(w.CBWszystkie->isVisibleTo(&w));
        QVERIFY(!w.CBWszystkie->isChecked());
        QCOMPARE(listed(w), QStringList{u"Telefon||2025-09-17 11:00:00|"_s});

        // Checked, the box adds ADAM's entry but does not lift the time limit, so the 13:00
        // reminder stays out.
        w.CBWszystkie->setChecked(true);
        w.XFBitBtn2Click();
        QCOMPARE(listed(w), (QStringList{u"Spotkanie||2025-09-16 09:00:00|"_s, u"Telefon||2025-09-17 11:00:00|"_s}));

        // Reminders switched off: the mask is 0 and the list keeps its rows.
        setting(ReminderCalendar, u"0"_s);
        w.XFBitBtn2Click();
        QCOMPARE(w.settings().mask, 0);
        QVERIFY(!w.CBWszystkie->isVisibleTo(&w));
        QCOMPARE(listed(w).size(), 2);
    }

    void startAndPrzypominacz()
    {
        // Registers the start hook and the "Action15" opener, so it has to come before runOpener()
        // and opener() below.
        registers::installWindows();
        setting(ReminderJournal, u"1"_s);

        // Nothing due: the window stays hidden.
        QVERIFY(runOpener(ShowRemindersAtStartHook));
        // The window does exist after the hook ran; having nothing to list merely keeps it from
        // being shown.
        QVERIFY(existingWindow() && !existingWindow()->isVisible());

        addDocument(u"HDO"_s, u"HDO/1"_s, {{u"GLO_NICK_PRZEL"_s, u"EWA"_s}});
        runOpener(ShowRemindersAtStartHook);
        TTERMINARZF2 *w = existingWindow();
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        // On top as it pops up, not above every window afterwards.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!w->parentWidget());
        QCOMPARE(listed(*w).size(), 1);
        // Removes the visible window, so that the checks below cannot pass or fail because of it.
        delete w;

        // Setting 2 "0": nothing at start, but "Przypominacz" shows the window.
        setting(ReminderJournal, u"0"_s);
        runOpener(ShowRemindersAtStartHook);
        QVERIFY(!existingWindow() || !existingWindow()->isVisible());
        TOKNOF main;
        const std::function<MainWindowActionOpener> przypominacz = opener<MainWindowActionOpener>(u"Action15"_s);
        QVERIFY(przypominacz);
        przypominacz(main);
        QVERIFY(existingWindow()->isVisible());
        // This window is new and mask 0 opens no list, so there are no earlier rows to keep.
        QVERIFY(!existingWindow()->DS->model()->isOpen());
    }

    // One item for each of four kinds, opened in turn through the current row. The code in OZN
    // decides which opener gets the call, and the id in the row is what it receives.
    void openingItems()
    {
        setting(ReminderCalendar | ReminderPurchasePayments | ReminderVehicles | ReminderJournal);
        const int contact = addContact(u"EWA"_s, at(9, 15, 8), u"Telefon"_s);
        const int entry =
            addDocument(u"HDO"_s, u"HDO/1"_s, {{u"GLO_NICK_PRZEL"_s, u"EWA"_s}, {u"GLO_DATA_WYS"_s, at(9, 14)}});
        const int invoice = addDocument(
            u"KFW"_s, u"KFW/1"_s,
            {{u"GLO_DATA_TER"_s, at(9, 16)}, {u"GLO_ZL_WARTOSC"_s, 10}, {u"GLO_ZL_ZAPLATA"_s, 0}});
        const int ford = addVehicle(u"WA 100"_s, 0);
        insertRow(db(), u"hsam"_s, {{u"TOS_TOW_ID"_s, ford}, {u"TOS_RODZAJ"_s, 2}, {u"TOS_NAZWA"_s, u"Badanie"_s},
                                    {u"TOS_DATAP"_s, QDate(2025, 9, 17)}, {u"TOS_PRZY"_s, 1}});
        TTERMINARZF2 &w = TERMINARZF2();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // No refresh was called here: the list is filled by the time the window is shown.
        QCOMPARE(listed(w).size(), 4);

        // "TER": the entry in view mode; the reminder cleared there leaves the list.
        ScopedOpener<int(const ContactEntryCall &)> contactEntry(ContactEntryOpener, [&](const ContactEntryCall &call) {
            // A failing QCOMPARE executes a plain return, which does not compile in a function
            // returning int. The inner void lambda makes it usable; after a failure the outer one
            // still goes on to the update.
            [&] {
                QCOMPARE(call.ID, contact);
                QCOMPARE(call.TRYB, 1);
                QCOMPARE(call.KON_ID, 0);
            }();
            db::execute(db(), u"UPDATE hkontrahk SET KOK_PRZYPOMINACZ = NULL WHERE KOK_ID = :ID"_s,
                        {{u":ID"_s, call.ID}});
            return 0;
        });
        w.DS->setCurrentRow(rowOf(w, u"TER"_s));
        w.XFBitBtn1->click();
        QVERIFY(w.isVisible());
        // The opener returned 0 and the row is gone all the same, so the list is read again after
        // the entry closes, whatever the result.
        QCOMPARE(rowOf(w, u"TER"_s), -1);
        QCOMPARE(listed(w).size(), 3);

        // "HDO": the journal entry in view mode.
        QList<int> journal;
        // Id, mode and register go into one flat list, so a single comparison checks the arguments
        // and that there was exactly one call.
        ScopedOpener<int(int, int, int)> journalEntry(JournalEntryOpener, [&](int id, int mode, int registerId) {
            journal << id << mode << registerId;
            return 0;
        });
        // Looked up again because the list was rebuilt and row numbers may have shifted.
        w.DS->setCurrentRow(rowOf(w, u"HDO"_s));
        w.XFBitBtn1Click();
        QCOMPARE(journal, (QList<int>{entry, 1, 0}));

        // Another kind: the document through its module, for viewing.
        QList<std::tuple<int, QString, int>> documents;
        w.openDocument = [&](int id, const QString &kind, int mode) {
            documents.append({id, kind, mode});
            return 0;
        };
        w.DS->setCurrentRow(rowOf(w, u"KFW"_s));
        w.XFBitBtn1Click();
        QCOMPARE(documents, (QList<std::tuple<int, QString, int>>{{invoice, u"KFW"_s, 1}}));

        // "SAM": the vehicle library's card, which is missing here.
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Moduł ORB_SAMOCHODY nie jest zainstalowany: brak biblioteki libORB_SAMOCHODY.so w katalogu programu.\nFunkcja KARTA jest niedostępna."_s);
            // A leftover value in a slot the call does not use; it must be gone afterwards, which
            // shows that the parameters are cleared before they are filled.
            wPARAM.set(5, u"x"_s);
            w.DS->setCurrentRow(rowOf(w, u"SAM"_s));
            w.XFBitBtn1Click();
        }
        // The parameters are in place even though the library could not be loaded: the vehicle's
        // id, then 1, the same mode as for the other kinds.
        QCOMPARE(wPARAM.get(0), QString::number(ford));
        QCOMPARE(wPARAM.get(1), u"1"_s);
        QCOMPARE(wPARAM.get(5), QString());
    }
};

TMR_TEST_MAIN(RemindersTest)

#include "test_reminders.moc"
