/*
 * Checks address lookup end to end: each test writes canned answers into a folder, a loopback
 * server replies from it, and the server's log shows which requests went out. One server and its
 * folder serve the whole run, while init() empties the folder and gives each test a fresh
 * database, page folder and settings. Tests call GeocodeAddress() and MapPage() directly or press
 * the position button on the company card. Answers must be written before the lookup that needs
 * them, because a path without a file counts as a failed request.
 */
#include "test_main.h"
#include "connected_database.h"
#include "mail_test_support.h"
#include "scripted_desktop.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "platform/settings.h"
#include "registers/companies/geocoding.h"
#include "registers/ui/companies/company_card_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

namespace {

// Wrapped around an encoded address, these two strings give the full request path, which serves
// both as the name of an answer file and as the expected log entry.
const QString requestPrefix = u"/maps/api/geocode/xml?address="_s;
// The key here must equal the "Klucz" setting that init() writes, or no expected path would match
// a logged one.
const QString requestSuffix = u"&sensor=true&key=TESTKEY"_s;

// The service's answer for Kraków, ul. Długa 5/7.
const QByteArray krakowAnswer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GeocodeResponse><status>OK</status><result>"
    "<type>street_address</type>"
    "<address_component><long_name>5</long_name><short_name>5</short_name><type>street_number</type>"
    "</address_component>"
    "<address_component><long_name>Kraków</long_name><short_name>Kraków</short_name>"
    "<type>administrative_area_level_3</type><type>political</type></address_component>"
    "<address_component><long_name>Województwo małopolskie</long_name><short_name>małopolskie</short_name>"
    "<type>administrative_area_level_1</type><type>political</type></address_component>"
    "<address_component><long_name>Polska</long_name><short_name>PL</short_name><type>country</type>"
    "</address_component>"
    "<address_component><long_name>31-001</long_name><short_name>31-001</short_name><type>postal_code</type>"
    "</address_component>"
    "<geometry><location><lat>50.0614</lat><lng>19.9366</lng></location></geometry></result></GeocodeResponse>";

} // namespace

