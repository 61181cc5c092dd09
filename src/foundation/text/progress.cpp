/*
 * Keeps one pointer to the Progress in use for the whole process and falls back to a shared
 * NullProgress while none is installed. ProgressRun holds only a reference, so its Progress has to
 * outlive it.
 */
#include "foundation/text/progress.h"

#include <atomic>

namespace tmr {

namespace {

std::atomic<Progress *> installedProgress{nullptr};

Progress &silentProgress()
{
    static NullProgress progress;
    return progress;
}

} // namespace

Progress::~Progress() = default;

Progress &progress()
{
    // Loaded once, so the test and the dereference see the same pointer.
    Progress *installed = installedProgress.load();
    return installed ? *installed : silentProgress();
}

Progress *setProgress(Progress *progress)
{
    return installedProgress.exchange(progress);
}

ProgressRun::ProgressRun(Progress &progress, const QString &title, int count, bool cancellable)
    : m_progress(progress)
{
    m_progress.Start(title, count, cancellable);
}

ProgressRun::ProgressRun(const QString &title, int count, bool cancellable)
    : ProgressRun(tmr::progress(), title, count, cancellable)
{
}

ProgressRun::~ProgressRun()
{
    m_progress.Stop();
}

} // namespace tmr
