/*
 * Gathers login data from settings, a login file and the command line, then opens the database
 * through the shared data module. The wSYSTEM slots carry state between the steps: default values
 * go in first, InitialLoginFields copies some of them into a LoginFields, and the readers
 * overwrite only the fields they find. ConnectLogin and ListServerDatabases write the fields back
 * into the slots before they call Login on the data module. A successful ConnectLogin ends by
 * storing the connection string in its slot.
 */
#include "foundation/login/login_gateway.h"

#include "foundation/data/data_module.h"
#include "foundation/login/maker_service.h"
#include "foundation/text/polish_letters.h"
#include "foundation/records/records.h"
#include "foundation/data/registry_settings.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/settings.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

PasswordChangeOpener &passwordChangeOpener()
{
    // Being local to the function, the opener is constructed on first use, so it can be set at any
    // point of start-up. It is empty until setPasswordChangeOpener fills it, and callers test it
    // before calling.
    static PasswordChangeOpener opener;
    return opener;
}

// Reads ";"-separated items from the front of a text.
class ItemReader
{
public:
    explicit ItemReader(const QString &text) : m_rest(text) {}

    bool hasSeparator() const { return m_rest.contains(u';'); }
    // The item before the next ";", taken off the text; nothing when no ";" follows.
    std::optional<QString> takeTerminated()
    {
        // Without a ";" the text is left untouched, so the caller can still take it as the rest.
        // From "a;b" the first call gives "a", the second gives nothing and "b" stays.
        const qsizetype semi = m_rest.indexOf(u';');
        if (semi < 0)
            return std::nullopt;
        const QString item = m_rest.left(semi);
        m_rest = m_rest.mid(semi + 1);
        return item;
    }
    // The item up to the next ";", or the whole rest.
    QString takeItemOrRest()
    {
        if (const auto item = takeTerminated())
            return *item;
        // The rest is cleared once handed out, so a further call gives an empty string instead of
        // the same item again.
        QString rest = m_rest;
        m_rest.clear();
        return rest;
    }

private:
    QString m_rest;
};

// "server;database": the server only when a ";" follows it.
RememberedConnection parsePair(ItemReader &reader)
{
    RememberedConnection pair;
    // The check makes the dereference valid. "S;B;1;" gives server S and database B and leaves
    // "1;" in the reader for the caller; "B" alone gives an empty server and database B.
    if (reader.hasSeparator())
        pair.server = *reader.takeTerminated();
    pair.database = reader.takeItemOrRest();
    return pair;
}

// The text of log.ini: UTF-8, or the Polish Windows code page of the original
// program's files when the bytes are not UTF-8.
QString decodeAutoLoginFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Plain ASCII reads the same in both encodings. A Polish letter in Windows-1250, such as the
    // single byte B9 for "ą", is not valid UTF-8 by itself and so leads to the fallback.
    if (!utf8.hasError())
        return text;
    return fromWindows1250(bytes);
}

// Counts the messages shown while it lives, passing each on to the service
// it replaced: tells whether a step reported its failure itself.
class MessageCounter : public MessageService
{
public:
    // Installing itself returns the service in place before, which the destructor puts back.
    // Counters must therefore end in the reverse order of their creation, as scoped objects do.
    MessageCounter() : m_previous(setMessageService(this)) {}
    ~MessageCounter() override { setMessageService(m_previous); }

    bool show(const Message &message) override
    {
        ++m_count;
        // The previous service is put back while the message shows, otherwise showMessage would
        // come straight back here and recurse without end. Messages raised during that time are
        // not counted.
        setMessageService(m_previous);
        const bool yes = showMessage(message);
        setMessageService(this);
        return yes;
    }
    int count() const { return m_count; }

private:
    MessageService *m_previous;
    int m_count = 0;
};

