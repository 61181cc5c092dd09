/*
 * Serves program parameters from an array held once per process, filled with built-in defaults and
 * then overlaid with the rows of sparametry. SystemParameter is the way in: under the cache's
 * mutex it loads on demand, applies the copy lock exemption and passes a changed value to store,
 * which updates or inserts the row in one transaction. A failed load falls back to what the array
 * holds, and a failed write is shown to the user. WriteNewDatabaseParameters works on the
 * connection it is given and leaves the cache alone.
 */
#include "foundation/data/system_parameters.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/data_module.h"
#include "foundation/data/new_database_parameters.h"
#include "foundation/records/records.h"
#include "foundation/data/registry_settings.h"
#include "platform/messages.h"

#include <QMutex>

#include <utility>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr int copyLockParameter = 205;
// 262144 is 2 to the power 18, a single bit, so the & test ignores the other restriction bits.
constexpr qint64 copyLockExemptionBit = 262144;
constexpr int accountingExportFolderParameter = 222;
constexpr int backupFolderParameter = 68;

// The process's parameter cache. The main thread fills and writes it; the
// mutex keeps a worker thread's reads safe.
struct ParameterCache
{
    QMutex mutex;
    std::array<QString, SystemParameterCount> values;
    bool loaded = false;
};

ParameterCache &parameterCache()
{
    // A function-local static is built on first use, and C++ makes that construction thread-safe.
    static ParameterCache cache;
    return cache;
}

void fillDefaults(ParameterCache &cache)
{
    // Goes through SystemParameterDefault instead of the table, because two folder defaults are
    // computed there.
    for (int id = 0; id < SystemParameterCount; ++id)
        cache.values[id] = SystemParameterDefault(id);
}

// Reads all rows, or the row of one id, into the cache; false when the query fails.
bool loadParameters(ParameterCache &cache, std::optional<int> onlyId)
{
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        QString sql = u"SELECT * FROM sparametry "_s;
        if (onlyId)
            sql += u"WHERE PAR_ID = :ID "_s;
        db::Query query(db, sql);
        if (onlyId)
            query.bind(u":ID"_s, *onlyId);
        query.exec();
        // A row replaces the default even when its value is empty. Rows whose PAR_ID is not a
        // number or lies outside the array are skipped.
        while (query.next()) {
            bool ok = false;
            const int id = query.value(u"PAR_ID"_s).toInt(&ok);
            // Entry 0 is the load marker, not a parameter.
            if (ok && id >= 1 && id < SystemParameterCount)
                cache.values[id] = query.value(u"PAR_WARTOSC"_s).toString();
        }
        return true;
    } catch (const Error &) {
        // Rows copied before the failure stay in the array. On a first load that does no harm,
        // because loaded stays false and the next call starts from the defaults again.
        return false;
    }
}

// A user allowed to copy data out of the system reads the copy lock as off.
void applyCopyLockExemption(ParameterCache &cache)
{
    // Changes the cached copy only; the row in the database keeps "1" for the other users.
    if (cache.values[copyLockParameter] == u"1"_s
        && (wSYSTEM[SystemSlot::RestrictionBits].toLongLong() & copyLockExemptionBit) != 0)
        cache.values[copyLockParameter] = u"0"_s;
}

// Updates the parameter's row, or inserts it with its caption.
void store(int id, const QString &value)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    db::Transaction transaction(db);
    // The lock name holds the id, for example "sparametry 70", so writes of different parameters
    // do not wait for each other. It is taken before the UPDATE so that two writers cannot both
    // find no row and both insert one.
    transaction.lock(u"sparametry "_s + QString::number(id));
    const int updated = db::execute(db, u"UPDATE sparametry SET PAR_WARTOSC = :VALUE WHERE PAR_ID = :ID"_s,
                                    {{u":VALUE"_s, value}, {u":ID"_s, id}});
    if (updated == 0)
        db::execute(db,
                    u"INSERT INTO sparametry (PAR_ID, PAR_NAZWA, PAR_WARTOSC) VALUES (:ID, :NAME, :VALUE)"_s,
                    {{u":ID"_s, id},
                     {u":NAME"_s, SystemParameterCaption(id).left(SystemParameterCaptionLength)},
                     {u":VALUE"_s, value}});
    transaction.commit();
}

void reportWriteFailure(int id, const QString &reason)
{
    error(u"Nie zapisano parametru programu nr "_s + QString::number(id) + u" ("_s
              + SystemParameterCaption(id) + u").\n"_s + reason,
          u"Parametry programu"_s);
}

} // namespace

