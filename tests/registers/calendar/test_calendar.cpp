#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/clock.h"
#include "registers/calendar/calendar.h"
#include "registers/ui/calendar/calendar_window.h"
#include "registers/ui/contact_entry_opener.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The appointment calendar TTERMINARZF offscreen over hkontrahk: the month
// grid (its start, week numbers, day cells), the month change, the day
// plan's slots with entries and reminders, the user list and its filter,
// the day plan's actions through the contact entry's opener, the printout.
class CalendarTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<TTERMINARZF> m_window;
    int m_alfa = 0;

    QSqlDatabase db() const { return m_fixture->db(); }

    static QDateTime at(int month, int day, int hour, int minute, int second = 0)
    {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute, second));
    }

    int addContact(const QDateTime &time, const QString &owner = u"EWA"_s, int contractor = 0,
                   const QDateTime &reminder = {})
    {
        QVariantMap row{{u"KOK_DATA"_s, time}, {u"KOK_PRZEDSTAW"_s, owner}, {u"KOK_KON_ID"_s, contractor},
                        {u"KOK_SPRAWA"_s, u"Spotkanie"_s}};
        if (reminder.isValid())
            row.insert(u"KOK_PRZYPOMINACZ"_s, reminder);
        return insertRow(db(), u"hkontrahk"_s, row).toInt();
    }

    void addUser(const QString &nick, const QString &name, bool calendar)
    {
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, nick}, {u"UZY_NAZWISKO"_s, name}, {u"UZY_TERMINARZ"_s, calendar ? 1 : 0}});
    }

    int contacts() const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM hkontrahk"_s).toInt();
    }

    TTERMINARZF &open()
    {
        m_window = std::make_unique<TTERMINARZF>();
        m_window->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_window.get())); }();
        return *m_window;
    }

    // The day plan by slot: "hh:mm id" per row ("" for an empty slot's row,
    // " R" after a yellow row), sorted within the slot.
    static QMap<QString, QStringList> plan(TTERMINARZF &w)
    {
        QMap<QString, QStringList> bySlot;
        GridQueryModel *m = w.DS->model();
        for (int r = 0; r < m->totalRowCount(); ++r) {
            const int id = m->value(r, u"KOK_ID"_s).toInt();
            QString text;
            if (id > 0) {
                text = db::toDateTime(m->value(r, u"KOK_DATA"_s)).toString(u"HH:mm"_s) + u' ' + QString::number(id);
                if (w.DS->cellBackground(m->index(r, m->fieldIndex(u"NAZWA"_s))) == 0x00FFFF)
                    text += u" R"_s;
            }
            bySlot[m->value(r, u"NAZWA"_s).toString()].append(text);
        }
        for (QStringList &rows : bySlot)
            rows.sort();
        return bySlot;
    }

    static int rowOf(TTERMINARZF &w, const QString &slot, int id)
    {
        GridQueryModel *m = w.DS->model();
        for (int r = 0; r < m->totalRowCount(); ++r) {
            if (m->value(r, u"NAZWA"_s).toString() == slot && m->value(r, u"KOK_ID"_s).toInt() == id)
                return r;
        }
        return -1;
    }

    static QTextEdit *cell(TTERMINARZF &w, const QString &digits)
    {
        return w.findChild<QTextEdit *>(u"M"_s + digits);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"EWA"_s);
        wSYSTEM.set(6, u"Anna Nowak"_s);
        wSYSTEM.set(23, u"ORB TMR"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_clock = std::make_unique<FixedClock>(at(10, 8, 10, 0));
        m_alfa = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"K"_s}, {u"KON_NAZWA1"_s, u"Alfa"_s}}).toInt();
        const int company = insertRow(db(), u"hkontrah"_s,
                                      {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Firma Beta"_s},
                                       {u"KON_NAZWA2"_s, u"Oddział Gdańsk"_s}})
                                .toInt();
        wSYSTEM.set(9, QString::number(company));
    }

    void cleanup()
    {
        if (m_window)
            m_window->hide();
        m_window.reset();
        setModalRunner({});
        m_clock.reset();
        m_fixture.reset();
    }

    void gridStartsOnMonday()
    {
        QCOMPARE(CalendarGridStart(2025, 6), QDate(2025, 5, 26));
        QCOMPARE(CalendarGridStart(2026, 2), QDate(2026, 1, 26));
        QCOMPARE(CalendarGridStart(2025, 9), QDate(2025, 9, 1));   // a Monday
        QCOMPARE(CalendarGridStart(2025, 6).addDays(-1).dayOfWeek(), 7);
        QCOMPARE(MonthCaption(2025, 10), u"październik 2025"_s);
        QCOMPARE(DayCaption(QDate(2025, 10, 8)), u"środa 08 października 2025"_s);

        TTERMINARZF &w = open();
        QCOMPARE(w.EMIESIAC->text(), u"październik 2025"_s);
        w.shownYear = 2025;
        w.shownMonth = 5;
        w.ZmienMies(1);
        QCOMPARE(w.EMIESIAC->text(), u"czerwiec 2025"_s);
        for (int q = 1; q <= 6; ++q)
            QCOMPARE(w.findChild<QLabel *>(u"T"_s + QString::number(q))->text(), QString::number(21 + q));
        QCOMPARE(TTERMINARZF::cellDate(w.findChild<QFrame *>(u"P11"_s)), QDate(2025, 5, 26));
        QCOMPARE(TTERMINARZF::cellDate(cell(w, u"67"_s)), QDate(2025, 7, 6));
        QCOMPARE(w.findChild<QLabel *>(u"D11"_s)->text(), u"26"_s);
    }

    // "Terminarz" opens with the focus on the chosen day (today), not in the
    // user list above the calendar.
    void opensOnTheChosenDay()
    {
        TTERMINARZF &w = open();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(TTERMINARZF::cellDate(focused), w.selectedDay);
        QVERIFY(w.selectedDay.isValid());
    }

    void monthChangeKeepsTheDayNumber()
    {
        QCOMPARE(MoveIntoMonth(QDate(2024, 1, 31), 2024, 2), QDate(2024, 2, 29));
        TTERMINARZF &w = open();
        QCOMPARE(w.selectedDay, QDate(2025, 10, 8));
        w.selectedDay = QDate(2025, 10, 31);
        w.ZmienMies(1);
        QCOMPARE(w.selectedDay, QDate(2025, 11, 30));
        w.ZmienMies(1);
        QCOMPARE(w.selectedDay, QDate(2025, 12, 30));
        QCOMPARE(w.XFPanel3->text(), DayCaption(QDate(2025, 12, 30)));

        // A day of the next month in the grid: the plan moves, the month stays.
        QTest::mouseClick(w.findChild<QFrame *>(u"P61"_s), Qt::LeftButton);
        QCOMPARE(w.selectedDay, QDate(2026, 1, 5));
        QCOMPARE(w.EMIESIAC->text(), u"grudzień 2025"_s);

        // The next showing keeps the month and selects today again.
        w.hide();
        w.show();
        QCOMPARE(w.EMIESIAC->text(), u"grudzień 2025"_s);
        QCOMPARE(w.selectedDay, QDate(2025, 10, 8));
    }

    void slotsTakeEntriesAndReminders()
    {
        const int midnight = addContact(at(10, 8, 0, 0), u"EWA"_s, m_alfa);
        const int early = addContact(at(10, 8, 6, 59));
        const int seven = addContact(at(10, 8, 7, 0));
        const int nine = addContact(at(10, 8, 21, 0));
        const int last = addContact(at(10, 8, 23, 59, 59));
        const int other = addContact(at(10, 7, 10, 0), u"EWA"_s, m_alfa, at(10, 8, 13, 20));

        TTERMINARZF &w = open();
        QCOMPARE(w.XFPanel3->text(), u"środa 08 października 2025"_s);
        const QMap<QString, QStringList> planned = plan(w);
        QCOMPARE(planned.size(), 16);
        const auto id = [](int value) { return QString::number(value); };
        QCOMPARE(planned[u"6-7"_s], QStringList({u"00:00 "_s + id(midnight), u"06:59 "_s + id(early),
                                               u"07:00 "_s + id(seven)}));
        QCOMPARE(planned[u"7-8"_s], QStringList({u"07:00 "_s + id(seven)}));
        QCOMPARE(planned[u"8-9"_s], QStringList({QString()}));
        QCOMPARE(planned[u"13-14"_s], QStringList({QString(), u"13:20 "_s + id(other) + u" R"_s}));
        QCOMPARE(planned[u"20-21"_s], QStringList({u"21:00 "_s + id(nine)}));
        QCOMPARE(planned[u"21-22"_s], QStringList({u"21:00 "_s + id(nine), u"23:59 "_s + id(last)}));
        const int reminderRow = rowOf(w, u"13-14"_s, other);
        GridQueryModel *m = w.DS->model();
        QCOMPARE(m->data(m->index(reminderRow, m->fieldIndex(u"KOK_DATA"_s))).toString(), u"13:20"_s);

        // The month cell of 8 October: entries black, the other day's
        // reminder fuchsia on its own day; a contact without contractor
        // shows its hour alone.
        QTextEdit *day = cell(w, u"23"_s);
        QCOMPARE(TTERMINARZF::cellDate(day), QDate(2025, 10, 8));
        QCOMPARE(day->toPlainText().split(u'\n'),
                 QStringList({u"00-Alfa"_s, u"06-"_s, u"07-"_s, u"13-Alfa"_s, u"21-"_s, u"23-"_s}));
        QTextBlock reminder = day->document()->findBlockByNumber(3);
        QCOMPARE(reminder.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 255));
        QCOMPARE(day->document()->firstBlock().begin().fragment().charFormat().foreground().color(), QColor(0, 0, 0));
        QCOMPARE(cell(w, u"22"_s)->toPlainText(), u"10-Alfa"_s);

        // A day without entries: sixteen empty slots.
        w.WysDzien(QDate(2025, 10, 9));
        QCOMPARE(w.DS->model()->totalRowCount(), 16);
        QCOMPARE(plan(w)[u"13-14"_s], QStringList({QString()}));

        // A connection opened anew has no slot table: the plan makes it again.
        db::executeDirect(dataModule().POLACZENIE(), u"DROP TABLE crmd"_s);
        w.WysDzien(QDate(2025, 10, 8));
        QCOMPARE(plan(w), planned);
    }

    void cellLinesCutAfterSix()
    {
        QList<CalendarItem> items;
        for (int i = 0; i < 7; ++i)
            items.append({at(10, 15, 8 + i, 0), i == 6, u"K"_s + QString::number(i)});
        QList<CellLine> lines = CellLines(items);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(3).text, u"11-K3"_s);
        QCOMPARE(lines.last().text, u"..."_s);
        QVERIFY(!lines.last().reminder);
        QCOMPARE(CellLines(items.mid(0, 6)).size(), 6);
        QCOMPARE(CellLines(items.mid(0, 5)).size(), 5);
        QCOMPARE(CellLines({{at(10, 15, 9, 15), false, QString()}}).first().text, u"09-"_s);

        // The same in the window: seven on a day, five on the next.
        for (int i = 0; i < 7; ++i)
            addContact(at(10, 15, 8 + i, 0));
        for (int i = 0; i < 5; ++i)
            addContact(at(10, 16, 8 + i, 0));
        TTERMINARZF &w = open();
        QCOMPARE(cell(w, u"33"_s)->toPlainText().split(u'\n'),
                 QStringList({u"08-"_s, u"09-"_s, u"10-"_s, u"11-"_s, u"..."_s}));
        QCOMPARE(cell(w, u"34"_s)->toPlainText().split(u'\n').size(), 5);
    }

    void userListAndFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nick");   // "-": no filter
        QTest::newRow("all") << u"Wszyscy"_s << u"-"_s;
        QTest::newRow("user") << u"Nowak Jan - jnowak"_s << u"jnowak"_s;
        QTest::newRow("no dash") << u"jnowak"_s << u"XXX"_s;
        QTest::newRow("nothing after") << u"Nowak Jan - "_s << u"XXX"_s;
        QTest::newRow("blanks") << u"Nowak - j now ak"_s << u"jnowak"_s;
        QTest::newRow("first dash") << u"A - b - c"_s << u"b-c"_s;
        QTest::newRow("30 characters") << u"X - "_s + QString(35, u'n') << QString(30, u'n');
    }

    void userListAndFilter()
    {
        QFETCH(QString, text);
        QFETCH(QString, nick);
        const std::optional<QString> filter = FilterNick(text);
        QCOMPARE(filter.value_or(u"-"_s), nick);
    }

    void userListFiltersBothViews()
    {
        addUser(u"EWA"_s, u"Kowalska Ewa"_s, false);
        addUser(u"jnowak"_s, u"Nowak Jan"_s, false);
        addUser(u"ZOSIA"_s, u"Adamska Zofia"_s, false);
        const int jan = addContact(at(10, 8, 9, 30), u"JNOWAK"_s);
        addContact(at(10, 8, 9, 45), u"EWA"_s);

        // Nobody has the calendar flag: every user.
        TTERMINARZF &w = open();
        QCOMPARE(w.EUSERSList->count(), 4);
        QCOMPARE(w.EUSERSList->currentText(), u"Wszyscy"_s);
        QCOMPARE(w.EUSERSList->itemText(1), u"Adamska Zofia - ZOSIA"_s);
        QCOMPARE(plan(w)[u"9-10"_s].size(), 2);

        // A user chosen: his entries only, letter case aside.
        w.EUSERSList->setCurrentIndex(w.EUSERSList->findText(u"Nowak Jan - jnowak"_s));
        QCOMPARE(plan(w)[u"9-10"_s], QStringList({u"09:30 "_s + QString::number(jan)}));
        QCOMPARE(cell(w, u"23"_s)->toPlainText(), u"09-"_s);
        // A typed text naming nobody shows no entries.
        w.EUSERSList->setEditText(u"jnowak"_s);
        QCOMPARE(plan(w)[u"9-10"_s], QStringList({QString()}));
        QCOMPARE(cell(w, u"23"_s)->toPlainText(), QString());
        w.hide();

        // Users with the flag: "Wszyscy" and those.
        db::execute(db(), u"UPDATE snick SET UZY_TERMINARZ = 1 WHERE UZY_NICK = 'jnowak'"_s);
        w.show();
        QCOMPARE(w.EUSERSList->count(), 2);
        QCOMPARE(w.EUSERSList->itemText(1), u"Nowak Jan - jnowak"_s);
        QCOMPARE(w.EUSERSList->currentText(), u"Wszyscy"_s);
        w.hide();

        // Restriction bit 2048: the user's own calendar only.
        wSYSTEM.set(25, u"2048"_s);
        w.show();
        QCOMPARE(w.EUSERSList->count(), 1);
        QCOMPARE(w.EUSERSList->currentText(), u"Kowalska Ewa - EWA"_s);
        QCOMPARE(plan(w)[u"9-10"_s].size(), 1);
        QVERIFY(w.BAnalizator->isVisible());
        w.hide();
        wSYSTEM.set(1, u"0"_s);
        w.show();
        QVERIFY(!w.BAnalizator->isVisible());
    }

    void dayPlanActions()
    {
        const int other = addContact(at(10, 7, 10, 0), u"EWA"_s, m_alfa, at(10, 8, 13, 20));
        const int own = addContact(at(10, 8, 9, 0));
        QList<ContactEntryCall> calls;
        const ScopedOpener<int(const ContactEntryCall &)> entry(ContactEntryOpener, [&](const ContactEntryCall &call) {
            calls.append(call);
            return 1;
        });
        TTERMINARZF &w = open();

        // "Dodaj" on the slot 8-9 (its row of the entry at 09:00): a new
        // entry at 08:00 of the day.
        w.DS->setCurrentRow(rowOf(w, u"8-9"_s, own));
        w.Dodaj1Click();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.last().ID, 0);
        QCOMPARE(calls.last().TRYB, 2);
        QCOMPARE(calls.last().KON_ID, 0);
        QCOMPARE(calls.last().DATA.value_or(QDateTime()), at(10, 8, 8, 0));
        w.DS->setCurrentRow(rowOf(w, u"6-7"_s, 0));
        w.Dodaj1Click();
        QCOMPARE(calls.last().DATA.value_or(QDateTime()), at(10, 8, 0, 0));

        // "Edytuj" on an empty slot does nothing; on a reminder row opens
        // the entry whose reminder it is, for viewing.
        w.DS->setCurrentRow(rowOf(w, u"10-11"_s, 0));
        w.Otwrz1Click();
        QCOMPARE(calls.size(), 2);
        w.DS->setCurrentRow(rowOf(w, u"13-14"_s, other));
        w.Otwrz1Click();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.last().ID, other);
        QCOMPARE(calls.last().TRYB, 1);
        QVERIFY(!calls.last().DATA);

        // "Kasuj" on an empty slot asks and deletes nothing; on a reminder
        // row deletes its entry.
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować wpis ?"_s, true);
            w.DS->setCurrentRow(rowOf(w, u"10-11"_s, 0));
            w.Kasuj1Click();
            QCOMPARE(messages.shown().first().icon, MessageIcon::Information);
        }
        QCOMPARE(contacts(), 2);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować wpis ?"_s, false);
            w.DS->setCurrentRow(rowOf(w, u"13-14"_s, other));
            w.Kasuj1Click();
        }
        QCOMPARE(contacts(), 2);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować wpis ?"_s, true);
            w.DS->setCurrentRow(rowOf(w, u"13-14"_s, other));
            w.Kasuj1Click();
        }
        QCOMPARE(db::selectValue(db(), u"SELECT KOK_ID FROM hkontrahk"_s).toInt(), own);
        QCOMPARE(plan(w)[u"13-14"_s], QStringList({QString()}));
    }

    void printout()
    {
        const int own = addContact(at(10, 8, 9, 0), u"EWA"_s, m_alfa);
        addContact(at(10, 8, 11, 0), u"EWA"_s, m_alfa);
        TTERMINARZF &w = open();
        std::optional<ReportDocument> shown;
        WindowsColor colourDuringPreview = 0;
        test::answerModal<ReportPreview>([&](ReportPreview &preview) {
            shown = preview.document();
            colourDuringPreview = WindowsColor(w.DS->appearance().color);
            return 0;
        });
        w.XFBitBtn1->click();
        QVERIFY(shown);
        QCOMPARE(colourDuringPreview, clWhite);
        QCOMPARE(w.DS->appearance().color, qint64(0xC0DCC0));
        QCOMPARE(shown->orientation, PageOrientation::Portrait);
        QCOMPARE(shown->title, u"ORB - Terminarz : środa 08 października 2025"_s);

        QTemporaryDir folder;
        const QString file = folder.filePath(u"terminarz.pdf"_s);
        QVERIFY(writeReportPdf(*shown, file));
        QProcess text;
        text.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString &expected :
             {u"Firma Beta"_s, u"Oddział Gdańsk"_s, u"Operator : Anna Nowak"_s, u"Data wydruku : 2025-10-08 10:00"_s,
              u"Program : ORB TMR"_s, u"Terminarz : środa 08 października 2025"_s,
              u"ORB - Terminarz : środa 08 października 2025"_s, u"21-22"_s})
            QVERIFY2(printed.contains(expected), qPrintable(expected + u" in "_s + printed));

        // Two marked rows: only those print.
        GridQueryModel *m = w.DS->model();
        m->setMarked(rowOf(w, u"9-10"_s, own), true);
        m->setMarked(rowOf(w, u"13-14"_s, 0), true);
        const QString marked = w.dayPlanPrint().pageTexts(0).join(u'|');
        QVERIFY2(marked.contains(u"9-10"_s) && marked.contains(u"13-14"_s), qPrintable(marked));
        QVERIFY2(!marked.contains(u"21-22"_s) && !marked.contains(u"11:00"_s), qPrintable(marked));
        // One marked row prints the whole plan.
        m->clearMarks();
        m->setMarked(rowOf(w, u"9-10"_s, own), true);
        QVERIFY(w.dayPlanPrint().pageTexts(0).join(u'|').contains(u"21-22"_s));
    }
};

TMR_TEST_MAIN(CalendarTest)
#include "test_calendar.moc"
