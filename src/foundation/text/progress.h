#pragma once

// How long work reports its progress. Batch procedures, printing and
// transfers call the installed Progress (the progress window TPRACA in the
// program, a silent one elsewhere) and never touch a widget.
//
// Calling pattern: Start(title, number of rows, cancellable); per processed
// row Postep(), and stop the loop when it answers true; Stop() at the end,
// also after a cancel (ProgressRun does that on every way out). An inner
// loop may use Start2 / Postep2 / Stop2 between two main steps.

#include <QString>
#include <QtGlobal>

namespace tmr {

// The progress of one long operation, driven step by step from the main thread.
class Progress
{
public:
    virtual ~Progress();

    // A new run: title and step count shown, main bar at 0 of max(count, 0),
    // the second bar and the remaining time hidden, the cancel button shown
    // only when cancellable, the cancel flag cleared.
    virtual void Start(const QString &title, int count, bool cancellable) = 0;
    // One step of the main bar (past its maximum it goes back to 0); true when
    // the user asked to cancel. The cancel stays set until the next Start.
    virtual bool Postep() = 0;
    // Main bar back to 0; the progress is hidden.
    virtual void Stop() = 0;

    // The second bar of an inner loop; the main bar, the cancel flag and the
    // timing stay as they are.
    virtual void Start2(const QString &title, int count) = 0;
    // One step of the second bar (wrapping like the main one); the cancel flag.
    virtual bool Postep2() = 0;
    // Second bar back to 0 and hidden.
    virtual void Stop2() = 0;

    // A transfer of `bytes` bytes begins: the main bar counts bytes, the
    // cancel button and the remaining time are hidden, the cancel flag is
    // cleared; the title stays as the caller set it.
    virtual void FTPSTART(qint64 bytes) = 0;
    // The bytes transferred so far.
    virtual void FTPPRACA(qint64 bytes) = 0;
    // The transfer ended: as Stop.
    virtual void FTPSTOP() = 0;

    // The cancel flag, without stepping.
    virtual bool cancelled() const = 0;
};

// Reports nothing and is never cancelled: long work run without a window
// (the module library's procedures called without one, tools, tests).
class NullProgress : public Progress
{
public:
    void Start(const QString &, int, bool) override {}
    bool Postep() override { return false; }
    void Stop() override {}
    void Start2(const QString &, int) override {}
    bool Postep2() override { return false; }
    void Stop2() override {}
    void FTPSTART(qint64) override {}
    void FTPPRACA(qint64) override {}
    void FTPSTOP() override {}
    bool cancelled() const override { return false; }
};

// The progress long work reports to: the installed one, else a NullProgress.
Progress &progress();
// Installs the progress that progress() returns and returns the one it
// replaces; nullptr goes back to the silent one. The caller keeps ownership.
Progress *setProgress(Progress *progress);

// One run of a progress: Start on construction, Stop on destruction, so a
// run ended by an exception or an early return still closes the window.
class ProgressRun
{
public:
    ProgressRun(Progress &progress, const QString &title, int count, bool cancellable = false);
    // The installed progress().
    ProgressRun(const QString &title, int count, bool cancellable = false);
    ~ProgressRun();
    ProgressRun(const ProgressRun &) = delete;
    ProgressRun &operator=(const ProgressRun &) = delete;

    // Postep(): true when the user cancelled.
    bool step() { return m_progress.Postep(); }
    Progress &progress() const { return m_progress; }

private:
    Progress &m_progress;
};

} // namespace tmr