QString SystemParameterCaption(int id)
{
    if (id < 0 || id >= SystemParameterCount)
        return {};
    return QString::fromUtf16(builtInParameters[id].caption);
}

QString SystemParameterDefault(int id)
{
    if (id < 0 || id >= SystemParameterCount)
        return {};
    // These two defaults depend on the screen folder, so the table's own text for ids 222 and 68
    // is not used.
    if (id == accountingExportFolderParameter)
        return defaultScreenDirectory();
    // "C:\KO\ARCHIWUM" of the original: the folder ARCHIWUM of the screen folder.
    if (id == backupFolderParameter)
        return pathInFolder(defaultScreenDirectory(), u"ARCHIWUM"_s);
    return QString::fromUtf16(builtInParameters[id].defaultValue);
}

QString SystemParameter(int id, const std::optional<QString> &newValue, bool reloadOne)
{
    // Tested before the cache is touched: every array index below relies on this range.
    if (id < 0 || id >= SystemParameterCount) {
        if (newValue)
            qWarning("Program parameter %d does not exist: not written", id);
        return {};
    }
    ParameterCache &cache = parameterCache();
    QMutexLocker lock(&cache.mutex);

    if (!cache.loaded || reloadOne) {
        // A first load reads all rows even when reloadOne is set, since the other entries hold
        // nothing yet.
        const bool firstLoad = !cache.loaded;
        // The defaults go in first, so a parameter without a row keeps its default after the load.
        if (firstLoad)
            fillDefaults(cache);
        if (!loadParameters(cache, firstLoad ? std::nullopt : std::optional<int>(id))) {
            // Copied while the mutex is still held. After a failed first load this is normally the
            // default, after a failed reload the value cached before. Id 0 gives an empty text
            // here, which tells the caller that loading failed.
            const QString value = id == 0 ? QString() : cache.values[id];
            lock.unlock();
            // Nothing is written while the parameters cannot be read.
            if (newValue && !newValue->isEmpty() && id != 0)
                reportWriteFailure(id, u"Nie można odczytać parametrów z bazy danych."_s);
            return value;
        }
        cache.loaded = true;
    }
    // Has to follow every load, because reading row 205 again brings the stored "1" back.
    applyCopyLockExemption(cache);

    if (id == 0) {
        if (newValue)
            qWarning("Program parameter 0 is the cache's load marker: not written");
        return u"JEST"_s;
    }

    // An empty new value counts as no value, so a caller that wants to clear a parameter passes "
    // ".
    if (newValue && !newValue->isEmpty()) {
        QString value = newValue->left(SystemParameterMaxLength);
        if (value == u" "_s)
            value = u""_s;
        // With "1" cached, writing "1" again sends no statement to the database.
        if (value != cache.values[id]) {
            cache.values[id] = value;
            try {
                store(id, value);
            } catch (const Error &e) {
                // QMutex is not recursive by default, so it is released before the message: code
                // that runs while the message is shown may read parameters itself.
                lock.unlock();
                reportWriteFailure(id, e.message());
                return value;
            }
        }
    }
    return cache.values[id];
}

void WriteNewDatabaseParameters(const QSqlDatabase &db)
{
    const std::pair<int, const char16_t *> values[] = {
        {70, u"1"}, // TMR - czy modół występuje: the vacation hours come from the schedule
    };
    db::Transaction transaction(db);
    for (const auto &[id, value] : values) {
        // The lock of a parameter's write, so a workstation storing it at once waits.
        transaction.lock(u"sparametry "_s + QString::number(id));
        // An existing row is left as it is, unlike in store, so running this again does not
        // overwrite a value set since.
        if (db::selectValue(db, u"SELECT COUNT(*) FROM sparametry WHERE PAR_ID = :ID"_s, {{u":ID"_s, id}}).toInt() > 0)
            continue;
        db::execute(db, u"INSERT INTO sparametry (PAR_ID, PAR_NAZWA, PAR_WARTOSC) VALUES (:ID, :NAME, :VALUE)"_s,
                    {{u":ID"_s, id},
                     {u":NAME"_s, SystemParameterCaption(id).left(SystemParameterCaptionLength)},
                     {u":VALUE"_s, QString::fromUtf16(value)}});
    }
    transaction.commit();
}

void ResetSystemParameterCache()
{
    ParameterCache &cache = parameterCache();
    QMutexLocker lock(&cache.mutex);
    // The cleared flag is what triggers the next load, which refills the emptied array with
    // defaults before anything reads it.
    cache.loaded = false;
    cache.values = {};
}

} // namespace tmr
