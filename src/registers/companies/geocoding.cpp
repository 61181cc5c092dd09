/*
 * Turns a company's address into map coordinates through an HTTP geocoding service and shows them
 * as a local HTML page. GeocodeAddress drives the run: it strips the address to plain characters,
 * has askService send ever broader queries, and hands the reply to ReadGeocodeAnswer, which cuts
 * values out by tag text instead of using an XML parser. A stored position skips the service. When
 * the page is wanted and the position is readable, MapPage builds the text, MapPagePath picks the
 * file and the desktop opens it. Failures are shown as messages, and the caller still gets a
 * result.
 */
#include "registers/companies/geocoding.h"

#include "foundation/mail/http_client.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/text/text_helpers.h"
#include "platform/desktop_services.h"
#include "platform/messages.h"
#include "platform/private_files.h"
#include "platform/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

const SettingDefinition serviceSetting{geocodingKey, u"Serwer", u""};
const SettingDefinition scriptHostSetting{geocodingKey, u"SerwerSkryptu", u""};
const SettingDefinition keySetting{geocodingKey, u"Klucz", u""};

constexpr char16_t keptCharacters[] = u"AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŻŹaąbcćdeęfghijklłmnńoópqrsśtuvwxyzżź0123456789 -+";
// polishLetters and plainLetters are read by the same index, so both must keep equal length and
// order: "ł" at index 3 gives "l" at index 3. A letter added here must also stand in
// keptCharacters, or SanitizeAddress drops it before the lookup.
constexpr char16_t polishLetters[] = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
constexpr char16_t plainLetters[] = u"acelnoszzACELNOSZZ";

// The text between the first `open` and the next `close` after it; nothing
// when either is missing.
QString between(const QString &text, const QString &open, const QString &close, qsizetype from = 0)
{
    const qsizetype start = text.indexOf(open, from);
    if (start < 0)
        return {};
    // The search for `close` starts behind `open`, so a closing tag earlier in the text is not
    // taken. In "<lat>52.2</lat>" the opening tag takes 5 characters, the closing tag is found at
    // 9, and mid(5, 4) gives "52.2".
    const qsizetype end = text.indexOf(close, start + open.size());
    if (end < 0)
        return {};
    return text.mid(start + open.size(), end - start - open.size());
}

// The five entities of XML as their characters.
QString xmlText(QString text)
{
    text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    // "&amp;" has to be replaced last. Done first, "&amp;lt;" would become "&lt;" and then "<",
    // although the text stands for the literal characters "&lt;".
    text.replace(u"&apos;"_s, u"'"_s).replace(u"&amp;"_s, u"&"_s);
    return text;
}

// Text put into a string of the page's script: quotes, backslashes and line
// breaks escaped, and "<", ">" and "&" written as escapes so that neither an
// HTML nor an XML reading of the page ends the script.
QString scriptString(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += u"\\\\"_s; break;
        case u'"': out += u"\\\""_s; break;
        case u'\'': out += u"\\'"_s; break;
        case u'\n': out += u"\\n"_s; break;
        case u'\r': out += u"\\r"_s; break;
        case u'<': out += u"\\u003C"_s; break;
        case u'>': out += u"\\u003E"_s; break;
        case u'&': out += u"\\u0026"_s; break;
        default: out += c;
        }
    }
    return out;
}

// The position as two numbers; nothing when it is not "latitude,longitude".
bool readPosition(const QString &position, double &latitude, double &longitude)
{
    const QStringList parts = position.split(u',');
    // Both numbers are written only when there are exactly two parts. "52,2,21,0" with decimal
    // commas splits into four, so the call returns false and leaves the caller's values as they
    // were.
    if (parts.size() != 2)
        return false;
    bool latOk = false;
    bool lngOk = false;
    latitude = parts[0].trimmed().toDouble(&latOk);
    longitude = parts[1].trimmed().toDouble(&lngOk);
    return latOk && lngOk;
}

HttpSettings serviceServer(const QString &service)
{
    const QUrl url(service.trimmed());
    HttpSettings server;
    server.secure = url.scheme().compare(u"http"_s, Qt::CaseInsensitive) != 0;
    server.host = url.host();
    server.port = url.port(server.secure ? 443 : 80);
    return server;
}

