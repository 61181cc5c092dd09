#include "registers/calendar/activity_analysis.h"

#include "db/sql_dialect.h"
#include "foundation/data/dictionary_entries.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The date range and the matter, as conditions and their values.
QString rangeAndMatter(const db::SqlDialect &dialect, const AnalysisChoice &choice, db::Bindings &values)
{
    QString sql = u"\n WHERE "_s + dialect.inRange(u"KOK_DATA"_s, u":DATAOD"_s, u":DATADO"_s);
    values.append({u":DATAOD"_s, QDateTime(choice.from, QTime(0, 0))});
    values.append({u":DATADO"_s, QDateTime(choice.to.addDays(1), QTime(0, 0))});
    if (choice.matter) {
        sql += u"\n   AND KOK_SPRAWA = :SPRAWA"_s;
        // No matter chosen: NULL, which no contact equals.
        values.append({u":SPRAWA"_s, choice.matter->isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                              : QVariant(*choice.matter)});
    }
    return sql;
}

} // namespace

QString PeriodExpression(const db::SqlDialect &dialect, AnalysisPeriod period, const QString &dateExpression)
{
    // "yyyy-MM-dd" on both engines, cut into its parts.
    const QString date = dialect.dateText(dateExpression);
    const QString year = u"SUBSTR("_s + date + u", 1, 4)"_s;
    switch (period) {
    case AnalysisPeriod::Month:
        return dialect.concat({year, u"' '"_s, u"SUBSTR("_s + date + u", 6, 2)"_s});
    case AnalysisPeriod::Quarter:
        return dialect.concat(
            {year, u"' '"_s, u"CAST((("_s + dialect.monthOf(dateExpression) + u") + 2) / 3 AS VARCHAR(1))"_s});
    case AnalysisPeriod::Year:
        return year;
    }
    return year;
}

QString PeriodPhrase(AnalysisPeriod period)
{
    switch (period) {
    case AnalysisPeriod::Month:
        return u" za miesiąc :"_s;
    case AnalysisPeriod::Quarter:
        return u" za kwartał :"_s;
    case AnalysisPeriod::Year:
        return u" za rok :"_s;
    }
    return {};
}

AnalysisQuery CountQuery(const QSqlDatabase &db, const AnalysisChoice &choice)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    const QString period = PeriodExpression(dialect, choice.period);
    AnalysisQuery query;
    query.sql = u"SELECT MIN(KOK_ID) AS [ID], "_s + period
        + u" AS OKRES, UZY_NICK, UZY_NAZWISKO, COUNT(KOK_ID) AS ILOSC\n  FROM snick INNER JOIN hkontrahk ON "_s
        + dialect.equalsIgnoreCase(u"KOK_PRZEDSTAW"_s, u"UZY_NICK"_s) + rangeAndMatter(dialect, choice, query.bindings)
        + u"\n GROUP BY UZY_NICK, UZY_NAZWISKO, "_s + period;
    return query;
}

AnalysisQuery DetailQuery(const QSqlDatabase &db, const AnalysisChoice &choice, const QString &nick,
                          const QString &periodText)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    AnalysisQuery query;
    query.sql = u"SELECT KOK_ID AS [ID], KOK_DATA, KOK_SPRAWA, KOK_STATUS, KON_SKROT, KON_NAZWA1\n"
                u"  FROM hkontrahk LEFT OUTER JOIN hkontrah ON KOK_KON_ID = KON_ID"_s
        + rangeAndMatter(dialect, choice, query.bindings) + u"\n   AND "_s
        + dialect.equalsIgnoreCase(u"KOK_PRZEDSTAW"_s, u":NICK"_s) + u"\n   AND "_s
        + PeriodExpression(dialect, choice.period) + u" = :OKRES"_s;
    query.bindings.append({u":NICK"_s, nick});
    query.bindings.append({u":OKRES"_s, periodText});
    return query;
}

QString DetailTitle(const QString &ownerName, AnalysisPeriod period, const QString &periodText)
{
    return u"Analiza działań - "_s + ownerName + PeriodPhrase(period) + periodText;
}

QList<Matter> Matters(const QSqlDatabase &db)
{
    QList<Matter> matters;
    for (const QVariantList &row : DictionaryEntries(db, MatterKind, {u"SLO_ID"_s, u"SLO_KOD"_s}, DictionaryOrder::ByCode))
        matters.append({row.at(0).toInt(), row.at(1).toString()});
    return matters;
}

} // namespace tmr::registers
