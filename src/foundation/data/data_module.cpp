/*
 * Connects the program to its database and checks the user. Control moves through three states:
 * Closed, ServerReached after Login, and DatabaseOpen once openDatabase succeeds; Login must come
 * before Baza, which opens the database, checks the user and falls back to Closed on refusal.
 * ConnectFromString and connectWith go straight to the database without a user check. Settings and
 * results travel through the wSYSTEM slots, while m_connection keeps the settings in use. A second
 * connection, under its own name, is opened or prepared beside the main one, and closeConnections
 * ends both.
 */
#include "foundation/data/data_module.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/restricted_reading.h"
#include "db/schema_update.h"
#include "db/server_time.h"
#include "db/sql_dialect.h"
#include "foundation/data/password.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/schema.h"
#include "platform/disk_space.h"
#include "foundation/data/new_database_parameters.h"
#include "foundation/data/system_parameters.h"
#include "platform/messages.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The first TDANE constructed registers itself here and its destructor clears the pointer; an
// instance made while one is registered does not replace it.
TDANE *currentModule = nullptr;
// A static inside a function is built at its first use, so an opener can be installed before any
// TDANE exists.
TDANE::ConnectionErrorOpener &connectionErrorOpener()
{
    static TDANE::ConnectionErrorOpener opener;
    return opener;
}

const QString loginCaption = u"Logowanie"_s;
const QString passwordChangeCaption = u"Automatyczna zmiana hasła."_s;
// Baza puts this into the password slot after a wrong password, which sets that case apart from
// other refusals.
const QString wrongPasswordMarker = u"&&&&&"_s;
// Compared with the nick in upper case, so it has to be written in capitals here.
const QString serviceNick = u"KO"_s;

const QString keyProvider = u"Provider"_s;
const QString keyDataSource = u"Data Source"_s;
const QString keyDataFolder = u"Data Folder"_s;
const QString keyIntegratedSecurity = u"Integrated Security"_s;
const QString keyUser = u"User ID"_s;
const QString keyPassword = u"Password"_s;
const QString keyWorkstation = u"Workstation ID"_s;
const QString keyApplication = u"Application Name"_s;
const QString keyCatalog = u"Initial Catalog"_s;
const QString keySearchPath = u"Search Path"_s;
const QString providerSqlite = u"QSQLITE"_s;
const QString providerPostgres = u"QPSQL"_s;

// The items of a connection string in their order.
using Items = QList<std::pair<QString, QString>>;

// Splits "key=value;" items, keeping their order and duplicates. For Data
// Source=srv;Password="a;""b" it gives srv and a;"b, because a quoted value may hold ";" and a
// doubled quote stands for one. Items with an empty key are dropped.
Items parseItems(const QString &text)
{
    Items items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq)) { // an item without "=": skipped
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text.at(i) == u' ')
            ++i;
        QString value;
        // Only a quote at the start of the value opens a quoted value; further in, it is an
        // ordinary character of an unquoted one. A missing closing quote lets the value run to the
        // end of the text.
        if (i < n && text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            // Whatever stands between the closing quote and the next ";" is skipped.
            const qsizetype end = text.indexOf(u';', i);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
            i = end < 0 ? n : end + 1;
        }
        if (!key.isEmpty())
            items.append({key, value});
    }
    return items;
}

// The counterpart of parseItems: a;b"c is written as "a;b""c". Values with blanks at either end
// are quoted too, because the parser trims unquoted ones and the blanks would be lost.
QString quoteValue(const QString &value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'"')
        && value == value.trimmed();
    if (plain)
        return value;
    return u'"' + QString(value).replace(u"\""_s, u"\"\""_s) + u'"';
}

QString joinItems(const Items &items)
{
    QString text;
    for (const auto &[key, value] : items)
        text += key + u'=' + quoteValue(value) + u';';
    return text;
}

// The last of several items with the same key wins, and keys match in any letter case. found tells
// an item with an empty value from an absent one.
QString itemValue(const Items &items, const QString &key, bool *found = nullptr)
{
    QString value;
    bool present = false;
    for (const auto &[k, v] : items) {
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            value = v;
            present = true;
        }
    }
    if (found)
        *found = present;
    return value;
}