// The service's path prefix ("" or "/prefix", no trailing "/").
QString servicePath(const QString &service)
{
    QString path = QUrl(service.trimmed()).path();
    // The request path appended to this begins with "/", so "/prefix/" must become "/prefix" and a
    // lone "/" must become empty, or the joined path would hold a double slash.
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// What the service answered to a search.
struct ServiceAnswer
{
    // The text "Błąd" has none of the tags ReadGeocodeAnswer looks for, so a failed search reads
    // as a result with all values empty and needs no separate branch.
    QString answer = u"Błąd"_s;   // the first answer without "ZERO_RESULTS", or "Błąd"
    QString reason;               // why the search ended early, for the message
    bool cancelled = false;
};

// Asks the service the queries in turn, within the settings' limits, under
// the progress window; a query that finds nothing ("ZERO_RESULTS") or an
// error status leads to the next. The search ends early, with a reason,
// when the service cannot be reached, does not answer in time, answers
// too much or refuses the request; or when the user cancels.
ServiceAnswer askService(const GeocodingSettings &settings, const QList<QStringList> &queries)
{
    ServiceAnswer answer;
    // Returns a copy of the answer with its text still "Błąd", since the text is replaced only
    // just before the successful return.
    const auto ended = [&answer](const QString &reason) {
        answer.reason = reason;
        return answer;
    };
    ProgressRun run(u"Wyszukiwanie położenia na mapie"_s, 0, true);
    HttpClient client;
    client.setProgress(&run.progress());
    HttpSettings server = serviceServer(settings.service);
    server.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    // The authority keeps a port given in the address, unlike the host name used for the
    // connection. It serves only the messages.
    const QString host = QUrl(settings.service.trimmed()).authority();
    QElapsedTimer clock;
    clock.start();
    // One clock covers all the queries together, so a slow first query leaves less time for the
    // next ones. The widening to qint64 comes before the multiplication, which keeps large
    // settings from overflowing an int.
    const qint64 limit = qint64(settings.timeoutSeconds) * 1000;
    for (const QStringList &query : queries) {
        const qint64 left = limit - clock.elapsed();
        if (left <= 0)
            break;
        // The remaining time is set anew for each request, rounded up to whole seconds so that a
        // short rest never becomes 0: 24001 ms gives 25 s and 1 ms gives 1 s.
        server.timeoutSeconds = int(std::max<qint64>(1, (left + 999) / 1000));
        client.setServer(server);
        const HttpResult reply = client.get(servicePath(settings.service) + GeocodeRequestPath(query, settings.key));
        switch (reply.failure) {
        case HttpFailure::Cancelled:
            answer.cancelled = true;
            return answer;
        case HttpFailure::Connection:
            return ended(u"Brak połączenia z usługą "_s + host + u'.');
        case HttpFailure::TooLarge:
            return ended(reply.error);
        case HttpFailure::Fetch:
            if (reply.status == 0)   // no answer in time, or a broken transfer
                return ended(u"Usługa "_s + host + u" nie odpowiedziała w czasie "_s
                             + QString::number(settings.timeoutSeconds) + u" s."_s);
            // An HTTP error status concerns this query alone, so `continue` moves the outer loop
            // on to the next, broader query. The `break` below leaves only the switch and goes on
            // to the body.
            continue;
        case HttpFailure::None:
            break;
        }
        const QString body = QString::fromUtf8(reply.body);
        // Must be tested before the status: an answer with this word has a status other than "OK"
        // and would otherwise end the search as a refusal, and the broader queries would never be
        // sent.
        if (body.contains(u"ZERO_RESULTS"_s))
            continue;
        // A refused request (a rejected key, a spent quota) is refused again.
        const QString status = between(body, u"<status>"_s, u"</status>"_s).trimmed();
        // An answer without a status tag is not treated as refused. It is accepted as it stands,
        // and a position missing from it shows up later, when the text is read.
        if (!status.isEmpty() && status != u"OK"_s) {
            const QString detail = xmlText(between(body, u"<error_message>"_s, u"</error_message>"_s)).trimmed();
            return ended(u"Usługa odrzuciła zapytanie ("_s + status + u")"_s
                         + (detail.isEmpty() ? u"."_s : u": "_s + detail));
        }
        answer.answer = body;
        return answer;
    }
    // Reached when the time ran out or the queries were used up. Only the first case gets a
    // reason; when the address is simply unknown the reason stays empty and the message is the
    // plain one.
    if (clock.elapsed() >= limit)
        return ended(u"Usługa "_s + host + u" nie odpowiedziała w czasie "_s
                     + QString::number(settings.timeoutSeconds) + u" s."_s);
    return answer;
}

} // namespace