// The database is passed separately from the fields because listing databases logs in with none
// chosen. The Password slot gets the program user's password; the server login and its password
// travel inside the descriptor.
void writeLoginSlots(const LoginFields &fields, const QString &kind, const QString &database)
{
    wSYSTEM.set(SystemSlot::Server, fields.server);
    wSYSTEM.set(SystemSlot::Database, database);
    wSYSTEM.set(SystemSlot::Nick, fields.user);
    wSYSTEM.set(SystemSlot::Password, fields.password);
    wSYSTEM.set(SystemSlot::LoginDescriptor, LoginDescriptorText(kind, fields));
}

} // namespace

// Must run before InitialLoginFields, which takes its user, server and database from the slots
// written here.
void WriteBeforeLoginValues()
{
    wSYSTEM.set(SystemSlot::AccessLevel, u"0"_s);
    wSYSTEM.set(SystemSlot::Administrator, u"0"_s);
    wSYSTEM.set(SystemSlot::Nick, u"DEMO"_s);
    wSYSTEM.set(SystemSlot::Server, u"(local)\\KO"_s);
    wSYSTEM.set(SystemSlot::Database, u"FIRMA"_s);
    wSYSTEM.set(SystemSlot::CompanyShortName, u"Wersja Demonstracyjna"_s);
    wSYSTEM.set(SystemSlot::UserFullName, u"Użytkownik Demonstracyjny"_s);
    wSYSTEM.set(SystemSlot::Password, QString());
    wSYSTEM.set(SystemSlot::CompanyId, u"0"_s);
    for (int slot : {SystemSlot::ProductionUnit, SystemSlot::WarehouseUnit, SystemSlot::RentalUnit})
        wSYSTEM.set(slot, QString());
    wSYSTEM.set(SystemSlot::GatewayZero, u"0"_s);
    wSYSTEM.set(SystemSlot::LocalServer, u"1"_s);
    wSYSTEM.set(SystemSlot::ServiceMode, u"0"_s);
    wSYSTEM.set(SystemSlot::SiteVariant, QString());
    wSYSTEM.set(SystemSlot::ScreenFolder, RegistrySetting(RegScreenDirectory));
    wSYSTEM.set(SystemSlot::ClosedPeriods, RepeatChar(u' ', 30));
    wSYSTEM.set(SystemSlot::DocumentParameter, u"D"_s);
    wSYSTEM.set(SystemSlot::WorkingDate, workstationToday().toString(u"yyyy-MM-dd"_s));
    wSYSTEM.set(SystemSlot::RestrictionBits, u"0"_s);
    wSYSTEM.set(SystemSlot::ModuleDescription, QString());
    wSYSTEM.set(SystemSlot::PriceMask, u"0.00"_s);
    wSYSTEM.set(SystemSlot::Currency, u"PLN"_s);
    wSYSTEM.set(SystemSlot::CalendarReminders, u"0"_s);
}

LoginFields InitialLoginFields()
{
    LoginFields fields;
    fields.user = wSYSTEM[SystemSlot::Nick];
    fields.server = wSYSTEM[SystemSlot::Server];
    fields.database = wSYSTEM[SystemSlot::Database];
    fields.windowsAuthentication = false;
    // No server password is built in: a site that wants a default login
    // for new workstations writes it into the settings file.
    const SettingsFile file;
    const QString key = QString::fromUtf16(rememberedLoginsKey);
    fields.sqlLogin = file.value(key, QString::fromUtf16(defaultSqlLoginName));
    fields.sqlPassword = file.value(key, QString::fromUtf16(defaultSqlPasswordName));
    return fields;
}

