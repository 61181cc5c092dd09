#pragma once

// The data module: the process's database connections and the login's
// database work (Login selects the server, Baza the database and the user).

#include "db/connection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tmr {

// The login descriptor of wSYSTEM slot 36: "kind;MSSQL;authentication;user;password;".
struct LoginDescriptor
{
    // Kind "1": a login (a failure opens the connection-error dialog); "0": listing databases.
    bool login = false;
    // Authentication "1": the operating-system user; otherwise user and password.
    bool osAuthentication = false;
    QString user;
    QString password;

    // Items are taken only when a ";" follows them.
    static LoginDescriptor parse(const QString &text);
};

// The snick row of a nick, compared without regard to letter case; a row
// spelled exactly as the nick comes first. The one user lookup of the login
// and the access gate, so both read the same user's row.
QSqlRecord userRow(const QSqlDatabase &db, const QString &nick, bool *found);

// The computer's name as the connection reports it (at most 15 characters).
QString computerName();

// The PostgreSQL application_name of a session: the program ("3-TMR") and the
// workstation id ("nick (computer)") joined by "|", so the session list can
// tell both apart: "3-TMR|DEMO (komputer)".
QString sessionApplicationName(const QString &application, const QString &workstation);

// A session's application name split back: the program before the first
// "|" and the workstation id after it (empty without a "|"). A name the
// server cut at its length limit keeps its program.
struct SessionApplication
{
    QString program;
    QString workstation;
};
SessionApplication splitSessionApplicationName(const QString &applicationName);

// Connection strings (POLACZENIE's, and wSYSTEM slot 45 through which module
// libraries connect) are "Key=Value;" items, keys compared without regard to
// letter case, a value holding ";", a double quote or outer blanks written
// in double quotes with inner quotes doubled. Keys:
//   Provider            QSQLITE (embedded engine) or QPSQL (PostgreSQL)
//   Data Source         the server name of wSYSTEM slot 3
//   Data Folder         the embedded engine's data folder
//   Integrated Security SSPI: the operating-system user (no user, no password)
//   User ID, Password   the server login otherwise
//   Workstation ID      "nick (computer)"
//   Application Name    "3-TMR" in the program; the module code in slot 45
//   Initial Catalog     the database (slot 45 only)
//   Search Path         a PostgreSQL schema (tests)
// Unknown keys are ignored; an item may occur only once (the last one wins).
struct ConnectionString
{
    db::ConnectionSettings settings; // applicationName holds the plain program name
    QString workstation;

    QString toString() const;
    // Nothing when the text names no server engine (no Provider and no Data Source).
    static std::optional<ConnectionString> parse(const QString &text);
    // The settings to connect with: the application name carries the workstation.
    db::ConnectionSettings connectionSettings() const;
};

// wSYSTEM slot 45 made from POLACZENIE's connection string: the application
// name replaced by the module code and the database appended as Initial Catalog.
QString ModuleConnectionString(const QString &connectionString, const QString &moduleCode,
                               const QString &database);

// The data module TDANE: owns the process's connection POLACZENIE (every
// query of the program), the second connection FDPOLACZENIE (the attribute
// grid and the module library's parameter preparation) and the shared
// scratch query Q, and runs the login's database work. One per process: the
// first one created is TDANE::current(); the module library creates its own
// under another connection name.
//
// States: closed; server reached (after Login: the server answered with the
// login of slot 36, no database selected yet); database open (after Baza
// or connectWith). POLACZENIE() and Q work only with a database open.
class TDANE
{
public:
    // The connection-error dialog (TSYSF28) opened by a failed login of kind
    // "1" with the text "Nazwa serwera : " + server. Not called while unset.
    using ConnectionErrorOpener = std::function<void(const QString &text)>;

    explicit TDANE(const QString &connectionName = QStringLiteral("TMR"));
    ~TDANE();
    TDANE(const TDANE &) = delete;
    TDANE &operator=(const TDANE &) = delete;

