/*
 * Names, checks and writes database backups, decides whether a new one is due, and clears the
 * business data. BackupFolder, BackupFileName and BackupPath build the target; WriteDatabaseBackup
 * passes it through BackupTargetRefusal before touching the disk and then picks the engine's own
 * writer. LastBackupText and CheckBackupReminder share one text layout, so a change of the date
 * format in one must be made in the other. ResetBusinessData walks the list from
 * DataResetStatements and fills the counts that DataResetDoneText prints.
 */
#include "admin/backup/database_backup.h"

#include "db/db_error.h"
#include "db/transaction.h"
#include "foundation/data/registry_settings.h"
#include "foundation/login/database_restore.h"
#include "foundation/text/progress.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

constexpr int repairedInterval = 7;

} // namespace

QString BackupFileName(const QString &database, const QDateTime &workstationTime)
{
    // The time goes down to the minute, so two backups of one database within the same minute get
    // the same name. Database "firma" at 14:07 gives a name ending in "1407.BAK".
    return database + workstationTime.toString(u"yyyyMMddhhmm"_s) + u".BAK"_s;
}

QString BackupFolder(const QString &stored, const QStringList &arguments)
{
    QString folder = stored;
    // Later arguments overwrite earlier ones and the stored folder. A bare "katalog=" leaves the
    // folder empty; it does not fall back to the stored one.
    for (const QString &argument : arguments)
        if (argument.left(8).compare(u"katalog="_s, Qt::CaseInsensitive) == 0)
            folder = argument.mid(8);
    return folder;
}

QString BackupPath(const QString &folder, const QString &fileName)
{
    // A folder typed the original's way ends with "\" already.
    if (folder.endsWith(u'\\'))
        return folder + fileName;
    return pathInFolder(folder, fileName);
}

std::optional<QString> BackupTargetRefusal(const db::ConnectionSettings &settings, const QString &path)
{
    // Engine branch: only an embedded database is a file written beside the program.
    if (settings.engine() != db::Engine::Sqlite)
        return std::nullopt;
    const QFileInfo live(db::databaseFile(settings));
    const QString liveFile = live.canonicalFilePath().isEmpty() ? live.absoluteFilePath() : live.canonicalFilePath();
    // The target's folder resolved as the database's is, so links and "./" do not hide it.
    const QFileInfo target(path);
    // The folder is resolved rather than the target itself, because a new backup file does not
    // exist yet and would resolve to nothing. If the folder is missing too, its absolute path is
    // compared.
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    const QString targetFile = (folder.isEmpty() ? target.absolutePath() : folder) + u'/' + target.fileName();
    // The empty suffix tests the database file itself, the others the files SQLite keeps beside
    // it: for /dane/firma.db the path /dane/firma.db-wal is refused as well.
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
        if (targetFile == liveFile + suffix)
            return u"Archiwum nie może zastąpić pliku otwartej bazy danych : "_s + path
                   + u". Podaj inną nazwę pliku lub inny katalog."_s;
    return std::nullopt;
}

void WriteDatabaseBackup(const db::ConnectionSettings &settings, const QString &path, int limitSeconds)
{
    // Checked before the folder is made, so a refused target leaves no new folder behind.
    if (const std::optional<QString> refusal = BackupTargetRefusal(settings, path))
        throw Error(*refusal);
    const QString folder = QFileInfo(path).absolutePath();
    // The whole path is made, owner-only like the program's other folders
    // (a fresh account has none of them).
    if (!makePrivateFolder(folder))
        throw Error(u"Nie można utworzyć katalogu "_s + QDir::toNativeSeparators(folder) + u'.');
    // Engine branch: a file is copied by SQLite's backup, a server's database by its dump.
    if (settings.engine() == db::Engine::Sqlite)
        WriteSqliteBackup(db::databaseFile(settings), path);
    else
        WritePostgresBackup(settings, path, limitSeconds);
}

void RemoveAbandonedBackupFiles(const db::ConnectionSettings &settings, const QString &stored,
                                const QStringList &arguments)
{
    const QString folder = BackupFolder(stored, arguments);
    // The name "-" belongs to no real file: it gives absolutePath a last part to cut off, so the
    // backup folder itself is returned and not its parent.
    if (!folder.trimmed().isEmpty())
        RemoveAbandonedTemporaryFiles(QFileInfo(BackupPath(folder, u"-"_s)).absolutePath());
    // Engine branch: only the embedded engine keeps files in the data folder.
    if (settings.engine() == db::Engine::Sqlite)
        RemoveAbandonedTemporaryFiles(db::dataFolder(settings));
}

QString BackupFailedText(const QString &reason)
{
    const QString text = u"Błąd tworzenia archiwum."_s;
    return reason.trimmed().isEmpty() ? text : text + u'\n' + reason.trimmed();
}

QString BackupWrittenText(const QString &path)
{
    return u"Archiwum bazy danych zapisano w pliku:\n"_s + QDir::toNativeSeparators(path);
}

QString LastBackupText(const QDateTime &serverTime, const QString &fullName)
{
    return serverTime.toString(u"yyyy-MM-dd hh:mm"_s) + u"  "_s + fullName;
}