// Changes the first item with the key in place and removes later duplicates. As itemValue reads
// the last duplicate, one left behind would hide the new value.
void setItem(Items &items, const QString &key, const QString &value)
{
    bool replaced = false;
    for (qsizetype i = 0; i < items.size();) {
        if (items[i].first.compare(key, Qt::CaseInsensitive) == 0) {
            if (replaced) {
                // The next item moves into position i, so the index must not advance.
                items.removeAt(i);
                continue;
            }
            items[i].second = value;
            replaced = true;
        }
        ++i;
    }
    if (!replaced)
        items.append({key, value});
}

void showTaskModal(MessageKind kind, const QString &text, const QString &caption)
{
    showMessage(Message{kind, text, caption, defaultIcon(kind), true});
}

bool askTaskModal(const QString &text, const QString &caption)
{
    return showMessage(Message{MessageKind::Question, text, caption,
                               defaultIcon(MessageKind::Question), true});
}

// A column missing from the table gives a null QVariant, so callers treat a missing column and
// NULL alike.
QVariant field(const QSqlRecord &record, const QString &name)
{
    const int index = record.indexOf(name);
    return index < 0 ? QVariant() : record.value(index);
}

} // namespace

// The snick row of a nick, compared without regard to letter case; a row
// spelled exactly as typed comes first.
QSqlRecord userRow(const QSqlDatabase &db, const QString &nick, bool *found)
{
    const db::SqlDialect &d = db::dialectOf(db);
    // With "Jan" and "JAN" both stored, typing "JAN" sorts that row first (0 before 1); typing
    // "jan" matches neither exactly and UZY_NICK decides the order. The limit of 1 then keeps the
    // first.
    db::Query query(db, u"SELECT * FROM snick WHERE "_s + d.equalsIgnoreCase(u"UZY_NICK"_s, u":NICK"_s)
                            + u" ORDER BY CASE WHEN UZY_NICK = :EXACT THEN 0 ELSE 1 END, UZY_NICK"_s
                            + d.limitClause(1));
    query.bind(u":NICK"_s, nick).bind(u":EXACT"_s, nick).exec();
    *found = query.next();
    return *found ? query.record() : QSqlRecord();
}

// "1;x;0;jan;abc;" splits into six parts and the empty last one goes, leaving login on, OS
// authentication off, user jan and password abc. Item 1 is not read. A text that does not end in
// ";" loses its last item. An empty text splits into one empty part, so removeLast has something
// to remove and the descriptor keeps its defaults.
LoginDescriptor LoginDescriptor::parse(const QString &text)
{
    QStringList items = text.split(u';');
    items.removeLast(); // the text after the last ";" is not an item
    LoginDescriptor d;
    d.login = items.size() > 0 && items[0].startsWith(u'1');
    d.osAuthentication = items.size() > 2 && items[2].startsWith(u'1');
    d.user = items.value(3);
    d.password = items.value(4);
    return d;
}

QString computerName()
{
    return QSysInfo::machineHostName().left(15);
}

// Packs the workstation into the application name, as in "05-ABC|Jan (PC1)";
// splitSessionApplicationName takes it apart again. The application must not contain "|" itself,
// because the split happens at the first one.
QString sessionApplicationName(const QString &application, const QString &workstation)
{
    if (workstation.isEmpty())
        return application;
    return application + u'|' + workstation;
}

SessionApplication splitSessionApplicationName(const QString &applicationName)
{
    const qsizetype bar = applicationName.indexOf(u'|');
    if (bar < 0)
        return {applicationName, QString()};
    return {applicationName.left(bar), applicationName.mid(bar + 1)};
}

// Writes the items by engine and login type: a data folder for SQLite, a marker for OS
// authentication, user and password otherwise. An empty schema or database leaves its item out,
// and parse then reads it back as empty.
QString ConnectionString::toString() const
{
    Items items;
    // Engine branch: the connection string names its provider by the engine.
    const bool sqlite = settings.engine() == db::Engine::Sqlite;
    items.append({keyProvider, sqlite ? providerSqlite : providerPostgres});
    items.append({keyDataSource, settings.server});
    if (sqlite) {
        items.append({keyDataFolder, db::dataFolder(settings)});
    } else if (settings.osAuthentication) {
        items.append({keyIntegratedSecurity, u"SSPI"_s});
    } else {
        items.append({keyUser, settings.user});
        items.append({keyPassword, settings.password});
    }
    if (!settings.schema.isEmpty())
        items.append({keySearchPath, settings.schema});
    items.append({keyWorkstation, workstation});
    items.append({keyApplication, settings.applicationName});
    if (!settings.database.isEmpty())
        items.append({keyCatalog, settings.database});
    return joinItems(items);
}

