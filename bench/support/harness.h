#pragma once

// The harness every benchmark runs in: the command line ([--pg] [--rows N |
// --employees N] [--rounds N]), the environment (engine, a temporary
// settings folder, the application object), the timed rounds with their
// peak memory, and the closing lines: the figures of each side, then the
// one line "bench_<subject> ratio X.XX (target <= Y)" and exit status 1
// above the target. A batch benchmark has a third side, the raw baseline
// on the engine's own C library, and its closing ratio is to that one.

#include <QList>

#include <functional>

namespace tmr::bench {

// What a benchmark is called, how it is sized and the ratio it must keep.
struct Spec
{
    const char *name;       // bench_<subject>
    const char *sizeOption; // "--rows" or "--employees"
    int defaultSize;
    int defaultRounds;
    double target; // the highest ratio of ours to the baseline
    int minimumSize = 1;
    int sizeMultiple = 1;  // the size must be a multiple of it
    bool widgets = false;  // a QApplication on the offscreen platform
    int figureWidth = 9;   // characters of the medians in the figure lines
};

// One side of a round: `run` does the timed operation of the round (rounds
// count from 1) and returns its time in ms; `prepare`, when set, restores
// the data the operation starts from, outside its time and peak memory.
struct Side
{
    std::function<double(int round)> run;
    std::function<void()> prepare = {};
};

// The times of one side over the rounds and its highest peak memory.
struct Figures
{
    QList<double> times; // ms
    double peakMb = 0;

    double median() const;
};

struct Measurement
{
    Figures raw; // the batch benchmarks' raw baseline
    Figures baseline;
    Figures ours;
};

class Harness
{
public:
    Harness(const Spec &spec, bool pg, int size, int rounds);

    bool pg() const { return m_pg; }
    int size() const { return m_size; }
    int rounds() const { return m_rounds; }

    // Builds the data, timed, then prints
    // "<name>: <size> <unit> on <engine>, <what> built in S s, <rounds> rounds".
    void build(const char *unit, const char *what, const std::function<void()> &building) const;
    // The same for a build that prints its own progress: the line
    // "<name>: <size> <unit> on <engine>, <rounds> rounds" comes first and
    // "  data built in S s" after.
    void buildWithProgress(const char *unit, const std::function<void()> &building) const;

    // The timed rounds: in each the baseline, then ours, each from a fresh
    // peak of memory.
    Measurement measure(const Side &baseline, const Side &ours) const;
    // The same with the raw baseline first in each round.
    Measurement measure(const Side &raw, const Side &baseline, const Side &ours) const;

    // Prints each side's label (the text up to "median"), median and peak
    // memory, then the ratio line; returns the exit status.
    int report(const Measurement &measurement, const char *baselineLabel, const char *oursLabel) const;
    // The three sides of a batch benchmark, each also per unit of the size
    // (an employee month), the ratio to the same-pattern baseline, then the
    // closing ratio to the raw baseline.
    int report(const Measurement &measurement, const char *rawLabel, const char *baselineLabel,
               const char *oursLabel) const;

private:
    const char *engineName() const;

    const Spec &m_spec;
    bool m_pg;
    int m_size;
    int m_rounds;
};

// Runs a benchmark: reads the command line (a usage line and exit status 2
// when it is wrong, or when --pg finds no server in TMR_TEST_PG), sets up
// the environment and returns what `body` returns; a database error ends
// the run with status 1.
int run(const Spec &spec, int argc, char **argv, const std::function<int(const Harness &)> &body);

// The peak resident memory of the process in MB since the last reset.
double peakMemoryMb();
// Starts a new peak from the present resident memory (Linux clear_refs 5).
void resetPeakMemory();

} // namespace tmr::bench