BackupReminderCheck CheckBackupReminder(const QString &interval, const QString &lastBackup, const QDateTime &serverNow)
{
    BackupReminderCheck check;
    if (interval.isEmpty())
        return check;
    int days = repairedInterval;
    // The number is cut to 16 unsigned bits: 65536 becomes 0 and switches the reminder off, -1
    // becomes 65535 days.
    if (const std::optional<int> read = ReadInteger(interval))
        days = quint16(*read);
    else
        check.repairInterval = true;
    if (days == 0)
        return check;
    if (lastBackup.isEmpty()) {
        check.due = true;
        return check;
    }
    // Positions count from 1, as in the text LastBackupText writes: in "2031-04-09 14:07" the
    // month starts at 6 and the hour at 12. The user's name after them is not read.
    const auto part = [&lastBackup](int from, int length) { return ReadInteger(lastBackup.mid(from - 1, length)); };
    const std::optional<int> year = part(1, 4), month = part(6, 2), day = part(9, 2), hour = part(12, 2),
                             minute = part(15, 2);
    const QDateTime last = year && month && day && hour && minute
                               ? QDateTime(QDate(*year, *month, *day), QTime(*hour, *minute))
                               : QDateTime();
    // Strictly later: with 7 days, a backup made on the 1st at 10:00 is not yet due on the 8th at
    // 10:00, but is a minute after.
    check.due = !last.isValid() || serverNow > last.addDays(days);
    return check;
}

QStringList DataResetStatements()
{
    // ResetBusinessData takes the table name from the third word of each text and the number of
    // progress steps from the length of the list, so a new entry must keep the form DELETE FROM
    // table, and an empty entry still counts as a step.
    return {
        u"DELETE FROM vrokp"_s,
        u"DELETE FROM vrok"_s,
        u"DELETE FROM hpozycje"_s,
        u"DELETE FROM hglowka"_s,
        u"DELETE FROM hkart"_s,
        u"DELETE FROM htowary"_s,
        u"DELETE FROM zkal"_s,
        u"DELETE FROM zlistas"_s,
        u"DELETE FROM zprze"_s,
        u"DELETE FROM zumowy"_s,
        u"DELETE FROM zlista"_s,
        u"DELETE FROM zlistag"_s,
        u"DELETE FROM ztmr"_s,
        // The own companies stay, with their footer rows.
        u"DELETE FROM hkontrah WHERE NOT ( KON_TYP IN ( 'F', 'Z' ) )"_s,
        u"DELETE FROM zkdekret"_s,
        // The registers' posting schemes (zkdekrets) stay with the registers.
        QString(),
        u"DELETE FROM zpod"_s,
        u"DELETE FROM zksumy"_s,
        u"DELETE FROM zkpir"_s,
        u"DELETE FROM pbaza"_s,
        u"DELETE FROM pdok"_s,
        u"DELETE FROM wdok"_s,
        u"DELETE FROM winwpoz"_s,
        u"DELETE FROM winw"_s,
        u"DELETE FROM wkart"_s,
        u"DELETE FROM wpomiar"_s,
        u"DELETE FROM wszablon"_s,
        u"DELETE FROM wunikod"_s,
        u"DELETE FROM zstwa"_s,
        u"DELETE FROM zstwd"_s,
        u"DELETE FROM zstw"_s,
    };
}

DataResetCounts ResetBusinessData(const QSqlDatabase &db, Progress &progress)
{
    const QStringList statements = DataResetStatements();
    ProgressRun run(progress, u"Kasowanie danych"_s, int(statements.size()), false);
    db::Transaction transaction(db);
    // Each statement under its own savepoint: a table this database lacks
    // is skipped and counts nothing.
    const auto rowsOf = [&db](const QString &sql) {
        // On PostgreSQL a failed statement blocks the rest of its transaction until a rollback to
        // a savepoint, so without the inner step one missing table would stop the whole reset.
        try {
            db::Transaction step(db);
            const int rows = sql.startsWith(u"SELECT"_s) ? db::selectValue(db, sql).toInt() : db::execute(db, sql);
            step.commit();
            return std::max(rows, 0);
        } catch (const db::DbError &) {
            return 0;
        }
    };
    DataResetCounts counts;
    // Counted before the deletes, since one statement removes employees and other contractors
    // together: 55 rows deleted with 40 employees counted leave 15 companies.
    counts.employees = rowsOf(u"SELECT COUNT(*) FROM hkontrah WHERE KON_TYP = 'P'"_s);
    for (const QString &statement : statements) {
        // The step comes before the test for an empty text, so the progress reaches its total.
        run.step();
        if (statement.isEmpty())
            continue;
        const int rows = rowsOf(statement);
        const QString table = statement.section(u' ', 2, 2);
        if (table == u"hkontrah"_s)
            counts.companies = std::max(rows - counts.employees, 0);
        else if (table == u"ztmr"_s)
            counts.timeRows = rows;
        else if (table == u"zprze"_s)
            counts.absences = rows;
        else if (table == u"zumowy"_s)
            counts.contracts = rows;
        else if (table == u"hglowka"_s)
            counts.documents = rows;
        else
            counts.otherRows += rows;
    }
    transaction.commit();
    return counts;
}

QString DataResetDoneText(const DataResetCounts &counts)
{
    // QString, not a builder: the builder would keep references to the temporaries.
    const auto line = [](const QString &label, int count) -> QString {
        return u"\r"_s + label + u" : "_s + QString::number(count);
    };
    return u"Skasowano dane z bazy :"_s + line(u"pracownicy"_s, counts.employees)
        + line(u"kontrahenci"_s, counts.companies) + line(u"miesiące czasu pracy"_s, counts.timeRows)
        + line(u"przerwy"_s, counts.absences) + line(u"umowy"_s, counts.contracts)
        + line(u"dokumenty"_s, counts.documents) + line(u"pozostałe zapisy"_s, counts.otherRows);
}

} // namespace tmr::admin