QString GeocodeNotFoundMessage(const QString &reason)
{
    QString text = u"Nie znaleziono położenia adresu na mapie."_s;
    if (!reason.isEmpty())
        text += u'\r' + reason;
    return text;
}

bool GeocodingSettings::configured() const
{
    // The host test catches an address typed without its scheme: QUrl reads "maps.example.com" as
    // a path, so its host is empty and the service counts as not configured.
    return !service.trimmed().isEmpty() && !QUrl(service.trimmed()).host().isEmpty() && !key.trimmed().isEmpty();
}

GeocodingSettings ReadGeocodingSettings()
{
    // Only the three texts come from the settings. The two time limits keep the defaults of the
    // structure, 5 and 25 seconds.
    GeocodingSettings settings;
    settings.service = readSetting(serviceSetting).trimmed();
    settings.scriptHost = readSetting(scriptHostSetting).trimmed();
    settings.key = readSetting(keySetting).trimmed();
    return settings;
}

QString GeocodingNotConfiguredMessage()
{
    return u"Wyszukiwanie położenia na mapie nie jest skonfigurowane.\rBrak adresu usługi lub klucza w ustawieniach "
           "programu (grupa SOFTWARE/KO/ORB/MAPY)."_s;
}

QString SanitizeAddress(const QString &text)
{
    const QString kept = QString::fromUtf16(keptCharacters);
    const QString polish = QString::fromUtf16(polishLetters);
    const QString plain = QString::fromUtf16(plainLetters);
    QString out;
    for (const QChar c : text) {
        // Characters outside the list are dropped, not replaced by a blank, so the parts on either
        // side close up: "5/7" becomes "57". Commas, quotes and line breaks go the same way.
        if (!kept.contains(c))
            continue;
        const qsizetype letter = polish.indexOf(c);
        out += letter >= 0 ? plain[letter] : c;
    }
    return out;
}

QString GeocodeRequestPath(const QStringList &parts, const QString &key)
{
    QStringList encoded;
    // Blanks are exempted from the encoding and turned into "+" afterwards. A real plus sign is
    // already "%2B" by then, so the two stay apart: "Dluga 5+7" gives "Dluga+5%2B7". An empty part
    // is still joined, so an empty street leaves a leading ",+".
    for (const QString &part : parts)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(part, " ")).replace(u' ', u'+'));
    return u"/maps/api/geocode/xml?address="_s + encoded.join(u",+"_s) + u"&sensor=true&key="_s
           + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QString GeocodeResult::text() const
{
    // Each value is followed by its separator even when empty, so the fields keep their places; an
    // empty result gives ";;;;;".
    return position + u';' + commune + u';' + voivodeship + u';' + country + u';' + postCode + u';';
}

