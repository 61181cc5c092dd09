/*
 * Holds one data module in a function-local static pointer and brings its connections up for an
 * export call. ConnectModuleDataModule creates the object on first use, opens the main connection
 * and derives the second one's settings from it; releaseModuleDataModule drops the object, after
 * which a later connect starts with a new one.
 */
#include "modulelib/module_connection.h"

#include "foundation/records/records.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// Heap-held, so no static object of the library owns a connection at exit.
TDANE *&dataModuleSlot()
{
    static TDANE *dane = nullptr;
    return dane;
}

} // namespace

db::ConnectionSettings fdConnectionSettings(const db::ConnectionSettings &main)
{
    const LoginDescriptor login = LoginDescriptor::parse(wSYSTEM[SystemSlot::LoginDescriptor]);
    // The copy carries over every main setting that is not overwritten below.
    db::ConnectionSettings fd = main;
    fd.server = wSYSTEM[SystemSlot::Server];
    fd.database = wSYSTEM[SystemSlot::Database];
    fd.osAuthentication = login.osAuthentication;
    fd.user = login.osAuthentication ? QString() : login.user;
    fd.password = login.osAuthentication ? QString() : login.password;
    fd.applicationName = sessionApplicationName(u"DLL-"_s + wSYSTEM[SystemSlot::ModuleCode],
                                                wSYSTEM[SystemSlot::Nick] + u" ("_s + computerName() + u')');
    return fd;
}

bool ConnectModuleDataModule()
{
    TDANE *&dane = dataModuleSlot();
    if (!dane)
        dane = new TDANE(QString::fromUtf16(ModuleConnectionName));
    if (!dane->DatabaseOpen()) {
        try {
            dane->ConnectFromString(wSYSTEM[SystemSlot::ConnectionString]);
        } catch (...) {
        }
    }
    // The catch above hides a failed opening, so the connection's state decides the result.
    if (!dane->DatabaseOpen())
        return false;
    try {
        dane->PrepareFdConnection(fdConnectionSettings(dane->settings()));
    } catch (...) {
    }
    return true;
}

void releaseModuleDataModule()
{
    TDANE *&dane = dataModuleSlot();
    delete dane;
    // Null again, so a repeated release deletes nothing.
    dane = nullptr;
}

} // namespace tmr::modulelib