// Accepts a text that names a provider or a data source; with neither it is no connection string.
// Other missing items become empty values.
std::optional<ConnectionString> ConnectionString::parse(const QString &text)
{
    const Items items = parseItems(text);
    bool hasProvider = false;
    bool hasSource = false;
    const QString provider = itemValue(items, keyProvider, &hasProvider);
    ConnectionString c;
    c.settings.server = itemValue(items, keyDataSource, &hasSource);
    if (!hasProvider && !hasSource)
        return std::nullopt;
    // The provider decides the engine; a server name alone decides it as at login.
    const bool sqliteServer = c.settings.engine() == db::Engine::Sqlite;
    // The engine follows from the server name, so an SQLite provider beside the name of a server
    // host needs that name replaced, or the settings would lead to PostgreSQL.
    if (provider.compare(providerSqlite, Qt::CaseInsensitive) == 0 && !sqliteServer)
        c.settings.server = u"(local)"_s;
    else if (provider.compare(providerPostgres, Qt::CaseInsensitive) == 0 && sqliteServer)
        return std::nullopt; // a PostgreSQL connection needs a host
    c.settings.dataFolder = itemValue(items, keyDataFolder);
    c.settings.osAuthentication = !itemValue(items, keyIntegratedSecurity).isEmpty();
    c.settings.user = itemValue(items, keyUser);
    c.settings.password = itemValue(items, keyPassword);
    c.settings.schema = itemValue(items, keySearchPath);
    c.settings.applicationName = itemValue(items, keyApplication);
    c.settings.database = itemValue(items, keyCatalog);
    c.workstation = itemValue(items, keyWorkstation);
    return c;
}

// The workstation travels inside the application name, so settings for opening a connection are
// taken from here and not from the settings member directly.
db::ConnectionSettings ConnectionString::connectionSettings() const
{
    db::ConnectionSettings s = settings;
    s.applicationName = sessionApplicationName(settings.applicationName, workstation);
    return s;
}

// Works on the raw items instead of a ConnectionString, so items that parse does not know survive
// and the order stays. The application is changed only when the text has one; the catalog is added
// when absent.
QString ModuleConnectionString(const QString &connectionString, const QString &moduleCode,
                               const QString &database)
{
    Items items = parseItems(connectionString);
    bool hasApplication = false;
    itemValue(items, keyApplication, &hasApplication);
    if (hasApplication)
        setItem(items, keyApplication, moduleCode);
    setItem(items, keyCatalog, database);
    return joinItems(items);
}

TDANE::TDANE(const QString &connectionName)
    : m_connectionName(connectionName)
{
    if (!currentModule)
        currentModule = this;
}

TDANE::~TDANE()
{
    closeConnections();
    if (currentModule == this)
        currentModule = nullptr;
}

TDANE *TDANE::current()
{
    return currentModule;
}

// Throws when no TDANE exists; OpenConnectionOrNone is the way to ask without an exception.
TDANE &dataModule()
{
    if (!currentModule)
        throw Error(u"Brak modułu danych programu."_s, u"TDANE has not been created"_s);
    return *currentModule;
}

void TDANE::setConnectionErrorOpener(ConnectionErrorOpener opener)
{
    connectionErrorOpener() = std::move(opener);
}

QSqlDatabase TDANE::POLACZENIE() const
{
    // ServerReached is not enough: reachServer probes under another name and closes the probe, so
    // nothing is open under m_connectionName yet.
    if (m_state != State::DatabaseOpen)
        throw db::DbError(u"połączenie z bazą danych"_s, u"Brak połączenia z bazą danych."_s);
    return db::connection(m_connectionName);
}

QSqlDatabase TDANE::FDPOLACZENIE() const
{
    // A connection that is only prepared may be asked for as well. m_fdOpen is set after
    // db::connection has returned, so an exception there leaves the state at prepared.
    if (!m_fdOpen && !m_fdPrepared)
        throw db::DbError(u"połączenie z bazą danych"_s, u"Brak połączenia z bazą danych."_s);
    QSqlDatabase db = db::connection(fdConnectionName());
    m_fdOpen = true;
    return db;
}

