#include "connected_database.h"
#include "scripted_modals.h"

#include "foundation/data/schema.h"
#include "foundation/records/records.h"
#include "platform/error.h"

namespace tmr::test {

void setUpFoundationTests()
{
    setUpDbTests();
    installStrictModalFallback();
    // A test works as a user who may do everything (level "4", as the access
    // gate gives an administrator); a test of rights sets its own level, and
    // one that clears the system record sets the level again before it writes.
    wSYSTEM.set(SystemSlot::AccessLevel, QStringLiteral("4"));
    setProgramSchemas(&foundation::registerSchema);
}

ConnectedDatabase::ConnectedDatabase()
    : m_database(std::make_unique<TestDatabase>())
    , m_dane(std::make_unique<TDANE>())
{
    if (!m_dane->connectWith(m_database->settings()))
        throw Error(QStringLiteral("Data module could not connect to the test database."));
}

ConnectedDatabase::~ConnectedDatabase()
{
    m_dane.reset();
    m_database.reset();
}

} // namespace tmr::test
