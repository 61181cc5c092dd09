#pragma once

#include "db/connection.h"

namespace tmr::test {

// A PostgreSQL server of the tests, named (TMR_TEST_PG, the output of
// scripts/pg-scratch start) in one of two forms:
//   postgresql://LOGIN:PASSWORD@HOST:PORT?superuser=NAME&superpassword=PASSWORD
//     a server asking every login's password, as a company's does: the
//     program's login is a non-superuser LOGIN CREATEDB CREATEROLE; the
//     superuser serves only the tests that say they need one
//   HOST:PORT
//     a trusting server: the login TMR_TEST_PG_USER, default "postgres",
//     without a password, serves as the superuser too
struct PostgresServer
{
    // The program's SQL login: server, user and password.
    db::ConnectionSettings login;
    // A superuser on the same server (making another login, taking a
    // database from its owner, settings only a superuser may change).
    db::ConnectionSettings superuser;
};

PostgresServer postgresServer(const QString &address);
// The server of TMR_TEST_PG.
PostgresServer postgresServer();

} // namespace tmr::test