void TDANE::PrepareFdConnection(const db::ConnectionSettings &settings)
{
    if (m_fdOpen || m_fdPrepared)
        db::closeConnection(fdConnectionName());
    // Both flags are cleared before preparing, so a failure in prepareConnection does not leave a
    // closed connection marked as usable.
    m_fdOpen = false;
    m_fdPrepared = false;
    db::prepareConnection(fdConnectionName(), settings);
    m_fdPrepared = true;
}

QString TDANE::connectionString() const
{
    if (m_state == State::Closed)
        return {};
    ConnectionString c = m_connection;
    // The database is taken out of the copy, not out of m_connection; ModuleConnectionString adds
    // the one a module needs.
    c.settings.database.clear();
    return c.toString();
}

// One shared query, created at first use and bound to the main connection. openDatabase,
// closeConnections and Baza destroy it, so the reference must not be kept across those calls.
QSqlQuery &TDANE::Q()
{
    if (!m_q)
        m_q = std::make_unique<QSqlQuery>(POLACZENIE());
    return *m_q;
}

void TDANE::closeConnections()
{
    // The query goes first: Qt needs the queries of a connection destroyed before the connection
    // is removed.
    m_q.reset();
    if (m_fdOpen || m_fdPrepared)
        db::closeConnection(fdConnectionName());
    m_fdOpen = false;
    m_fdPrepared = false;
    db::closeConnection(m_connectionName);
    m_state = State::Closed;
}

void TDANE::Close()
{
    closeConnections();
}

// The embedded engine is reached when its data folder can be used; a
// PostgreSQL server when it accepts the login on its maintenance database
// ("postgres", else "template1") or, for a login allowed only there, on the
// database of slot 4. Errors are swallowed: only the outcome counts.
bool TDANE::reachServer(const db::ConnectionSettings &settings)
{
    // Engine branch: an embedded database is reached through its folder, a server over the network.
    if (settings.engine() == db::Engine::Sqlite) {
        // SQLite creates journal files beside the database, so a folder that can only be read does
        // not count as reached.
        const QFileInfo folder(db::dataFolder(settings));
        return folder.isDir() && folder.isWritable();
    }
    // A connection name of its own keeps the attempts away from the main connection.
    const QString probe = m_connectionName + u"-probe"_s;
    const QStringList databases{u"postgres"_s, u"template1"_s, wSYSTEM[SystemSlot::Database]};
    for (const QString &database : databases) {
        if (database.trimmed().isEmpty())
            continue;
        db::ConnectionSettings attempt = settings;
        attempt.database = database;
        // The first database that accepts the login ends the search, and its connection is closed
        // at once; a refusal moves on to the next name.
        try {
            db::openConnection(probe, attempt);
            db::closeConnection(probe);
            return true;
        } catch (const db::DbError &) {
        }
    }
    return false;
}

// Collects the settings from the wSYSTEM slots and tests whether the server answers, without
// opening the database. Success leaves the state at ServerReached, which Baza requires; otherwise
// it stays Closed and Baza returns at once.
void TDANE::Login()
{
    closeConnections();
    const QString computer = computerName();
    const LoginDescriptor descriptor = LoginDescriptor::parse(wSYSTEM[SystemSlot::LoginDescriptor]);
    const QString workstation = wSYSTEM[SystemSlot::Nick] + u" ("_s + computer + u')';
    const QString application = wSYSTEM[SystemSlot::ModuleNumber] + u'-' + wSYSTEM[SystemSlot::ModuleCode];
    const QString server = wSYSTEM[SystemSlot::Server];

    ConnectionString c;
    c.settings.server = server;
    c.settings.osAuthentication = descriptor.osAuthentication;
    if (!descriptor.osAuthentication) {
        c.settings.user = descriptor.user;
        c.settings.password = descriptor.password;
    }
    c.settings.applicationName = application;
    c.workstation = workstation;

    // m_connection is filled only for a server that was reached, together with the state that
    // allows its use.
    if (reachServer(c.connectionSettings())) {
        m_connection = c;
        m_state = State::ServerReached;
    }

    if (descriptor.login && m_state == State::Closed && connectionErrorOpener())
        connectionErrorOpener()(u"Nazwa serwera : "_s + server);

    // The search is for the lower-case text anywhere in the name: "(local)" and "localhost" give
    // 1, "LOCALHOST" gives 0.
    wSYSTEM.set(SystemSlot::LocalServer, server.contains(u"local"_s, Qt::CaseSensitive) ? u"1"_s : u"0"_s);

    // The second connection is opened with the database (Baza).
    m_fdApplicationName = (descriptor.login ? u"DLL-"_s : u"FD--"_s) + wSYSTEM[SystemSlot::ModuleCode];
}