void ReadRememberedLogins(LoginFields &fields, QList<RememberedConnection> &remembered)
{
    // The list is emptied even when the settings file cannot be read; the fields then keep their
    // values.
    remembered.clear();
    const QString key = QString::fromUtf16(rememberedLoginsKey);
    SettingsFile file;
    if (!file.ok())
        return;
    for (const QString &name : file.names(key)) {
        // Names are compared in upper case, so their case in the file does not matter. LOGIN and
        // BAZAO set some of the same fields, and whichever comes later in the list of names wins.
        const QString upper = name.toUpper();
        const QString value = file.value(key, name);
        if (upper == u"UŻYTKOWNIK"_s) {
            fields.user = value;
        } else if (upper == u"LOGIN"_s) {
            if (!value.contains(u';'))
                continue;
            ItemReader reader(value);
            fields.windowsAuthentication = value.startsWith(u'1');
            // Drops the authentication item, already read from the first character. "2;sa;x" then
            // gives login sa and password x, while "2;x" keeps the login and sets only the
            // password.
            reader.takeTerminated();
            if (reader.hasSeparator())
                fields.sqlLogin = *reader.takeTerminated();
            fields.sqlPassword = reader.takeItemOrRest();
        } else if (upper == u"FIRMA"_s) {
            const std::optional<int> company = ReadInteger(value);
            // Goes directly to the slot, as the company is not among the login fields; text that
            // is no number becomes 0.
            wSYSTEM.set(SystemSlot::CompanyId, QString::number(company.value_or(0)));
        } else if (upper == u"BAZAO"_s) {
            ItemReader reader(value);
            const RememberedConnection last = parsePair(reader);
            // A value without ";" names only a database, so the server set earlier stays.
            if (value.contains(u';'))
                fields.server = last.server;
            fields.database = last.database;
            // The reader continues after the pair: "S;B;1;sa;x;" gives Windows authentication,
            // login sa and password x. Each of these items counts only when a ";" closes it, so a
            // shorter value leaves the remaining fields as they were.
            if (const auto authentication = reader.takeTerminated())
                fields.windowsAuthentication = authentication->startsWith(u'1');
            if (const auto login = reader.takeTerminated())
                fields.sqlLogin = *login;
            if (const auto password = reader.takeTerminated())
                fields.sqlPassword = *password;
        } else if (upper.startsWith(u"BAZA"_s) && upper != u"BAZAB"_s) {
            ItemReader reader(value);
            remembered.append(parsePair(reader));
        }
    }
}

// Gives each server once, in the order first met. The comparison is case-sensitive, and a pair
// remembered without a server adds an empty entry.
QStringList RememberedServers(const QList<RememberedConnection> &remembered)
{
    QStringList servers;
    for (const RememberedConnection &pair : remembered) {
        if (!servers.contains(pair.server))
            servers.append(pair.server);
    }
    return servers;
}

QStringList RememberedDatabases(const QList<RememberedConnection> &remembered, const QString &server)
{
    QStringList databases;
    for (const RememberedConnection &pair : remembered) {
        if (pair.server == server && !databases.contains(pair.database))
            databases.append(pair.database);
    }
    return databases;
}

// Returns false with the fields untouched when the file cannot be opened. Once it opens, the
// result is true even if lines are missing, and a missing line empties its field.
bool ReadAutoLoginFile(const QString &screenDirectory, LoginFields &fields)
{
    QFile file(pathInFolder(screenDirectory, u"log.ini"_s));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = decodeAutoLoginFile(file.readAll());
    fields.user = TextLine(text, 1).value_or(QString());
    fields.password = TextLine(text, 2).value_or(QString());
    return true;
}

bool ApplyCommandLine(const QStringList &arguments, LoginFields &fields)
{
    bool automatic = false;
    for (const QString &argument : arguments) {
        // The key ignores case but the value is kept as typed: "UZ=Jan" sets the user to Jan and
        // makes the result true. An empty "uz=" clears the user without asking for automatic
        // login. When a key is repeated, the last one stands.
        const QString key = argument.left(3).toLower();
        const QString value = argument.mid(3);
        if (key == u"uz="_s) {
            fields.user = value;
            if (!value.isEmpty())
                automatic = true;
        } else if (key == u"pa="_s) {
            fields.password = value;
        } else if (key == u"se="_s) {
            fields.server = value;
        } else if (key == u"ba="_s) {
            fields.database = value;
        } else if (key == u"su="_s) {
            fields.windowsAuthentication = false;
            fields.sqlLogin = value;
        } else if (key == u"sp="_s) {
            fields.sqlPassword = value;
        } else if (argument.left(7).toLower() == u"/serwis"_s) {
            wSYSTEM.set(SystemSlot::ServiceMode, u"1"_s);
        }
    }
    return automatic;
}

