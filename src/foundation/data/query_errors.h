#pragma once

// The busy check of a shared query before a routine borrows it, and the one
// way windows report a save or delete the database refused.

#include <QString>

class QSqlQuery;

namespace tmr {

namespace db {
class DbError;
}

// The service account's nick (the maker's support), who alone sees program
// errors in detail.
inline constexpr char16_t ServiceNick[] = u"KO";

// True when the query is still open (another routine did not close it): the
// caller must not touch it. Only the service nick (system-record slot 2
// "KO") is then shown a task-modal error box "Błąd składni programu" naming
// the query and the text; every other user sees nothing. False for a closed
// query.
bool ReportQueryError(const QSqlQuery &query, const QString &text,
                      const QString &queryName = QStringLiteral("Q"));

// The same check on the data module's shared query Q.
bool ReportQueryError(const QString &text);

// What a refused write was doing.
enum class WriteAction { Save, Delete };

// The user's message for a write the database refused: "Nie można zapisać "
// (or "Nie można usunąć ") + what + ".", then why in Polish: a lost
// connection, a wait for another workstation that ran out and a full disk by
// their own texts (DbError::faultText, which say what to do), a value that
// must be unique and exists, or else that nothing was written. Only the
// service account also reads the engine's own text and the SQL.
QString WriteErrorText(WriteAction action, const QString &what, const db::DbError &error);

// Shows the exception being handled, for a failed save or delete; call it
// only inside a catch block. A database error is shown as WriteErrorText
// says; any other error by its own Polish message. Never throws.
void ReportWriteError(WriteAction action, const QString &what) noexcept;

} // namespace tmr
