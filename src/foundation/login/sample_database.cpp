/*
 * Builds a demonstration database from nothing and saves it as a backup file. WriteSampleDatabase
 * creates the database in a temporary folder, brings it to the current schema, lets the row
 * writers fill it inside one transaction, and makes the backup after the connection is closed. The
 * two attribute writers can also be called on their own with an open connection. SampleBackupPath
 * tells where the backup is looked for, unless SetSampleBackupPath has named another place.
 */
#include "foundation/login/sample_database.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_update.h"
#include "db/transaction.h"
#include "foundation/attachments/object_attributes.h"
#include "foundation/login/database_restore.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/schema.h"
#include "foundation/data/new_database_parameters.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The moment the sample's rows were last changed.
const QDateTime sampleStamp(QDate(2020, 11, 2), QTime(8, 0));

void insertUsers(const QSqlDatabase &db)
{
    QVariantMap demo{{u"UZY_NICK"_s, u"DEMO"_s},
                     {u"UZY_NAZWISKO"_s, u"Użytkownik demonstracyjny"_s},
                     {u"UZY_DZIAL"_s, u"Administracja"_s},
                     {u"UZY_U0"_s, 1},
                     // The calendar ("Terminarz") is offered from the first login.
                     {u"UZY_TERMINARZ"_s, 1}};
    // Adds the columns UZY_U1 to UZY_U8 with the value 2; UZY_U0 keeps the 1 given above.
    for (int i = 1; i <= 8; ++i)
        demo.insert(u"UZY_U"_s + QString::number(i), 2);
    insertRow(db, u"snick"_s, demo);
}

// Writes the rows that the login set-up reads later: the "F" row as the own company and the "J"
// rows as units. With these marks "Produkcja" becomes the production unit and "Magazyn" the
// warehouse unit. "Administracja" has no mark and fills no slot, and as no unit carries "W", the
// rental slot gets its fallback name.
void insertCompany(const QSqlDatabase &db)
{
    insertRow(db, u"hkontrah"_s,
              {{u"KON_TYP"_s, u"F"_s},
               {u"KON_SKROT"_s, u"Firma Demonstracyjna"_s},
               {u"KON_NAZWA1"_s, u"Firma Demonstracyjna"_s},
               {u"KON_NAZWA2"_s, u"Spółka z o.o."_s},
               {u"KON_ULICA"_s, u"ul. Kwiatowa 12"_s},
               {u"KON_KOD"_s, u"60-101"_s},
               {u"KON_POCZTA"_s, u"Poznań"_s},
               {u"KON_MIEJSC"_s, u"Poznań"_s},
               {u"KON_NIP"_s, u"7770000000"_s},
               {u"KON_TEL"_s, u"61 000 00 00"_s},
               {u"KON_WALUTA"_s, u"PLN"_s},
               {u"KON_DATA_ZMI"_s, sampleStamp},
               {u"KON_NICK_ZMI"_s, u"DEMO"_s}});
    // Organisational units; KON_PROG marks production (R), warehouse (M), default (D).
    const std::pair<const char16_t *, const char16_t *> units[] = {
        {u"Produkcja", u"RD"}, {u"Magazyn", u"M"}, {u"Administracja", u""}};
    for (const auto &[name, marks] : units) {
        insertRow(db, u"hkontrah"_s,
                  {{u"KON_TYP"_s, u"J"_s},
                   {u"KON_SKROT"_s, QString::fromUtf16(name)},
                   {u"KON_NAZWA1"_s, QString(u"Dział "_s + QString::fromUtf16(name))},
                   {u"KON_PROG"_s, QString::fromUtf16(marks)},
                   {u"KON_DATA_ZMI"_s, sampleStamp},
                   {u"KON_NICK_ZMI"_s, u"DEMO"_s}});
    }
}

// A template row attaching an attribute to the company's object type, or
// (record 10000) the company's value in the column of the attribute's kind.
void insertAttributeRow(const QSqlDatabase &db, int documentId, int attributeId, bool required,
                        const QString &valueColumn = {}, const QVariant &value = {})
{
    // A column name cannot be a bound parameter, so it is joined into the statement and must be a
    // name fixed in the code; the value itself is bound. For "ATW_INT" the column list ends in ",
    // ATW_INT" and the values in ", :VALUE".
    const QString columns = valueColumn.isEmpty() ? QString() : u", "_s + valueColumn;
    const QString parameters = valueColumn.isEmpty() ? QString() : u", :VALUE"_s;
    db::Bindings bindings{{u":DOC_ID"_s, documentId}, {u":ATD_ID"_s, attributeId}, {u":REQUIRED"_s, required ? 1 : 0}};
    // Bound only when the statement has the placeholder, so that bindings and placeholders agree.
    if (!valueColumn.isEmpty())
        bindings.append({u":VALUE"_s, value});
    db::execute(db,
                u"INSERT INTO satrwar (ATW_OBI_ID, ATW_DOC_ID, ATW_ATD_ID, ATW_WYMAGANE"_s + columns
                    + u") VALUES (10000, :DOC_ID, :ATD_ID, :REQUIRED"_s + parameters + u')',
                bindings);
}

