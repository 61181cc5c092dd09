#pragma once

// The download of the published daily mid rates into hkursy: for base
// currency PLN the Polish national bank's table-A files, for CZK the Czech
// national bank's daily lists. Each base currency's section starts the day
// after its newest stored row, fetches day by day up to today over one
// connection and inserts a row per day the publisher has a table for, with
// the rates of the currencies mapped to the rate columns. Rows are only
// inserted, never changed. A publisher's host may be given as
// "https://host"; redirects are followed.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace tmr::registers {

// The text between the first "<tag>" and the first "</tag>"; empty when
// either is missing.
QString XmlTagText(const QString &text, const QString &tag);
// The digits and commas of the text, in order.
QString KeepDigitsAndComma(const QString &text);

// The codes of the currencies mapped to the nine rate columns (empty for an
// unmapped column or an id the dictionary lacks). Throws DbError.
QStringList RateColumnCodes(const QSqlDatabase &db);

// Which base currencies a run downloads.
struct RateSections
{
    bool pln = false;
    bool czk = false;
};
// Interactive: the company's currency alone. Silent: also every own
// company's KON_WALUTA (a blank one counts as PLN). Throws DbError.
RateSections ChooseRateSections(const QSqlDatabase &db, bool interactive, const QString &companyCurrency);

// What a run needs besides the database.
struct RateDownload
{
    bool interactive = false;          // messages of failed connections and files
    QString companyCurrency;           // wSYSTEM slot 30, copied by the caller
    std::function<QDate()> today;      // read again for each day; empty: the workstation's date
    const std::atomic_bool *stop = nullptr; // set: the run ends between days and transfers stop
};

// DownloadExchangeRates: PLN first, then CZK, each on its own. Database
// errors are not caught (the rows posted before stay). Throws DbError.
void DownloadExchangeRates(const QSqlDatabase &db, const RateDownload &run);

// The texts of "Błąd połączenia z serwerem " (the publisher cannot be
// reached) and "Błąd pobrania pliku : " (an answer that is not the
// publisher's file: an error status, a redirect that leads nowhere, an
// answer over the size limit, or one that is not a listing or table),
// the latter for a path and for the PLN listing.
QString RateConnectionErrorText(const QString &base, const QString &host);
QString RateFileErrorText(const QString &host, const QString &path);
QString RateListingErrorText(const QString &host);

} // namespace tmr::registers
