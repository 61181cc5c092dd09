#include "db/sqlite_extensions.h"

#include <QCollator>
#include <QLocale>
#include <QStringView>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

QStringView textArgument(sqlite3_value *value)
{
    const void *text = sqlite3_value_text16(value);
    const int bytes = sqlite3_value_bytes16(value);
    if (!text)
        return {};
    return QStringView(static_cast<const char16_t *>(text), bytes / 2);
}

void resultText(sqlite3_context *context, const QString &text)
{
    sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, textArgument(argv[0]).toString().toUpper());
}

void lowerFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, textArgument(argv[0]).toString().toLower());
}

int polishCompare(void *collator, int bytes1, const void *text1, int bytes2, const void *text2)
{
    const QStringView a(static_cast<const char16_t *>(text1), bytes1 / 2);
    const QStringView b(static_cast<const char16_t *>(text2), bytes2 / 2);
    int result = static_cast<QCollator *>(collator)->compare(a, b);
    if (result == 0)
        result = a.compare(b, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void destroyCollator(void *collator)
{
    delete static_cast<QCollator *>(collator);
}

} // namespace

bool registerSqliteExtensions(sqlite3 *handle, QString *error)
{
    const auto fail = [&](const QString &what) {
        if (error)
            *error = what + u": "_s + QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    };
    if (!handle)
        return fail(u"brak uchwytu SQLite"_s);

    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, upperFunction, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        return fail(u"upper()"_s);
    if (sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, lowerFunction, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        return fail(u"lower()"_s);

    // One collator per connection: a connection is used by one thread only.
    auto *collator = new QCollator(QLocale(QLocale::Polish, QLocale::Poland));
    const QByteArray name = QString::fromUtf16(polishCollationName).toLatin1();
    if (sqlite3_create_collation_v2(handle, name.constData(), SQLITE_UTF16, collator,
                                    polishCompare, destroyCollator) != SQLITE_OK) {
        delete collator; // not handed over when registration fails
        return fail(u"kolacja POLISH"_s);
    }
    return true;
}

} // namespace tmr::db
