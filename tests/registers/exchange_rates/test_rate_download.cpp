/*
 * Runs the rate download end to end: a server process started for each test answers from files in
 * a temporary directory, and the results are read back from the hkursy table and from the server's
 * request log. init() builds a fresh database, directory and server, then points both publisher
 * settings at that server. A test adds currencies, column mappings and stored rows, puts answers
 * in place with serve() or redirect(), and only then calls DownloadExchangeRates with a fixed date
 * from run(). The newest stored row decides which days are due, so storedRow() has to come before
 * the run.
 */
#include "test_main.h"
#include "connected_database.h"
#include "mail_test_support.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/mail/http_client.h"
#include "foundation/records/records.h"
#include "platform/settings.h"
#include "registers/exchange_rates/exchange_rates.h"
#include "registers/exchange_rates/rate_download.h"
#include "registers/exchange_rates/rate_publishers.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The exchange-rate download against a loopback HTTP server serving the
// files the test writes: the days of the PLN listing after the newest row,
// the rates read with the decimal comma (empty: NULL, unreadable: 0, absent:
// 0), one listing and one connection per section, nothing added by a second
// run; the CZK days from 100 days back, a weekend answered with Friday's
// list, the table number's digits; the choice of sections; the interactive
// run's messages; redirects followed, and an answer that is not the rate
// file (a redirect to another page, one over the size limit) reported.
class RateDownloadTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Shared with the server process: the answers are written here, and requests.log appears here
    // too.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QProcess> m_server;
    // Known only once the server has started; host() is meaningless before that.
    int m_port = 0;

    QSqlDatabase db() const { return m_database->db(); }

    QString host() const { return u"127.0.0.1:"_s + QString::number(m_port); }

    // The whole path, slashes and query included, is percent-encoded into one flat file name:
    // "/logowanie" becomes "%2Flogowanie". Serving a path again replaces its earlier answer. The
    // file is closed on return, so the content is complete before a download asks for it. A failed
    // QVERIFY leaves only this helper; the test itself runs on.
    void serve(const QString &path, const QByteArray &body)
    {
        QFile file(m_root->filePath(QString::fromLatin1(QUrl::toPercentEncoding(path))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body);
    }

    // The path answers with a redirect to `location`.
    void redirect(const QString &path, const QString &location)
    {
        // The suffix is added before encoding and survives it unchanged, so the redirect is a file
        // beside the place of a normal answer, with the target as its content.
        serve(path + u".location"_s, location.toUtf8());
    }

    // The log's lines in order: "CONNECT" for a connection, "GET " and the path for a request. A
    // log that does not exist gives an empty list, which is how a test sees that nothing was
    // asked.
    QStringList requests() const
    {
        QFile file(m_root->filePath(u"requests.log"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return lines;
    }

    // Lets the counts that follow cover only the next run.
    void clearRequests() { QFile::remove(m_root->filePath(u"requests.log"_s)); }

    // Returns the new row's key, the value MapRateColumn expects, not the code.
    int currency(const QString &code)
    {
        return insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 12}, {u"SLO_KOD"_s, code}, {u"SLO_NAZWA"_s, code}})
            .toInt();
    }

    // A row without rates, enough to mark a day as already present. The time is midnight because
    // rate() looks a day up by equality.
    void storedRow(const QString &base, const QDate &day)
    {
        insertRow(db(), u"hkursy"_s, {{u"KUR_WALUTA"_s, base}, {u"KUR_DATA"_s, day.startOfDay()}});
    }

    // Binding the mapping row's date keeps that row out of the result; the ascending order lets
    // tests compare whole lists.
    QList<QDate> days(const QString &base)
    {
        db::Query query(db(), RateListSql() + u" ORDER BY KUR_DATA"_s);
        query.bind(u":DATA"_s, MappingRowDate()).bind(u":WALUTA"_s, base).exec();
        QList<QDate> list;
        while (query.next())
            list.append(query.value(u"KUR_DATA"_s).toDateTime().date());
        return list;
    }

    // The field is joined into the SQL because a column name cannot be bound. The QVariant is
    // returned as it is, so that callers can tell NULL from 0.
    QVariant rate(const QString &base, const QDate &day, const QString &field)
    {
        return db::selectValue(db(),
                               u"SELECT "_s + field + u" FROM hkursy WHERE KUR_WALUTA = :W AND KUR_DATA = :D"_s,
                               {{u":W"_s, base}, {u":D"_s, day.startOfDay()}});
    }

    static QByteArray plnTable(const QString &number, const QByteArray &positions)
    {
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><tabela_kursow typ=\"A\"><numer_tabeli>"
               + number.toLatin1() + "</numer_tabeli>" + positions + "</tabela_kursow>";
    }

    // The rate is passed as raw text so that a test can also give an empty or unreadable one.
    static QByteArray position(const QByteArray &code, int unit, const QByteArray &rate)
    {
        return "<pozycja><nazwa_waluty>waluta</nazwa_waluty><przelicznik>" + QByteArray::number(unit)
               + "</przelicznik><kod_waluty>" + code + "</kod_waluty><kurs_sredni>" + rate
               + "</kurs_sredni></pozycja>";
    }

    // The lambda holds its own copy of the date, so it stays valid after this function returns.
    // Fixing the date makes the days asked for the same on every run.
    static RateDownload run(const QDate &today, const QString &company, bool interactive = false)
    {
        RateDownload download;
        download.interactive = interactive;
        download.companyCurrency = company;
        download.today = [today] { return today; };
        return download;
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QString error;
        // Needs m_root, whose path is the server's root, and has to precede the settings below,
        // since host() contains the port found here.
        m_port = test::startLoopbackServer(
            m_server, {QStringLiteral(TMR_RATE_SERVER), u"--root"_s, m_root->path()},
            u"HTTP"_s, error);
        QVERIFY2(m_port > 0, qPrintable(error));
        // Written anew for each test, which also undoes the addresses that messages() and
        // redirectsFollowed() put here.
        writeSetting({ratePublishersKey, u"SerwerPLN", u""}, host());
        writeSetting({ratePublishersKey, u"SerwerCZK", u""}, host());
    }

    void cleanup()
    {
        // The server is stopped first because it works in the directory that is removed next.
        test::stopLoopbackServer(m_server.get());
        m_server.reset();
        m_root.reset();
        m_database.reset();
    }

    void plnSection()
    {
        const int usd = currency(u"USD"_s);
        const int eur = currency(u"EUR"_s);
        const int chf = currency(u"CHF"_s);
        const int huf = currency(u"HUF"_s);
        const int gbp = currency(u"GBP"_s);
        EnsureMappingRow(db());
        MapRateColumn(db(), 1, usd);
        MapRateColumn(db(), 2, eur);
        MapRateColumn(db(), 3, chf);
        MapRateColumn(db(), 4, huf);
        MapRateColumn(db(), 9, gbp);
        // The newest row is of 29 May, so a101z250529.xml in the listing is not due, and no file
        // is served for it.
        storedRow(u"PLN"_s, QDate(2025, 5, 29));

        QByteArray listing;
        // The last six digits of a name are the day as yymmdd: a102z250530.xml is the table of 30
        // May 2025.
        for (const char *name : {"a101z250529.xml", "a102z250530.xml", "a103z250602.xml", "a104z250603.xml"})
            listing += QByteArray("<a href=\"x\">") + name + "</a>\r\n";
        serve(u"/kursy/xml/dir.aspx?tt=A"_s, listing);
        // One case per position: a decimal comma, an empty rate, a rate that is not a number, and
        // a unit of 100. GBP is mapped to column 9 but left out here.
        const QByteArray rates = position("USD", 1, "3,7402") + position("EUR", 1, "") + position("CHF", 1, "n/a")
                                 + position("HUF", 100, "1,0634");
        serve(u"/kursy/xml/a102z250530.xml"_s, plnTable(u"102/A/NBP/2025"_s, rates));
        serve(u"/kursy/xml/a103z250602.xml"_s, plnTable(u"103/A/NBP/2025"_s, rates));
        serve(u"/kursy/xml/a104z250603.xml"_s, plnTable(u"104/A/NBP/2025"_s, rates));

        DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s));
        const QDate may30(2025, 5, 30);
        QCOMPARE(days(u"PLN"_s), (QList<QDate>{QDate(2025, 5, 29), may30, QDate(2025, 6, 2), QDate(2025, 6, 3)}));
        QCOMPARE(rate(u"PLN"_s, may30, u"KUR_TABELA"_s).toString(), u"Tabela kursów 102/A/NBP/2025"_s);
        QCOMPARE(Money::fromVariant(rate(u"PLN"_s, may30, u"KUR_KOL1"_s)).toText(), u"3.7402"_s);
        QVERIFY(rate(u"PLN"_s, may30, u"KUR_KOL2"_s).isNull());
        QCOMPARE(rate(u"PLN"_s, may30, u"KUR_KOL3"_s).toDouble(), 0.0);
        QVERIFY(!rate(u"PLN"_s, may30, u"KUR_KOL3"_s).isNull());
        // The published figure is stored as it stands: 1,0634 for 100 HUF becomes 1.0634 and is
        // not divided by the unit.
        QCOMPARE(Money::fromVariant(rate(u"PLN"_s, may30, u"KUR_KOL4"_s)).toText(), u"1.0634"_s);
        // Column 5 is mapped to no currency, and column 9 to one the file does not contain.
        QCOMPARE(rate(u"PLN"_s, may30, u"KUR_KOL5"_s).toDouble(), 0.0);
        QCOMPARE(rate(u"PLN"_s, may30, u"KUR_KOL9"_s).toDouble(), 0.0);
        QCOMPARE(rate(u"PLN"_s, QDate(2025, 6, 3), u"KUR_TABELA"_s).toString(), u"Tabela kursów 104/A/NBP/2025"_s);
        QCOMPARE(requests().count(u"CONNECT"_s), 1);
        QCOMPARE(requests().count(u"GET /kursy/xml/dir.aspx?tt=A"_s), 1);
        // One connection, one listing and three tables.
        QCOMPARE(requests().size(), 5);

        // Again: nothing added, nothing changed.
        clearRequests();
        DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s));
        QCOMPARE(days(u"PLN"_s).size(), 4);
        QCOMPARE(requests().size(), 2); // the connection and the listing: no day after 3 June is listed

        // A day later with the files of 4 and 5 June.
        listing += "<a>a105z250604.xml</a><a>a106z250605.xml</a>";
        serve(u"/kursy/xml/dir.aspx?tt=A"_s, listing);
        serve(u"/kursy/xml/a105z250604.xml"_s, plnTable(u"105"_s, rates));
        serve(u"/kursy/xml/a106z250605.xml"_s, plnTable(u"106"_s, rates));
        // The current day's own table counts as due: with 5 June as today, both new files are
        // added to the four rows.
        DownloadExchangeRates(db(), run(QDate(2025, 6, 5), u"PLN"_s));
        QCOMPARE(days(u"PLN"_s).size(), 6);
        QCOMPARE(rate(u"PLN"_s, QDate(2025, 6, 5), u"KUR_TABELA"_s).toString(), u"Tabela kursów 106"_s);
    }

    void czkSection()
    {
        const int eur = currency(u"EUR"_s);
        EnsureMappingRow(db());
        MapRateColumn(db(), 1, eur);
        const QDate today(2025, 6, 4);
        // Older than the 100-day limit, so the limit and not this row sets the first day asked
        // for.
        storedRow(u"CZK"_s, today.addDays(-150));
        const QString path = u"/cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.txt?date="_s;
        // The text is UTF-8 bytes. The last letter of the fourth heading is written \x64 because a
        // plain d after \xb3 would be read as another hex digit of that escape.
        const QByteArray friday = "30.05.2025 #104\nzem\xc4\x9b|m\xc4\x9bna|mno\xc5\xbestv\xc3\xad|k\xc3\xb3\x64|kurz\n"
                                  "EMU|euro|1|EUR|24,815\nJaponsko|jen|100|JPY|15,377\n";
        serve(path + u"30.05.2025"_s, friday);
        // The answer's first line still says 30.05.2025, and no row for 31 May may result.
        serve(path + u"31.05.2025"_s, friday); // Saturday: Friday's list
        serve(path + u"02.06.2025"_s, "02.06.2025 #107\nEMU|euro|1|EUR|24,9\n");

        DownloadExchangeRates(db(), run(today, u"CZK"_s));
        QCOMPARE(days(u"CZK"_s), (QList<QDate>{today.addDays(-150), QDate(2025, 5, 30), QDate(2025, 6, 2)}));
        QCOMPARE(rate(u"CZK"_s, QDate(2025, 5, 30), u"KUR_TABELA"_s).toString(), u"Tabela kursów 104"_s);
        QCOMPARE(Money::fromVariant(rate(u"CZK"_s, QDate(2025, 5, 30), u"KUR_KOL1"_s)).toText(), u"24.8150"_s);
        QCOMPARE(rate(u"CZK"_s, QDate(2025, 6, 2), u"KUR_TABELA"_s).toString(), u"Tabela kursów 107"_s);
        QStringList asked;
        // Skips the CONNECT line and cuts "GET " (4 characters) and the path, leaving the date
        // asked for.
        for (const QString &line : requests()) {
            if (line.startsWith(u"GET "_s))
                asked.append(line.mid(4 + path.size()));
        }
        // Both ends count: 24 February to 4 June is 100 days apart, so 101 requests. Most of these
        // days have no file, which shows that a day without an answer does not end the run.
        QCOMPARE(asked.size(), 101);
        QCOMPARE(asked.first(), today.addDays(-100).toString(u"dd.MM.yyyy"_s));
        QCOMPARE(asked.last(), u"04.06.2025"_s);
        QCOMPARE(requests().count(u"CONNECT"_s), 1);
    }

    void sections_data()
    {
        QTest::addColumn<QStringList>("companies");
        QTest::addColumn<QString>("slot30");
        // These two columns hold what the silent run should choose; the interactive expectation
        // follows from slot30 alone.
        QTest::addColumn<bool>("pln");
        QTest::addColumn<bool>("czk");
        // PLN can come only from the blank currency here, as neither the other company nor the
        // slot names it.
        QTest::newRow("a blank company") << QStringList{QString(), u"EUR"_s} << u"EUR"_s << true << false;
        QTest::newRow("no company in PLN or CZK") << QStringList{u"EUR"_s} << u"EUR"_s << false << false;
        // The silent choice joins both sources: CZK from the company, PLN from the slot.
        QTest::newRow("CZK company, PLN slot") << QStringList{u"CZK"_s} << u"PLN"_s << true << true;
    }

    void sections()
    {
        QFETCH(QStringList, companies);
        QFETCH(QString, slot30);
        QFETCH(bool, pln);
        QFETCH(bool, czk);
        for (const QString &company : companies)
            insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_WALUTA"_s, company}});
        const RateSections silent = ChooseRateSections(db(), false, slot30);
        QCOMPARE(silent.pln, pln);
        QCOMPARE(silent.czk, czk);
        // The companies are ignored here: in the last data row CZK is not chosen although a
        // company uses it.
        const RateSections interactive = ChooseRateSections(db(), true, slot30);
        QCOMPARE(interactive.pln, slot30 == u"PLN"_s);
        QCOMPARE(interactive.czk, slot30 == u"CZK"_s);
        if (!pln && !czk) {
            // With no section chosen, not even a connection is opened.
            DownloadExchangeRates(db(), run(QDate(2025, 6, 4), slot30));
            QVERIFY(requests().isEmpty());
        }
    }

    // The interactive run's messages; the silent run shows nothing.
    void messages()
    {
        // Nothing listens on this port, so connecting itself fails.
        const QString nobody = u"127.0.0.1:"_s + QString::number(test::unusedPort());
        writeSetting({ratePublishersKey, u"SerwerPLN", u""}, nobody);
        writeSetting({ratePublishersKey, u"SerwerCZK", u""}, nobody);
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Błąd połączenia z serwerem "_s + nobody + u".\rBłąd aktualizacji kursów walut."_s);
            DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s, true));
        }
        {
            test::ScriptedMessages messages;
            // Unlike the PLN text above, this one has no full stop before the line break.
            messages.expectError(u"Błąd połączenia z serwerem "_s + nobody + u"\rBłąd aktualizacji kursów walut."_s);
            DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"CZK"_s, true));
        }
        // Brings the CZK section into the silent run as well, so both unreachable addresses are
        // tried without a message.
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_WALUTA"_s, u"CZK"_s}});
        DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s)); // silent: nothing shown

        // The server can now be reached but has no listing to give, so the message changes from a
        // failed connection to a failed file.
        writeSetting({ratePublishersKey, u"SerwerPLN", u""}, host());
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Błąd pobrania pliku : "_s + host()
                                 + u"/kursy/xml/dir.aspx?tt=A \rBłąd aktualizacji kursów walut."_s);
            DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s, true));
        }
        DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s));
        QVERIFY(days(u"PLN"_s).isEmpty());
    }

    // A publisher moved: the listing and a table file answer with
    // redirects, which are followed; the host may be given with its scheme.
    void redirectsFollowed()
    {
        EnsureMappingRow(db());
        MapRateColumn(db(), 1, currency(u"USD"_s));
        storedRow(u"PLN"_s, QDate(2025, 6, 1));
        // The scheme and the trailing slash must both be dropped before the request paths are
        // added.
        writeSetting({ratePublishersKey, u"SerwerPLN", u""}, u"http://"_s + host() + u"/"_s);
        // The listing's redirect names only a path, the table's below a full address; both forms
        // have to work.
        redirect(u"/kursy/xml/dir.aspx?tt=A"_s, u"/nowe/dir.aspx?tt=A"_s);
        serve(u"/nowe/dir.aspx?tt=A"_s, "<a>a104z250603.xml</a>");
        redirect(u"/kursy/xml/a104z250603.xml"_s, u"http://"_s + host() + u"/nowe/a104z250603.xml"_s);
        serve(u"/nowe/a104z250603.xml"_s, plnTable(u"104/A/NBP/2025"_s, position("USD", 1, "3,75")));

        // Run interactively so that a failed redirect would show up as a message.
        DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s, true)); // no message
        QCOMPARE(days(u"PLN"_s), (QList<QDate>{QDate(2025, 6, 1), QDate(2025, 6, 3)}));
        QCOMPARE(Money::fromVariant(rate(u"PLN"_s, QDate(2025, 6, 3), u"KUR_KOL1"_s)).toText(), u"3.7500"_s);
    }

    // Answers that are not the rate file: a table redirected to a page of
    // another kind (reported once for the section, nothing stored), a CZK
    // answer that is no list, and a listing over the size limit, refused.
    void answersNotTheRateFile()
    {
        // Makes the tables of 2 and 3 June due.
        storedRow(u"PLN"_s, QDate(2025, 6, 1));
        serve(u"/kursy/xml/dir.aspx?tt=A"_s, "<a>a103z250602.xml</a><a>a104z250603.xml</a>");
        redirect(u"/kursy/xml/a103z250602.xml"_s, u"/logowanie"_s);
        redirect(u"/kursy/xml/a104z250603.xml"_s, u"/logowanie"_s);
        serve(u"/logowanie"_s, "<html><body>Zaloguj</body></html>");
        {
            test::ScriptedMessages messages;
            // Both tables lead to the login page, but the single message names the first one asked
            // for.
            messages.expectError(RateFileErrorText(host(), u"/kursy/xml/a103z250602.xml"_s));
            DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s, true));
        }
        QCOMPARE(days(u"PLN"_s), QList<QDate>{QDate(2025, 6, 1)});
        DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s)); // silent

        // Leaves 4 June as the only day due, so one CZK path is requested.
        storedRow(u"CZK"_s, QDate(2025, 6, 3));
        const QString czk = u"/cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.txt?date=04.06.2025"_s;
        redirect(czk, u"/logowanie"_s);
        {
            test::ScriptedMessages messages;
            messages.expectError(RateFileErrorText(host(), czk));
            DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"CZK"_s, true));
        }

        // Replaces the listing served above with an answer one byte over the limit.
        serve(u"/kursy/xml/dir.aspx?tt=A"_s, QByteArray(DefaultHttpAnswerLimit + 1, 'a'));
        // The earlier runs asked for the same listing; without this the count below would include
        // them.
        clearRequests();
        {
            test::ScriptedMessages messages;
            // The reason for the refusal follows the usual listing error on a line of its own.
            messages.expectError(RateListingErrorText(host()) + u'\r'
                                 + HttpAnswerTooLargeText(DefaultHttpAnswerLimit));
            DownloadExchangeRates(db(), run(QDate(2025, 6, 4), u"PLN"_s, true));
        }
        QCOMPARE(HttpAnswerTooLargeText(DefaultHttpAnswerLimit),
                 u"Odpowiedź serwera jest większa niż 16 MB i nie została przyjęta."_s);
        QCOMPARE(requests().count(u"GET /kursy/xml/dir.aspx?tt=A"_s), 1);
        QCOMPARE(days(u"PLN"_s), QList<QDate>{QDate(2025, 6, 1)});
    }

    void helpers()
    {
        QCOMPARE(XmlTagText(u"<a><b>7</b></a>"_s, u"b"_s), u"7"_s);
        // Without a closing tag there is no text at all, rather than the rest of the input.
        QCOMPARE(XmlTagText(u"<b>7"_s, u"b"_s), QString());
        QCOMPARE(KeepDigitsAndComma(u"107\r\n"_s), u"107"_s);
        // Separators, letters and line breaks fall away wherever they stand, so a field can be cut
        // out roughly before it is cleaned.
        QCOMPARE(KeepDigitsAndComma(u"|EUR|24,815\nJap"_s), u"24,815"_s);
        // A publisher's address: a host, with a port, with a scheme.
        const HttpSettings secure = ParseHttpHost(u"https://www.nbp.pl/"_s);
        QVERIFY(secure.secure);
        QCOMPARE(secure.host, u"www.nbp.pl"_s);
        // The address gives no port, so the scheme decides: 443 for https, and 80 for an address
        // without a scheme, as checked last.
        QCOMPARE(secure.port, 443);
        const HttpSettings plain = ParseHttpHost(u"http://127.0.0.1:8080"_s);
        QVERIFY(!plain.secure);
        QCOMPARE(plain.host, u"127.0.0.1"_s);
        QCOMPARE(plain.port, 8080);
        QCOMPARE(ParseHttpHost(u"www.cnb.cz"_s).port, 80);
    }
};

// The .moc file is included after the class because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same source file.
TMR_TEST_MAIN(RateDownloadTest)
#include "test_rate_download.moc"
