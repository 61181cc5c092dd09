#include "foundation/login/database_attach.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "foundation/data/data_module.h"
#include "foundation/login/database_restore.h"
#include "foundation/records/records.h"
#include "foundation/login/sample_database.h"
#include "platform/messages.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

void attachBox(const QString &text, MessageKind kind = MessageKind::Warning)
{
    showMessage(Message{kind, text, QString::fromUtf16(attachCaption), defaultIcon(kind), true});
}

bool databaseSelectable(const db::ConnectionSettings &settings)
{
    try {
        return db::databaseExists(settings);
    } catch (const db::DbError &) {
        return false;
    }
}

} // namespace

bool IsLocalServer(const QString &server)
{
    if (wSYSTEM[SystemSlot::LocalServer] == u"1"_s)
        return true;
    db::ConnectionSettings settings;
    settings.server = server;
    const QString host = settings.host();
    return host.startsWith(u"127."_s) || host == u"::1"_s;
}

void Podlaczenie(const AttachDialog &dialog)
{
    TDANE &dane = dataModule();
    dane.Login();
    if (!dane.Connected())
        return;

    AttachDialogSetup setup;
    setup.restoreVisible = IsLocalServer(wSYSTEM[SystemSlot::Server]);
    setup.databases = dane.ListDatabases();

    bool firstPass = true;
    for (;;) {
        AttachDialogAnswer answer;
        const QString sample = SampleBackupPath();
        if (firstPass && setup.databases.isEmpty() && setup.restoreVisible && QFileInfo::exists(sample)) {
            answer.execute = true;
            answer.task = AttachTask::Restore;
            answer.backupFile = sample;
        } else {
            if (dialog)
                answer = dialog(setup);
            if (!answer.execute) {
                dane.Close();
                return;
            }
        }
        firstPass = false;

        if (answer.task == AttachTask::None) {
            attachBox(u"Brak wybranego zadania."_s);
            continue;
        }
        if (answer.task == AttachTask::Attach) {
            if (answer.database.isEmpty()) {
                attachBox(u"Brak wybranej bazy danych."_s);
                continue;
            }
            wSYSTEM.set(SystemSlot::Database, answer.database);
            return;
        }

        if (answer.backupFile.trimmed().isEmpty()) {
            attachBox(u"Brak wybranego pliku archiwum."_s);
            continue;
        }
        if (!QFileInfo(answer.backupFile).isFile()) {
            attachBox(u"Wybrany plik archiwum nie istnieje."_s);
            continue;
        }
        db::ConnectionSettings target = dane.settings();
        target.database = wSYSTEM[SystemSlot::Database];
        try {
            if (!ReadBackupContents(answer.backupFile, target.engine()).complete) {
                attachBox(u"Błędny plik archiwum"_s);
                continue;
            }
        } catch (const RestoreError &e) {
            attachBox(u"Bład pliku archiwum.\r\n"_s + e.message());
            continue;
        }
        try {
            RestoreDatabase(target, answer.backupFile);
            attachBox(u"Bazę odtworzono poprawnie."_s, MessageKind::Info);
        } catch (const RestoreError &e) {
            attachBox(u"Bład przy odtwarzaniu danych.\r\n"_s + e.message() + u"\r\n"_s + e.statement());
        }
        if (databaseSelectable(target))
            return;
    }
}

} // namespace tmr
