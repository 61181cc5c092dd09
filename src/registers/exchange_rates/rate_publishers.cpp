/*
 * Looks up the host of a base currency's publisher in the settings, with a built-in default, and
 * builds the address of its web page from that host.
 */
#include "registers/exchange_rates/rate_publishers.h"

#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

const SettingDefinition plnHost{ratePublishersKey, u"SerwerPLN", u"www.nbp.pl"};
const SettingDefinition czkHost{ratePublishersKey, u"SerwerCZK", u"www.cnb.cz"};

} // namespace

QString RatePublisherHost(const QString &base)
{
    if (base == u"PLN"_s)
        return readSetting(plnHost).trimmed();
    if (base == u"CZK"_s)
        return readSetting(czkHost).trimmed();
    return {};
}

QUrl RatePublisherPage(const QString &base)
{
    const QString host = RatePublisherHost(base);
    if (host.isEmpty())
        return {};
    // Another currency has an empty host and has already returned, so whatever is not PLN here is
    // CZK.
    const QString path = base == u"PLN"_s ? u"/home.aspx?f=/kursy/kursya.html"_s
                                          : u"/cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.jsp"_s;
    return QUrl(u"http://"_s + host + path);
}

} // namespace tmr::registers
