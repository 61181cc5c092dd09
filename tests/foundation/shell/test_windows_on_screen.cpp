// Windows on a small screen: the offscreen platform is given one 1366 x 768
// screen (see CMakeLists.txt). Every window, preview and dialog the main
// window's actions open lies within it, a window wider than the screen or
// placed outside it is brought onto it, and a print preview opens fitted
// to the page's width.

#include "test_main.h"
#include "recording_messages.h"
#include "scripted_desktop.h"
#include "connected_database.h"

#include "app/all_windows.h"
#include "foundation/modules/module_calls.h"
#include "foundation/print/report_document.h"
#include "foundation/records/records.h"
#include "foundation/ui/windows/screen_fit.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/program_startup.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

const QRect laptopScreen(0, 0, 1366, 768);

void writeLogin()
{
    wSYSTEM.clear();
    wPARAM.clear();
    const std::pair<int, QString> values[] = {
        {0, u"4"_s}, {1, u"1"_s}, {2, u"DEMO"_s}, {3, u"(local)\\KO"_s}, {4, u"FIRMA"_s},
        {5, u"Wersja Demonstracyjna"_s}, {6, u"Użytkownik Demonstracyjny"_s}, {8, u"TMR"_s},
        {16, u"0"_s}, {23, u"ORB OBLIVA TMR 2020.11.1"_s}, {24, u"2024-03-05"_s}, {25, u"0"_s},
    };
    for (const auto &[slot, value] : values)
        wSYSTEM.set(slot, value);
}

bool isShownWindow(const QWidget *widget)
{
    if (!widget->isWindow() || !widget->isVisible())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

QString describe(const QWidget *window)
{
    const QRect r = window->frameGeometry();
    return QString::fromLatin1(window->metaObject()->className()) + u' ' + window->objectName() + u" \""_s + window->windowTitle()
         + u"\" "_s + QString::number(r.x()) + u',' + QString::number(r.y()) + u' ' + QString::number(r.width())
         + u'x' + QString::number(r.height());
}

// Runs what an action left queued (posted events, zero timers, windows it
// showed) until the event loop has nothing left to do.
void runUntilIdle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int idleRounds = 0;
    for (int round = 0; round < 10'000 && idleRounds < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        idleRounds = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : idleRounds + 1;
    }
}

// Watches the windows while an action runs: every shown window is checked
// against the screen, and a modal one is closed once seen, so that the
// action goes on to its end.
class WindowWatcher : public QObject
{
public:
    explicit WindowWatcher(const QString &action) : m_action(action)
    {
        connect(&m_timer, &QTimer::timeout, this, &WindowWatcher::tick);
        m_timer.start(5);
    }

    void checkShown()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!isShownWindow(window))
                continue;
            ++seen;
            if (!laptopScreen.contains(window->frameGeometry()))
                outside.append(m_action + u": "_s + describe(window));
        }
    }

    int seen = 0;
    QStringList outside;

private:
    void tick()
    {
        checkShown();
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        // A window that refuses to close is hidden.
        if (modal->isVisible() && ++m_refusals > 20)
            modal->hide();
    }

    QString m_action;
    QTimer m_timer;
    int m_refusals = 0;
};

} // namespace

class WindowsOnScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QGuiApplication::primaryScreen());
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), laptopScreen);
        KeepWindowsOnScreen();
    }

    void fitWithin_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("inside stays") << QRect(100, 50, 800, 600) << QRect(100, 50, 800, 600);
        QTest::newRow("too wide") << QRect(200, 40, 1851, 500) << QRect(0, 40, 1366, 500);
        QTest::newRow("too tall") << QRect(10, 40, 900, 1040) << QRect(10, 0, 900, 768);
        QTest::newRow("past the bottom left") << QRect(-300, 600, 400, 300) << QRect(0, 468, 400, 300);
        QTest::newRow("on a screen gone") << QRect(2500, 1200, 640, 480) << QRect(726, 288, 640, 480);
    }

    void fitWithin()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, fitted);
        QCOMPARE(FitWithin(frame, laptopScreen), fitted);
    }

    // A window whose layout wants more than the screen, or whose stored
    // placement lies outside today's screens, opens within the screen.
    void wideWindowAndStrayPlacement()
    {
        QWidget wide;
        auto *layout = new QVBoxLayout(&wide);
        auto *content = new QLabel(u"szeroka zawartość"_s, &wide);
        content->setMinimumSize(1851, 400);
        layout->addWidget(content);
        wide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        QVERIFY2(laptopScreen.contains(wide.frameGeometry()), qPrintable(describe(&wide)));

        QDialog stray;
        stray.resize(500, 300);
        stray.move(-2000, 1500);
        stray.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stray));
        QVERIFY2(laptopScreen.contains(stray.frameGeometry()), qPrintable(describe(&stray)));
        QCOMPARE(stray.size(), QSize(500, 300));

        // Contents that grow past the screen while the window is shown.
        QWidget growing;
        auto *growingLayout = new QVBoxLayout(&growing);
        auto *page = new QLabel(u"strona"_s, &growing);
        growingLayout->addWidget(page);
        growing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&growing));
        page->setMinimumWidth(1500);
        QTRY_VERIFY2(laptopScreen.contains(growing.frameGeometry()), qPrintable(describe(&growing)));
    }

    // A preview opens within the screen with the page as wide as the view,
    // portrait and landscape.
    void previewFitsThePageWidth_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }

    void previewFitsThePageWidth()
    {
        QFETCH(bool, landscape);
        ReportDocument document;
        document.title = u"Wydruk"_s;
        if (landscape)
            document.orientation = PageOrientation::Landscape;
        document.addPage();
        ReportPreview preview(std::move(document));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY2(laptopScreen.contains(preview.frameGeometry()), qPrintable(describe(&preview)));
        const auto *scroll = preview.findChild<QScrollArea *>();
        const auto *page = preview.findChild<QLabel *>(u"PageView"_s);
        QVERIFY(scroll && page);
        QVERIFY2(page->width() <= scroll->viewport()->width(),
                 qPrintable(QString::number(page->width()) + u" > "_s + QString::number(scroll->viewport()->width())));
        QVERIFY(page->width() >= scroll->viewport()->width() - 20);
        // Both A4 pages fit a 1366 px screen at full size.
        QCOMPARE(preview.zoom(), 1.0);
    }

    // Every action of the main window, on an empty database: each window,
    // preview and dialog it opens lies within the screen.
    void everyActionOpensOnScreen()
    {
        QTemporaryDir modules;
        setModuleDirectory(modules.path());
        installWindowServices();
        installAllWindows();
        test::ConnectedDatabase db;
        writeLogin();
        test::ScriptedDesktop desktop;
        test::RecordingMessages messages(false);

        auto main = std::make_unique<TOKNOF>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QVERIFY2(laptopScreen.contains(main->frameGeometry()), qPrintable(describe(main.get())));

        // "Zmiana Firmy" and "Zamknij" leave the window.
        const QStringList leaving{u"Action2"_s, u"Action4"_s};
        QStringList outside;
        int triggered = 0;
        int seen = 0;
        const QList<QAction *> actions = main->actionList();
        for (QAction *action : actions) {
            if (!action->isVisible() || !action->isEnabled() || leaving.contains(action->objectName()))
                continue;
            const QString name = action->objectName() + u" \""_s + action->text() + u'"';
            {
                WindowWatcher watcher(name);
                action->trigger();
                runUntilIdle();
                watcher.checkShown();
                outside += watcher.outside;
                seen += watcher.seen;
            }
            ++triggered;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window != main.get() && isShownWindow(window))
                    window->close();
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window != main.get() && window->isVisible() && window->isWindow())
                    window->hide();
            QVERIFY2(main->isVisible(), qPrintable(name));
        }
        QVERIFY(triggered > 20);
        QVERIFY(seen > triggered);
        outside.removeDuplicates();
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));
        main.reset();
    }
};

TMR_TEST_MAIN(WindowsOnScreenTest)
#include "test_windows_on_screen.moc"
