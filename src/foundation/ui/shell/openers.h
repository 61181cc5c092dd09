#pragma once

// Openers: how a window of an earlier folder opens a window of a later one
// without including it. The later folder registers a function under a name
// at start; the earlier one looks the name up when it needs the window and
// leaves the thing undone (an action hidden, a hook skipped) while nothing
// is registered. Each name has one signature, fixed by the OpenerKey the
// caller's header declares; a function stored under the name with another
// signature is not found. Main thread only.

#include <QString>

#include <any>
#include <functional>
#include <utility>

namespace tmr {

// The name of an opener together with the signature of its function.
template <typename Signature>
struct OpenerKey
{
    const char16_t *name;

    QString text() const { return QString::fromUtf16(name); }
};

namespace detail {
// Stores the function under the name (an empty std::any removes it) and
// returns what was stored before.
std::any exchangeOpener(const QString &name, std::any function);
// The stored function, or nullptr.
const std::any *storedOpener(const QString &name);
} // namespace detail

// Registers the function under the name; an empty function removes the
// name. Returns the function it replaces (empty when there was none or it
// had another signature), so a test can put it back.
template <typename Signature>
std::function<Signature> setOpener(const QString &name, std::function<Signature> function)
{
    std::any previous = detail::exchangeOpener(
        name, function ? std::any(std::move(function)) : std::any());
    if (auto *typed = std::any_cast<std::function<Signature>>(&previous))
        return std::move(*typed);
    return {};
}

template <typename Signature>
std::function<Signature> setOpener(OpenerKey<Signature> key, std::function<Signature> function)
{
    return setOpener<Signature>(key.text(), std::move(function));
}

// The function registered under the name with this signature; empty when
// there is none.
template <typename Signature>
std::function<Signature> opener(const QString &name)
{
    if (const std::any *stored = detail::storedOpener(name))
        if (const auto *typed = std::any_cast<std::function<Signature>>(stored))
            return *typed;
    return {};
}

template <typename Signature>
std::function<Signature> opener(OpenerKey<Signature> key)
{
    return opener<Signature>(key.text());
}

// Whether a function of the signature is registered under the name.
template <typename Signature>
bool hasOpener(const QString &name)
{
    const std::any *stored = detail::storedOpener(name);
    return stored && std::any_cast<std::function<Signature>>(stored) != nullptr;
}

template <typename Signature>
bool hasOpener(OpenerKey<Signature> key)
{
    return hasOpener<Signature>(key.text());
}

// Calls the opener of a key without result when one is registered; false
// when none is.
template <typename... Args, typename... Given>
bool runOpener(OpenerKey<void(Args...)> key, Given &&...arguments)
{
    const std::function<void(Args...)> function = opener(key);
    if (!function)
        return false;
    function(std::forward<Given>(arguments)...);
    return true;
}

// Registers a function for the lifetime of the object and puts back what
// was registered before (tests, windows that offer an opener while open).
template <typename Signature>
class ScopedOpener
{
public:
    ScopedOpener(const QString &name, std::function<Signature> function)
        : m_name(name), m_previous(setOpener<Signature>(name, std::move(function)))
    {
    }
    ScopedOpener(OpenerKey<Signature> key, std::function<Signature> function)
        : ScopedOpener(key.text(), std::move(function))
    {
    }
    ~ScopedOpener() { setOpener<Signature>(m_name, std::move(m_previous)); }
    ScopedOpener(const ScopedOpener &) = delete;
    ScopedOpener &operator=(const ScopedOpener &) = delete;

private:
    QString m_name;
    std::function<Signature> m_previous;
};

} // namespace tmr
