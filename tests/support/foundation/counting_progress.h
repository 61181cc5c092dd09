#pragma once

// A progress that records what long work shows instead of showing it: each
// run started ("title/count", "/c" added when it can be cancelled) and the
// steps taken. Installed as the progress while it lives; never cancelled.

#include "foundation/text/progress.h"

#include <QString>
#include <QStringList>

namespace tmr::test {

class CountingProgress : public NullProgress
{
public:
    CountingProgress() : m_previous(setProgress(this)) {}
    ~CountingProgress() override { setProgress(m_previous); }
    CountingProgress(const CountingProgress &) = delete;
    CountingProgress &operator=(const CountingProgress &) = delete;

    QStringList titles;
    int steps = 0;

    void Start(const QString &title, int count, bool cancellable) override
    {
        titles.append(title + u'/' + QString::number(count) + (cancellable ? QStringLiteral("/c") : QString()));
    }
    bool Postep() override
    {
        ++steps;
        return false;
    }

private:
    Progress *m_previous;
};

} // namespace tmr::test
