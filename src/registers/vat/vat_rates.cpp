#include "registers/vat/vat_rates.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

struct CachedRate
{
    QString rate;
    bool sales = false;
    bool purchases = false;
    QDate from;
    QDate to;
};

std::vector<CachedRate> &cache()
{
    static std::vector<CachedRate> rates;
    return rates;
}

bool beginsWithDigit(const QString &text)
{
    return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
}

// The six default rates, in the order they are stored.
void StoreDefaultRates(const QSqlDatabase &db)
{
    const QDate current(2011, 1, 1);
    const QDate accession(2005, 5, 1);
    const std::pair<const char16_t *, QDate> defaults[] = {
        {u"23", current}, {u"8", current}, {u"5", current}, {u"0", accession}, {u"ZW", accession}, {u"NP", accession}};
    for (const auto &[rate, from] : defaults)
        insertRow(db, u"svat"_s,
                  {{u"VAT_SVAT"_s, QString::fromUtf16(rate)},
                   {u"VAT_SPRZE"_s, 1},
                   {u"VAT_ZAKUP"_s, 1},
                   {u"VAT_OD"_s, from}});
}

void LoadCache(const QSqlDatabase &db)
{
    std::vector<CachedRate> rates;
    try {
        {
            db::Query count(db, u"SELECT COUNT(*) FROM svat"_s);
            if (count.scalar().toInt() == 0)
                StoreDefaultRates(db);
        }
        db::Query query(db, u"SELECT * FROM svat "_s);
        query.exec();
        while (query.next())
            rates.push_back({query.value(u"VAT_SVAT"_s).toString(), query.value(u"VAT_SPRZE"_s).toInt() != 0,
                             query.value(u"VAT_ZAKUP"_s).toInt() != 0, query.dateValue(u"VAT_OD"_s),
                             query.dateValue(u"VAT_DO"_s)});
    } catch (...) {
        return;   // a table that cannot be read: the next lookup tries again
    }
    cache() = std::move(rates);
}

} // namespace

std::optional<Fixed4> VatRateNumber(const QString &text)
{
    static const QRegularExpression number(u"^\\s*[0-9]+(,[0-9]+)?\\s*$"_s);
    if (!beginsWithDigit(text) || !number.match(text).hasMatch())
        return std::nullopt;
    QString plain = text.trimmed();
    plain.replace(u',', u'.');
    return Fixed4::tryFromText(plain);
}

bool IsValidVatRateText(const QString &text)
{
    return !beginsWithDigit(text) || VatRateNumber(text).has_value();
}

QString InvalidVatRateText(const QString &text)
{
    return u"Stawka VAT \""_s + text
        + u"\" zaczyna się cyfrą, a nie jest liczbą. Wpisz liczbę z przecinkiem dziesiętnym (np. 5,5) "
          "albo oznaczenie literowe (np. ZW)."_s;
}

VatRates EnsureVatRates(const QSqlDatabase &db, VatRateKind kind, const QDate &date)
{
    if (cache().empty())
        LoadCache(db);
    VatRates result;
    for (const CachedRate &entry : cache()) {
        const bool valid = (!entry.from.isValid() || entry.from <= date) && (!entry.to.isValid() || entry.to >= date);
        if (!valid)
            continue;
        if ((kind == VatRateKind::Sales && !entry.sales) || (kind == VatRateKind::Purchases && !entry.purchases))
            continue;
        if (kind != VatRateKind::Prepare)
            result.rates.append(entry.rate);
        if (const std::optional<Fixed4> number = VatRateNumber(entry.rate); number && *number > result.highest)
            result.highest = *number;
    }
    return result;
}

void ResetVatRateCache()
{
    cache().clear();
}

std::optional<QString> VatPeriodRefusal(const QDate &from, const QDate &to, const QString &fromCaption,
                                        const QString &toCaption)
{
    if (!from.isValid())
        return u"Pole „"_s + fromCaption + u"” nie może być puste: od tej daty obowiązuje stawka."_s;
    if (to.isValid() && to < from)
        return u"Data w polu „"_s + toCaption + u"” nie może być wcześniejsza niż w polu „"_s + fromCaption + u"”."_s;
    return std::nullopt;
}

} // namespace tmr::registers
