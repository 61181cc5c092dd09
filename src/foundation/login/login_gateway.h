#pragma once

// The rules of the start gateway and the login window TSYSF1 that need no
// widgets: the before-login values of the system record, the remembered
// logins of the settings (SOFTWARE\KO\ORB\BAZA), the automatic login from
// "log.ini" or the command line, connecting, and listing a server's
// databases. The window (foundation/ui/login_window.h) holds the fields and
// calls these.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tmr {

// The settings key of the remembered logins.
inline constexpr char16_t rememberedLoginsKey[] = u"SOFTWARE\\KO\\ORB\\BAZA";
// The default SQL login and password of the login window, values of the
// remembered-logins key; both empty when a site has not written them.
inline constexpr char16_t defaultSqlLoginName[] = u"DomyslnyLoginSQL";
inline constexpr char16_t defaultSqlPasswordName[] = u"DomyslneHasloSQL";
// The marker Baza leaves in wSYSTEM slot 7 after a wrong password.
inline constexpr char16_t wrongPasswordMarker[] = u"&&&&&";

// One remembered connection of the settings (a value "BAZA<n>").
struct RememberedConnection
{
    QString server;
    QString database;

    bool operator==(const RememberedConnection &) const = default;
};

// The values of the login window's fields.
struct LoginFields
{
    QString user;
    QString password;
    QString server;
    QString database;
    bool windowsAuthentication = false; // "Autoryzacja Windows"; else "Autoryzacja SQL"
    QString sqlLogin;
    QString sqlPassword;

    bool operator==(const LoginFields &) const = default;
};

// Before the gateway shows: the before-login values of wSYSTEM (slot 18 from
// registry setting 1, slot 24 today's date of this computer).
void WriteBeforeLoginValues();

// The fields as the gateway first fills them: user, server and database
// from wSYSTEM slots 2, 3 and 4, an empty password, SQL authentication with
// the default SQL login and password of the settings (empty when not set).
LoginFields InitialLoginFields();

// Reads the remembered logins of the settings into the fields and the list
// of remembered connections (emptied first); "FIRMA" goes to wSYSTEM slot 9.
// A later value overrides what an earlier one set. A missing key changes nothing.
void ReadRememberedLogins(LoginFields &fields, QList<RememberedConnection> &remembered);

// The servers of the remembered connections, each once, in their order.
QStringList RememberedServers(const QList<RememberedConnection> &remembered);
// The databases remembered for a server (exact comparison), each once.
QStringList RememberedDatabases(const QList<RememberedConnection> &remembered, const QString &server);

// The automatic-login file "log.ini" of the screen folder: line 1 the nick,
// line 2 the password. Returns false (fields unchanged) when it cannot be read.
bool ReadAutoLoginFile(const QString &screenDirectory, LoginFields &fields);

// Applies the command-line arguments (program name excluded) in order:
// "uz=", "pa=", "se=", "ba=", "su=" (also selects SQL authentication),
// "sp=" and "/serwis" (wSYSTEM slot 16 := "1"); keys in any letter case.
// Returns true when a non-empty "uz=" makes the login automatic.
bool ApplyCommandLine(const QStringList &arguments, LoginFields &fields);

// The login descriptor of wSYSTEM slot 36: kind ("1" a login, "0" a list of
// databases), "MSSQL", the authentication ("1" Windows, "2" SQL), login and
// password, each followed by ";".
QString LoginDescriptorText(const QString &kind, const LoginFields &fields);

// Opens the change-password window TSYSF8; installed by the windows that
// provide it. While none is installed the request is left unanswered.
using PasswordChangeOpener = std::function<void()>;
void setPasswordChangeOpener(PasswordChangeOpener opener);
// Zmianahasla: opens the change-password window when the connection is open.
void Zmianahasla();

// Podlaczenie, run by the connect when the database cannot be selected.
using AttachAction = std::function<void()>;

// The connect button (BitBtn2Click) of the login window. Checks the fields,
// fills the login slots, logs in through the data module and, when the
// chosen database cannot be selected, runs `attach` (its database choice
// comes back in fields.database) and the user check again. Opens the
// change-password window when asked for by the password box's button
// (`passwordButton`) or by the user check. Returns true when the database
// connection is open (wSYSTEM slot 45 is then written): the window closes.
bool ConnectLogin(LoginFields &fields, bool passwordButton, const AttachAction &attach);

// The list-databases button: logs in to the server of the fields (the
// database field counted as empty) without the connection-error dialog and
// returns its databases, or nothing when the server cannot be reached. The
// connection is closed again.
std::optional<QStringList> ListServerDatabases(const LoginFields &fields);

} // namespace tmr
