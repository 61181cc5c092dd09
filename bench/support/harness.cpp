/*
 * Takes a benchmark from its command line to its exit status. run wraps runHarness, which checks
 * the options, sets the environment variables, creates the application object and only then calls
 * the benchmark's body with a Harness. The body can build its data, pass its sides to measure and
 * return what report makes of the Measurement. All sides run in this one process, so their peak
 * memory is told apart only by the reset before each timed run.
 */
#include "harness.h"

#include "test_database.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "schemas/all_schemas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace tmr::bench {

// Returns 0 when the file cannot be opened or has no such line, so 0 MB in a figure means that
// nothing was read.
double peakMemoryMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives the value in kB: "VmHWM: 204800 kB" loses its six-character label and
        // the blanks, and 204800 / 1024 gives 200 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// If the file cannot be opened the old peak stays, and the next reading also covers what ran
// before. The buffered "5" is written out at the latest when refs closes at the end of the
// function.
void resetPeakMemory()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double Figures::median() const
{
    // Sorts a copy, so times keeps the order of the rounds. An even count takes the upper of the
    // two middle values: 10, 20, 30 and 40 give index 2, which is 30.
    QList<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
}

// Keeps a reference to spec, which must outlive the harness.
Harness::Harness(const Spec &spec, bool pg, int size, int rounds)
    : m_spec(spec), m_pg(pg), m_size(size), m_rounds(rounds)
{
}

const char *Harness::engineName() const
{
    return m_pg ? "PostgreSQL" : "SQLite";
}

void Harness::build(const char *unit, const char *what, const std::function<void()> &building) const
{
    QElapsedTimer timer;
    timer.start();
    building();
    std::printf("%s: %d %s on %s, %s built in %.1f s, %d rounds\n", m_spec.name, m_size, unit, engineName(), what,
                timer.elapsed() / 1000.0, m_rounds);
}

void Harness::buildWithProgress(const char *unit, const std::function<void()> &building) const
{
    QElapsedTimer timer;
    timer.start();
    std::printf("%s: %d %s on %s, %d rounds\n", m_spec.name, m_size, unit, engineName(), m_rounds);
    building();
    std::printf("  data built in %.1f s\n", timer.elapsed() / 1000.0);
}

namespace {

void measureSide(const Side &side, int round, Figures &figures)
{
    if (side.prepare)
        side.prepare();
    // The reset has to stand between prepare and run: earlier, the peak of restoring the data
    // would count for this side; later, part of the operation would be lost.
    resetPeakMemory();
    figures.times.append(side.run(round));
    figures.peakMb = std::max(figures.peakMb, peakMemoryMb());
}

} // namespace

// The sides alternate within a round instead of running in blocks, so a slow drift of the machine
// touches both alike. Figures raw stays empty here and its median is 0.
Measurement Harness::measure(const Side &baseline, const Side &ours) const
{
    Measurement measurement;
    for (int round = 1; round <= m_rounds; ++round) {
        measureSide(baseline, round, measurement.baseline);
        measureSide(ours, round, measurement.ours);
    }
    return measurement;
}

Measurement Harness::measure(const Side &raw, const Side &baseline, const Side &ours) const
{
    Measurement measurement;
    for (int round = 1; round <= m_rounds; ++round) {
        measureSide(raw, round, measurement.raw);
        measureSide(baseline, round, measurement.baseline);
        measureSide(ours, round, measurement.ours);
    }
    return measurement;
}

int Harness::report(const Measurement &measurement, const char *rawLabel, const char *baselineLabel,
                    const char *oursLabel) const
{
    const auto line = [&](const char *label, const Figures &figures) {
        const double median = figures.median();
        std::printf("%smedian %*.1f ms (%.3f ms per employee month), peak memory %7.1f MB\n", label,
                    m_spec.figureWidth, median, median / m_size, figures.peakMb);
    };
    line(rawLabel, measurement.raw);
    line(baselineLabel, measurement.baseline);
    line(oursLabel, measurement.ours);
    const double raw = measurement.raw.median();
    const double base = measurement.baseline.median();
    const double mine = measurement.ours.median();
    std::printf("%s ratio to the same-pattern baseline %.2f\n", m_spec.name, base > 0 ? mine / base : 0);
    // A zero median gives ratio 0 instead of a division by zero. With medians of 40 ms raw and 50
    // ms ours the ratio is 1.25.
    const double ratio = raw > 0 ? mine / raw : 0;
    std::printf("%s ratio %.2f (target <= %.0f)\n", m_spec.name, ratio, m_spec.target);
    return ratio <= m_spec.target ? 0 : 1;
}

