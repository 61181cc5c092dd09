#pragma once

#include "test_database.h"

#include "foundation/data/data_module.h"

#include <memory>

namespace tmr::test {

// The set-up of a test program of the foundation and the layers above
// (their mains pass it or call it first): the database layer's, the strict
// modal fallback (a window the test did not answer fails it at once), the
// level of a user who may do everything, and the foundation's own tables in
// every fresh database.
void setUpFoundationTests();

// A fresh database with the program's data module connected to it, as after
// a login: what most tests of rules that read the database need.
class ConnectedDatabase
{
public:
    ConnectedDatabase();
    ~ConnectedDatabase();

    TestDatabase &database() { return *m_database; }
    TDANE &dane() { return *m_dane; }
    QSqlDatabase db() const { return m_database->db(); }
    db::Engine engine() const { return m_database->engine(); }
    const db::ConnectionSettings &settings() const { return m_database->settings(); }

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TDANE> m_dane;
};

} // namespace tmr::test