QString LoginDescriptorText(const QString &kind, const LoginFields &fields)
{
    // For kind "1", SQL authentication, login sa and password x the text is "1;MSSQL;2;sa;x;".
    return kind + u";MSSQL;"_s + (fields.windowsAuthentication ? u"1"_s : u"2"_s) + u';'
        + fields.sqlLogin + u';' + fields.sqlPassword + u';';
}

void setPasswordChangeOpener(PasswordChangeOpener opener)
{
    passwordChangeOpener() = std::move(opener);
}

void Zmianahasla()
{
    // Does nothing unless a data module exists, its database is open and an opener is installed.
    TDANE *dane = TDANE::current();
    if (dane && dane->DatabaseOpen() && passwordChangeOpener())
        passwordChangeOpener()();
}

bool ConnectLogin(LoginFields &fields, bool passwordButton, const AttachAction &attach)
{
    QStringList missing;
    if (fields.database.trimmed().isEmpty())
        missing << u"baza"_s;
    if (fields.server.trimmed().isEmpty())
        missing << u"serwer"_s;
    if (!missing.isEmpty()) {
        warning(u"Brak uzupełnionego pola "_s + missing.join(u" , "_s));
        return false;
    }

    writeLoginSlots(fields, u"1"_s, fields.database);
    TDANE &dane = dataModule();
    // Set before Login and read again after Baza: if it is still set by then, the password change
    // opens even without the button.
    dane.setPasswordChangeRequested(true);
    dane.Login();

    if (dane.Connected()) {
        // A refused user, a wrong password or a failed schema update is
        // reported by Baza itself; a database that cannot be selected closes
        // the connection without a word, and only that leads to the attach
        // and restore dialog.
        int reported = 0;
        {
            // The inner block ends the counter before the attach step and the second Baza, so
            // their messages go directly to the normal service.
            MessageCounter counter;
            dane.Baza();
            reported = counter.count();
        }
        const bool wrongPassword = wSYSTEM[SystemSlot::Password] == QString::fromUtf16(wrongPasswordMarker);
        if (!wrongPassword && !dane.DatabaseOpen() && reported == 0) {
            if (IsOnHostedServiceDomain(wSYSTEM[SystemSlot::Server])) {
                showMessage(Message{MessageKind::Warning,
                                    u"Błąd podłączenia do wybranej bazy danych.\r\n"
                                    "Proszę sprawdzić nazwę bazy i spróbować ponownie."_s,
                                    u"Podłączenie bazy danych"_s, MessageIcon::Warning, true});
            } else {
                if (attach)
                    attach();
                // The attach step may have chosen another database, so the caller's field is
                // refreshed from the slot before the second attempt.
                fields.database = wSYSTEM[SystemSlot::Database];
                dane.Baza();
            }
        }
    }

    // The marker is only a signal in the Password slot and must not remain there as if it were a
    // password. Clearing it here also covers the second Baza.
    if (wSYSTEM[SystemSlot::Password] == QString::fromUtf16(wrongPasswordMarker))
        wSYSTEM.set(SystemSlot::Password, QString());

    if (dane.DatabaseOpen() && (passwordButton || dane.passwordChangeRequested()))
        Zmianahasla();

    if (!dane.DatabaseOpen())
        return false;

    wSYSTEM.set(SystemSlot::ConnectionString, ModuleConnectionString(dane.connectionString(), wSYSTEM[SystemSlot::ModuleCode], wSYSTEM[SystemSlot::Database]));
    return true;
}

std::optional<QStringList> ListServerDatabases(const LoginFields &fields)
{
    // Overwrites the login slots, with an empty database and kind "0"; ConnectLogin writes them
    // anew for the real login.
    writeLoginSlots(fields, u"0"_s, QString());
    TDANE &dane = dataModule();
    dane.Login();
    // No value means the server could not be reached or refused the login, which the caller can
    // tell from an empty list. After a successful login the connection is closed again once the
    // names are read.
    if (!dane.Connected())
        return std::nullopt;
    const QStringList names = dane.ListDatabases();
    dane.Close();
    return names;
}

} // namespace tmr
