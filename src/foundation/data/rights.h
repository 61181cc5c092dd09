#pragma once

// What the logged-in user may do: the access level and restriction bits of
// the system record, the register rights of hrejestry and the form-object
// rights of dictionary kind 10000.
//
// A rights list is a text of user nicks, each followed by ";" ("ANNA;EWA!;",
// the user picker also writes one in front); a nick followed by "!" grants
// the right for the user's own entries only. Lists are matched by whole
// items, so "AN" never matches "JAN".

#include "platform/error.h"

#include <QString>

#include <array>
#include <optional>

namespace tmr {

// The user's access level in this module, as system-record slot 0 holds it:
// 0 none, 1 read, 2 write, 3 approve, 4 delete, or a number that marks a
// restricted kind of work. Windows compare it with the names below, never
// with texts.
class AccessLevel
{
public:
    static constexpr int None = 0;
    static constexpr int Read = 1;
    // The employee catalogue without editing, badges or schedules; the card
    // without the identification data and extra fields 1 and 2.
    static constexpr int NoIdentityData = 110;
    // The employee catalogue and card for viewing, yet the card's unit,
    // acronym and extra dates 12 and 13 stay editable.
    static constexpr int UnitKeeping = 111;
    // Only the employee catalogue and the break register on the main
    // window; time cards and employee cards open for viewing.
    static constexpr int CatalogueOnly = 112;

    // The level written as text: a number with optional blanks around it;
    // any other text is no level and equals none of the names.
    explicit AccessLevel(QStringView text);

    std::optional<int> number() const { return m_number; }
    bool operator==(int level) const { return m_number == level; }

private:
    std::optional<int> m_number;
};

// The access level of system-record slot 0: the one reader of that slot.
AccessLevel CurrentAccessLevel();

// The user is an administrator: system-record slot 1 compared as text is
// greater than "0" (an empty slot is not).
bool IsAdministrator();

// The access level of system-record slot 0 allows viewing only: "1" (read),
// and also "0" (no access), an empty slot or one that is not a number, which
// never give more than reading. Windows that edit data refuse editing then.
bool IsViewOnlyAccessLevel();

// The one rule of writing the module's data (month rows, absences, reader
// events, schedules), whatever window, key or library export asks: an
// access level above viewing (not IsViewOnlyAccessLevel; the access gate
// gives administrators "4"), as the windows' read-only rule has it. The
// writers call RequireWriteRight before they write; windows and procedures
// ask CheckWriteRight before they start and disable their writing buttons
// when MayWriteData is false.
inline constexpr char16_t WriteRefusedText[] =
    u"Brak uprawnień do zapisu.\rPoziom dostępu użytkownika pozwala tylko na odczyt.";

// A write refused to a user who may only view; its message is WriteRefusedText.
class WriteRefused : public Error
{
public:
    WriteRefused();
};

bool MayWriteData();
// False, after the warning WriteRefusedText, when the user may not write.
bool CheckWriteRight();
// Throws WriteRefused when the user may not write.
void RequireWriteRight();

// The restriction bits: system-record slot 25 as an integer; 0 when the
// slot is empty or not a number.
int PermissionBits();
// True when every bit of the mask is set in the restriction bits; false
// when slot 25 is empty or not a number.
bool HasPermissionBits(int mask);

// Whether the operation (1 view, 2 edit, 3 approve, 4 delete) is allowed at
// the level (-10: the access level of slot 0; negative: own entries only).
// Administrators and levels of magnitude 100 or more may do everything,
// level 6 every operation; otherwise view needs 1 to 4, edit 2 to 4, approve
// 3 or 4, delete 4. An own-entries level with an owner nick given also needs
// the owner to be the user (letter case ignored). Refused with showMessage
// set: the warning "Brak uprawnień.". Throws tmr::Error when level is -10
// and slot 0 is not a number.
bool CheckRights(int operation, int level = -10, bool showMessage = false,
                 const QString &ownerNick = {});

// The user's entry in a rights list: 1 named, -1 named with "!", 0 not
// named. Blanks in the list and letter case do not count. An empty nick is
// in no list.
int NickRightInList(const QString &list);

// Whether the user's nick is a whole item of the list, letter case exact;
// items with "!" do not count. Blanks in the list do not count.
bool UserInSymbolList(const QString &list);

// The user's level for one register of hrejestry, by its id (above 0) or
// else by its kind code (the register of that kind with the lowest id).
// Administrators: 4 (1 for the extra right). No id and a blank code: 0.
// With extraRight: NickRightInList of REJ_UPR9 (0 without a row). Otherwise
// the access level of slot 0 narrowed by the non-blank lists REJ_UPR1 to
// REJ_UPR4 in order: list i makes it i when the user is named, -i when named
// with "!", and at most i - 1 when not named; the walk stops as soon as the
// magnitude reaches levelNeeded. Runs on the data module's connection;
// throws DbError when the register cannot be read, and tmr::Error when slot
// 0 is not a number.
int RegisterRights(const QString &kindCode, int registerId, bool extraRight, int levelNeeded);

// The register lists REJ_UPR1 to REJ_UPR4 of one register, in order.
using RegisterRightsLists = std::array<QString, 4>;

// The walk of RegisterRights over one register's lists already read (not
// for administrators, whom RegisterRights answers before reading): the
// access level of slot 0 narrowed by the non-blank lists. For rules that
// evaluate many registers at once. Throws tmr::Error when slot 0 is not a
// number.
int RegisterRightsFromLists(const RegisterRightsLists &lists, int levelNeeded);

// The user's level for an object of a form from slownik kind 10000:
// administrators 4, an empty form key 0, otherwise the access level of slot
// 0, and for each non-blank list SLO_PAR1 to SLO_PAR4 in order at most
// i - 1, or i when UserInSymbolList. Form key and object name are matched
// without regard to letter case. Runs on the data module's connection;
// throws DbError when the rights cannot be read.
int FormObjectRights(const QString &formKey, const QString &objectName);

} // namespace tmr
