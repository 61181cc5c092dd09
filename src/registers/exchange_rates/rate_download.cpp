/*
 * Fetches missing daily rate tables over HTTP, one publisher per base currency, and stores each as
 * one row of hkursy. DownloadExchangeRates picks the sections; downloadPln and downloadCzk then
 * each work out a start day from newestDay and walk forward to today. Both hand insertDay a
 * callback that finds a currency's rate in their own file format, so the row is built the same way
 * from XML and from plain text. The codes come from RateColumnCodes, where position n-1 belongs to
 * rate column n. The caller's stop flag is checked before each day and is also handed to the HTTP
 * client.
 */
#include "registers/exchange_rates/rate_download.h"

#include "db/query.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/mail/http_client.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/money.h"
#include "registers/exchange_rates/exchange_rates.h"
#include "registers/exchange_rates/rate_publishers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// How many days to go back when no stored row gives a start. For CZK it is also the furthest a run
// reaches back, while PLN resumes after its newest row however old that is.
constexpr int DaysBack = 100;
const QString listingPath = u"/kursy/xml/dir.aspx?tt=A"_s;
const QString czkPath = u"/cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.txt"_s;

QDate today(const RateDownload &run)
{
    return run.today ? run.today() : workstationToday();
}

bool stopped(const RateDownload &run)
{
    // A run without a flag (null) cannot be stopped.
    return run.stop && run.stop->load();
}

// The newest stored day of the base currency (the mapping row aside); invalid when none.
QDate newestDay(const QSqlDatabase &db, const QString &base)
{
    const QVariant newest = db::selectValue(
        db, u"SELECT MAX(KUR_DATA) AS DATA FROM hkursy WHERE KUR_WALUTA = :WALUTA AND KUR_DATA <> :ZERO"_s,
        {{u":WALUTA"_s, base}, {u":ZERO"_s, MappingRowDate()}});
    // MAX over no rows yields NULL, which becomes an invalid date: nothing is stored yet.
    if (newest.isNull())
        return {};
    // When the value does not convert to a date and time, its first ten characters are read as the
    // day, so a text starting with "2025-05-30" still gives that day.
    QDateTime date = newest.toDateTime();
    if (!date.isValid())
        date = QDateTime::fromString(newest.toString().left(10), u"yyyy-MM-dd"_s);
    return date.date();
}

bool rowExists(const QSqlDatabase &db, const QString &base, const QDate &day)
{
    // Compares with the same midnight value that insertDay stores, so both have to build KUR_DATA
    // the same way.
    return db::selectValue(db, u"SELECT COUNT(*) FROM hkursy WHERE KUR_DATA = :DATA AND KUR_WALUTA = :WALUTA"_s,
                           {{u":DATA"_s, day.startOfDay()}, {u":WALUTA"_s, base}})
               .toInt()
           > 0;
}

// A rate text with the decimal comma into the column: an empty text leaves
// it NULL, one that does not read as a number at 0.
void setRate(RecordBuffer &row, int column, const QString &text)
{
    const QString field = RateColumn(column);
    if (text.trimmed().isEmpty()) {
        row.setNull(field);
        return;
    }
    if (const std::optional<Money> rate = Money::tryFromText(text.trimmed()))
        row.setMoney(field, *rate);
}

// Inserts the day's row; `rateText` gives the rate text of a code (nothing: not in the table).
void insertDay(const QSqlDatabase &db, const QString &base, const QDate &day, const QString &table,
               const QStringList &codes, const std::function<std::optional<QString>(const QString &)> &rateText)
{
    RecordBuffer row;
    row.setDatabase(db);
    row.setTable(u"hkursy"_s, {u"KUR_DATA"_s, u"KUR_WALUTA"_s});
    row.append();
    row.setValue(u"KUR_DATA"_s, day.startOfDay());
    row.setValue(u"KUR_WALUTA"_s, base);
    row.setValue(u"KUR_TABELA"_s, table);
    // Has to come before the rates: setRate can then put NULL back for an empty text, while a code
    // missing from the table or a rate that does not parse keeps the value given here.
    DefaultNullFields(row);
    for (int n = 1; n <= RateColumnCount; ++n) {
        // Columns count from 1 and codes from 0. value() gives an empty text past the end of a
        // short list, which is skipped like an unmapped column.
        const QString code = codes.value(n - 1);
        if (code.isEmpty())
            continue;
        if (const std::optional<QString> text = rateText(code))
            setRate(row, n, *text);
    }
    row.post();
}

void reportConnection(const RateDownload &run, const QString &base, const QString &host)
{
    if (run.interactive)
        error(RateConnectionErrorText(base, host));
}