    // The data module of this process (nullptr before one is created).
    static TDANE *current();

    // Connected in the original's sense: the server was reached (a database
    // may not be selected yet).
    bool Connected() const { return m_state != State::Closed; }
    bool DatabaseOpen() const { return m_state == State::DatabaseOpen; }

    // The calling thread's connection to the database (a worker thread gets
    // its own to the same database). Throws DbError without a database open.
    QSqlDatabase POLACZENIE() const;
    // The second connection; opened here when it was only prepared
    // (PrepareFdConnection). Throws DbError when it is neither open nor
    // prepared, or cannot be opened.
    QSqlDatabase FDPOLACZENIE() const;
    bool FdConnected() const { return m_fdOpen || m_fdPrepared; }
    const QString &connectionName() const { return m_connectionName; }
    QString fdConnectionName() const { return m_connectionName + QStringLiteral("-FD"); }
    // Server, login and database of the open connection.
    const db::ConnectionSettings &settings() const { return m_connection.settings; }
    // POLACZENIE's connection string (without a database); empty when closed.
    QString connectionString() const;

    // The shared scratch query on POLACZENIE: every user clears and refills
    // it, so it holds nothing between two operations; isActive() while a
    // user still reads it. Throws DbError without a database open.
    QSqlQuery &Q();

    // Reaches the server of wSYSTEM slot 3 with the login descriptor of slot
    // 36 (see the .cpp for the engines tried); sets slot 15.
    void Login();
    // Selects the database of slot 4 (brought up to the schema catalogue) and
    // checks the user of slots 2 and 7 against snick. On failure the
    // connection is closed; a wrong password leaves "&&&&&" in slot 7.
    void Baza();
    // Closes both connections.
    void Close();

    // Opens the database of the settings directly (the module library,
    // tests); brought up to the schema catalogue. False on failure, closed.
    bool connectWith(const db::ConnectionSettings &settings, const QString &workstation = {});
    // The module library's connect from wSYSTEM slot 45; false when the text
    // is not a connection string or the database cannot be opened. Opens
    // POLACZENIE only; the library prepares the second connection itself.
    bool ConnectFromString(const QString &text);
    // Closes the second connection and keeps the settings its first user
    // opens it with (the module library, on every call).
    void PrepareFdConnection(const db::ConnectionSettings &settings);

    // The databases of the reached server (empty when they cannot be listed).
    QStringList ListDatabases() const;

    // UZY_NAZWISKO of the user with that nick, or the nick when there is none.
    QString UserFullName(const QString &nick);

    // Set by the login window before Login and Baza; Baza clears it and sets
    // it again when the password must or should be changed now.
    bool passwordChangeRequested() const { return m_passwordChange; }
    void setPasswordChangeRequested(bool on) { m_passwordChange = on; }

    static void setConnectionErrorOpener(ConnectionErrorOpener opener);

private:
    enum class State { Closed, ServerReached, DatabaseOpen };

    bool reachServer(const db::ConnectionSettings &settings);
    bool connectDirectly(const db::ConnectionSettings &settings, const QString &workstation,
                         const QString &fdApplicationName);
    bool openDatabase(const QString &database);
    bool checkUser();
    void checkPasswordChange(const QSqlDatabase &db, const QVariant &policy, const QVariant &deadline);
    void closeConnections();

    QString m_connectionName;
    State m_state = State::Closed;
    ConnectionString m_connection;
    QString m_fdApplicationName;
    mutable bool m_fdOpen = false;
    bool m_fdPrepared = false;
    bool m_passwordChange = false;
    bool m_wrongPassword = false;
    std::unique_ptr<QSqlQuery> m_q;
};

// TDANE::current(); throws tmr::Error when no data module exists.
TDANE &dataModule();

// POLACZENIE of the current data module while its database is open, else an
// invalid connection (for work that goes on without the database, as a
// report template that reads nothing).
QSqlDatabase OpenConnectionOrNone();

} // namespace tmr
