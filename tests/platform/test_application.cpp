#include "test_main.h"

#include <QProcess>

using namespace Qt::StringLiterals;

// The exception boundary of tmr::Application needs its own application
// object, so it runs in a child process (platform_probe --boundary).
class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void exceptionsFromSlotsAreShownAndTheProgramGoesOn()
    {
        QProcess probe;
        probe.start(QStringLiteral(TMR_PLATFORM_PROBE), {u"--boundary"_s});
        QVERIFY2(probe.waitForFinished(60000), "probe did not finish");
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        const QString errors = QString::fromUtf8(probe.readAllStandardError());
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit, qPrintable(errors));
        QCOMPARE(probe.exitCode(), 0);

        const QStringList shown = output.split(u'\n', Qt::SkipEmptyParts);
        const QStringList expected = {
            u"shown: Błąd w zdarzeniu"_s,
            u"shown: runtime failure"_s,
            u"shown: Wystąpił nieoczekiwany błąd programu."_s,
            u"shown: Błąd przy zapisie nr 1"_s,
            u"shown: Błąd przy zapisie nr 2"_s,
            u"clicks: 2"_s,
            u"end: reached"_s,
        };
        QCOMPARE(shown, expected);
        // The technical detail of a tmr::Error goes to the log, not to the box.
        QVERIFY2(errors.contains(u"Błąd w zdarzeniu | detail"_s), qPrintable(errors));
    }
};

TMR_TEST_MAIN(ApplicationTest)
#include "test_application.moc"