// Opens the main connection, brings the schema up to date and then tries the second connection. On
// false after a schema error the state is still DatabaseOpen, so the caller has to call
// closeConnections, as Baza and connectDirectly do.
bool TDANE::openDatabase(const QString &database)
{
    if (database.trimmed().isEmpty())
        return false;
    ConnectionString c = m_connection;
    c.settings.database = database;
    // The shared query belongs to the connection about to be opened anew under the same name, so
    // it is released first.
    m_q.reset();
    const db::ConnectionSettings settings = c.connectionSettings();
    try {
        QSqlDatabase db = db::openConnection(m_connectionName, settings);
        // Settings and state change only after the opening succeeded; a refused database leaves
        // the previous ones standing.
        m_connection = c;
        m_state = State::DatabaseOpen;
    } catch (const db::DbError &e) {
        // The caller offers the attach dialog: the database does not exist
        // or the server refused it. An embedded database file that exists
        // and cannot be opened (a full disk, a file that cannot be read) is
        // told with its reason instead.
        if (settings.engine() != db::Engine::Sqlite || !db::databaseExists(settings))
            return false;
        const QString folder = db::dataFolder(settings);
        // A nearly full disk is named as the cause in place of the engine's own message.
        error(DiskNearlyFull(folder) ? DiskFullText(folder) : e.message(), loginCaption);
        return false;
    }
    try {
        foundation::registerSchema();
        // A database without the parameters' table is one this program
        // creates now: it starts with the program's own parameter values.
        const bool created = !db::tableExists(POLACZENIE(), u"sparametry"_s);
        // created has to be determined before this call, because afterwards the parameters' table
        // may exist and a new database could no longer be told from an old one.
        db::ensureSchema(POLACZENIE());
        db::retireSharedRestrictedRole(POLACZENIE());
        if (created) {
            WriteNewDatabaseParameters(POLACZENIE());
            // Parameters cached before the new values were written would otherwise stay in use.
            ResetSystemParameterCache();
        }
    } catch (const Error &e) {
        // SQLite's I/O error on a nearly full disk (a -shm or WAL file that
        // cannot grow) is the full disk, as at the opening.
        const auto *engine = dynamic_cast<const db::DbError *>(&e);
        // SQLite keeps the primary result code in the low byte of an extended one: 778 & 0xff is
        // 10, the general I/O error. A native code that is not a number reads as 0 and does not
        // match.
        const bool ioError = engine && (engine->nativeCode().toInt() & 0xff) == 10;
        // Engine branch: only the embedded engine writes to a local disk.
        const QString folder = settings.engine() == db::Engine::Sqlite ? db::dataFolder(settings) : QString();
        error(ioError && !folder.isEmpty() && DiskNearlyFull(folder) ? DiskFullText(folder) : e.message(),
              loginCaption);
        return false;
    }
    // The second connection; its failure never stops the login.
    if (!m_fdApplicationName.isEmpty()) {
        // Takes the settings just opened and changes only the application name, so the server can
        // tell the two sessions apart. connectDirectly with an empty name skips this part.
        ConnectionString fd = m_connection;
        fd.settings.applicationName = m_fdApplicationName;
        try {
            db::openConnection(fdConnectionName(), fd.connectionSettings());
            m_fdOpen = true;
        } catch (const db::DbError &) {
            m_fdOpen = false;
        }
    }
    return true;
}

