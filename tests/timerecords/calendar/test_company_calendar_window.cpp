// The company calendar window offscreen, on 2026 (1 May a Friday, 4 May a
// Monday) with the workstation clock fixed at 2026-06-15 10:30: the year
// created at the first showing, the painted day types, the popup and typed
// days pending until saved with their recount and stamp, the date label, view and edit
// modes, the production calendar, the missing company, and closing with a
// pending edit (also when its save fails).

#include "recording_messages.h"
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/clock.h"
#include "timerecords/ui/calendar/company_calendar_window.h"
#include "timerecords/ui/install_windows.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::RecordingMessages;
using namespace tmr::timerecords;

namespace {

const QDateTime now(QDate(2026, 6, 15), QTime(10, 30));

} // namespace

class CompanyCalendarWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    std::unique_ptr<FixedClock> m_clock;
    int m_company = 0;

    QSqlDatabase db() const { return m_database->db(); }

    QVariant stored(int year, int month, const QString &field)
    {
        return db::selectValue(db(),
                               u"SELECT "_s + field
                                   + u" FROM ztmr WHERE TMR_IDN = :IDN AND TMR_ROK = :ROK AND TMR_MC = :MC"_s,
                               {{u":IDN"_s, m_company}, {u":ROK"_s, year}, {u":MC"_s, month}});
    }

    int rowCount(int year)
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_ROK = :ROK"_s, {{u":ROK"_s, year}})
            .toInt();
    }

    static QString cell(const TTMRF2 &w, int month, const QString &field)
    {
        return w.DS->model()->value(month - 1, field).toString();
    }

    static void standOn(TTMRF2 &w, int month, const QString &field)
    {
        w.DS->view()->setCurrentIndex(w.DS->model()->index(month - 1, w.DS->columnOf(field)));
    }

    // Types a text into a day cell as the grid's editor hands it over.
    static bool type(TTMRF2 &w, int month, int day, const QString &text)
    {
        standOn(w, month, u"TMR_"_s + QString::number(day) + u"HG"_s);
        return w.DS->model()->setData(w.DS->view()->currentIndex(), text, Qt::EditRole);
    }

    std::unique_ptr<TTMRF2> openWindow(bool production = false)
    {
        auto w = std::make_unique<TTMRF2>();
        w->PROD = production;
        w->show();
        return w;
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(16, u"0"_s);
        m_clock = std::make_unique<FixedClock>(now);
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_company = m_fixture->company(u"Firma testowa"_s);
    }

    void cleanup()
    {
        setModalRunner({});
        m_fixture.reset();
        m_database.reset();
        m_clock.reset();
    }

    void firstShowingCreatesTheYear()
    {
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), u"Kalendarz"_s);
        QCOMPARE(w->LFirma->text(), u"Firma testowa"_s);
        QCOMPARE(w->EROK->value(), 2026);
        QCOMPARE(w->EROK->minimum(), 2006);
        QCOMPARE(w->EROK->maximum(), 2031);
        QCOMPARE(rowCount(2026), 12);
        QCOMPARE(w->DS->model()->totalRowCount(), 12);
        QCOMPARE(cell(*w, 1, u"TMR_MC"_s), u"1"_s);
        QCOMPARE(w->DS->model()->data(w->DS->model()->index(0, w->DS->columnOf(u"TMR_MC"_s))).toString(),
                 u"Styczeń"_s);
        QCOMPARE(cell(*w, 1, u"TMR_C1"_s).toDouble(), 22.0);
        QCOMPARE(cell(*w, 1, u"TMR_H"_s).toDouble(), 176.0);
        QCOMPARE(cell(*w, 5, u"TMR_C1"_s).toDouble(), 21.0);
        QCOMPARE(cell(*w, 5, u"TMR_H"_s).toDouble(), 168.0);
        QCOMPARE(w->DS->frozenColumnCount(), 1);

        // View mode.
        QVERIFY(!w->BitBtn2->isEnabled());
        QVERIFY(w->BitBtn3->isEnabled());
        QCOMPARE(w->mode(), TTMRF2::Mode::View);

        // February 29 to 31 do not exist: silver blocks without their code.
        for (int day = 29; day <= 31; ++day) {
            const QString field = u"TMR_"_s + QString::number(day) + u"HG"_s;
            QCOMPARE(cell(*w, 2, field), u"100"_s);
            QCOMPARE(w->DS->cellBackground(w->DS->model()->index(1, w->DS->columnOf(field))),
                     WindowsColor(0xC0C0C0));
        }
        w->DS->setColumnWidth(u"TMR_30HG"_s, 40);
        QTableView *view = w->DS->view();
        const QRect rect = view->visualRect(w->DS->model()->index(1, w->DS->columnOf(u"TMR_30HG"_s)));
        const QImage image = view->viewport()->grab(rect).toImage();
        const QColor silver(0xC0, 0xC0, 0xC0);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                QCOMPARE(image.pixelColor(x, y).rgb(), silver.rgb());
    }

    void dayTypeColors_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("color"); // -1: the grid's colour
        QTest::newRow("no such day") << u"100"_s << 0xC0C0C0;
        QTest::newRow("closed") << u"0"_s << 0x808080;
        QTest::newRow("day off red") << u"2"_s << 0x0000FF;
        QTest::newRow("holiday green") << u"3"_s << 0x008000;
        QTest::newRow("working") << u"1"_s << -1;
        QTest::newRow("anything else") << u"x"_s << -1;
    }
    void dayTypeColors()
    {
        QFETCH(QString, type);
        QFETCH(int, color);
        const std::optional<WindowsColor> painted = TTMRF2::dayTypeColor(type);
        QCOMPARE(painted.has_value(), color >= 0);
        if (painted)
            QCOMPARE(*painted, WindowsColor(color));
    }

    // The popup's and typed day types stay pending, shown with the row's
    // recount, until "Zapisz" writes them with hours, figures and stamp.
    void editingDays()
    {
        auto w = openWindow();
        w->Edytuj();
        QVERIFY(w->BitBtn2->isEnabled());
        QVERIFY(!w->BitBtn3->isEnabled());

        standOn(*w, 5, u"TMR_1HG"_s);
        QCOMPARE(w->LData->text(), u"2026 maja 01   piątek"_s);
        w->ASwieto->trigger();
        QCOMPARE(cell(*w, 5, u"TMR_1HG"_s), u"3"_s);
        QCOMPARE(cell(*w, 5, u"TMR_C1"_s).toDouble(), 20.0);
        QCOMPARE(cell(*w, 5, u"TMR_H"_s).toDouble(), 160.0);
        QVERIFY(w->hasPendingEdit());
        QCOMPARE(stored(2026, 5, u"TMR_1HG"_s).toString(), u"1"_s);
        QCOMPARE(stored(2026, 5, u"TMR_C1"_s).toDouble(), 21.0);
        // The popup's command stays on its cell.
        QCOMPARE(w->DS->view()->currentIndex().column(), w->DS->columnOf(u"TMR_1HG"_s));

        // "x" counts as a day off, painted in the grid's colour; leaving the
        // row writes nothing.
        QVERIFY(type(*w, 5, 4, u"x"_s));
        w->DS->setCurrentRow(6);
        QCOMPARE(stored(2026, 5, u"TMR_4HG"_s).toString(), u"1"_s);
        QCOMPARE(cell(*w, 5, u"TMR_C1"_s).toDouble(), 19.0);
        QCOMPARE(w->DS->cellBackground(w->DS->model()->index(4, w->DS->columnOf(u"TMR_4HG"_s))),
                 WindowsColor(w->DS->appearance().color));

        // Another year and back: the edits are still shown and pending.
        w->EROK->setValue(2027);
        QCOMPARE(cell(*w, 5, u"TMR_4HG"_s), u"1"_s);
        w->EROK->setValue(2026);
        QCOMPARE(cell(*w, 5, u"TMR_4HG"_s), u"x"_s);

        // The date label: cleared on a day that does not exist and outside the days.
        standOn(*w, 2, u"TMR_30HG"_s);
        QCOMPARE(w->LData->text(), QString());
        standOn(*w, 5, u"TMR_C1"_s);
        QCOMPARE(w->LData->text(), QString());

        w->BitBtn2->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!w->hasPendingEdit());
        QCOMPARE(stored(2026, 5, u"TMR_1HG"_s).toString(), u"3"_s);
        QCOMPARE(stored(2026, 5, u"TMR_1H"_s).toDouble(), 0.0);
        QCOMPARE(stored(2026, 5, u"TMR_4HG"_s).toString(), u"x"_s);
        QCOMPARE(stored(2026, 5, u"TMR_4H"_s).toDouble(), 0.0);
        QCOMPARE(stored(2026, 5, u"TMR_C1"_s).toDouble(), 19.0);
        QCOMPARE(stored(2026, 5, u"TMR_H"_s).toDouble(), 152.0);
        QCOMPARE(db::toDateTime(stored(2026, 5, u"TMR_DATA_ZMI"_s)), now);
        QCOMPARE(stored(2026, 5, u"TMR_NICK_ZMI"_s).toString(), u"ANNA"_s);
    }

    // "Anuluj" after a day off from the popup leaves the stored calendar as
    // it was, and the window shows it so when opened again.
    void cancelLeavesTheCalendar()
    {
        auto w = openWindow();
        const QVariant changed = stored(2026, 12, u"TMR_DATA_ZMI"_s);
        w->Edytuj();
        standOn(*w, 12, u"TMR_30HG"_s);
        w->ADzienWolny->trigger();
        QCOMPARE(cell(*w, 12, u"TMR_C1"_s).toDouble(), 22.0);
        {
            RecordingMessages messages(true);
            w->BitBtn1->click();
            QVERIFY(messages.shown.isEmpty());
        }
        QVERIFY(!w->isVisible());
        QCOMPARE(stored(2026, 12, u"TMR_30HG"_s).toString(), u"1"_s);
        QCOMPARE(stored(2026, 12, u"TMR_C1"_s).toDouble(), 23.0);
        QCOMPARE(stored(2026, 12, u"TMR_DATA_ZMI"_s), changed);
        w->show();
        QCOMPARE(cell(*w, 12, u"TMR_30HG"_s), u"1"_s);
        QCOMPARE(cell(*w, 12, u"TMR_C1"_s).toDouble(), 23.0);
    }

    // The popup's commands do nothing outside the day columns; in view mode
    // there is no popup and typing changes nothing.
    void commandsThatChangeNothing()
    {
        auto w = openWindow();
        const QVariant changed = stored(2026, 3, u"TMR_DATA_ZMI"_s);
        QVERIFY(!type(*w, 3, 2, u"3"_s));
        standOn(*w, 3, u"TMR_2HG"_s);
        w->setDayType(u"3"_s);
        w->showPopup(QPoint(10, 10));
        QVERIFY(!w->PopupMenu1->isVisible());
        QCOMPARE(cell(*w, 3, u"TMR_2HG"_s), u"1"_s);

        w->Edytuj();
        for (const QString &field : {u"TMR_MC"_s, u"TMR_C1"_s, u"TMR_H"_s}) {
            standOn(*w, 3, field);
            w->ASwieto->trigger();
            QVERIFY(!w->hasPendingEdit());
        }
        QCOMPARE(stored(2026, 3, u"TMR_C1"_s).toDouble(), 22.0);
        QCOMPARE(stored(2026, 3, u"TMR_DATA_ZMI"_s), changed);
        QCOMPARE(stored(2026, 3, u"TMR_MC"_s).toInt(), 3);

        // Showing again: view mode and the current year.
        w->EROK->setValue(2027);
        w->reject();
        w->show();
        QCOMPARE(w->mode(), TTMRF2::Mode::View);
        QCOMPARE(w->EROK->value(), 2026);
        QVERIFY(!w->BitBtn2->isEnabled());
    }

    // Stored under year - 1000 with the weekdays of the real year; the
    // company calendar of that year stays as it was.
    void productionCalendar()
    {
        auto w = openWindow(true);
        QCOMPARE(w->windowTitle(), u"Kalendarz Fentra"_s);
        QCOMPARE(rowCount(1026), 12);
        QCOMPARE(rowCount(2026), 0);
        w->EROK->setValue(2027);
        QCOMPARE(rowCount(1027), 12);
        QCOMPARE(rowCount(2027), 0);
        QCOMPARE(cell(*w, 1, u"TMR_C1"_s).toDouble(), 21.0);
        QCOMPARE(cell(*w, 1, u"TMR_1HG"_s), u"1"_s);   // a Friday
        QCOMPARE(cell(*w, 1, u"TMR_2HG"_s), u"2"_s);   // a Saturday
        QCOMPARE(cell(*w, 1, u"TMR_4HG"_s), u"1"_s);   // a Monday
        standOn(*w, 1, u"TMR_4HG"_s);
        QCOMPARE(w->LData->text(), u"2027 stycznia 04   poniedziałek"_s);
    }

    void missingCompany_data()
    {
        QTest::addColumn<QString>("slot9");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("label");
        QTest::newRow("no company") << u"0"_s << u"Brak zadeklarowanej firmy."_s << u"Brak zadeklarowanej firmy."_s;
        QTest::newRow("not a number") << u"abc"_s << u"„abc” nie jest poprawną liczbą całkowitą."_s << QString();
    }
    void missingCompany()
    {
        QFETCH(QString, slot9);
        QFETCH(QString, message);
        QFETCH(QString, label);
        wSYSTEM.set(9, slot9);
        test::ScriptedMessages messages;
        messages.expectError(message);
        auto w = openWindow();
        QCOMPARE(w->LFirma->text(), label);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr"_s).toInt(), 0);
        QVERIFY(!w->DS->model()->isOpen());
        // Another year changes nothing either.
        w->EROK->setValue(2025);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr"_s).toInt(), 0);
    }

    void closingWithPendingEdit_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes posts") << true;
        QTest::newRow("No drops the edit") << false;
    }
    void closingWithPendingEdit()
    {
        QFETCH(bool, answer);
        auto w = openWindow();
        w->Edytuj();
        QVERIFY(type(*w, 6, 3, u"3"_s));
        test::ScriptedMessages messages;
        messages.expectAsk(u"Czy zapisać zmiany ?"_s, answer);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(stored(2026, 6, u"TMR_3HG"_s).toString(), answer ? u"3"_s : u"1"_s);
        QCOMPARE(stored(2026, 6, u"TMR_C1"_s).toDouble(), answer ? 21.0 : 22.0);
    }

    // A save that fails shows the error and keeps the window open with the
    // edit, by "Zapisz" and by the question alike; once the database takes
    // it, "Zapisz" stores it and closes.
    void failedSaveKeepsTheEdit()
    {
        auto w = openWindow();
        w->Edytuj();
        QVERIFY(type(*w, 6, 3, u"3"_s));
        const QSqlDatabase connection = dataModule().POLACZENIE();
        db::executeDirect(connection, u"ALTER TABLE ztmr RENAME TO ztmr_poza"_s);
        {
            RecordingMessages messages(true);
            w->BitBtn2->click();
            QVERIFY(w->isVisible());
            w->close();
            QVERIFY(w->isVisible());
            QCOMPARE(messages.shown.size(), 3);
            QCOMPARE(messages.shown.at(0).kind, MessageKind::Error);
            QCOMPARE(messages.shown.at(1).text, u"Czy zapisać zmiany ?"_s);
            QCOMPARE(messages.shown.at(2).kind, MessageKind::Error);
        }
        QVERIFY(w->hasPendingEdit());
        QCOMPARE(cell(*w, 6, u"TMR_3HG"_s), u"3"_s);
        db::executeDirect(connection, u"ALTER TABLE ztmr_poza RENAME TO ztmr"_s);
        w->BitBtn2->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(stored(2026, 6, u"TMR_3HG"_s).toString(), u"3"_s);
    }

    // The main window's "Kalendarz firmowy" and "Kalendarz fentra" open the
    // one calendar window, for the login's company.
    void mainWindowActions()
    {
        QTemporaryDir modules;
        setModuleDirectory(modules.path());
        for (const auto &[slot, value] : {std::pair{0, u"4"_s}, {1, u"1"_s}, {8, u"TMR"_s}})
            wSYSTEM.set(slot, value);
        installWindows();
        QList<std::pair<bool, int>> shown;
        QSet<QDialog *> windows;
        setModalRunner([&](QDialog &dialog) {
            auto &form = static_cast<TTMRF2 &>(dialog);
            shown.append({form.PROD, form.ID});
            windows.insert(&dialog);
            return 0;
        });
        TOKNOF window;
        window.show();
        QVERIFY(window.findAction(u"ActPar6"_s)->isVisible());
        window.findAction(u"ActPar6"_s)->trigger();
        window.findAction(u"ActPar7"_s)->trigger();
        window.findAction(u"ActPar6"_s)->trigger();
        QCOMPARE(shown, (QList<std::pair<bool, int>>{{false, 0}, {true, 0}, {false, 0}}));
        QCOMPARE(windows.size(), 1);
        QCOMPARE(static_cast<QWidget *>(*windows.begin())->parentWidget(), &window);
    }
};

TMR_TEST_MAIN(CompanyCalendarWindowTest)
#include "test_company_calendar_window.moc"
