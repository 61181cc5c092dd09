#pragma once

// The messenger's rules, without widgets: the users of one database leave
// short messages for each other (table skom): an author, a recipient (a
// nick or "Wszyscy"), a text, the recipient's answer, a deadline and a done
// mark. The main window's panel (registers/ui/messenger.h) lists the open
// messages that concern the user and refreshes them every minute.

#include "db/query.h"
#include "foundation/grid/grid_columns.h"
#include "foundation/text/colors.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

namespace tmr::registers {

// The recipient that stands for every user.
inline constexpr char16_t MessengerEveryone[] = u"Wszyscy";
// The refresh timer's interval and the ticks an edit in progress may skip.
inline constexpr int MessengerRefreshInterval = 60000;
inline constexpr int MessengerMaxSkippedTicks = 11;
// The longest a running messenger keeps a new message of its user blank:
// the tick after the skipped ones posts it, and a blank one is deleted.
inline constexpr qint64 MessengerBlankMessageLifetimeMs =
    qint64(MessengerMaxSkippedTicks + 1) * MessengerRefreshInterval;
// The cell colours: green for what concerns the user, red for a deadline due.
inline constexpr WindowsColor MessengerGreen = 65280;
inline constexpr WindowsColor MessengerRed = 255;

inline constexpr char16_t MessageTable[] = u"skom";
inline constexpr char16_t MessageKey[] = u"KOM_ID";
// The list's order until the user sorts by a title.
inline constexpr char16_t MessengerDefaultOrder[] = u"KOM_DATA";

// The list's SELECT (no ORDER BY) of the messages written by :NICK1,
// addressed to :NICK2 or to :NICK3 (everybody), nicks compared without
// regard to letter case; only the open ones (KOM_WYK=0) when asked.
QString MessengerSelect(const QSqlDatabase &db, bool openOnly);
// The values it binds for the user's nick.
db::Bindings MessengerBindings(const QString &nick);

// The columns of the grid in their order, with captions, widths, the
// check box of "Wykonane" and the pick lists of "Napisał" (the users) and
// "Do kogo" ("Wszyscy", then the users): the nick stored, the full name
// shown. The key KOM_ID is hidden.
QList<GridColumnSpec> MessengerColumns(const QSqlDatabase &db);

// A text that is empty once its blanks are removed: no message.
bool IsBlankMessageText(const QString &text);

// Writes one edited field of a message. A text that is blank is refused:
// nothing is written and the stored text stays; false then. A field that is
// not one of the messages' columns throws tmr::Error; a database error
// throws DbError.
bool WriteMessageField(const QSqlDatabase &db, const QVariant &id, const QString &field, const QVariant &value);
// Writes a new message of the user: the server's time, the nick as author,
// not done, the fields given in `values` (KOM_NICK2, KOM_TRESC, KOM_ODPOW,
// KOM_TERMIN, KOM_WYK), every other field empty. Returns its KOM_ID.
// Throws DbError.
QVariant InsertMessage(const QSqlDatabase &db, const QString &nick, const QVariantMap &values = {});
// Whether the message is stored. Throws DbError.
bool MessageExists(const QSqlDatabase &db, const QVariant &id);
// Deletes the message when its text is blank (a new message left without
// one); true when it went. Throws DbError.
bool DropBlankMessage(const QSqlDatabase &db, const QVariant &id);
// Deletes the user's own messages whose text is blank or missing and that
// were written before `writtenBefore`: rows a run ended right after Insert
// (a killed program) left behind. A younger blank message may be one that
// another running session of the same user has just added and is being
// typed into, so it stays. The number deleted. Throws DbError.
int DropBlankMessagesOf(const QSqlDatabase &db, const QString &nick, const QDateTime &writtenBefore);
// The time before which a blank message of the user belongs to no running
// session: the server's time less MessengerBlankMessageLifetimeMs.
QDateTime AbandonedBlankMessageLimit();

// The parties of the message a row shows.
struct MessageParties
{
    QString author;    // KOM_NICK1
    QString recipient; // KOM_NICK2
};

// Which fields of the current row the user may change.
struct MessageEditability
{
    bool text = false;      // KOM_TRESC
    bool answer = false;    // KOM_ODPOW
    bool deadline = false;  // KOM_TERMIN
    bool recipient = false; // KOM_NICK2
    bool done = false;      // KOM_WYK

    bool operator==(const MessageEditability &) const = default;
};

// The author (also of a new row, or with no row at all: `row` empty) edits
// the text, the deadline, the recipient and the done mark; the recipient
// named by nick answers and closes it (this wins for a message to
// oneself). Another user's message to everybody is read-only, so nobody
// changes or closes a message that is not his.
MessageEditability MessageEditabilityFor(const std::optional<MessageParties> &row, const QString &nick);

// What the background of a cell depends on.
struct MessageCells
{
    QString author;
    QString recipient;
    QString answer;
    QDateTime deadline; // invalid: none
};

// The background of a cell of `field`, or nothing for the grid's own:
// "Do kogo" green when the recipient is the user or "Wszyscy", "Napisał"
// green when the user wrote it and it has an answer, "Termin" red when
// today (at midnight) is on or after the deadline, and always without one.
std::optional<WindowsColor> MessageCellColor(const QString &field, const MessageCells &row, const QString &nick,
                                             const QDate &today);

// The refresh of the list, every minute and on a double click. An edit in
// progress is left alone by up to 11 ticks in a row; the 12th tick, or a
// double click, posts it before the list is read again.
class MessengerRefresh
{
public:
    enum class Step {
        Skip,          // nothing now
        PostAndReopen, // post the pending edit, then read the list again
        Reopen,        // read the list again
    };

    // A tick of the timer; `editing`: an edit is pending.
    Step tick(bool editing);
    // A double click on the grid.
    Step doubleClick(bool editing) const;
    // The list was read again (or the messenger set up): the count restarts.
    void reset() { m_skipped = 0; }
    int skipped() const { return m_skipped; }

private:
    int m_skipped = 0;
};

} // namespace tmr::registers