// An answer that is not the publisher's file: the interactive run says so
// once per section, naming the first such file (and an answer over the
// size limit as such); later days go on.
struct FileErrors
{
    // Held by reference, so the run must outlive this object.
    const RateDownload &run;
    QString host;
    bool reported = false;

    void report(const QString &path, const HttpResult &answer)
    {
        if (reported || !run.interactive)
            return;
        reported = true;
        QString text = RateFileErrorText(host, path);
        if (answer.failure == HttpFailure::TooLarge)
            text += u'\r' + answer.error;
        error(text);
    }
};

// A listing names table files as "a123z250530": a letter, three digits,
// "z" and the date.
bool isTableListing(const QString &text)
{
    static const QRegularExpression fileName(u"[a-z][0-9]{3}z[0-9]{6}"_s);
    // The pattern is not anchored: one such name anywhere in the answer is enough.
    return fileName.match(text).hasMatch();
}

void downloadPln(const QSqlDatabase &db, const RateDownload &run)
{
    const QString base = u"PLN"_s;
    const QDate newest = newestDay(db, base);
    // With 2025-05-30 as the newest row the run starts at 2025-05-31; without a usable row it goes
    // back DaysBack days.
    QDate day = newest.isValid() && newest > MappingRowDate().date() ? newest.addDays(1)
                                                                      : today(run).addDays(-DaysBack);
    if (day > today(run))
        return;
    const QStringList codes = RateColumnCodes(db);
    const QString host = RatePublisherHost(base);
    HttpClient client;
    client.setStopFlag(run.stop);
    client.setServer(ParseHttpHost(host));
    FileErrors errors{run, host};
    // The listing of the table files, fetched once for the whole run.
    const HttpResult listing = client.get(listingPath);
    // Without a connection the section ends here. Any other failed answer leaves `files` empty, so
    // the loop finds no date in it and inserts nothing.
    if (listing.failure == HttpFailure::Connection) {
        reportConnection(run, base, host);
        return;
    }
    const QString files = listing.ok() ? QString::fromLatin1(listing.body) : QString();
    if (!isTableListing(files))
        errors.report(listingPath, listing);
    // The current date is asked for on each pass, so a run that crosses midnight goes on to the
    // new day.
    for (; day <= today(run) && !stopped(run); day = day.addDays(1)) {
        // The date starts five characters into a file name. In "a123z250530.xml" the match is on
        // "250530", and the 15 characters from at - 5 are the whole name.
        const qsizetype at = files.indexOf(day.toString(u"yyMMdd"_s));
        // Covers a date that is not found (-1) and one too near the start to have five characters
        // before it.
        if (at < 5)
            continue; // no table that day
        const QString path = u"/kursy/xml/"_s + files.mid(at - 5, 15);
        const HttpResult answer = client.get(path);
        const QString text = answer.ok() ? QString::fromLatin1(answer.body) : QString();
        // The table number's tag marks a table file. A failed answer has an empty text and so is
        // reported the same way, and the next day is tried.
        if (!text.contains(u"<numer_tabeli>"_s)) {
            errors.report(path, answer);
            continue;
        }
        // The start day lies past the newest row read earlier, so a row found here was normally
        // added since then; it is left as it is.
        if (rowExists(db, base, day))
            continue;
        insertDay(db, base, day, u"Tabela kursów "_s + XmlTagText(text, u"numer_tabeli"_s), codes,
                  [&text](const QString &code) -> std::optional<QString> {
                      // The code between tags, such as ">USD<", locates the currency's entry.
                      // XmlTagText takes the first tag it meets, so the text is cut from this
                      // point; searching the whole file would give the first currency's rate for
                      // every code.
                      const qsizetype pos = text.indexOf(u'>' + code + u'<');
                      if (pos < 0)
                          return std::nullopt;
                      return XmlTagText(text.mid(pos, 10000), u"kurs_sredni"_s);
                  });
    }
}

