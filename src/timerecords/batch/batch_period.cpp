/*
 * Turns the texts of the period dialogs into checked values and supplies the unit choices. Each
 * reader tells the user about a bad text itself and returns nothing, so a caller must not report
 * it again. The dialog class adds defaults for the two questions an implementation may leave out.
 */
#include "timerecords/batch/batch_period.h"

#include "db/query.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

std::optional<int> ReadPeriodMonth(const QString &monthText)
{
    // Blanks go first, so " 7" and "0 7" both give 7; "00" parses as 0 and is then refused by the
    // range test.
    QString text = monthText;
    text.remove(u' ');
    bool ok = false;
    const int month = text.toInt(&ok);
    if (!ok || !IsPeriodMonth(month)) {
        warning(QString::fromUtf16(PeriodMonthErrorText));
        return std::nullopt;
    }
    return month;
}

QStringList UnitChoices(const QSqlDatabase &db)
{
    // AllUnits has to stay first, since the dialog presets the first entry.
    QStringList choices{QString::fromUtf16(AllUnits)};
    db::Query query(db, u"SELECT KON_SKROT FROM hkontrah WHERE KON_TYP = :TYP ORDER BY KON_ID"_s);
    query.bind(u":TYP"_s, u"J"_s).exec();
    while (query.next())
        choices.append(query.value(0).toString());
    return choices;
}

std::optional<int> ReadPeriodYear(const QString &yearText)
{
    const std::optional<int> year = ReadInteger(yearText);
    if (!year) {
        error(invalidIntegerText(yearText));
        return std::nullopt;
    }
    if (*year < FirstPeriodYear || *year > LastPeriodYear) {
        warning(QString::fromUtf16(PeriodYearErrorText));
        return std::nullopt;
    }
    return year;
}

std::optional<QDate> ReadPeriodDate(const QString &text)
{
    // For "2024-03-15" the offsets give 2024, 03 and 15.
    const std::optional<int> year = ReadInteger(QStringView(text).mid(0, 4));
    const std::optional<int> month = ReadInteger(QStringView(text).mid(5, 2));
    const std::optional<int> day = ReadInteger(QStringView(text).mid(8, 2));
    // Nothing may follow the day (an "o" an Alt letter left there).
    const bool whole = QStringView(text).mid(10).trimmed().isEmpty();
    // QDate::isValid accepts negative years, so the year needs its own lower limit.
    if (whole && year && month && day && *year >= 1 && QDate::isValid(*year, *month, *day))
        return QDate(*year, *month, *day);
    error(invalidDateText(text));
    return std::nullopt;
}

BatchPeriodDialogs::~BatchPeriodDialogs() = default;

void BatchPeriodDialogs::proposeMonth(int, int)
{
}

std::optional<PeriodAndUnit> BatchPeriodDialogs::askPeriod()
{
    // The unit is cleared afterwards, so callers get an empty one whatever the implementation
    // answered.
    std::optional<PeriodAndUnit> period = askPeriodAndUnit({});
    if (period)
        period->unit.clear();
    return period;
}

} // namespace tmr::timerecords
