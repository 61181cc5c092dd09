/*
 * Gives the current time either from a replaceable function or, when none is set, from the
 * database behind the data module. The function is shared by the whole process and kept behind a
 * mutex: setServerNowSource swaps it, and ServerNow copies it and calls the copy. The database is
 * asked anew on each call that finds no replacement, since no time is cached here.
 */
#include "foundation/data/server_now.h"

#include "db/server_time.h"
#include "foundation/data/data_module.h"
#include "platform/error.h"

#include <QMutex>

namespace tmr {

namespace {

// Guards the function object returned by source(). QMutex is not recursive, so nothing that may
// come back into ServerNow or setServerNowSource can be called while it is held.
QMutex sourceMutex;

// Hands out a reference to the shared object, not a copy, so callers must hold sourceMutex for as
// long as they use it.
ServerClock &source()
{
    // As a local static it is built on the first call, so it is ready even if another file's
    // static initialiser asks for the time. It starts empty, which selects the database.
    static ServerClock clock;
    return clock;
}

} // namespace

// A replacement takes precedence over the database, and its result is returned unchanged,
// including an invalid one.
QDateTime ServerNow()
{
    // The copy is what allows the call to be made without the lock. A replacement that asks for
    // the time or swaps the source would otherwise deadlock, and a slow one would hold up other
    // threads. A swap made after the copy affects only later calls.
    ServerClock replaced;
    {
        // The inner block ends the lock before the function is called below.
        QMutexLocker lock(&sourceMutex);
        replaced = source();
    }
    // This call stands outside the try block, so an exception thrown by a replacement reaches the
    // caller and is not turned into an invalid time.
    if (replaced)
        return replaced();
    // Fetching the data module and its connection is inside the try as well, so an Error raised
    // there ends the same way as a failed query.
    try {
        return db::serverNow(dataModule().POLACZENIE());
    } catch (const Error &) {
        // A default-made QDateTime is invalid, so callers can test it with isValid(). Exceptions
        // not derived from Error pass through.
        return {};
    }
}

// Works as an exchange, so a caller can keep the returned function and pass it back later to
// restore the earlier source. If A is set and B is passed, A is returned; passing A again returns
// B.
ServerClock setServerNowSource(ServerClock replacement)
{
    QMutexLocker lock(&sourceMutex);
    // After the swap the parameter holds the old source, which is why the parameter is what gets
    // returned. Exchanging under the lock means no reader can copy a half-changed function.
    std::swap(source(), replacement);
    return replacement;
}

} // namespace tmr
