/*
 * Holds the code sets and rules for editing users in table snick. The lists give captions to
 * stored numbers and bits, and a pair of functions converts a level between its column value and
 * what a combo shows. The remaining functions query snick to protect the last administrator and to
 * find nicks that differ only in letter case.
 */
#include "admin/users/users.h"

#include "db/query.h"
#include "db/sql_dialect.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace tmr::admin {

QStringList AccessLevelNames()
{
    return {u"brak"_s, u"odczyt"_s, u"zapis"_s, u"zatwierdzenie"_s, u"kasowanie"_s};
}

QStringList AdministratorNames()
{
    return {u"Brak"_s, u"Administracja"_s};
}

QStringList AdministratorPickTexts()
{
    return {u"brak"_s, u"Administrator"_s};
}

QList<ModuleColumn> ModuleColumns()
{
    // Number 9 is missing because UZY_U9 holds the restriction bits. Position and module number
    // therefore part after 8: module 10 stands at index 8, so look modules up by number.
    return {
        {1, u"UZY_U1"_s, u"Handel"_s},
        {2, u"UZY_U2"_s, u"Produkcja"_s},
        {3, u"UZY_U3"_s, u"Zarządzanie"_s},
        {4, u"UZY_U4"_s, u"Wypożyczalnia"_s},
        {5, u"UZY_U5"_s, u"Spedycja"_s},
        {6, u"UZY_U6"_s, u"Środki trwałe"_s},
        {7, u"UZY_U7"_s, u"Odpady"_s},
        {8, u"UZY_U8"_s, u"BHP"_s},
        {10, u"UZY_U10"_s, u"Płace"_s},
    };
}

QList<RestrictionBit> RestrictionBits()
{
    using G = RestrictionBit::Group;
    // Each value is a single bit, and the column holds their sum: 20 is 4 + 16, "Sprzedaży" and
    // "Magazynu". The captions of the last two bits name a permission, where the others name a
    // limit.
    return {
        {1, u"Cen sprzedaży"_s, G::Access},
        {2, u"Cen zakupu"_s, G::Access},
        {4, u"Sprzedaży"_s, G::Module},
        {8, u"Zakupów"_s, G::Module},
        {16, u"Magazynu"_s, G::Module},
        {32, u"Przelewy,Kasa,Bank"_s, G::Module},
        {64, u"Rozrachunki"_s, G::Module},
        {128, u"Tylko jedna wypożyczalnia"_s, G::Alone},
        {256, u"Tylko spedytor"_s, G::Alone},
        {512, u"Analizy i Wskaźniki"_s, G::Module},
        {1024, u"Blokada \"Eksportu ekranu\" skorowidza"_s, G::Alone},
        {2048, u"Tylko TRIMO fakturowanie"_s, G::Alone},
        {4096, u"Zest. faktur niezapłaconych"_s, G::Module},
        {8192, u"Ogranicz Katalog Kontrahentów do przedstawiciela"_s, G::Alone},
        {16384, u"Stawek pracowników"_s, G::Access},
        {32768, u"Brak podsumowań na ekranie skorowidza"_s, G::Alone},
        {65536, u"Blokada \"Wydruku ekranu\" skorowidza"_s, G::Alone},
        {131072, u"Dostęp do wartości w module produkcyjnym"_s, G::Alone},
        {262144, u"Możliwość kopiowania danych z systemu"_s, G::Alone},
    };
}

QString RestrictionGroupHeading(RestrictionBit::Group group)
{
    switch (group) {
    case RestrictionBit::Group::Module:
        return u"Brak dostępu do modułu:"_s;
    case RestrictionBit::Group::Access:
        return u"Brak dostępu do :"_s;
    case RestrictionBit::Group::Alone:
        break;
    }
    return {};
}

bool RestrictionBitShown(int value, const QString &siteVariant)
{
    return value != SiteOnlyRestrictionBit || siteVariant == u"TALMEN"_s;
}

