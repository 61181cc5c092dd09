#include "scripted_modals.h"
#include "test_main.h"

#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::test;

namespace {

// Set in the child run of this program whose probes must fail.
constexpr const char *ProbeVariable = "TMR_TEST_UNANSWERED_PROBE";

bool probing()
{
    return !qEnvironmentVariableIsEmpty(ProbeVariable);
}

// A window as the forms are: named after its form (no class of its own in
// the meta-object system, so it is reported as QDialog).
class NamedDialog : public QDialog
{
public:
    explicit NamedDialog(const QString &name)
    {
        setObjectName(name);
        m_line = new QLineEdit(this);
    }
    QLineEdit *line() const { return m_line; }

private:
    QLineEdit *m_line;
};

} // namespace

// How a test answers the modal windows it opens, and what becomes of one it
// does not answer: the test fails at once, naming the window.
class ScriptedModalsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        setModalRunner({});
        setMenuRunner({});
    }

    // By name and by type; the newest answer that matches wins, the others
    // pass the window on.
    void answersWindowsByNameAndType()
    {
        if (probing())
            QSKIP("the child run holds the probes only");
        QStringList seen;
        answerModal<NamedDialog>([&seen](NamedDialog &w) {
            seen << u"type:"_s + w.objectName();
            return QDialog::Rejected;
        });
        answerWindow(u"TPROBEF1"_s, [&seen](QDialog &w) {
            seen << u"name:"_s + w.objectName();
            QVERIFY(w.isVisible());
            w.accept();
        });
        answerWindow<NamedDialog>(u"TPROBEF2"_s, [&seen](NamedDialog &w) {
            w.line()->setText(u"abc"_s);
            seen << u"typed name:"_s + w.objectName();
            return QDialog::Accepted;
        });

        NamedDialog first(u"TPROBEF1"_s);
        NamedDialog second(u"TPROBEF2"_s);
        NamedDialog third(u"TPROBEF3"_s);
        QCOMPARE(showModal(first), int(QDialog::Accepted));
        QCOMPARE(showModal(second), int(QDialog::Accepted));
        QCOMPARE(second.line()->text(), u"abc"_s);
        QCOMPARE(showModal(third), int(QDialog::Rejected));
        QVERIFY(!first.isVisible());
        QCOMPARE(seen, (QStringList{u"name:TPROBEF1"_s, u"typed name:TPROBEF2"_s, u"type:TPROBEF3"_s}));
    }

    // A popup menu is answered by the action the test picks, by caption.
    // A window that ends leaving no widget focused hands the focus back to
    // the widget of its opener that had it.
    void focusReturnsToTheOpener()
    {
        if (probing())
            QSKIP("the child run holds the probes only");
        QWidget opener;
        auto *edit = new QLineEdit(&opener);
        opener.show();
        opener.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);
        answerWindow(u"TPROBEF3"_s, [](QDialog &w) {
            w.accept();
            if (QWidget *focused = QApplication::focusWidget())
                focused->clearFocus();
        });
        NamedDialog dialog(u"TPROBEF3"_s);
        QCOMPARE(showModal(dialog), int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void answersMenus()
    {
        if (probing())
            QSKIP("the child run holds the probes only");
        QMenu menu;
        menu.addAction(u"&Plan"_s);
        QAction *summary = menu.addAction(u"&Zestawienie"_s);
        answerMenu([](QMenu &shown) { return actionByText(shown, u"Zestawienie"_s); });
        QCOMPARE(showMenu(menu, QPoint(10, 10)), summary);
        answerMenu([](QMenu &) { return nullptr; });
        QCOMPARE(showMenuAtCursor(menu), nullptr);
    }

    // A test opening a window it does not answer (or a file dialog) fails at
    // once, naming the window, instead of waiting for the time limit: this
    // program's probes, run in a child, all fail within a second.
    void unansweredWindowFailsAtOnce()
    {
        if (probing())
            QSKIP("the child run holds the probes only");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ProbeVariable), u"1"_s);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {u"foundation.scripted_modals"_s});
        QVERIFY(child.waitForFinished(60'000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 5, qPrintable(output));
        for (const QString &expected :
             {u"FAIL!  : ScriptedModalsTest::probeUnansweredWindow() unexpected window QDialog TPROBEF9"_s,
              u"FAIL!  : ScriptedModalsTest::probeWindowOfAnotherName() unexpected window QDialog TPROBEF9"_s,
              u"FAIL!  : ScriptedModalsTest::probeUnansweredFileDialog() unexpected window QFileDialog"_s,
              u"FAIL!  : ScriptedModalsTest::probeUnansweredMenu() unexpected menu MPROBE"_s,
              u"FAIL!  : ScriptedModalsTest::probeBusyWindow() unexpected window QDialog TPROBEF8"_s})
            QVERIFY2(output.contains(expected), qPrintable(output));
        // A window fails within a second; a file dialog reads its folder
        // first, which its loop waits for. A window that keeps painting is
        // not taken for an idle one: it fails only once it has been open
        // five seconds (and, as every probe, within the child's time bound).
        const QRegularExpression answered(u"::(probe\\w+)\\(\\) answered after (\\d+) ms"_s);
        int probes = 0;
        for (auto it = answered.globalMatch(output); it.hasNext(); ++probes) {
            const QRegularExpressionMatch probe = it.next();
            const QString name = probe.captured(1);
            if (name == u"probeBusyWindow"_s)
                QVERIFY2(probe.captured(2).toInt() >= 5000, qPrintable(probe.captured(0)));
            else
                QVERIFY2(probe.captured(2).toInt() < (name == u"probeUnansweredFileDialog"_s ? 5000 : 1000),
                         qPrintable(probe.captured(0)));
        }
        QCOMPARE(probes, 5);
        QVERIFY2(clock.elapsed() < 30'000, qPrintable(output));
    }

    void probeUnansweredWindow()
    {
        if (!probing())
            QSKIP("run by unansweredWindowFailsAtOnce in a child");
        NamedDialog window(u"TPROBEF9"_s);
        QElapsedTimer clock;
        clock.start();
        const int result = showModal(window);
        qInfo("answered after %lld ms", clock.elapsed());
        QCOMPARE(result, int(QDialog::Rejected));
    }

    void probeWindowOfAnotherName()
    {
        if (!probing())
            QSKIP("run by unansweredWindowFailsAtOnce in a child");
        answerWindow(u"TPROBEF1"_s, [](QDialog &) { return QDialog::Accepted; });
        NamedDialog window(u"TPROBEF9"_s);
        QElapsedTimer clock;
        clock.start();
        showModal(window);
        qInfo("answered after %lld ms", clock.elapsed());
    }

    void probeUnansweredMenu()
    {
        if (!probing())
            QSKIP("run by unansweredWindowFailsAtOnce in a child");
        QMenu menu;
        menu.setObjectName(u"MPROBE"_s);
        menu.addAction(u"Plan"_s);
        QElapsedTimer clock;
        clock.start();
        QAction *chosen = showMenu(menu, QPoint(10, 10));
        qInfo("answered after %lld ms", clock.elapsed());
        QCOMPARE(chosen, nullptr);
    }

    // A window as one with a busy progress bar: it repaints all the time.
    void probeBusyWindow()
    {
        if (!probing())
            QSKIP("run by unansweredWindowFailsAtOnce in a child");
        NamedDialog window(u"TPROBEF8"_s);
        QTimer painting;
        painting.setInterval(20);
        QWidget *painted = &window;
        QObject::connect(&painting, &QTimer::timeout, painted, [painted] { painted->repaint(); });
        painting.start();
        QElapsedTimer clock;
        clock.start();
        const int result = showModal(window);
        qInfo("answered after %lld ms", clock.elapsed());
        QCOMPARE(result, int(QDialog::Rejected));
    }

    void probeUnansweredFileDialog()
    {
        if (!probing())
            QSKIP("run by unansweredWindowFailsAtOnce in a child");
        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> file = askSaveFileName(nullptr, {u"Zapisz"_s, u"a.txt"_s, {}, {}});
        qInfo("answered after %lld ms", clock.elapsed());
        QVERIFY(!file);
    }
};

TMR_TEST_MAIN(ScriptedModalsTest)
#include "test_scripted_modals.moc"
