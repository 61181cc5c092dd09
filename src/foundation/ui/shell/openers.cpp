/*
 * Holds the process-wide table behind the header's templates, which wrap functions in std::any
 * before storing and cast them back on lookup.
 */
#include "foundation/ui/shell/openers.h"

#include <QHash>

namespace tmr::detail {

namespace {

// The registered openers by name; lives as long as the process.
QHash<QString, std::any> &openers()
{
    static QHash<QString, std::any> registry;
    return registry;
}

} // namespace

std::any exchangeOpener(const QString &name, std::any function)
{
    QHash<QString, std::any> &registry = openers();
    // For an unknown name this yields an empty std::any.
    std::any previous = registry.take(name);
    if (function.has_value())
        registry.insert(name, std::move(function));
    return previous;
}

const std::any *storedOpener(const QString &name)
{
    const QHash<QString, std::any> &registry = openers();
    const auto found = registry.constFind(name);
    // Points into the table, so use it before the next registration.
    return found == registry.constEnd() ? nullptr : &found.value();
}

} // namespace tmr::detail