// The position of a company's address from a geocoding service (a loopback
// HTTP server answering from files the test writes) and the map page: the
// sanitised address, the three requests and the answer's reading, the
// percent-encoded post code, a stored position, the card's position button
// in view mode, the page's folder and its escaped names, and the service
// not configured.
class GeocodingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Answer files and requests.log live here. The server receives this path when it starts, so
    // the folder has to outlive the process and is emptied between tests, not replaced.
    std::unique_ptr<QTemporaryDir> m_root;
    // Receives the map page. It is new for each test, so a page left by one test can't satisfy or
    // break a check in the next.
    std::unique_ptr<QTemporaryDir> m_screen;
    std::unique_ptr<QProcess> m_server;
    int m_port = 0;

    QSqlDatabase db() const { return m_database->db(); }

    // Stores the body as the answer to one exact request path. A failed QVERIFY here marks the
    // test as failed but returns from this helper alone, so the calling test runs on.
    void serve(const QString &path, const QByteArray &body)
    {
        // Percent-encoding the whole path turns it into a single flat file name: "/maps" becomes
        // "%2Fmaps", and "?" and "&" are encoded too. The file is closed when the helper returns,
        // so its content is complete before a request is made.
        QFile file(m_root->filePath(QString::fromLatin1(QUrl::toPercentEncoding(path))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body);
    }

    // Lists the paths requested since init() removed the log, in the order they were logged.
    QStringList requests() const
    {
        QFile file(m_root->filePath(u"requests.log"_s));
        // The log is deleted before each test, so a missing file means that nothing was requested.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList gets;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            // Dropping the four characters of "GET " leaves the path in the form built from
            // requestPrefix and requestSuffix.
            if (line.startsWith(u"GET "_s))
                gets.append(line.mid(4));
        }
        return gets;
    }

    // Reads the settings at the time of the call and returns a copy, so a test can change the
    // service or its limits without touching what is stored.
    GeocodingSettings settings() const { return ReadGeocodingSettings(); }

    // Builds the address most lookups share. With the default post code its request text is "ul
    // Dluga 57, Krakow, 31-001". The stored position stays unset, so a lookup has to ask the
    // service unless the test fills it in.
    static GeocodeAddressInput krakow(const QString &postCode = u"31-001"_s)
    {
        GeocodeAddressInput address;
        address.shortName = u"ALFA"_s;
        address.name1 = u"Alfa sp. z o.o."_s;
        address.street = u"ul. Długa 5/7"_s;
        address.postTown = u"Kraków"_s;
        address.postCode = postCode;
        address.country = u"PL"_s;
        return address;
    }

    QString pagePath() const { return m_screen->filePath(u"mapa.html"_s); }

    // An unreadable or missing page gives an empty string, so the checks on its content fail
    // plainly.
    QString page() const
    {
        QFile file(pagePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    int company(const QVariantMap &values)
    {
        QVariantMap row = {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"ALFA"_s},
                           {u"KON_NAZWA1"_s, u"Alfa sp. z o.o."_s}, {u"KON_WALUTA"_s, u"PLN"_s}};
        // Values from the caller replace defaults with the same column name, because inserting one
        // map into another overwrites existing keys.
        row.insert(values);
        return insertRow(db(), u"hkontrah"_s, row).toInt();
    }

    // FIRMAF1() hands back the same card on each call, so a reference kept from an earlier
    // showCard() also sees the newly prepared row. The row and mode are set before the card is
    // shown.
    static TFIRMAF1 &showCard(int id, int mode)
    {
        TFIRMAF1 &card = FIRMAF1();
        card.prepare(id, mode);
        card.show();
        return card;
    }

private slots:
    void initTestCase()
    {
        // The folder must exist before the server starts, since its path is one of the start
        // arguments.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QString error;
        m_port = test::startLoopbackServer(
            m_server, {QStringLiteral(TMR_RATE_SERVER), u"--root"_s, m_root->path()},
            u"HTTP"_s, error);
        QVERIFY2(m_port > 0, qPrintable(error));
    }

    void cleanupTestCase()
    {
        // The process is stopped before its folder is removed, so the server doesn't lose its
        // files while running.
        test::stopLoopbackServer(m_server.get());
        m_server.reset();
        m_root.reset();
    }

    void init()
    {
        // Every test starts with a server that answers nothing.
        for (const QString &name : QDir(m_root->path()).entryList(QDir::Files))
            QFile::remove(m_root->filePath(name));
        wSYSTEM.clear();
        wSYSTEM.set(2, u"EWA"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_screen = std::make_unique<QTemporaryDir>();
        QVERIFY(m_screen->isValid());
        // All three settings are written again for each test, because notConfigured() blanks the
        // key. The first sends lookups to the loopback server, while the second is the host the
        // map page loads its script from.
        writeSetting({geocodingKey, u"Serwer", u""}, u"http://127.0.0.1:"_s + QString::number(m_port));
        writeSetting({geocodingKey, u"SerwerSkryptu", u""}, u"maps.example.com"_s);
        writeSetting({geocodingKey, u"Klucz", u""}, u"TESTKEY"_s);
        // Slot 18 names the folder for the page. It is given with its closing separator here;
        // cardFillsBlankValues() sets it without one.
        wSYSTEM.set(18, m_screen->path() + u'/');
    }

    void cleanup()
    {
        // The card outlives the test, so it is hidden before the database behind it is closed.
        FIRMAF1().hide();
        m_screen.reset();
        m_database.reset();
    }

    void sanitize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sanitized");
        // Polish letters lose their marks, and the full stop and slash are dropped without a space
        // in their place, so "5/7" becomes "57".
        QTest::newRow("street") << u"ul. Długa 5/7"_s << u"ul Dluga 57"_s;
        QTest::newRow("town") << u"Łódź"_s << u"Lodz"_s;
        QTest::newRow("letters and slash") << u"Żółkiewskiego 3a/12"_s << u"Zolkiewskiego 3a12"_s;
        QTest::newRow("capitals") << u"ŚWIĘTY KRZYŻ"_s << u"SWIETY KRZYZ"_s;
        // The hyphen, plus and spaces stay, while the brackets, comma and semicolon go. Commas in
        // a request therefore come from joining the parts, not from the address itself.
        QTest::newRow("kept signs") << u"Nowa-Wieś +1 (a),;"_s << u"Nowa-Wies +1 a"_s;
    }

    void sanitize()
    {
        QFETCH(QString, text);
        QFETCH(QString, sanitized);
        QCOMPARE(SanitizeAddress(text), sanitized);
    }

    // The street is not found with the post code: the second request,
    // without it, is answered; the answer's components and location.
    void secondRequestAnswered()
    {
        const QString first = requestPrefix + u"ul+Dluga+57,+Krakow,+31-001"_s + requestSuffix;
        const QString second = requestPrefix + u"ul+Dluga+57,+Krakow"_s + requestSuffix;
        // ZERO_RESULTS lets the search go on to its next form of the address, unlike the refusal
        // in serviceFailures(), which ends it.
        serve(first, "<GeocodeResponse><status>ZERO_RESULTS</status></GeocodeResponse>");
        serve(second, krakowAnswer);
        const GeocodeResult result = GeocodeAddress(krakow(), false, settings(), QSize(1024, 768));
        // Comparing the whole list also proves that no third request followed the answered one.
        QCOMPARE(requests(), (QStringList{first, second}));
        // Five fields, each closed by a semicolon: position, commune, voivodeship, country and
        // post code. The voivodeship and country are the short names from the answer, so
        // "małopolskie" and not "Województwo małopolskie".
        QCOMPARE(result.text(), u"50.0614,19.9366;Kraków;małopolskie;PL;31-001;"_s);
        // The second argument was false, so a found position is returned without a page being
        // written.
        QVERIFY(!QFile::exists(pagePath()));
    }

    // A post code holding "&" and "=" reaches the service as one value.
    void postCodeEncoded()
    {
        {
            test::ScriptedMessages messages;
            // No answer file exists for this address, so all three requests fail and the search
            // ends with the general message.
            messages.expectWarning(GeocodeNotFoundMessage());
            GeocodeAddress(krakow(u"31-001&x=1"_s), false, settings(), QSize(1024, 768));
        }
        const QStringList sent = requests();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.first(), requestPrefix + u"ul+Dluga+57,+Krakow,+31-001%26x%3D1"_s + requestSuffix);
        // The host is a filler that makes the logged path a complete URL for the query parser.
        const QUrl url(u"http://host"_s + sent.first());
        const QString address = QUrlQuery(url).queryItemValue(u"address"_s, QUrl::FullyEncoded);
        // QUrlQuery leaves "+" as it is, so it is turned into a space first. Doing this before
        // decoding keeps an encoded plus, "%2B", from becoming a space as well.
        QCOMPARE(QUrl::fromPercentEncoding(QString(address).replace(u'+', u' ').toLatin1()),
                 u"ul Dluga 57, Krakow, 31-001&x=1"_s);
        // An unencoded "&" in the post code would have ended the address and started a parameter
        // "x"; the key is still read as its own value.
        QCOMPARE(QUrlQuery(url).queryItemValue(u"key"_s), u"TESTKEY"_s);
    }

    // A stored position: no request; the page is written for it.
    void storedPosition()
    {
        GeocodeAddressInput address = krakow();
        address.storedPosition = u"52.2297,21.0122"_s;
        test::ScriptedDesktop desktop;
        const GeocodeResult result = GeocodeAddress(address, true, settings(), QSize(1024, 768));
        // The result has the same five fields as a found address, with the four that only the
        // service could supply left empty.
        QCOMPARE(result.text(), u"52.2297,21.0122;;;;;"_s);
        QVERIFY(requests().isEmpty());
        QCOMPARE(desktop.openedFiles(), QStringList{pagePath()});
        // The page holds the key: its owner's only.
        QCOMPARE(QFileInfo(pagePath()).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QString html = page();
        QVERIFY(html.startsWith(u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""_s));
        QVERIFY(html.contains(u"<title>Mapa</title>"_s));
        QVERIFY(html.contains(u"src=\"https://maps.example.com/maps/api/js?sensor=false&amp;key=TESTKEY\""_s));
        QVERIFY(html.contains(u"new google.maps.LatLng(52.2297,21.0122)"_s));
        QVERIFY(html.contains(u"zoom: 13"_s));
        QVERIFY(html.contains(u"title: \"ALFA\""_s));
        QVERIFY(html.contains(u"<body onload=\"mapaStart()\">"_s));
        // For a 1024 by 768 screen the map is 50 pixels narrower and 120 lower: 974 by 648.
        QVERIFY(html.contains(u"style=\"width: 974px; height: 648px; border: 1px solid black; background: gray;\""_s));
        QVERIFY(html.contains(u"marker.txt = \"\\u003Cstrong\\u003EAlfa sp. z o.o.\\u003C/strong\\u003E\\u003Cbr\\u003E"
                              "ul. Długa 5/7\\u003Cbr\\u003E31-001 Kraków\\u003Cbr\\u003E\";"_s));
    }

    // A position that is no pair of numbers shows no map; the warning
    // quotes it cut to 80 characters.
    void positionNotAPair()
    {
        GeocodeAddressInput address = krakow();
        // 500 digits without a comma can't be a pair, and they are long enough to show the cut: 80
        // stay, followed by an ellipsis.
        address.storedPosition = QString(500, u'5');
        test::ScriptedDesktop desktop;
        test::ScriptedMessages script;
        script.expectWarning(u"Położenie \""_s + QString(80, u'5')
                             + u"…\" nie jest parą współrzędnych (szerokość,długość). Mapy nie pokazano."_s);
        GeocodeAddress(address, true, settings(), QSize(1024, 768));
        QVERIFY(desktop.openedFiles().isEmpty());
    }

    // Names with quotes and "<" appear in the page as text, escaped for the
    // HTML of the info window and for the script string.
    void pageEscapesNames()
    {
        GeocodeAddressInput address = krakow();
        address.shortName = u"Firma \"Ala\" <i>"_s;
        address.name1 = u"Firma \"Ala\" <i>"_s;
        address.name2 = u"</script>"_s;
        // The page text is built directly, so neither the server nor a file takes part.
        const QString html = MapPage(address, u"50.0614,19.9366"_s, u"małopolskie"_s, settings(), QSize(800, 600));
        QVERIFY(!html.contains(u"Firma \"Ala\" <i>"_s));
        // The two closing tags belong to the page itself. A third would mean that the second name
        // had ended the script early.
        QCOMPARE(html.count(u"</script>"_s), 2);
        QVERIFY(html.contains(u"Firma \\u0026quot;Ala\\u0026quot; \\u0026lt;i\\u0026gt;"_s));
        // The marker's title goes through address cleaning instead, which drops the quotes and
        // angle brackets.
        QVERIFY(html.contains(u"title: \"Firma Ala i\""_s));
        QVERIFY(html.contains(u"małopolskie\";"_s));
    }

    // The card in view mode: the position found and the blank commune,
    // voivodeship and post code go into the row, the country stays; the
    // page goes to slot 18's folder, which gets its separator; closing
    // asks to save.
    void cardFillsBlankValues()
    {
        // The country is filled with a value that differs from the answer's "PL", so overwriting
        // it would show. Post code, commune and voivodeship are left out to be filled.
        const int id = company({{u"KON_KRAJ"_s, u"DE"_s}, {u"KON_ULICA"_s, u"ul. Długa 5/7"_s},
                                {u"KON_POCZTA"_s, u"Kraków"_s}});
        // A blank post code still leaves its separator, so the first request ends in ",+" before
        // the suffix.
        serve(requestPrefix + u"ul+Dluga+57,+Krakow,+"_s + requestSuffix, krakowAnswer);
        wSYSTEM.set(18, m_screen->path());
        test::ScriptedDesktop desktop;
        TFIRMAF1 &card = showCard(id, 1);
        QVERIFY(card.BLokalizacja->isVisible());
        QVERIFY(card.BLokalizacja->isEnabled());
        card.BLokalizacja->click();
        QCOMPARE(requests().size(), 1);
        // The card was opened in view mode, yet storing the found values puts the row into edit,
        // which is why closing asks about saving.
        QVERIFY(card.QK->isEditing());
        QCOMPARE(card.QK->text(u"KON_POLOZENIE"_s), u"50.0614,19.9366"_s);
        QCOMPARE(card.QK->text(u"KON_GMINA"_s), u"Kraków"_s);
        QCOMPARE(card.QK->text(u"KON_WOJ"_s), u"małopolskie"_s);
        QCOMPARE(card.QK->text(u"KON_KOD"_s), u"31-001"_s);
        QCOMPARE(card.QK->text(u"KON_KRAJ"_s), u"DE"_s);
        QCOMPARE(wSYSTEM.get(18), m_screen->path() + u'/');
        QCOMPARE(desktop.openedFiles(), QStringList{pagePath()});
        // The found post code stands in for the blank one on the page.
        QVERIFY(page().contains(u"31-001 Kraków"_s));
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            card.close();
        }
        QCOMPARE(db::selectValue(db(), u"SELECT KON_POLOZENIE FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}})
                     .toString(),
                 u"50.0614,19.9366"_s);
    }

    // Three failed answers: three requests, the message that nothing was
    // found, no page, the row in edit with nothing changed. A stored
    // position only shows the page.
    void cardFailedAndStored()
    {
        const int id = company({{u"KON_ULICA"_s, u"Nowa 1"_s}, {u"KON_POCZTA"_s, u"Kraków"_s},
                                {u"KON_KOD"_s, u"31-001"_s}});
        test::ScriptedDesktop desktop;
        TFIRMAF1 &card = showCard(id, 1);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Nie znaleziono położenia adresu na mapie."_s);
            // No answer file was written, so each of the three requests fails.
            card.LOKALIZACJA();
        }
        QCOMPARE(requests().size(), 3);
        QVERIFY(desktop.opened.isEmpty());
        QVERIFY(!QFile::exists(pagePath()));
        QVERIFY(card.QK->isEditing());
        for (const QString &field : card.QK->fieldNames())
            QCOMPARE(card.QK->value(field), card.QK->originalValue(field));
        {
            test::ScriptedMessages messages;
            // The question comes although no value differs, because the row is still in edit.
            // Answering No ends that before the card is shown again.
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            card.close();
        }

        // The position is written straight to the table, so the card has to be prepared again to
        // load it.
        db::execute(db(), u"UPDATE hkontrah SET KON_POLOZENIE = :P WHERE KON_ID = :ID"_s,
                    {{u":P"_s, u"52.2297,21.0122"_s}, {u":ID"_s, id}});
        showCard(id, 1).LOKALIZACJA();
        // The log isn't cleared within a test: the three entries are those of the failed search,
        // and the stored position added none.
        QCOMPARE(requests().size(), 3);
        QVERIFY(!card.QK->isEditing());
        QCOMPARE(desktop.openedFiles(), QStringList{pagePath()});
        card.close();
    }

    // A service that cannot be reached, one that never answers and one that
    // refuses the key: each search ends at its first request, within the
    // limits, with the message naming the reason.
    void serviceFailures()
    {
        GeocodingSettings unreachable = settings();
        // A port with no listener makes the connection fail at once.
        const QString nobody = u"127.0.0.1:"_s + QString::number(test::unusedPort());
        unreachable.service = u"http://"_s + nobody;
        QElapsedTimer clock;
        clock.start();
        {
            test::ScriptedMessages messages;
            messages.expectWarning(GeocodeNotFoundMessage(u"Brak połączenia z usługą "_s + nobody + u'.'));
            QVERIFY(GeocodeAddress(krakow(), true, unreachable, QSize(1024, 768)).position.isEmpty());
        }
        // Ending before the connection limit shows that the refusal itself stopped the search, not
        // a timeout.
        QVERIFY(clock.elapsed() < unreachable.connectTimeoutSeconds * 1000);

        // Connected, but never answered: the whole search's limit.
        QTcpServer silent;
        // The system completes the connection for a listening socket, but nothing here reads or
        // replies, so the wait runs into the answer limit.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        GeocodingSettings mute = settings();
        const QString host = u"127.0.0.1:"_s + QString::number(silent.serverPort());
        mute.service = u"http://"_s + host;
        // Two seconds keeps the test short and appears in the expected message; the check below
        // allows five in all for a slow machine.
        mute.timeoutSeconds = 2;
        clock.restart();
        {
            test::ScriptedMessages messages;
            messages.expectWarning(
                u"Nie znaleziono położenia adresu na mapie.\rUsługa "_s + host + u" nie odpowiedziała w czasie 2 s."_s);
            GeocodeAddress(krakow(), true, mute, QSize(1024, 768));
        }
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!QFile::exists(pagePath()));

        const QString first = requestPrefix + u"ul+Dluga+57,+Krakow,+31-001"_s + requestSuffix;
        serve(first, "<GeocodeResponse><status>REQUEST_DENIED</status><error_message>The provided API key is "
                     "invalid.</error_message></GeocodeResponse>");
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Nie znaleziono położenia adresu na mapie.\rUsługa odrzuciła zapytanie "
                                   "(REQUEST_DENIED): The provided API key is invalid."_s);
            GeocodeAddress(krakow(), true, settings(), QSize(1024, 768));
        }
        // The two earlier searches went to other ports, so this log holds the refused request
        // alone. Its refusal kept the other two forms of the address from being sent.
        QCOMPARE(requests(), QStringList{first});
    }

    // Without a key the button says so and asks nothing.
    void notConfigured()
    {
        // Overwrites the key from init() with an empty one; the server address stays set, so the
        // missing key alone has to stop the lookup.
        writeSetting({geocodingKey, u"Klucz", u""}, QString());
        const int id = company({{u"KON_POCZTA"_s, u"Kraków"_s}});
        TFIRMAF1 &card = showCard(id, 1);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(GeocodingNotConfiguredMessage());
            card.BLokalizacja->click();
        }
        QVERIFY(requests().isEmpty());
        // The row stays out of edit, so the card closes below without a question, unlike after a
        // failed search.
        QVERIFY(!card.QK->isEditing());
        card.close();
    }
};

TMR_TEST_MAIN(GeocodingTest)
#include "test_geocoding.moc"
