#include "platform/waiting_check.h"

namespace tmr {

namespace {

WaitingCheck &installedCheck()
{
    static WaitingCheck check;
    return check;
}

} // namespace

WaitingCheck setWaitingCheck(WaitingCheck check)
{
    WaitingCheck previous = std::move(installedCheck());
    installedCheck() = std::move(check);
    return previous;
}

bool hasWaitingCheck()
{
    return bool(installedCheck());
}

void checkBeforeWaiting(const QString &shown)
{
    // A copy: the check may be replaced while it runs.
    if (const WaitingCheck check = installedCheck())
        check(shown);
}

} // namespace tmr
