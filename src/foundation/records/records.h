/*
 * The two shared records, wSYSTEM (who is logged in, where, in which module)
 * and wPARAM (the arguments and results of one module-library call), and the
 * type of a module-library export.
 *
 * The contract between the program and every module library of the suite,
 * whatever it is built with:
 *  - A record is 51 slots, numbered 0 to 50. Each slot is NULL or points to a
 *    NUL-terminated UTF-16 text. NULL and "" both mean an empty slot.
 *  - Every slot text is allocated with malloc(). Whoever writes a slot frees
 *    the old text with free() and stores its own malloc()ed copy; the record
 *    owns its texts. All modules of one Linux process share libc's heap, so a
 *    library may write slots of its caller's record.
 *  - The program owns both records; a library only keeps the two pointers an
 *    export receives and reads and writes the host's records through them.
 *  - Slot numbers keep their meaning in every deliverable: numbers as decimal
 *    text, flags "0"/"1", dates "yyyy-mm-dd".
 *  - An export has the type Typ_DLL: (system record, call-parameter record,
 *    the host's application object) -> int32. -99 is reserved: "not
 *    available" or "not handled". Exports are extern "C".
 *
 * The helpers below are plain C so a library written in C can keep the
 * contract; C++ code uses tmr::Record.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define TMR_RECORD_SLOTS 51
#define TMR_NOT_HANDLED (-99)

/* One shared record: 51 UTF-16 text slots (NULL = empty). */
typedef struct TmrRecord
{
    char16_t *slot[TMR_RECORD_SLOTS];
} TmrRecord;

/* A module-library export. */
typedef int32_t (*Typ_DLL)(TmrRecord *system, TmrRecord *param, void *app);

/* Length of a UTF-16 text in code units (0 for NULL). */
static inline size_t tmr_u16len(const char16_t *text)
{
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

/* The text of a slot; never NULL ("" for an empty slot or a bad index). */
static inline const char16_t *tmr_record_get(const TmrRecord *record, int index)
{
    static const char16_t empty[1] = {0};
    if (!record || index < 0 || index >= TMR_RECORD_SLOTS || !record->slot[index])
        return empty;
    return record->slot[index];
}

/* Stores a copy of text in a slot, freeing the old text; NULL or "" empties
 * the slot. Returns 0, or -1 for a bad index or when memory runs out (the
 * slot then keeps its old text). */
static inline int tmr_record_set(TmrRecord *record, int index, const char16_t *text)
{
    char16_t *copy = NULL;
    size_t length = tmr_u16len(text);
    if (!record || index < 0 || index >= TMR_RECORD_SLOTS)
        return -1;
    if (length > 0) {
        copy = (char16_t *)malloc((length + 1) * sizeof(char16_t));
        if (!copy)
            return -1;
        memcpy(copy, text, (length + 1) * sizeof(char16_t));
    }
    free(record->slot[index]);
    record->slot[index] = copy;
    return 0;
}

/* Empties every slot, freeing the texts (the record is zero-filled). */
static inline void tmr_record_clear(TmrRecord *record)
{
    int i;
    if (!record)
        return;
    for (i = 0; i < TMR_RECORD_SLOTS; ++i) {
        free(record->slot[i]);
        record->slot[i] = NULL;
    }
}

#ifdef __cplusplus
} /* extern "C" */

#include <QString>

namespace tmr {

// A shared record seen from C++: reads and writes its slots as QString. It
// points at a TmrRecord it does not own and can be bound to another one (a
// module library binds it to the host's record).
class Record
{
public:
    static constexpr int Slots = TMR_RECORD_SLOTS;

    constexpr explicit Record(TmrRecord *record) noexcept : m_record(record) {}

    // Empty text for an empty slot or an index outside 0..50.
    QString get(int index) const;
    QString operator[](int index) const { return get(index); }
    // Stores the text (an empty text empties the slot). An index outside 0..50
    // is a programming error and is ignored. Throws std::bad_alloc when
    // memory runs out.
    void set(int index, const QString &text);
    // Empties every slot.
    void clear();

