#pragma once

// The busy check of a shared query before a routine borrows it.

#include <QString>

class QSqlQuery;

namespace tmr {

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

} // namespace tmr
