#include "test_main.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QString libraryFile()
{
    return QDir(qEnvironmentVariable("TMR_TEST_BIN")).filePath(u"libORB_TMR.so"_s);
}

} // namespace

// The built module library: what it exports, and that loading it has no
// effect of its own.
class LibrarySymbolsTest : public QObject
{
    Q_OBJECT

private slots:
    // Only the extern "C" exports are visible: no C++ symbol of the
    // project's code and no process-unique symbol, either of which would
    // bind the library to its host's copy of the same code.
    void exportsOnlyTheExports()
    {
        QProcess nm;
        nm.start(u"nm"_s, {u"-D"_s, u"--defined-only"_s, libraryFile()});
        QVERIFY(nm.waitForFinished(30000));
        QCOMPARE(nm.exitCode(), 0);
        QStringList names;
        const QStringList lines = QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(parts.size() >= 2, qPrintable(line));
            const QString type = parts.value(parts.size() - 2);
            const QString name = parts.last();
            QVERIFY2(type != u"u"_s, qPrintable(line));
            QVERIFY2(!name.startsWith(u"_Z"_s), qPrintable(line));
            names.append(name.section(u'@', 0, 0));
        }
        for (const QString &exported : {u"TMR2"_s, u"TMR3"_s, u"TMR5"_s, u"TMR6"_s, u"TMR8"_s, u"TMR9"_s,
                                        u"TMR12"_s, u"TMR13"_s, u"TMR14"_s, u"TMR17"_s, u"PRZERWA"_s, u"TMR7"_s,
                                        u"TMR15"_s, u"TMR16"_s, u"TMR4"_s, u"TMR18"_s})
            QVERIFY2(names.contains(exported), qPrintable(exported));
        names.removeIf([](const QString &name) {
            static const QRegularExpression exports(u"^(TMR[0-9]+|PRZERWA)$"_s);
            return exports.match(name).hasMatch();
        });
        QVERIFY2(names.isEmpty(), qPrintable(names.join(u", "_s)));
    }

    // A host that only loads the library, with or without an application
    // object, sees no output, no file and no window, and exits with 0.
    void loadingIsInert_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no application object") << QStringList{};
        QTest::newRow("graphical application, no export called") << QStringList{u"--gui"_s};
    }

    void loadingIsInert()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        QTemporaryDir runtime; // Qt's own, apart from what the library could write
        QVERIFY(home.isValid() && runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        environment.insert(u"TMR_CONFIG_DIR"_s, home.filePath(u"settings"_s));
        environment.insert(u"TMR_DATA_DIR"_s, home.filePath(u"databases"_s));
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(TMR_PROBE), QStringList{libraryFile()} + arguments);
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), QString());
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
};

TMR_TEST_MAIN(LibrarySymbolsTest)
#include "test_library_symbols.moc"
