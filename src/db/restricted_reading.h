#pragma once

// Reading statements typed by a user who is no administrator (saved queries,
// the live preview of the template editor). They run on a connection of
// their own that cannot write, cannot read the protected data (stored
// passwords), ends a statement that runs longer than the time limit, and
// leaves nothing behind on the server when it closes.
//
// SQLite: the database file opened read-only, with an authorizer (a
// protected column reads as NULL; a table with protected rows is read only
// through a temporary copy of the same name made without those rows when the
// connection opens; anything but reading is refused) and a progress handler that interrupts a
// statement at the limit.
// PostgreSQL: a READ ONLY transaction of a session logged in as the
// database's own restricted role (restrictedRoleName), so no statement can
// return to the program login's rights; the role may read the program's
// tables (those of the schema catalogue, never a view) but not the
// protected columns, sees
// no protected row (a row-security policy for that role alone), cannot
// signal other sessions and cannot change sequences; statement_timeout is
// the limit, with lock_timeout and, where the login may set it,
// temp_file_limit. The transaction is rolled back, every advisory lock is
// released and the connection closed afterwards. The role is created and
// granted its rights at the first use on a database; where the server does
// not allow that, or refuses the role's login (pg_hba.conf), the statement
// is refused unrun with a Polish message.
//
// On both engines the statement is exactly one statement
// (db/user_statement.h); on PostgreSQL only one the server describes as
// returning rows runs. The checks of its text here are a second line.

#include "db/connection.h"
#include "db/query.h"
#include "db/user_statement.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>

namespace tmr::db {

// A column no restricted statement reads.
struct ProtectedColumn
{
    QString table;
    QString column;
};
// Rows no restricted statement sees: those of `table` whose whole-number
// `keyColumn` is one of `keys`.
struct ProtectedRows
{
    QString table;
    QString keyColumn;
    QList<int> keys;
};
struct ProtectedData
{
    QList<ProtectedColumn> columns;
    QList<ProtectedRows> rows;
};

// The PostgreSQL role of restricted statements in `database` and its
// `schema`: one role per database and schema, granted only to the login
// that sets it up there. In the schema "public" (or none named) it is
// "tmr_odczyt_" and the database's name, with a short hash where the name
// is long or holds other characters than small letters, digits and "_";
// in any other schema "tmr_odczyt_", both names cut short and a hash of the
// two (two companies in two schemas of one database read each only its
// own). The restricted connection logs in as this role, with a random
// password the login keeps in a table of its own beside the program's
// tables (RestrictedPasswordTable).
QString restrictedRoleName(const QString &database, const QString &schema = {});

// The table beside the program's tables where the login keeps the
// restricted role's password. A backup leaves it out, a restore never
// takes its rows: the restored database's role gets a new password.
inline constexpr char16_t RestrictedPasswordTable[] = u"tmr_odczyt_hasla";

// Whether `name` is one of the row-security policies the restricted role's
// set-up makes on the tables with protected rows (a restore leaves them to
// the next set-up).
bool isRestrictedReadingPolicy(const QString &name);

// Drops the PostgreSQL database `database` (ending its sessions) through
// `server`, a connection to another database of the same server, with the
// restricted roles of its schemas (those granted anything in it, and the
// role of its name): each that is granted nothing in another database is
// dropped too, so no LOGIN role of a database that is gone stays. A role
// the login may not drop stays.
void dropDatabaseWithRestrictedRoles(const QSqlDatabase &server, const QString &database);

// The role that earlier versions shared between every database of a
// server. retireSharedRestrictedRole() takes back what it was granted in
// the connection's database and the connection's login's membership; run
// at every connection of the program (PostgreSQL only; a refusal of the
// server is ignored).
inline constexpr char16_t SharedRestrictedRole[] = u"tmr_odczyt";
void retireSharedRestrictedRole(const QSqlDatabase &db);

// How long one restricted statement may run (60 s unless set otherwise).
int restrictedTimeLimitMs();
void setRestrictedTimeLimitMs(int milliseconds);

// One restricted connection, open while the object lives. Throws DbError
// (with a Polish message) when it cannot be set up.
class RestrictedReading
{
public:
    RestrictedReading(const ConnectionSettings &settings, const ProtectedData &data);
    ~RestrictedReading();
    RestrictedReading(const RestrictedReading &) = delete;
    RestrictedReading &operator=(const RestrictedReading &) = delete;

    // Runs one statement with positional ("?") and named values and fetches
    // all its rows. A refused read of protected data, a statement over the
    // time limit and a function the restricted connection does not offer
    // throw DbError with a Polish message.
    ReadRows read(const QString &sql, const QList<QVariant> &positional, const Bindings &named = {});

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tmr::db