GeocodeResult ReadGeocodeAnswer(const QString &answer)
{
    GeocodeResult result;
    const QString open = u"<address_component>"_s;
    const QString close = u"</address_component>"_s;
    struct Wanted
    {
        QString *value;
        QString type;
    };
    // The entries point into `result`, so storing a short name through them fills the result
    // directly, and allFound sees it at once.
    const Wanted wanted[] = {{&result.commune, u"administrative_area_level_3"_s},
                             {&result.voivodeship, u"administrative_area_level_1"_s},
                             {&result.country, u"country"_s},
                             {&result.postCode, u"postal_code"_s}};
    const auto allFound = [&] {
        return std::all_of(std::begin(wanted), std::end(wanted), [](const Wanted &w) { return !w.value->isEmpty(); });
    };
    qsizetype from = 0;
    while (!allFound()) {
        const qsizetype start = answer.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = answer.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const QString block = answer.mid(start + open.size(), end - start - open.size());
        // Moved past the block before any `continue`, because otherwise a block without a short
        // name would be found again without end.
        from = end + close.size();
        if (!block.contains(u"<short_name>"_s) || !block.contains(u"</short_name>"_s))
            continue;
        const QString shortName = xmlText(between(block, u"<short_name>"_s, u"</short_name>"_s));
        for (const Wanted &w : wanted) {
            // The first block naming a type wins and later ones do not overwrite it. An empty
            // short name leaves the value open for a later block, and one block may fill several
            // values.
            if (w.value->isEmpty() && block.contains(w.type))
                *w.value = shortName;
        }
    }
    // Searched from the start of the answer, independently of the component loop. Latitude "52.2"
    // and longitude "21.0" give "52.2,21.0"; with neither tag the position stays empty, which
    // GeocodeAddress takes as not found.
    result.position = between(answer, u"<lat>"_s, u"</lat>"_s).trimmed();
    if (answer.contains(u"<lng>"_s))
        result.position += u',' + between(answer, u"<lng>"_s, u"</lng>"_s).trimmed();
    return result;
}

QString MapPage(const GeocodeAddressInput &address, const QString &position, const QString &voivodeship,
                const GeocodingSettings &settings, const QSize &screen)
{
    double latitude = 0;
    double longitude = 0;
    // The outcome is not tested here, so the caller has to pass a readable position, as
    // GeocodeAddress does after its own check. Otherwise the map would be centred on the starting
    // values 0,0.
    readPosition(position, latitude, longitude);
    const QString scriptHost =
        settings.scriptHost.isEmpty() ? QUrl(settings.service).authority() : settings.scriptHost;

    QString info = u"<strong>"_s + address.name1.toHtmlEscaped();
    if (!address.name2.isEmpty())
        info += u"<br>"_s + address.name2.toHtmlEscaped();
    info += u"</strong><br>"_s;
    if (!address.street.isEmpty())
        info += address.street.toHtmlEscaped() + u"<br>"_s;
    info += address.postCode.toHtmlEscaped() + u' ' + address.postTown.toHtmlEscaped() + u"<br>"_s;
    if (!voivodeship.isEmpty())
        info += voivodeship.toHtmlEscaped();

    // Written from the parsed numbers, so the position text itself never enters the script. Twelve
    // significant digits are kept: 52.2296756 stays whole and "52.50" becomes 52.5.
    const QString coordinates = QString::number(latitude, 'g', 12) + u',' + QString::number(longitude, 'g', 12);
    const QString script = u"https://"_s + scriptHost + u"/maps/api/js?sensor=false&key="_s
                           + QString::fromLatin1(QUrl::toPercentEncoding(settings.key));
    QString page;
    page += u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"_s;
    page += u"<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"_s;
    page += u"<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"_s;
    page += u"<title>Mapa</title>\n"_s;
    // The address sits in an XHTML attribute, so its "&key=" must be written as "&amp;key=".
    page += u"<script type=\"text/javascript\" src=\""_s + script.toHtmlEscaped() + u"\"></script>\n"_s;
    // mapaStart waits for the load event because it looks up the "mapka" element, which comes
    // after this script. The InfoWindow is created while the page is read, so the library has to
    // be loaded in the head before it.
    page += u"</head>\n<body onload=\"mapaStart()\">\n<script type=\"text/javascript\">\n"_s;
    page += u"var mapa; // obiekt globalny\n"_s;
    page += u"var dymek = new google.maps.InfoWindow();\n"_s;
    page += u"function mapaStart()\n{\n"_s;
    page += u"  var wspolrzedne = new google.maps.LatLng("_s + coordinates + u");\n"_s;
    page += u"  var opcjeMapy = {\n    zoom: 13,\n    center: wspolrzedne,\n"
            "    mapTypeId: google.maps.MapTypeId.ROADMAP,\n    disableDefaultUI: true,\n"
            "    scaleControl: true,\n    navigationControl: true\n  };\n"_s;
    page += u"  mapa = new google.maps.Map(document.getElementById(\"mapka\"), opcjeMapy);\n"_s;
    page += u"  var marker = new google.maps.Marker({position: wspolrzedne, map: mapa, title: \""_s
            + scriptString(SanitizeAddress(address.shortName)) + u"\"});\n"_s;
    page += u"  marker.txt = \""_s + scriptString(info) + u"\";\n"_s;
    page += u"  google.maps.event.addListener(marker, \"click\", function() {\n"
            "    dymek.setContent(marker.txt);\n    dymek.open(mapa, marker);\n  });\n"_s;
    // Simulates a click so that the bubble is open from the start. The listener must already be
    // attached, or the event would do nothing.
    page += u"  google.maps.event.trigger(marker, \"click\");\n}\n</script>\n"_s;
    // A screen of 1920 by 1080 gives a map of 1870 by 960 pixels. The lower bound keeps a tiny or
    // empty screen size from producing negative lengths.
    page += u"<div id=\"mapka\" style=\"width: "_s + QString::number(qMax(0, screen.width() - 50))
            + u"px; height: "_s + QString::number(qMax(0, screen.height() - 120))
            + u"px; border: 1px solid black; background: gray;\"></div>\n"_s;
    page += u"</body>\n</html>\n"_s;
    return page;
}

