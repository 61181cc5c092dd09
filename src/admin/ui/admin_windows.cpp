/*
 * Connects actions and hooks of other areas to the administration windows, so that those areas
 * need not include these headers. installWindows hands over small callables; no window is opened
 * until one of them runs. Most fetch a kept window and run it modally, while the hooks for backup
 * reminders, leftover files and rights call a function instead.
 */
#include "admin/ui/admin_windows.h"

#include "admin/ui/about/about_window.h"
#include "admin/ui/backup/backup_window.h"
#include "admin/ui/users/image_window.h"
#include "admin/ui/users/password_window.h"
#include "admin/ui/parameters/program_parameters_window.h"
#include "admin/ui/users/rights_editors.h"
#include "admin/ui/queries/saved_queries_window.h"
#include "admin/ui/sessions/sessions_window.h"
#include "admin/ui/users/user_card_window.h"
#include "admin/ui/parameters/user_parameters_window.h"
#include "admin/ui/users/users_window.h"
#include "admin/backup/database_backup.h"
#include "foundation/data/data_module.h"
#include "foundation/data/system_parameters.h"
#include "foundation/login/login_gateway.h"
#include "foundation/ui/shell/main_window.h"

#include <QCoreApplication>


using namespace Qt::StringLiterals;

namespace tmr::admin {

void installWindows()
{
    setOpener<MainWindowActionOpener>(u"Action10"_s, [](TOKNOF &owner) { usersWindow(&owner).ShowModal(); });
    setPasswordChangeOpener([] { passwordWindow().ShowModal(); });
    // The order matters: ShowModal returns only when the parameters window has closed, so the main
    // window follows the values as they stand after editing.
    setOpener<MainWindowActionOpener>(u"Action11"_s, [](TOKNOF &owner) {
        userParametersWindow().ShowModal();
        owner.FollowUserParameters();
    });
    setOpener<MainWindowActionOpener>(u"Action16"_s, [](TOKNOF &) { programParametersWindow().ShowModal(); });
    setOpener<MainWindowActionOpener>(u"ActZad1"_s, [](TOKNOF &) { backupWindow().ShowModal(); });
    setOpener<MainWindowActionOpener>(u"Action14"_s, [](TOKNOF &) { backupWindow().KasowanieDanychDemo(); });
    setOpener<MainWindowActionOpener>(u"ActZad3"_s, [](TOKNOF &) { savedQueriesWindow().ShowModal(); });
    setOpener<MainWindowActionOpener>(u"Action12"_s, [](TOKNOF &) { sessionsWindow().ShowModal(); });
    setOpener<MainWindowActionOpener>(u"Action3"_s, [](TOKNOF &) { aboutWindow().ShowModal(); });
    setOpener(RemindDatabaseBackupHook, std::function<void()>(RemindDatabaseBackup));
    // Settings, folder parameter and arguments are fetched inside the callable, so they are those
    // valid when the hook runs, not when it is registered.
    setOpener(RemoveAbandonedBackupFilesHook, std::function<void()>([] {
                  RemoveAbandonedBackupFiles(dataModule().settings(), SystemParameter(BackupFolderParameter),
                                             QCoreApplication::arguments());
              }));
    // The window is shared between calls, so its three inputs are set before each show; otherwise
    // it would open with the previous user's values.
    setOpener(UserSignatureImageOpener, std::function([](const QString &typ, int idn, const QString &nick) {
                  TGrafikaF1 &window = imageWindow();
                  window.TYP = typ;
                  window.IDN = idn;
                  window.NICK = nick;
                  window.ShowModal();
              }));
    setOpener<void(QWidget *)>(RegisterRightsEditorOpener, [](QWidget *owner) { EditRegisterRights(owner); });
    setOpener<void(QWidget *)>(FormRightsEditorOpener, [](QWidget *owner) { EditFormRights(owner); });
}

} // namespace tmr::admin
