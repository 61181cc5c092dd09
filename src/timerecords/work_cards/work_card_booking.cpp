/*
 * Transfers an employee's approved work cards of one month into a time row. The month totals and
 * the days filled from cards earlier are cleared first, then one grouped query supplies the sums
 * to add. The row in memory is changed but not saved here, and unreadable dates are reported
 * through the message list.
 */
#include "timerecords/work_cards/work_card_booking.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/records/polish_formats.h"
#include "foundation/data/system_parameters.h"
#include "platform/money.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

constexpr int readerModuleParameter = 66;

} // namespace

bool ReaderModuleInUse()
{
    // Only the exact text 0 means not in use; any other value counts as in use.
    return SystemParameter(readerModuleParameter) != u"0"_s;
}

QString UnreadableWorkCardDateText(const QString &employeeNumber, const QString &value)
{
    return u"Pominięto karty pracy pracownika "_s + employeeNumber + u" (DOK_DATA_SKAD): "_s
        + invalidDateText(value);
}

void BookWorkCards(const QSqlDatabase &db, TimeRow &row, const QString &employeeNumber, bool readerModule,
                   HeldMessages &messages)
{
    row.TMR_AD = false;
    row.TMR_AG = 0;
    row.TMR_AW = Money();
    row.TMR_DG = 0;
    row.TMR_DW = Money();
    for (int d = 1; d <= DaysPerRow; ++d) {
        TimeDay &day = row.day(d);
        // Days without the card mark keep their hours. Marked days are emptied whatever
        // readerModule says, so with it set they stay empty.
        if (day.CG != QStringView(WorkCardMark))
            continue;
        day.C1 = day.C2 = day.C3 = day.C4 = day.C5 = 0;
        day.CG.clear();
    }

    // The approved cards of the month, summed per date and settlement.
    const db::DateRange month = db::monthRange(row.TMR_ROK, row.TMR_MC);
    db::Query cards(db, u"SELECT DOK_DATA_SKAD, DOK_STAN, SUM(DOK_WARTOSC) AS WARTOSC, SUM(DOK_ILOSC) AS C1,"
                        " SUM(DOK_DEC1) AS C2, SUM(DOK_DEC2) AS C3, SUM(DOK_DEC3) AS C4, SUM(DOK_DEC4) AS C5"
                        " FROM pdok WHERE (DOK_OZN = :OZN) AND (DOK_INDEKS = :INDEKS)"
                        " AND (DOK_DATA_SKAD >= :OD) AND (DOK_DATA_SKAD < :DO)"
                        " AND NOT (DOK_NICK_ZATW IS NULL OR DOK_NICK_ZATW = :ZATW)"
                        " GROUP BY DOK_DATA_SKAD, DOK_STAN ORDER BY DOK_DATA_SKAD, DOK_STAN"_s);
    cards.bind(u":OZN"_s, u"O"_s)
        .bind(u":INDEKS"_s, employeeNumber)
        .bind(u":OD"_s, month.from)
        .bind(u":DO"_s, month.to)
        .bind(u":ZATW"_s, u""_s)
        .exec();
    while (cards.next()) {
        // Cards of a date that cannot be read are not booked at all.
        const QDate date = cards.dateValue(u"DOK_DATA_SKAD"_s);
        // Skipped before TMR_AD is set, so a month with nothing but unreadable dates does not
        // count as having cards.
        if (!date.isValid()) {
            messages.add(MessageKind::Warning,
                         UnreadableWorkCardDateText(employeeNumber, cards.value(u"DOK_DATA_SKAD"_s).toString()));
            continue;
        }
        row.TMR_AD = true;
        const double worked = cards.value(u"C1"_s).toDouble();
        // An amount that cannot be converted counts as zero, while its hours are still booked.
        const Money pay = Money::tryFromVariant(cards.value(u"WARTOSC"_s)).value_or(Money());
        if (!readerModule) {
            TimeDay &day = row.day(date.day());
            // A date has one result row per settlement, hence the adding: 5 hours of A and 3 of D
            // on one day give C1 = 8, TMR_AG 5 and TMR_DG 3.
            day.C1 += worked;
            day.C2 += cards.value(u"C2"_s).toDouble();
            day.C3 += cards.value(u"C3"_s).toDouble();
            day.C4 += cards.value(u"C4"_s).toDouble();
            day.C5 += cards.value(u"C5"_s).toDouble();
            day.CG = QString::fromUtf16(WorkCardMark);
        }
        // Every settlement other than A, not just D, goes to the TMR_DG and TMR_DW totals.
        if (cards.value(u"DOK_STAN"_s).toString() == u"A"_s) {
            row.TMR_AG += worked;
            row.TMR_AW += pay;
        } else {
            row.TMR_DG += worked;
            row.TMR_DW += pay;
        }
    }
    cards.finish();
}

} // namespace tmr::timerecords