// Reports its outcome through the state: DatabaseOpen when the user is logged in, Closed
// otherwise. An error thrown by the user check is shown and counts as a refusal.
void TDANE::Baza()
{
    if (m_state == State::Closed)
        return;
    if (!openDatabase(wSYSTEM[SystemSlot::Database])) {
        closeConnections();
        return;
    }
    bool loggedIn = false;
    try {
        loggedIn = checkUser();
    } catch (const Error &e) {
        error(e.message(), loginCaption);
    }
    m_q.reset();
    if (!loggedIn) {
        closeConnections();
        // Set only for a wrong password; an unknown user or an unreadable password column leaves
        // the slot as typed.
        if (m_wrongPassword)
            wSYSTEM.set(SystemSlot::Password, wrongPasswordMarker);
    }
}

// The user check of Baza; false when the login is refused (the connection is then closed).
bool TDANE::checkUser()
{
    // Cleared on each attempt, so an earlier wrong password does not put the marker in the slot
    // after a different failure.
    m_wrongPassword = false;
    const QSqlDatabase db = POLACZENIE();
    bool found = false;
    QSqlRecord row = userRow(db, wSYSTEM[SystemSlot::Nick], &found);

    if (!found) {
        db::Query nicks(db, u"SELECT UZY_NICK FROM snick ORDER BY UZY_NICK"_s);
        nicks.exec();
        QString list;
        while (nicks.next())
            list += nicks.value(0).toString() + u';';
        // Every row adds at least its ";", so an empty list means an empty table, even if a nick
        // were blank.
        if (!list.isEmpty()) {
            showTaskModal(MessageKind::Warning,
                          u"Brak użytkownika w bazie.\r\nDostepni użytkownicy:\r\n"_s + list,
                          loginCaption);
            return false;
        }
        // An empty table gets its first user, an administrator without a password.
        QVariantMap demo{{u"UZY_NICK"_s, u"DEMO"_s},
                         {u"UZY_NAZWISKO"_s, u"Użytkownik demonstracyjny"_s},
                         {u"UZY_U0"_s, 1}};
        for (int i = 1; i <= 8; ++i)
            demo.insert(u"UZY_U"_s + QString::number(i), 2);
        try {
            insertRow(db, u"snick"_s, demo);
        } catch (const db::DbError &) {
            // Another workstation created it at the same moment: its row is read below.
        }
        // The typed login is replaced by that of the new user, so the checks below run on the
        // fresh row as on any other.
        wSYSTEM.set(SystemSlot::Nick, u"DEMO"_s);
        wSYSTEM.set(SystemSlot::Password, QString());
        row = userRow(db, u"DEMO"_s, &found);
        if (!found)
            throw db::DbError(u"logowanie"_s, u"Nie można utworzyć użytkownika DEMO."_s);
    }

    // Without a readable password column (missing, or NULL as in a column
    // just added back) the password cannot be checked: nobody logs in.
    const QVariant stored = field(row, u"UZY_HASLO"_s);
    if (stored.isNull()) {
        showTaskModal(MessageKind::Warning,
                      u"Nie można odczytać hasła użytkownika z bazy danych (kolumna UZY_HASLO)."
                      "\r\nHasło musi ustawić administrator bazy danych."_s,
                      loginCaption);
        return false;
    }
    if (PasswordFromStoredForm(stored.toString()) != wSYSTEM[SystemSlot::Password]) {
        showTaskModal(MessageKind::Warning, u"Błędne hasło."_s, loginCaption);
        m_wrongPassword = true;
        return false;
    }

    // The nick is taken from the row, so the slot ends up with the stored spelling: typed "jan"
    // becomes "Jan".
    const QString nick = field(row, u"UZY_NICK"_s).toString();
    wSYSTEM.set(SystemSlot::UserFullName, field(row, u"UZY_NAZWISKO"_s).toString());
    wSYSTEM.set(SystemSlot::Nick, nick);
    if (field(row, u"UZY_TERMINARZ"_s).toInt() != 0)
        wSYSTEM.set(SystemSlot::CalendarReminders, u"1"_s);
    // Service mode only once the service account's password matched.
    if (nick.toUpper() == serviceNick)
        wSYSTEM.set(SystemSlot::ServiceMode, u"1"_s);

    // The flag serves as request and answer: set on entry it asks for the check, and after
    // clearing it checkPasswordChange sets it again when the password is to be changed.
    if (m_passwordChange) {
        m_passwordChange = false;
        checkPasswordChange(db, field(row, u"UZY_HASLO_TYP"_s), field(row, u"UZY_HASLO_TERMIN"_s));
    }
    return true;
}