QString MapPagePath()
{
    QString folder = wSYSTEM.get(SystemSlot::ScreenFolder);
    // Without a screen folder the page goes to the run's private folder,
    // never to whatever folder is current.
    if (folder.trimmed().isEmpty())
        return QDir(privateRunFolder()).filePath(u"mapa.html"_s);
    if (!folder.endsWith(u'/')) {
        folder += u'/';
        // The slot itself is changed, so later readers see the folder with its slash and a second
        // call adds nothing.
        wSYSTEM.set(SystemSlot::ScreenFolder, folder);
    }
    return folder + u"mapa.html"_s;
}

GeocodeResult GeocodeAddress(const GeocodeAddressInput &input, bool showPage, const GeocodingSettings &settings,
                             const QSize &screen)
{
    GeocodeAddressInput address = input;
    // Only the copy used for the queries is cleaned; `input` stays as given for the page. The post
    // code is not cleaned and relies on the percent-encoding of the request.
    for (QString *part : {&address.shortName, &address.name1, &address.name2, &address.country, &address.postTown,
                          &address.locality, &address.street})
        *part = SanitizeAddress(*part);

    GeocodeResult result;
    if (RemoveSpaces(address.storedPosition).isEmpty()) {
        // Ordered from the most exact to the broadest: a street the service does not know still
        // leads to its town.
        const QList<QStringList> queries = {{address.street, address.postTown, address.postCode},
                                            {address.street, address.postTown},
                                            {address.postTown}};
        const ServiceAnswer asked = askService(settings, queries);
        // Cancelling is the user's own choice, so it returns the empty result without the
        // not-found message.
        if (asked.cancelled)
            return result;
        result = ReadGeocodeAnswer(asked.answer);
        if (RemoveSpaces(result.position).isEmpty())
            warning(GeocodeNotFoundMessage(asked.reason));
    } else {
        result.position = address.storedPosition;
    }

    double latitude = 0;
    double longitude = 0;
    if (!showPage || RemoveSpaces(result.position).isEmpty())
        return result;
    // A stored position is free text that has not been checked before this point. The numbers
    // serve only this test; MapPage reads the text again.
    if (!readPosition(result.position, latitude, longitude)) {
        warning(u"Położenie \""_s + MessageExcerpt(result.position) + u"\" nie jest parą współrzędnych (szerokość,długość). "
                "Mapy nie pokazano."_s);
        return result;
    }
    // The page shows the names as the company has them; a blank post code
    // takes the one found.
    GeocodeAddressInput shown = input;
    if (shown.postCode.isEmpty())
        shown.postCode = result.postCode;
    // The page holds the service's key: a new file of the owner's only,
    // never a file or link planted under its name.
    const QString path = MapPagePath();
    if (!writeNewPrivateFile(path, MapPage(shown, result.position, result.voivodeship, settings, screen).toUtf8())) {
        error(u"Nie można zapisać pliku "_s + path + u"."_s);
        return result;
    }
    // The screen folder may be a relative path, while a file URL needs the full one.
    openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    return result;
}

} // namespace tmr::registers