void downloadCzk(const QSqlDatabase &db, const RateDownload &run)
{
    const QString base = u"CZK"_s;
    const QDate earliest = today(run).addDays(-DaysBack);
    const QDate newest = newestDay(db, base);
    // Takes the later date. On 2025-06-30 the earliest day is 2025-03-22, so a newest row of
    // 2025-03-10 starts the run at 2025-03-22, and one of 2025-06-27 starts it at 2025-06-28.
    QDate day = newest.isValid() ? std::max(newest.addDays(1), earliest) : earliest;
    if (day > today(run))
        return;
    const QStringList codes = RateColumnCodes(db);
    const QString host = RatePublisherHost(base);
    HttpClient client;
    client.setStopFlag(run.stop);
    client.setServer(ParseHttpHost(host));
    FileErrors errors{run, host};
    for (; day <= today(run) && !stopped(run); day = day.addDays(1)) {
        const QString path = czkPath + u"?date="_s + day.toString(u"dd.MM.yyyy"_s);
        const HttpResult answer = client.get(path);
        // Each day is a request of its own here, so an unreachable server ends the section instead
        // of failing again for every remaining day.
        if (answer.failure == HttpFailure::Connection) {
            reportConnection(run, base, host);
            return;
        }
        const QString text = answer.ok() ? QString::fromUtf8(answer.body) : QString();
        // The list's own date: another day's list means no table that day;
        // an answer that does not begin with a date is no list at all.
        const QDate listed = QDate::fromString(text.left(10), u"dd.MM.yyyy"_s);
        if (!listed.isValid()) {
            errors.report(path, answer);
            continue;
        }
        if (listed != day)
            continue;
        const qsizetype hash = text.indexOf(u'#');
        // Takes up to three characters after the "#": "30.05.2025 #103" gives "103", and after a
        // shorter number the filter drops a line break or letters. Without a "#" the number is
        // empty and the row is still inserted.
        const QString number = hash < 0 ? QString() : KeepDigitsAndComma(text.mid(hash + 1, 3));
        if (rowExists(db, base, day))
            continue;
        insertDay(db, base, day, u"Tabela kursów "_s + number, codes,
                  [&text](const QString &code) -> std::optional<QString> {
                      const qsizetype pos = text.indexOf(u'|' + code + u'|');
                      if (pos < 0)
                          return std::nullopt;
                      // From "|USD|21,950" the 15 characters hold both bars, the three-letter code
                      // and up to ten characters after them. The filter drops the bars, the code
                      // and any letters of the next line, leaving "21,950".
                      return KeepDigitsAndComma(text.mid(pos, 15));
                  });
    }
}

} // namespace

QString XmlTagText(const QString &text, const QString &tag)
{
    const QString open = u'<' + tag + u'>';
    const qsizetype start = text.indexOf(open);
    const qsizetype end = text.indexOf(u"</"_s + tag + u'>');
    // Also refuses a closing tag that comes before the end of the opening one, so the length below
    // is never negative. For "<a>12</a>" start is 0 and end is 5, which gives mid(3, 2), "12".
    if (start < 0 || end < 0 || end < start + open.size())
        return {};
    return text.mid(start + open.size(), end - start - open.size());
}

QString KeepDigitsAndComma(const QString &text)
{
    QString kept;
    // Spaces, dots and signs are dropped as well, so "1 234,50" becomes "1234,50".
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u',')
            kept += c;
    }
    return kept;
}

QStringList RateColumnCodes(const QSqlDatabase &db)
{
    return RateColumnTitles(ReadRateMapping(db), ReadCurrencies(db));
}

RateSections ChooseRateSections(const QSqlDatabase &db, bool interactive, const QString &companyCurrency)
{
    RateSections sections;
    sections.pln = companyCurrency == u"PLN"_s;
    sections.czk = companyCurrency == u"CZK"_s;
    // Returns before the database is touched: only a silent run reads hkontrah.
    if (interactive)
        return sections;
    db::Query query(db, u"SELECT KON_WALUTA FROM hkontrah WHERE KON_TYP = :F "_s);
    query.bind(u":F"_s, u"F"_s).exec();
    // The rows add to what the company's currency chose and never switch a section off. A NULL
    // currency reads as an empty text and so counts as PLN.
    while (query.next()) {
        const QString currency = query.value(0).toString();
        if (RemoveSpaces(currency).isEmpty() || currency == u"PLN"_s)
            sections.pln = true;
        if (currency == u"CZK"_s)
            sections.czk = true;
    }
    return sections;
}

void DownloadExchangeRates(const QSqlDatabase &db, const RateDownload &run)
{
    const RateSections sections = ChooseRateSections(db, run.interactive, run.companyCurrency);
    // A failed connection in the PLN section just returns, so CZK is still tried; a DbError leaves
    // this function and skips it.
    if (sections.pln && !stopped(run))
        downloadPln(db, run);
    if (sections.czk && !stopped(run))
        downloadCzk(db, run);
}

QString RateConnectionErrorText(const QString &base, const QString &host)
{
    // The CZK message has no full stop after the host, as the program wrote it.
    return u"Błąd połączenia z serwerem "_s + host + (base == u"PLN"_s ? u"."_s : QString())
           + u"\rBłąd aktualizacji kursów walut."_s;
}

QString RateFileErrorText(const QString &host, const QString &path)
{
    return u"Błąd pobrania pliku : "_s + host + path + u" \rBłąd aktualizacji kursów walut."_s;
}

QString RateListingErrorText(const QString &host)
{
    return RateFileErrorText(host, listingPath);
}

} // namespace tmr::registers
