#pragma once

// The rules of the users table snick that the users list TSYSF7 and the
// user card TSYSF12 follow: the code sets of the card (access levels,
// module columns, restriction bits, password policy), how a level chosen or
// typed in a combo becomes the stored value, and the administrator guards.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::admin {

// Code set "Access level": the combo items of a module column, index = value.
QStringList AccessLevelNames();
// The items of the administrator combo (UZY_U0), index = value.
QStringList AdministratorNames();
// The grid's pick texts of UZY_U0: 0 "brak", 1 "Administrator".
QStringList AdministratorPickTexts();

// One module column of snick: UZY_U1 ... UZY_U8 and UZY_U10.
struct ModuleColumn
{
    int number;      // the suite module's number (3: this module)
    QString field;   // "UZY_U3"
    QString name;    // how the card and the list name the module
};
QList<ModuleColumn> ModuleColumns();

// One restriction bit of UZY_U9 with its check box on the card.
struct RestrictionBit
{
    enum class Group { Module, Access, Alone };

    int value;
    QString caption;
    // "Brak dostępu do modułu:" (bits 4 to 64, 512, 4096), "Brak dostępu do :"
    // (bits 1, 2, 16384) or none.
    Group group;
};
// The 19 bits in the order of their values.
QList<RestrictionBit> RestrictionBits();
QString RestrictionGroupHeading(RestrictionBit::Group group);
// The bit whose box is shown only for the site variant "TALMEN" (wSYSTEM slot 17).
inline constexpr int SiteOnlyRestrictionBit = 16384;
bool RestrictionBitShown(int value, const QString &siteVariant);

// One bit of UZY_HASLO_TYP with its check box on the card.
struct PolicyBit
{
    int value;
    QString caption;
};
QList<PolicyBit> PolicyBits();

// What a level combo stores when the card is saved: the index of a chosen
// item (0 to maxIndex, a typed text equal to an item counting as chosen),
// otherwise the typed text as a whole number; nothing when the text is no
// number (the column keeps its value).
std::optional<int> LevelFromCombo(int currentIndex, const QString &text, const QStringList &items);
// How a combo shows a stored level: the item index for 0 to maxIndex,
// otherwise the value as text (index -1). An empty value counts as 0.
struct ComboShowing
{
    int index;     // -1: no item, show `text`
    QString text;
};
ComboShowing ComboForLevel(const QVariant &stored, int maxIndex);

// Last-administrator guards, counting the whole table (system accounts "$"
// included). The number of users other than `nick` (compared exactly) whose
// UZY_U0 is above 0. Throws DbError.
int OtherAdministratorCount(const QSqlDatabase &db, const QString &nick);

// Another user's nick that differs from `nick` only in letter case (the
// login and the access gate tell such users apart, people would not);
// `originalNick` is the nick of the row being edited, empty for a new one.
// Nothing when there is none. Throws DbError.
std::optional<QString> NickDifferingInCase(const QSqlDatabase &db, const QString &nick,
                                           const QString &originalNick);
// The card's refusal of such a nick.
QString NickDifferingInCaseMessage(const QString &otherNick);

// Messages of the guards.
inline constexpr char16_t OnlyAdministratorDeleteMessage[] =
    u"Brak możliwości skasowania jedynego użytkownika z uprawnieniami administratora.";
inline constexpr char16_t NoAdministratorMessage[] =
    u"Uwaga! Brak zdefiniowanego użytkownika z uprawnieniami administratora";
inline constexpr char16_t DeleteUserQuestion[] = u"Czy skasować użytkownika ?";
// A user without a nick could never log in and would block the next one.
inline constexpr char16_t EmptyNickMessage[] = u"Nazwa użytkownika nie może być pusta.";

// Whether a user may be deleted: a user who is no administrator (UZY_U0 not
// above 0) always, an administrator only while another one exists (the
// count runs only then).
bool MayDeleteUser(const QSqlDatabase &db, const QString &nick, int administratorFlag);

// The list query of TSYSF7: every user except the system accounts (nicks
// beginning with "$").
QString UsersListSql();

} // namespace tmr::admin
