#pragma once

// Podlaczenie, the login window's action run when the server answers but
// the chosen database cannot be selected: the user attaches the login to
// another database of the server or creates the database from a backup
// file through the database-files dialog TSYSF16; a local server without
// databases gets the sample database without being asked.

#include <QString>
#include <QStringList>

#include <functional>

namespace tmr {

// What the database-files dialog is shown with.
struct AttachDialogSetup
{
    QStringList databases;       // the server's databases (EBAZY)
    bool restoreVisible = false; // the restore choice is offered (a local server)
};

enum class AttachTask { None, Attach, Restore };

// How the user left the dialog.
struct AttachDialogAnswer
{
    bool execute = false;           // "Wykonaj"; anything else gives up
    AttachTask task = AttachTask::None;
    QString database;               // selected in EBAZY (empty: none)
    QString backupFile;             // EB
};

// Shows TSYSF16 modally and returns the answer.
using AttachDialog = std::function<AttachDialogAnswer(const AttachDialogSetup &)>;

// The caption of every box of Podlaczenie.
inline constexpr char16_t attachCaption[] = u"Podłączenie bazy danych";

// Logs in to the server again (the descriptor of wSYSTEM slot 36) and loops
// until a database is attached or restored, or the user gives up. On return
// the data module has reached the server and slot 4 names a database that
// exists there, or the connection is closed.
void Podlaczenie(const AttachDialog &dialog);

// A server on this computer: wSYSTEM slot 15 says so, or the server is a
// loopback address (127.x.x.x, ::1).
bool IsLocalServer(const QString &server);

} // namespace tmr