    void bind(TmrRecord *record) noexcept { m_record = record; }
    TmrRecord *data() const noexcept { return m_record; }

private:
    TmrRecord *m_record;
};

// The slots of the system record wSYSTEM by meaning; numbers are part of the
// contract with every module library, so they never change. Slots not named
// here are not used by this program.
namespace SystemSlot {
inline constexpr int AccessLevel = 0;        // "0" none to "4" delete, or a restricted kind of work
inline constexpr int Administrator = 1;      // "1" for an administrator
inline constexpr int Nick = 2;               // the user's nick
inline constexpr int Server = 3;             // SQL server name
inline constexpr int Database = 4;           // database name
inline constexpr int CompanyShortName = 5;   // short name of the own company
inline constexpr int UserFullName = 6;       // full name of the user
inline constexpr int Password = 7;           // the password as typed, in memory only
inline constexpr int ModuleCode = 8;         // "TMR"
inline constexpr int CompanyId = 9;          // id of the own company, decimal text
inline constexpr int ProductionUnit = 10;    // short name of the production unit
inline constexpr int WarehouseUnit = 11;     // short name of the warehouse unit
inline constexpr int RentalUnit = 12;        // short name of the rental unit
inline constexpr int GatewayZero = 13;       // "0", written by the gateway
inline constexpr int LocalServer = 15;       // "1" when the server is local
inline constexpr int ServiceMode = 16;       // "1" in service mode
inline constexpr int SiteVariant = 17;       // site variant code
inline constexpr int ScreenFolder = 18;      // screen directory
inline constexpr int ClosedPeriods = 19;     // closed-period dates, 30 characters
inline constexpr int ModuleNumber = 20;      // "3"
inline constexpr int DocumentParameter = 22; // program parameter 21
inline constexpr int ApplicationTitle = 23;  // title for captions and printouts
inline constexpr int WorkingDate = 24;       // working date "yyyy-mm-dd"
inline constexpr int RestrictionBits = 25;   // the user's restriction bits
inline constexpr int ModuleDescription = 26; // cleared by the gateway
inline constexpr int PriceMask = 27;         // "0.00" and the like
inline constexpr int HelperAddress = 28;     // document of the "Pomocnik" action
inline constexpr int HelperF1Address = 29;   // document of the "Pomocnik F1" action
inline constexpr int Currency = 30;          // currency code of the own company
inline constexpr int LoginParameter154 = 32; // program parameter 154
inline constexpr int LoginDescriptor = 36;   // kind;MSSQL;authentication;user;password;
inline constexpr int AutomaticLogin = 37;    // "1" after a login without the login window
inline constexpr int ReportLanguage = 39;    // set by report-template printing
inline constexpr int CalendarReminders = 42; // "1" when the user has calendar reminders
inline constexpr int PluginLibraries = 43;   // plug-in library names, each followed by ";"
inline constexpr int ConnectionString = 45;  // connection string of the login
inline constexpr int LibraryReturn = 49;     // cleared before every module-library call
inline constexpr int ApplicationWindow = 50; // window handle of the application object
} // namespace SystemSlot

// The program's own records, zero-filled at start.
extern TmrRecord ownSystemRecord;
extern TmrRecord ownParamRecord;

// The records every part of the program reads and writes; bound to the
// program's own records at start. A module library rebinds them to the records
// its export received.
extern Record wSYSTEM;
extern Record wPARAM;

// The own company the user works in: system-record slot 9 as a number; 0
// when the slot is empty (no company chosen yet). Text that is not a number
// throws tmr::Error with the Polish message, so no query runs for a company
// nobody chose.
int CurrentCompanyId();

// In service mode (system-record slot 16 is "1"): "[" + name + "] " + caption;
// otherwise the caption unchanged.
QString ServiceCaption(const QString &caption, const QString &componentName);

} // namespace tmr

#endif /* __cplusplus */
