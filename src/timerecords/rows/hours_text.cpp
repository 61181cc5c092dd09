/*
 * Turns a time text into decimal hours, reading the parts around the colon as whole numbers.
 */
#include "timerecords/rows/hours_text.h"

#include "foundation/text/text_helpers.h"
#include "platform/money.h"

namespace tmr::timerecords {

namespace {

int wholeNumber(QStringView text)
{
    return ReadInteger(text).value_or(0);
}

} // namespace

double HoursTextToDecimal(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return wholeNumber(text);
    const int hours = wholeNumber(QStringView(text).left(colon));
    const int minutes = wholeNumber(QStringView(text).mid(colon + 1, 10));
    // Minutes are not capped at 59: "1:90" gives 1 + 1.5 = 2.5.
    return hours + RoundTo2(minutes / 60.0).toDouble();
}

} // namespace tmr::timerecords