void TDANE::checkPasswordChange(const QSqlDatabase &db, const QVariant &policy, const QVariant &deadline)
{
    // Only the lowest bit of the policy turns the check on: 1 and 3 do, 0 and 2 do not.
    if (!(policy.toInt() & 1))
        return;
    QDateTime now;
    try {
        now = db::serverNow(db);
    } catch (const db::DbError &) {
        return; // the check is skipped when the server time cannot be read
    }
    const QDateTime due = db::toDateTime(deadline);
    // A missing or unreadable deadline counts as passed, so the change is demanded without a
    // question.
    if (!due.isValid() || due < now) {
        showTaskModal(MessageKind::Warning, u"Wymagana zmiana hasła użytkownika"_s, passwordChangeCaption);
        m_passwordChange = true;
        return;
    }
    // Days on the calendar and the clock, whatever the clock changes between.
    const double daysLeft = double(now.date().daysTo(due.date()) * 86400 + now.time().secsTo(due.time())) / 86400.0;
    // From noon on the 1st to 06:00 on the 4th is (3 * 86400 - 21600) / 86400 = 2.75 days; that is
    // below 7, and the question shows the whole days, 2. Here the user may decline, unlike after
    // the deadline.
    if (daysLeft < 7.0) {
        const QString text = u"Za "_s + QString::number(qint64(daysLeft))
            + u" dni należy zmienić hasło.\r\nCzy przełączyć na zmianę hasła ?"_s;
        if (askTaskModal(text, passwordChangeCaption))
            m_passwordChange = true;
    }
}

// Opens the main connection at once but only prepares the second one, which FDPOLACZENIE hands out
// on request. connectDirectly gets an empty name, so that openDatabase does not open the second
// connection itself.
bool TDANE::connectWith(const db::ConnectionSettings &settings, const QString &workstation)
{
    if (!connectDirectly(settings, workstation, {}))
        return false;
    // The second connection as the module library prepares it: a session
    // of the server only for the few that use it.
    ConnectionString fd = m_connection;
    fd.settings.applicationName = u"DLL-"_s + wSYSTEM[SystemSlot::ModuleCode];
    PrepareFdConnection(fd.connectionSettings());
    return true;
}

// An empty fdApplicationName leaves the second connection closed.
bool TDANE::connectDirectly(const db::ConnectionSettings &settings, const QString &workstation,
                            const QString &fdApplicationName)
{
    closeConnections();
    ConnectionString c;
    c.settings = settings;
    c.workstation = workstation;
    m_connection = c;
    // The state is set without probing the server; opening the database right after is the test,
    // and a failure returns everything to Closed.
    m_state = State::ServerReached;
    m_fdApplicationName = fdApplicationName;
    if (!openDatabase(settings.database)) {
        closeConnections();
        return false;
    }
    return true;
}

bool TDANE::ConnectFromString(const QString &text)
{
    // An open database is kept and the text is not looked at, even if it names another one; Close
    // has to come first to switch.
    if (m_state == State::DatabaseOpen)
        return true;
    const std::optional<ConnectionString> c = ConnectionString::parse(text);
    if (!c)
        return false;
    return connectDirectly(c->settings, c->workstation, {});
}

// An empty list can mean no server, a failed query or no databases; the caller cannot tell them
// apart.
QStringList TDANE::ListDatabases() const
{
    if (m_state == State::Closed)
        return {};
    try {
        return db::listDatabases(m_connection.connectionSettings());
    } catch (const db::DbError &) {
        return {};
    }
}

// An unknown nick is returned as it was given, so there is still something to display; a known
// user whose name is empty gives an empty text.
QString TDANE::UserFullName(const QString &nick)
{
    bool found = false;
    const QSqlRecord row = userRow(POLACZENIE(), nick, &found);
    return found ? field(row, u"UZY_NAZWISKO"_s).toString() : nick;
}

// Returns an invalid QSqlDatabase when there is no data module or no open database, so the caller
// has to test isValid() before using it.
QSqlDatabase OpenConnectionOrNone()
{
    TDANE *dane = TDANE::current();
    return dane && dane->DatabaseOpen() ? dane->POLACZENIE() : QSqlDatabase();
}

} // namespace tmr