int Harness::report(const Measurement &measurement, const char *baselineLabel, const char *oursLabel) const
{
    const double base = measurement.baseline.median();
    const double mine = measurement.ours.median();
    std::printf("%smedian %*.1f ms, peak memory %7.1f MB\n", baselineLabel, m_spec.figureWidth, base,
                measurement.baseline.peakMb);
    std::printf("%smedian %*.1f ms, peak memory %7.1f MB\n", oursLabel, m_spec.figureWidth, mine,
                measurement.ours.peakMb);
    const double ratio = base > 0 ? mine / base : 0;
    std::printf("%s ratio %.2f (target <= %.0f)\n", m_spec.name, ratio, m_spec.target);
    // Compares the unrounded ratio: 2.004 is printed as 2.00 and still misses a target of 2.
    return ratio <= m_spec.target ? 0 : 1;
}

namespace {

int runHarness(const Spec &spec, int argc, char **argv, const std::function<int(const Harness &)> &body)
{
    bool pg = false;
    int size = spec.defaultSize;
    int rounds = spec.defaultRounds;
    // Arguments it does not know are passed over, and so is a size or rounds option that stands
    // last without a value; the default then stays.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--pg")
            pg = true;
        else if (arg == spec.sizeOption && i + 1 < argc)
            size = QByteArray(argv[++i]).toInt();
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = QByteArray(argv[++i]).toInt();
    }
    // toInt gives 0 for text that is no number, so "--rounds abc" ends here too. With a multiple
    // of 100, a size of 250 leaves 50 and is refused.
    if (size < spec.minimumSize || size % spec.sizeMultiple != 0 || rounds < 1) {
        const QByteArray multiple =
            spec.sizeMultiple > 1 ? ", a multiple of " + QByteArray::number(spec.sizeMultiple) : QByteArray();
        std::fprintf(stderr, "usage: %s [--pg] [%s N>=%d%s] [--rounds N>=1]\n", spec.name, spec.sizeOption,
                     spec.minimumSize, multiple.constData());
        return 2;
    }
    if (pg && qEnvironmentVariableIsEmpty("TMR_TEST_PG")) {
        std::fprintf(stderr, "%s: --pg needs TMR_TEST_PG (the server scripts/pg-scratch start prints)\n", spec.name);
        return 2;
    }
    qputenv("TMR_TEST_ENGINE", pg ? "pg" : "sqlite");
    // The process reads its time zone as the program does at its start.
    ReadTimeZoneOnce();
    // Must be set before the QApplication is constructed, since that is when Qt picks its
    // platform. A platform already chosen in the environment is kept.
    if (spec.widgets && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings of a run never touch the user's own file.
    QTemporaryDir config;
    qputenv("TMR_CONFIG_DIR", config.path().toUtf8());
    // Declared after config, so the application object is destroyed first and the settings folder
    // is removed after it.
    std::unique_ptr<QCoreApplication> app;
    if (spec.widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    // A fresh database of a benchmark holds every area's tables, as the program's.
    test::setProgramSchemas(&registerAllSchemas);
    return body(Harness(spec, pg, size, rounds));
}

} // namespace

// Only Error is caught; other exceptions pass through. By the time the message is printed,
// unwinding has already destroyed the application object and the settings folder.
int run(const Spec &spec, int argc, char **argv, const std::function<int(const Harness &)> &body)
{
    try {
        return runHarness(spec, argc, argv, body);
    } catch (const Error &e) {
        std::fprintf(stderr, "%s: %s\n%s\n", spec.name, qPrintable(e.message()), qPrintable(e.detail()));
        return 1;
    }
}

} // namespace tmr::bench
