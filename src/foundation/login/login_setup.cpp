/*
 * Completes a login once the database is open: the own company, the units and a set of system
 * parameters go into slots of the shared wSYSTEM record, and the login is stored in the settings
 * file. UstawZapisz runs the steps in a fixed order, because the company id settled by
 * readOwnCompany is what RememberLogin writes as "FIRMA", and ModuleLockDate cuts its date out of
 * the closed-periods slot filled just before. An Error on the way ends the sequence and is shown,
 * while slots already set keep their new values.
 */
#include "foundation/login/login_setup.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/data/system_parameters.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/settings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// More decimals than a double can hold mean nothing in a quantity mask.
constexpr int maxQuantityDecimals = 15;

// Own company: the row of slot 9, else the first one.
void readOwnCompany(const QSqlDatabase &db)
{
    struct Company { int id; QString name; QString currency; };
    db::Query q(db, u"SELECT KON_SKROT, KON_ID, KON_NIP, KON_WALUTA FROM hkontrah "
                    "WHERE (KON_TYP='F') ORDER BY KON_ID"_s);
    q.exec();
    // With company ids 3, 5 and 8, a slot of "5" chooses 5, while "7" or a slot without a number
    // falls back to 3, the lowest id.
    const std::optional<int> wanted = ReadInteger(wSYSTEM[SystemSlot::CompanyId]);
    std::optional<Company> chosen;
    while (q.next()) {
        const Company row{q.value(1).toInt(), q.value(0).toString(), q.value(3).toString()};
        if (!chosen)
            chosen = row;
        if (wanted && row.id == *wanted) {
            chosen = row;
            break;
        }
    }
    if (!chosen) {
        // No own company in the database: no company id to work with.
        wSYSTEM.set(SystemSlot::CompanyId, u"0"_s);
        return;
    }
    wSYSTEM.set(SystemSlot::CompanyId, QString::number(chosen->id));
    wSYSTEM.set(SystemSlot::CompanyShortName, chosen->name);
    wSYSTEM.set(SystemSlot::Currency, chosen->currency.trimmed().isEmpty() ? u"PLN"_s : chosen->currency);
}

// Units: the last unit marked with the letter and "D", else the
// first marked with the letter.
void readUnits(const QSqlDatabase &db)
{
    struct Slot { int slot; QChar letter; QString fallback; };
    const Slot unitSlots[] = {{SystemSlot::ProductionUnit, u'R', u"Produkcja"_s},
                             {SystemSlot::WarehouseUnit, u'M', u"Magazyn"_s},
                             {SystemSlot::RentalUnit, u'W', u"Dorvant"_s}};
    db::Query q(db, u"SELECT KON_SKROT, KON_PROG FROM hkontrah WHERE (KON_TYP='J') ORDER BY KON_ID"_s);
    q.exec();
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString letters = q.value(1).toString();
        // One unit can fill several slots, as each letter is tested separately. If units A, B and
        // C carry "R", "RD" and "R", A fills the empty production slot, B replaces it because of
        // the "D", and C changes nothing.
        for (const Slot &s : unitSlots) {
            if (!letters.contains(s.letter))
                continue;
            if (letters.contains(u'D') || wSYSTEM[s.slot].isEmpty())
                wSYSTEM.set(s.slot, name);
        }
    }
    for (const Slot &s : unitSlots) {
        if (wSYSTEM[s.slot].isEmpty())
            wSYSTEM.set(s.slot, s.fallback);
    }
}

// Two items of "server;database" compared with another pair, letter case ignored.
bool samePair(const QString &value, const QString &server, const QString &database)
{
    const QStringList items = value.split(u';');
    // A value without ";" has one item and matches nothing; items after the second are ignored.
    return items.size() >= 2 && items[0].toUpper() == server.toUpper()
        && items[1].toUpper() == database.toUpper();
}

} // namespace

