#pragma once

// The sample database "demo.bak" beside the program: every catalogued table
// and a small sample (the own company with its units, the user "DEMO",
// the parameters of a new database: WriteNewDatabaseParameters),
// written at build time by the tool make_demo and restored by the login's
// database attach into an empty local server.

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace tmr {

// The sample backup: "demo.bak" in the folder of the program's executable.
QString SampleBackupPath();
// Puts the sample elsewhere (tests); an empty path restores the default.
void SetSampleBackupPath(const QString &path);

// Writes further sample rows (of later areas) on the sample's connection,
// inside the transaction that writes the foundation's rows.
using SampleRowsWriter = std::function<void(const QSqlDatabase &db)>;

// Writes the sample as an embedded-engine backup file (a SQLite database
// in rollback-journal mode), holding every table of the schema catalogue
// as declared when it is called: the caller declares every area's tables
// first (registerAllSchemas), the party table hkontrah among them. The
// foundation's rows are followed by those of `moreRows`, when given.
// Throws tmr::Error.
void WriteSampleDatabase(const QString &backupFile, const SampleRowsWriter &moreRows = {});

// The site attributes of the sample (object type 10000, record 10000): one
// attribute of each kind, one of them required, the dictionary one naming
// the voivodeships (dictionary kind 56). Part of the foundation's rows.
void WriteSampleSiteAttributes(const QSqlDatabase &db);

// The object kinds this program attaches to (employees 50, their extra data
// 54, absences 59) and one attribute bound to the employees automatically.
// Part of the foundation's rows.
void WriteSampleObjectAttributes(const QSqlDatabase &db);

} // namespace tmr
