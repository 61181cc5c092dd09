/*
 * Keeps numbered settings per user as rows of slownik, found by kind, number and nick. UserSetting
 * queries the database on each call and holds no cache: a missing row is inserted, a given value
 * updates the row, and otherwise the stored text is returned. Even a plain read can therefore
 * write.
 */
#include "foundation/data/user_settings.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

struct UserSettingEntry
{
    const char16_t *name;
    const char16_t *defaultValue;
};

// The position carries the number: setting 10 is entry 9, "MAPI". A new entry in the middle would
// shift the defaults of all later settings.
constexpr UserSettingEntry userSettingTable[UserSettingCount] = {
    {u"Komunikator", u"0"},
    {u"Przypominacz", u"0"},
    {u"Zdalny Dostęp", u"0"},
    {u"Pytanie przy zamknięciu", u"0"},
    {u"Zapamiętanie par. rej. handlowych", u"1"},
    {u"TRIMO Co ile Przypomnienie o załadunku i Rozładunku", u"0,60"},
    {u"Działania", u"0"},
    {u"Co ile min okienko Przypominacza", u"0"},
    {u"Font dla skorowidzów", u""},
    {u"Sposób wysyłki e-mail", u"MAPI"},
    {u"Kolor dla skorowidzów", u""},
    {u"Kontrahent / Kontakty", u"127"},
    {u"Kolor dla aktywnego", u""},
};

} // namespace

QString UserSettingDefault(int number)
{
    if (number < 1 || number > UserSettingCount)
        return {};
    return QString::fromUtf16(userSettingTable[number - 1].defaultValue);
}

QString UserSetting(int number, const std::optional<QString> &newValue)
{
    if (number < 1 || number > UserSettingCount)
        return {};
    const QSqlDatabase db = dataModule().POLACZENIE();
    const QString code = QString::number(number);
    const QString nick = wSYSTEM[SystemSlot::Nick];
    // Stays unset for a plain read. A blank " " sets it to an empty text, which is a value to
    // store and not the same as no value.
    std::optional<QString> value;
    if (newValue && !newValue->isEmpty())
        value = db::catalogue().cutToWidth(u"slownik"_s, u"SLO_PAR1"_s,
                                           *newValue == u" "_s ? u""_s : *newValue);

    // Should several rows match, the order makes each call pick the one with the lowest SLO_ID.
    db::Query row(db, u"SELECT SLO_ID, SLO_PAR1 FROM slownik WHERE ( SLO_SLOWNIK = :KIND ) AND ( SLO_KOD = :KOD )"
                      " AND ( SLO_NAZWA = :NAZWA ) ORDER BY SLO_ID"_s);
    row.bind(u":KIND"_s, UserSettingKind).bind(u":KOD"_s, code).bind(u":NAZWA"_s, nick).exec();
    if (!row.next()) {
        const QString stored = value ? *value : UserSettingDefault(number);
        insertRow(db, u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, UserSettingKind},
                   {u"SLO_KOD"_s, code},
                   {u"SLO_NAZWA"_s, nick},
                   {u"SLO_PAR1"_s, stored}});
        return stored;
    }
    if (!value)
        return row.value(u"SLO_PAR1"_s).toString();
    // Addressed by SLO_ID, so only the row found above changes.
    db::execute(db, u"UPDATE slownik SET SLO_PAR1 = :VALUE WHERE SLO_ID = :ID"_s,
                {{u":VALUE"_s, *value}, {u":ID"_s, row.value(u"SLO_ID"_s)}});
    return *value;
}

} // namespace tmr
