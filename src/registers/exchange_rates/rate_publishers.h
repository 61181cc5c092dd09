#pragma once

// The publishers of the daily exchange rates, one per base currency: the
// Polish national bank for PLN, the Czech national bank for CZK. Their hosts
// (a name with an optional ":port") are configuration: the settings file's
// group SOFTWARE/KO/ORB/KURSY, values "SerwerPLN" (default "www.nbp.pl") and
// "SerwerCZK" (default "www.cnb.cz"). The paths on those hosts are fixed.

#include <QString>
#include <QStringView>
#include <QUrl>

namespace tmr::registers {

inline constexpr QStringView ratePublishersKey = u"SOFTWARE\\KO\\ORB\\KURSY";

// The host of the publisher of the base currency's rates ("PLN", "CZK");
// empty for another currency.
QString RatePublisherHost(const QString &base);

// The publisher's web page of the day's rates ("WWW" of the rate table):
// table A of the Polish national bank for PLN, the daily rates of the Czech
// national bank for CZK; an empty address for any other currency.
QUrl RatePublisherPage(const QString &base);

} // namespace tmr::registers
