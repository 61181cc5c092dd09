/*
 * Builds the four header lines of a company from one row of hkontrah. The remarks, when filled,
 * replace all four lines; otherwise the lines are put together from the name, registration,
 * contact and bank columns. The row is read once through the data module's connection, which must
 * already be open.
 */
#include "foundation/data/contractor_header.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/money.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {


// A text of blanks alone counts as empty, so it brings neither its label nor its separator into a
// line.
bool filled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

} // namespace

HeaderLines ContractorHeader(int companyId)
{
    if (companyId == 0)
        companyId = CurrentCompanyId();

    db::Query row(dataModule().POLACZENIE(),
                  u"SELECT KON_NAZWA1, KON_NAZWA2, KON_ULICA, KON_KOD, KON_POCZTA, KON_NIP, KON_KRS, "
                  "KON_REGON, KON_LIMIT, KON_TEL, KON_FAX, KON_WWW, KON_EMAIL, KON_BANK, KON_NUMER, "
                  "KON_UWAGI FROM hkontrah WHERE KON_ID = :ID"_s);
    row.bind(u":ID"_s, companyId).exec();
    HeaderLines lines;
    if (!row.next())
        return lines;
    const auto text = [&row](const QString &column) { return row.value(column).toString(); };

    const QString remarks = text(u"KON_UWAGI"_s);
    if (filled(remarks)) {
        // TextLine counts from 1 while the array counts from 0; a line the remarks do not have
        // becomes an empty string.
        for (int i = 0; i < 4; ++i)
            lines[i] = TextLine(remarks, i + 1).value_or(QString());
        return lines;
    }

    lines[0] = text(u"KON_NAZWA1"_s) + u' ' + text(u"KON_NAZWA2"_s) + u" * "_s + text(u"KON_ULICA"_s)
        + u", "_s + text(u"KON_KOD"_s) + u' ' + text(u"KON_POCZTA"_s);

    lines[1] = u"NIP "_s + text(u"KON_NIP"_s);
    if (const QString krs = text(u"KON_KRS"_s); filled(krs))
        lines[1] += u" * KRS "_s + krs;
    if (const QString regon = text(u"KON_REGON"_s); filled(regon))
        lines[1] += u" * REGON "_s + regon;
    // A capital that cannot be read as an amount becomes zero and is left out like a missing one.
    const Money capital = Money::tryFromVariant(row.value(u"KON_LIMIT"_s)).value_or(Money());
    if (capital > Money())
        lines[1] += u" * Wartość kapitału zakładowego "_s + formatNumber(capital.toDouble(), 2);

    if (const QString phone = text(u"KON_TEL"_s); filled(phone))
        lines[2] = u"Telefon "_s + phone;
    if (const QString fax = text(u"KON_FAX"_s); filled(fax))
        lines[2] += u" * FAX "_s + fax;
    if (const QString www = text(u"KON_WWW"_s); filled(www))
        lines[2] += u" * "_s + www;
    if (const QString mail = text(u"KON_EMAIL"_s); filled(mail))
        lines[2] += u" * "_s + mail;

    // Written without a check, unlike the optional parts above: with bank and number both empty
    // the line is a single blank.
    lines[3] = text(u"KON_BANK"_s) + u' ' + text(u"KON_NUMER"_s);
    return lines;
}

} // namespace tmr