QList<PolicyBit> PolicyBits()
{
    return {
        {1, u"Hasło zmieniane okresowo"_s},
        {2, u"Silne hasło (Duża i mała litera, cyfra, znak specjalny, min.6 znaków)"_s},
        {4, u"Dostęp tylko lokalny"_s},
    };
}

std::optional<int> LevelFromCombo(int currentIndex, const QString &text, const QStringList &items)
{
    // The index alone is not enough, because an editable combo can keep its current index after
    // the user has typed another text. Only when both agree is the index taken.
    if (currentIndex >= 0 && currentIndex < items.size() && text == items[currentIndex])
        return currentIndex;
    // A typed "odczyt" gives 1 with the access levels. The comparison is exact, so "Odczyt" is not
    // found there and goes on to the number test, which it fails.
    const int item = int(items.indexOf(text));
    if (item >= 0)
        return item;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    return std::nullopt;
}

ComboShowing ComboForLevel(const QVariant &stored, int maxIndex)
{
    // With maxIndex 4 a stored 3 gives index 3, and a stored 7 gives index -1 with the text "7".
    // LevelFromCombo() turns that text back into 7, so saving an untouched card keeps a level
    // outside the list.
    const int value = stored.isNull() ? 0 : stored.toInt();
    if (value >= 0 && value <= maxIndex)
        return {value, QString()};
    return {-1, QString::number(value)};
}

int OtherAdministratorCount(const QSqlDatabase &db, const QString &nick)
{
    return db::selectValue(db,
                           u"SELECT COUNT(UZY_NICK) AS ILOSC FROM snick "
                           u"WHERE ( UZY_U0 > 0 ) AND (NOT ( UZY_NICK = :NICK ))"_s,
                           {{u":NICK"_s, nick}})
        .toInt();
}

std::optional<QString> NickDifferingInCase(const QSqlDatabase &db, const QString &nick,
                                           const QString &originalNick)
{
    const db::SqlDialect &d = db::dialectOf(db);
    // A new row has no nick yet: '' rather than NULL, so the exclusion compares.
    const QString original = originalNick.isNull() ? u""_s : originalNick;
    // The two exclusions leave out the exact spelling and the row being edited, so "Ola" can be
    // renamed to "OLA" unless a third row such as "ola" exists. The ORDER BY makes the one nick
    // returned predictable when several match.
    const QVariant other = db::selectValue(
        db,
        u"SELECT UZY_NICK FROM snick WHERE "_s + d.equalsIgnoreCase(u"UZY_NICK"_s, u":NICK"_s)
            + u" AND NOT (UZY_NICK = :EXACT) AND NOT (UZY_NICK = :ORIGINAL) ORDER BY UZY_NICK"_s
            + d.limitClause(1),
        {{u":NICK"_s, nick}, {u":EXACT"_s, nick}, {u":ORIGINAL"_s, original}});
    if (!other.isValid() || other.isNull())
        return std::nullopt;
    return other.toString();
}

QString NickDifferingInCaseMessage(const QString &otherNick)
{
    return u"Użytkownik "_s + otherNick
        + u" już istnieje. Nazwy użytkowników nie mogą różnić się tylko wielkością liter."_s;
}

bool MayDeleteUser(const QSqlDatabase &db, const QString &nick, int administratorFlag)
{
    // NickDifferingInCase() plays no part here: the count compares the nick exactly, so an
    // administrator whose nick differs only in case counts as another one.
    if (administratorFlag <= 0)
        return true;
    return OtherAdministratorCount(db, nick) > 0;
}

QString UsersListSql()
{
    // A row whose nick is NULL is left out as well, since the comparison then gives NULL and not
    // true.
    return u"SELECT * FROM snick WHERE NOT (SUBSTR(UZY_NICK, 1, 1) = '$')"_s;
}

} // namespace tmr::admin
