#pragma once

// The geographic position of a company's address, asked of a geocoding web
// service, and the map page ("mapa.html" in the screen folder) that shows
// it. The service is configuration, empty by default: the settings file's
// group SOFTWARE/KO/ORB/MAPY, values "Serwer" (the service's base address:
// scheme, host, optional port, e.g. "https://maps.example.com"),
// "SerwerSkryptu" (the host of its script library, loaded over HTTPS; the
// service's host when empty) and "Klucz" (the API key).

#include <QSize>
#include <QString>
#include <QStringView>

namespace tmr::registers {

inline constexpr QStringView geocodingKey = u"SOFTWARE\\KO\\ORB\\MAPY";

struct GeocodingSettings
{
    QString service;     // "https://host[:port]"
    QString scriptHost;  // "host[:port]"
    QString key;
    // The limits of one search: connecting to the service, and all its
    // requests together.
    int connectTimeoutSeconds = 5;
    int timeoutSeconds = 25;

    // Both the service and the key are given.
    bool configured() const;
};
GeocodingSettings ReadGeocodingSettings();
// The message while the service is not configured.
QString GeocodingNotConfiguredMessage();

// Keeps only letters (Polish ones included), digits, blanks, "-" and "+",
// then writes the Polish letters as plain letters ("ul. Długa 5/7" gives
// "ul Dluga 57").
QString SanitizeAddress(const QString &text);

// The address path of one request: "/maps/api/geocode/xml?address=" + the
// parts joined by ", " (blanks as "+", every other character that is not
// safe in a query value percent-encoded) + "&sensor=true&key=" + the key.
QString GeocodeRequestPath(const QStringList &parts, const QString &key);

// The company's address as the card hands it over.
struct GeocodeAddressInput
{
    QString shortName;
    QString name1;
    QString name2;
    QString country;
    QString postCode;
    QString postTown;
    QString locality;
    QString street;
    QString storedPosition;
};

// What was found; empty texts for what was not.
struct GeocodeResult
{
    QString position;     // "latitude,longitude"
    QString commune;      // administrative_area_level_3
    QString voivodeship;  // administrative_area_level_1
    QString country;      // country
    QString postCode;     // postal_code

    // "position;commune;voivodeship;country;post code;"
    QString text() const;
};

// Reads the service's XML answer by its text: the address components in
// order (each empty value takes a block's short name when the block names
// its type), the first <lat> and, when present, "," and the first <lng>.
GeocodeResult ReadGeocodeAnswer(const QString &answer);

// The map page for a position (XHTML 1.0 Strict, UTF-8), the map element
// sized to the screen less 50 and 120 pixels, the marker titled with the
// sanitised short name, its info text the names and address as given,
// escaped for the page's HTML and its script string.
QString MapPage(const GeocodeAddressInput &address, const QString &position, const QString &voivodeship,
                const GeocodingSettings &settings, const QSize &screen);

// The page's file: "mapa.html" in the screen folder (wSYSTEM slot 18; a
// slot not ending in "/" gets it appended to the slot itself; a blank slot
// means the run's private folder, privateRunFolder). The page holds the
// service's key, so it is written as a new file 0600 (writeNewPrivateFile).
QString MapPagePath();

// The message when the service found no position, with the reason when
// there is one ("Nie znaleziono położenia adresu na mapie." + "\r" + reason).
QString GeocodeNotFoundMessage(const QString &reason = {});

// Finds the address's position: with a blank stored position at most three
// requests (street, post town, post code; street, post town; post town),
// stopping at the first answered without "ZERO_RESULTS"; with a stored
// position no request and the four address values empty. The requests run
// within the settings' time limits under the progress window, whose cancel
// ends them; a service that cannot be reached, does not answer in time,
// answers too much or refuses the request (a rejected key) ends the search
// at once. When no position was found (and the search was not cancelled)
// the not-found message says so, with the reason. With `showPage` and a
// position the page is written and opened through the desktop services; a
// page that cannot be written is reported.
GeocodeResult GeocodeAddress(const GeocodeAddressInput &address, bool showPage, const GeocodingSettings &settings,
                             const QSize &screen);

} // namespace tmr::registers
