/*
 * Copies translated report texts from ini files into table jezyk and settles the language a report
 * prints in. TranslateReport runs both table imports first and picks a language afterwards, while
 * settleReportLanguage fills the template's j-variables straight from their own ini file and never
 * touches the table. Both consult parameter 97 before showing a menu and leave the menu itself to
 * the caller's chooser. The polski row also carries the import stamps, so importing an unchanged
 * file ends before anything is written.
 */
#include "foundation/print/report_languages.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/text/ini_file.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr int languageParameter = 97;
constexpr int textWidth = 100;
// PostgreSQL cuts longer names, so such a key could never be found again.
constexpr int maxKeyBytes = 63;

const QString languageTable = u"jezyk"_s;

// The columns table jezyk has now, by lower-case name.
QHash<QString, QString> languageColumns(const QSqlDatabase &db)
{
    // The condition matches no row, yet the result still describes its columns, which is all that
    // is needed.
    db::Query query(db, u"SELECT * FROM jezyk WHERE 1 = 0"_s);
    query.exec();
    const QSqlRecord record = query.record();
    QHash<QString, QString> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.insert(record.fieldName(i).toLower(), record.fieldName(i));
    return columns;
}

bool sameLanguage(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The row key of a section: its lower-case name, cut to the column.
QString rowKey(const QString &section)
{
    // Looking up, inserting and updating a row all use this cut name; an uncut one would not match
    // the stored row.
    return db::catalogue().cutToWidth(languageTable, u"JEZYK"_s, section.toLower());
}

bool rowExists(const QSqlDatabase &db, const QString &language)
{
    return db::selectValue(db, u"SELECT COUNT(*) FROM jezyk WHERE JEZYK = :JEZYK"_s,
                           {{u":JEZYK"_s, language}})
               .toInt()
        > 0;
}

void insertRow(const QSqlDatabase &db, const QString &language)
{
    db::execute(db, u"INSERT INTO jezyk (JEZYK) VALUES (:JEZYK)"_s, {{u":JEZYK"_s, language}});
}

} // namespace

bool askForReportLanguage()
{
    return SystemParameter(languageParameter) == u"1"_s;
}

QStringList languageChoiceItems(const QStringList &languages)
{
    // The question comes first, then two entries per language: "Polski" adds "Polski" as caption
    // and "polski" as hint.
    QStringList items{LanguageChoiceQuestion};
    for (const QString &language : languages)
        items << language << language.toLower();
    return items;
}

QStringList standardLanguageChoiceItems()
{
    return {LanguageChoiceQuestion, u"Polski"_s, u"polski"_s, u"Angielski"_s, u"angielski"_s,
            u"Niemiecki"_s, u"niemiecki"_s};
}

QString languageOfChoice(const QString &caption)
{
    return caption.trimmed().toLower();
}

bool isLanguageTextKey(const QString &key)
{
    // The limit counts UTF-8 bytes, not characters: "ą" takes two, so 32 such letters make 64
    // bytes and are refused.
    if (key.isEmpty() || key.toUtf8().size() > maxKeyBytes)
        return false;
    for (const QChar c : key) {
        if (!c.isLetterOrNumber() && c != u'_')
            return false;
    }
    // These columns hold the row key and the two stamps; a text key of the same name would
    // overwrite them in the UPDATE.
    for (const QString &own : {u"JEZYK"_s, u"DATAN"_s, u"DATAZ"_s}) {
        if (sameLanguage(key, own))
            return false;
    }
    return true;
}

