/*
 * Checks how a window's geometry becomes text, is stored for the current user and is applied to a
 * window again. Each case runs on its own database, built in init, with entry 2 of wSYSTEM naming
 * the user whose rows are read and written. The first cases cover the steps that need no table:
 * the key, the text and the fitting. The later ones go through readWindowPlacement and
 * writeWindowPlacement, and then through LoadSaveWindowPlacement on real widgets, where false
 * saves the window and true loads it.
 */
#include "test_main.h"
#include "connected_database.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/data/window_placement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

using namespace Qt::StringLiterals;
using namespace tmr;

using State = WindowGeometry::State;

// Window placement: the key of a window, the placement text, fitting to the
// screen, and the rows of kind 40 per user.
class WindowPlacementTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    // Usable only between init and cleanup, because it goes through the fixture pointer.
    QSqlDatabase db() const { return m_fixture->db(); }

private slots:
    void init()
    {
        // wSYSTEM outlives a case, so a user switched in one case, as storedPerUserAndSuffix does,
        // must not reach the next.
        wSYSTEM.clear();
        wSYSTEM.set(2, u"ANNA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_fixture.reset();
    }

    // Only the part after the last underscore can go, and only when it is a number or empty. A
    // word there belongs to the name, and digits without an underscore stay.
    void baseFormName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("copy number") << u"PRACOWF1_2"_s << u"PRACOWF1"_s;
        QTest::newRow("second copy") << u"SYSF_1"_s << u"SYSF"_s;
        QTest::newRow("word after _") << u"TMR_SKLEP"_s << u"TMR_SKLEP"_s;
        QTest::newRow("trailing _") << u"SYSF7_"_s << u"SYSF7"_s;
        QTest::newRow("only the last part") << u"A_1_2"_s << u"A_1"_s;
        QTest::newRow("no _") << u"SYSF31"_s << u"SYSF31"_s;
    }

    void baseFormName()
    {
        QFETCH(QString, name);
        QTEST(BaseFormName(name), "key");
    }

    void placementText()
    {
        WindowGeometry g{State::Normal, QRect(10, 20, 300, 200), true};
        QCOMPARE(tmr::placementText(g), u"WindowState=wsNormal;Left=10;Top=20;Width=300;Height=200;"_s);
        g.state = State::Maximized;
        QCOMPARE(tmr::placementText(g), u"WindowState=wsMaximized;Left=10;Top=20;Width=300;Height=200;"_s);
        // No text is made for a minimised window. writeWindowPlacement takes the empty text as
        // "leave the stored placement alone", which storedPerUserAndSuffix checks.
        g.state = State::Minimized;
        QCOMPARE(tmr::placementText(g), QString());
    }

    // The designed rectangle fills in whatever the text leaves out or gives wrongly. usePosition
    // turns false only for the maximised row, although its rectangle is still read.
    void applyingAStoredPlacement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("usePosition");
        // Screen: 1000 x 700 at (0, 0); the window was designed at (5, 5, 400, 300).
        QTest::newRow("normal") << u"WindowState=wsNormal;Left=10;Top=20;Width=300;Height=200;"_s
                                << int(State::Normal) << QRect(10, 20, 300, 200) << true;
        QTest::newRow("minimised opens normal") << u"WindowState=wsMinimized;Left=10;Top=20;Width=300;Height=200;"_s
                                                << int(State::Normal) << QRect(10, 20, 300, 200) << true;
        QTest::newRow("maximised") << u"WindowState=wsMaximized;Left=10;Top=20;Width=300;Height=200;"_s
                                   << int(State::Maximized) << QRect(10, 20, 300, 200) << false;
        // The width is cut from 1200 to the screen's 1000 and the left edge goes from 50 to 0; top
        // and height are untouched.
        QTest::newRow("wider than the screen") << u"WindowState=wsNormal;Left=50;Top=20;Width=1200;Height=200;"_s
                                               << int(State::Normal) << QRect(0, 20, 1000, 200) << true;
        // A height of 690 is below the screen's 700, yet it comes back as 681 with the top moved
        // from 20 to 0. The left edge stays at 50.
        QTest::newRow("higher than the screen") << u"WindowState=wsNormal;Left=50;Top=20;Width=300;Height=690;"_s
                                                << int(State::Normal) << QRect(50, 0, 300, 681) << true;
        // The window goes to the left edge, not to 700 where its width of 300 would just fit.
        QTest::newRow("left beyond") << u"WindowState=wsNormal;Left=975;Top=20;Width=300;Height=200;"_s
                                     << int(State::Normal) << QRect(0, 20, 300, 200) << true;
        QTest::newRow("top beyond") << u"WindowState=wsNormal;Left=10;Top=671;Width=300;Height=200;"_s
                                    << int(State::Normal) << QRect(10, 0, 300, 200) << true;
        QTest::newRow("negative") << u"WindowState=wsNormal;Left=-40;Top=-3;Width=300;Height=200;"_s
                                  << int(State::Normal) << QRect(0, 0, 300, 200) << true;
        // Each field is judged alone: Left and Width fall back to the designed 5 and 400, while
        // Top and Height are still taken.
        QTest::newRow("not a number skipped") << u"WindowState=wsNormal;Left=abc;Top=20;Width=;Height=250;"_s
                                              << int(State::Normal) << QRect(5, 20, 400, 250) << true;
        QTest::newRow("no state") << u"Left=10;Top=20;"_s << int(State::Normal) << QRect(10, 20, 400, 300) << true;
        // A size must be positive to be used, whereas a negative position is accepted and then
        // moved to the edge.
        QTest::newRow("zero size skipped") << u"WindowState=wsNormal;Width=0;Height=-5;"_s
                                           << int(State::Normal) << QRect(5, 5, 400, 300) << true;
    }

    void applyingAStoredPlacement()
    {
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(QRect, rect);
        QFETCH(bool, usePosition);
        const WindowGeometry designed{State::Normal, QRect(5, 5, 400, 300), true};
        const WindowGeometry g = applyPlacementText(text, designed, false, QRect(0, 0, 1000, 700));
        QCOMPARE(int(g.state), state);
        QCOMPARE(g.rect, rect);
        QCOMPARE(g.usePosition, usePosition);
    }

    void fittingRespectsTheAvailableAreasOrigin()
    {
        // This area spans 100 to 900 across and 30 to 630 down, so a limit measured from 0 would
        // show up. In the last check 880 + 100 passes 900, and the window returns to 100, the
        // area's own left edge.
        const QRect screen(100, 30, 800, 600);
        QCOMPARE(fitToScreen(QRect(0, 0, 300, 200), screen), QRect(100, 30, 300, 200));
        QCOMPARE(fitToScreen(QRect(150, 40, 900, 200), screen), QRect(100, 40, 800, 200));
        QCOMPARE(fitToScreen(QRect(880, 40, 100, 100), screen), QRect(100, 40, 100, 100));
    }

    void storedPerUserAndSuffix()
    {
        QVERIFY(!readWindowPlacement(u"SYSF"_s));
        writeWindowPlacement(u"SYSF"_s, u"WindowState=wsNormal;Left=1;Top=2;Width=3;Height=4;"_s, u"P1;P2;"_s);
        // This key begins with the other one. Reading SYSF must match the whole key and not pick
        // up this maximised row.
        writeWindowPlacement(u"SYSFKAT"_s, u"WindowState=wsMaximized;Left=1;Top=2;Width=3;Height=4;"_s, QString());
        std::optional<StoredPlacement> p = readWindowPlacement(u"SYSF"_s);
        QVERIFY(p);
        QCOMPARE(p->state, u"P1;P2;"_s);
        QVERIFY(p->placement.startsWith(u"WindowState=wsNormal;"_s));
        // A minimised window keeps the stored placement and changes its state text.
        writeWindowPlacement(u"SYSF"_s, QString(), u"P3;"_s);
        p = readWindowPlacement(u"SYSF"_s);
        QCOMPARE(p->state, u"P3;"_s);
        QVERIFY(p->placement.startsWith(u"WindowState=wsNormal;"_s));
        // Three writes leave two rows, so the second write for SYSF updated its row instead of
        // adding one.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 40"_s).toInt(), 2);

        // The same key under another user finds nothing, as the rows belong to the user in entry
        // 2.
        wSYSTEM.set(2, u"BOGDAN"_s);
        QVERIFY(!readWindowPlacement(u"SYSF"_s));
    }

    void aWindowGetsItsPlacementBack()
    {
        QString state = u"Panel1;"_s;
        {
            QWidget window;
            // Saved as a second copy and loaded below under the plain name: both give the key
            // PRACOWF1, so copies of a form share one row.
            window.setObjectName(u"PRACOWF1_2"_s);
            window.setGeometry(40, 50, 320, 240);
            LoadSaveWindowPlacement(&window, false, state);
        }
        QWidget again;
        again.setObjectName(u"PRACOWF1"_s);
        again.setGeometry(0, 0, 100, 100);
        QString loaded;
        LoadSaveWindowPlacement(&again, true, loaded);
        QCOMPARE(loaded, u"Panel1;"_s);
        QCOMPARE(again.geometry(), QRect(40, 50, 320, 240));
        QVERIFY(!again.isMaximized());

        // A window stored as maximised opens maximised.
        writeWindowPlacement(u"PRACOWF1"_s, u"WindowState=wsMaximized;Left=40;Top=50;Width=320;Height=240;"_s, u"x"_s);
        QWidget third;
        third.setObjectName(u"PRACOWF1"_s);
        LoadSaveWindowPlacement(&third, true, loaded);
        // The window is not shown here, so the state flag is checked instead of its size on
        // screen.
        QVERIFY(third.windowState() & Qt::WindowMaximized);
        QCOMPARE(loaded, u"x"_s);

        // Without a row the window stays as it is and the state text is empty.
        QWidget other;
        other.setObjectName(u"INNY"_s);
        other.setGeometry(1, 2, 30, 40);
        // loaded still holds "x" from the window before, so the empty result shows that loading
        // overwrites it even when no row exists.
        LoadSaveWindowPlacement(&other, true, loaded);
        QCOMPARE(loaded, QString());
        QCOMPARE(other.geometry(), QRect(1, 2, 30, 40));
    }

    void windowsInsideAFrameAreLeftAlone()
    {
        QMdiArea area;
        // The area owns the subwindow, which owns this widget, so nothing is deleted by hand.
        auto *inner = new QWidget;
        inner->setObjectName(u"WEWN"_s);
        QMdiSubWindow *sub = area.addSubWindow(inner);
        sub->setObjectName(u"WEWN"_s);
        QString state = u"s"_s;
        // Neither the widget inside the frame nor the frame itself may write a row. The count
        // below covers the whole table, so it relies on the new database holding no rows there.
        LoadSaveWindowPlacement(inner, false, state);
        LoadSaveWindowPlacement(sub, false, state);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slownik"_s).toInt(), 0);
    }
};

TMR_TEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