void RememberLogin(const LoginFields &fields)
{
    const QString key = QString::fromUtf16(rememberedLoginsKey);
    SettingsFile file;
    if (!file.ok())
        return;
    const QStringList before = file.names(key);

    // Logins made through different host names of the hosted service are stored under its main
    // one, so they share a single remembered pair.
    QString server = wSYSTEM[SystemSlot::Server];
    if (IsHostedServiceHost(server))
        server = makerService().mainHostName.toLower();
    const QString database = wSYSTEM[SystemSlot::Database];

    file.setValue(key, u"UŻYTKOWNIK", wSYSTEM[SystemSlot::Nick]);
    if (const std::optional<int> company = ReadInteger(wSYSTEM[SystemSlot::CompanyId]))
        file.setValue(key, u"FIRMA", QString::number(*company));
    file.setValue(key, u"LOGIN", (fields.windowsAuthentication ? u"1"_s : u"0"_s) + u';'
                                     + fields.sqlLogin + u';' + fields.sqlPassword);
    file.setValue(key, u"BAZAO", server + u';' + database);

    const QString pair = server + u';' + database;
    int highest = 0;
    bool matched = false;
    // "BAZAB" and "BAZAO" share the prefix but are not numbered pairs. The loop runs to the end
    // even after a match, so duplicates of the pair are all rewritten in the current spelling.
    // With "BAZA1" and "BAZA7" present and no match, the new name is "BAZA8"; gaps are not filled.
    for (const QString &name : before) {
        const QString upper = name.toUpper();
        if (!upper.startsWith(u"BAZA"_s) || upper == u"BAZAB"_s || upper == u"BAZAO"_s)
            continue;
        highest = std::max(highest, ReadInteger(name.mid(4, 3)).value_or(0));
        if (samePair(file.value(key, name), server, database)) {
            file.setValue(key, name, pair);
            matched = true;
        }
    }
    if (!matched)
        file.setValue(key, QString(u"BAZA"_s + QString::number(highest + 1)), pair);
    file.sync();
}

std::optional<QString> ModuleLockDate()
{
    // Only the first character of the module number counts. The three dates lie at offsets 0, 10
    // and 20, as UstawZapisz joins them; a slot too short gives an empty text, not nullopt.
    const QString module = wSYSTEM[SystemSlot::ModuleNumber].left(1);
    const QString dates = wSYSTEM[SystemSlot::ClosedPeriods];
    if (module == u"1"_s || module == u"5"_s || module == u"7"_s || module == u"8"_s)
        return dates.mid(0, 10);
    if (module == u"2"_s || module == u"4"_s)
        return dates.mid(10, 10);
    if (module == u"3"_s || module == u"6"_s)
        return dates.mid(20, 10);
    return std::nullopt;
}

void UstawZapisz(const LoginFields &fields)
{
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        readOwnCompany(db);
        RememberLogin(fields);
        readUnits(db);

        wSYSTEM.set(SystemSlot::SiteVariant, SystemParameter(17));
        // The padding keeps the second and third date at their offsets when an earlier parameter
        // is empty.
        wSYSTEM.set(SystemSlot::ClosedPeriods, PadRight(SystemParameter(28), 10) + PadRight(SystemParameter(120), 10)
                            + PadRight(SystemParameter(121), 10));

        // In year-month-day form, comparing the texts orders them as dates. A lock date equal to
        // today already brings the message.
        const QString today = workstationToday().toString(u"yyyy-MM-dd"_s);
        if (const std::optional<QString> lockDate = ModuleLockDate(); lockDate && *lockDate >= today)
            info(u"Data komputera jest mniejsza od okresu zamkniętego.\r"
                 "Edycja dokumentów w ograniczonym zakresie"_s);

        wSYSTEM.set(SystemSlot::DocumentParameter, SystemParameter(21));
        // A parameter that is 0 or not a number gives two decimals, the mask "0.00"; 3 gives
        // "0.000".
        int decimals = ReadInteger(SystemParameter(145)).value_or(0);
        if (decimals == 0)
            decimals = 2;
        // A mistyped parameter must not build a mask of millions of zeros.
        decimals = std::min(decimals, maxQuantityDecimals);
        wSYSTEM.set(SystemSlot::PriceMask, u"0."_s + RepeatChar(u'0', decimals));
        wSYSTEM.set(SystemSlot::LoginParameter154, SystemParameter(154));
    } catch (const Error &e) {
        // The error is not passed on, so the caller cannot tell from the call that the set-up
        // stopped early.
        error(e.message(), u"Logowanie"_s);
    }
}

} // namespace tmr