bool importLanguageFile(const QSqlDatabase &db, const QString &path, const QString &stampColumn,
                        bool onlyExistingRows)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QDateTime fileTime = info.lastModified();
    // Milliseconds are dropped before comparing and storing: 12:30:15.480 counts as 12:30:15.
    fileTime.setTime(QTime(fileTime.time().hour(), fileTime.time().minute(), fileTime.time().second()));
    const std::optional<IniFile> ini = IniFile::read(path);
    if (!ini)
        return false;

    // The column name is pasted into the SQL, so it is one of two fixed words whatever the caller
    // passes; anything but DATAZ means DATAN.
    const QString stamp = stampColumn == u"DATAZ"_s ? u"DATAZ"_s : u"DATAN"_s;
    const QDateTime stored = db::toDateTime(db::selectValue(
        db, u"SELECT "_s + stamp + u" FROM jezyk WHERE JEZYK = :JEZYK"_s, {{u":JEZYK"_s, PolishLanguage}}));
    // Only an equal time stops the copy, so a file put back with an older time is copied too.
    // Without a valid stamp the copy goes ahead.
    if (stored.isValid() && stored == fileTime)
        return false;

    // New columns, texts and the stamp share this transaction, so the stamp is committed only
    // along with the texts it vouches for.
    db::Transaction transaction(db);
    const db::SqlDialect &dialect = db::dialectOf(db);

    // A column for every new polski key; a key that cannot be a column is left out.
    QStringList keys;
    // Only the polski section supplies keys; a key found solely under another language is not
    // copied.
    for (const QString &key : ini->keys(PolishLanguage)) {
        if (isLanguageTextKey(key))
            keys << key;
    }
    QHash<QString, QString> columns = languageColumns(db);
    bool added = false;
    for (const QString &key : std::as_const(keys)) {
        if (columns.contains(key.toLower()))
            continue;
        db::execIgnoringError(db, u"ALTER TABLE jezyk ADD COLUMN "_s + dialect.quoteIdentifier(key)
                                      + u" VARCHAR("_s + QString::number(textWidth) + u") "_s
                                      + dialect.polishCollation());
        added = true;
    }
    // Reading the columns again shows which additions succeeded, since errors were ignored above.
    // Keys still without a column are passed over below.
    if (added)
        columns = languageColumns(db);

    for (const QString &section : ini->sections()) {
        const QString language = rowKey(section);
        if (language.isEmpty())
            continue;
        if (!rowExists(db, language)) {
            if (onlyExistingRows)
                continue;
            insertRow(db, language);
        }
        QStringList sets;
        db::Bindings values;
        for (const QString &key : std::as_const(keys)) {
            const QString column = columns.value(key.toLower());
            if (column.isEmpty())
                continue;   // the column could not be added
            QString text = ini->value(section, key);
            if (text.isEmpty())
                text = ini->value(PolishLanguage, key);
            // Numbering by the values gathered so far keeps the parameters distinct: the first
            // text is :V0, the second :V1. The row key is appended after them under its own name.
            const QString parameter = u":V"_s + QString::number(values.size());
            sets << dialect.quoteIdentifier(column) + u" = "_s + parameter;
            values.append({parameter, text.left(textWidth)});
        }
        // With no text to set, the UPDATE would have an empty SET list.
        if (sets.isEmpty())
            continue;
        values.append({u":JEZYK"_s, language});
        db::execute(db, u"UPDATE jezyk SET "_s + sets.join(u", "_s) + u" WHERE JEZYK = :JEZYK"_s, values);
    }

    // The stamp is stored on the polski row, so that row must exist even when the file did not
    // create it.
    if (!rowExists(db, PolishLanguage) && !onlyExistingRows)
        insertRow(db, PolishLanguage);
    db::execute(db, u"UPDATE jezyk SET "_s + stamp + u" = :STAMP WHERE JEZYK = :JEZYK"_s,
                {{u":STAMP"_s, fileTime}, {u":JEZYK"_s, PolishLanguage}});
    transaction.commit();
    return true;
}

QString TranslateReport(const QSqlDatabase &db, const QString &folder, const QString &language,
                        const LanguageChooser &choose)
{
    try {
        db::selectValue(db, u"SELECT COUNT(*) FROM jezyk"_s);
    } catch (const db::DbError &) {
        return PolishLanguage;
    }
    const QString textsPath = QDir(folder).filePath(TableTextsFile);
    // Without "jezykn.ini" neither file is imported and no menu appears; a given language is
    // returned as it is, even when empty.
    if (!QFileInfo(textsPath).isFile())
        return askForReportLanguage() ? language : PolishLanguage;

    try {
        // This import goes first because it may create rows; the second only fills rows that
        // exist. A DbError in the first skips the second as well.
        importLanguageFile(db, textsPath, u"DATAN"_s, false);
        importLanguageFile(db, QDir(folder).filePath(ExtraTableTextsFile), u"DATAZ"_s, true);
    } catch (const db::DbError &) {
        reportCurrentException();
    }

    if (!askForReportLanguage())
        return PolishLanguage;
    if (!language.isEmpty())
        return language;
    const std::optional<IniFile> ini = IniFile::read(textsPath);
    const QStringList languages = ini ? ini->sections() : QStringList();
    // With nothing to offer or nobody to ask, the language is returned still empty.
    if (languages.isEmpty() || !choose)
        return language;
    const QString chosen = languageOfChoice(choose(languageChoiceItems(languages)));
    return chosen.isEmpty() ? PolishLanguage : chosen;
}

QString settleReportLanguage(ReportTemplate &reportTemplate, const QString &folder, QString language,
                             const LanguageChooser &choose)
{
    const QString languageVariable = u"JEZYK"_s;
    if (askForReportLanguage() && reportTemplate.declares(languageVariable)) {
        if (language.isEmpty() && choose)
            language = languageOfChoice(choose(standardLanguageChoiceItems()));
        // When the file cannot be read, the variables keep the values they had.
        if (const std::optional<IniFile> ini = IniFile::read(QDir(folder).filePath(VariableTextsFile))) {
            QStringList names;
            for (const TemplateVariable &variable : std::as_const(reportTemplate.variables)) {
                // The test is case-sensitive, so the variable JEZYK itself is not taken for a
                // text.
                if (variable.name.startsWith(u'j'))
                    names << variable.name;
            }
            for (const QString &name : std::as_const(names)) {
                QString text;
                if (!sameLanguage(language, PolishLanguage))
                    text = ini->value(language, name);
                if (text.isEmpty())
                    text = ini->value(PolishLanguage, name);
                // If the polski text is empty too, the variable becomes empty and loses its
                // default.
                reportTemplate.setValue(name, text);
            }
        }
    }
    if (language.isEmpty())
        language = PolishLanguage;
    language = language.toLower();
    wSYSTEM.set(SystemSlot::ReportLanguage, language.toUpper());
    // A template that does not declare the variable is left unchanged by this call.
    reportTemplate.setValue(languageVariable, language);
    return language;
}

} // namespace tmr