// Empty means that no other path has been set.
QString &sampleBackupOverride()
{
    static QString path;
    return path;
}

} // namespace

void WriteSampleSiteAttributes(const QSqlDatabase &db)
{
    struct Attribute
    {
        const char16_t *name;
        const char16_t *kind;
        int dictionary;
        bool required;
        // The column must suit the kind, as "ATW_INT" does for "I"; nullptr means that the company
        // gets no value for this attribute.
        const char16_t *valueColumn;
        QVariant value;
    };
    // The money amount is given as text, which keeps its four decimals exact. The last attribute
    // is required but has no value, so the sample also shows a required attribute still to be
    // filled in.
    const Attribute attributes[] = {
        {u"Data założenia", u"D", 0, false, u"ATW_DATETIME", QDateTime(QDate(2005, 3, 1), QTime(0, 0))},
        {u"Liczba stanowisk", u"I", 0, false, u"ATW_INT", 25},
        {u"Kapitał zakładowy", u"M", 0, false, u"ATW_MONEY", u"50000.0000"_s},
        {u"Województwo", u"S", 56, false, u"ATW_VARCHAR", u"wielkopolskie"_s},
        {u"Kod PKD", u"V", 0, true, nullptr, {}},
    };
    for (const Attribute &a : attributes) {
        const int id = insertRow(db, u"satrdef"_s,
                                 {{u"ATD_NAZWA"_s, QString::fromUtf16(a.name)},
                                  {u"ATD_TYP"_s, QString::fromUtf16(a.kind)},
                                  {u"ATD_SLOWNIK"_s, a.dictionary}})
                           .toInt();
        // Document 0 marks the template row, the only one to carry the required flag. The
        // company's value, if there is one, follows as a second row for record 10000 with the same
        // attribute id.
        insertAttributeRow(db, 0, id, a.required);
        if (a.valueColumn)
            insertAttributeRow(db, 10000, id, false, QString::fromUtf16(a.valueColumn), a.value);
    }
}

void WriteSampleObjectAttributes(const QSqlDatabase &db)
{
    const std::pair<int, const char16_t *> kinds[] = {
        {50, u"Pracownicy"}, {54, u"Katalog pracowników - Słowniki dodatkowe"}, {59, u"Nieobecności"}};
    for (const auto &[id, name] : kinds)
        insertRow(db, u"sobiekty"_s, {{u"OBI_ID"_s, id}, {u"OBI_NAZWA"_s, QString::fromUtf16(name)}, {u"OBI_OBI"_s, 1}});
    // The id is needed twice: for the attribute's own row and for the row that binds it to object
    // type 50, inserted above.
    const int attribute = NewAttributeId(db);
    insertRow(db, u"sobiekty"_s,
              {{u"OBI_ID"_s, attribute}, {u"OBI_NAZWA"_s, u"Numer szafki"_s}, {u"OBI_OBI"_s, 0}, {u"OBI_PAR1"_s, 10}});
    insertRow(db, u"satrybuty"_s,
              {{u"ATR_OBI_ID"_s, 50},
               {u"ATR_ATR_ID"_s, attribute},
               {u"ATR_DOK_ID"_s, 0},
               {u"ATR_WARTOSC"_s, QString::fromUtf16(AutomaticBinding)}});
}

QString SampleBackupPath()
{
    // Setting an empty path brings back the default, "demo.bak" beside the program. The default
    // needs an existing QCoreApplication, from which Qt takes the folder.
    if (!sampleBackupOverride().isEmpty())
        return sampleBackupOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"demo.bak"_s);
}

void SetSampleBackupPath(const QString &path)
{
    sampleBackupOverride() = path;
}

void WriteSampleDatabase(const QString &backupFile, const SampleRowsWriter &moreRows)
{
    foundation::registerSchema();

    // The folder and the database in it are deleted when this object goes out of scope, so the
    // backup has to be written before the function returns.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(u"Brak folderu tymczasowego dla bazy przykładowej."_s, folder.errorString());
    db::ConnectionSettings settings;
    settings.server = u"(local)"_s;
    settings.database = u"demo"_s;
    settings.dataFolder = folder.path();
    db::createDatabase(settings);

    const QString name = u"tmr-sample"_s;
    try {
        {
            // The inner block ends the life of the handle and the transaction before
            // closeConnection runs, since Qt expects no QSqlDatabase copies in use when a
            // connection is removed. An exception unwinds them in the same way before the handler
            // closes the connection.
            const QSqlDatabase db = db::openConnection(name, settings);
            db::ensureSchema(db);
            db::Transaction transaction(db);
            insertUsers(db);
            WriteNewDatabaseParameters(db);
            insertCompany(db);
            WriteSampleSiteAttributes(db);
            WriteSampleObjectAttributes(db);
            // The caller's extra rows are optional and belong to the same transaction; if writing
            // them throws, the commit is not reached.
            if (moreRows)
                moreRows(db);
            transaction.commit();
        }
        db::closeConnection(name);
    } catch (...) {
        db::closeConnection(name);
        // Passing the exception on skips the backup, so a half-filled sample does not reach
        // backupFile.
        throw;
    }
    WriteSqliteBackup(db::databaseFile(settings), backupFile);
}

} // namespace tmr
