#pragma once

// The activity analysis: the contacts of hkontrahk counted per owner and
// per period (month, quarter or year) within a date range, optionally of
// one matter, and the contacts behind one count. Only owners who are users
// of snick count; nicks match without regard to letter case. The period
// texts are the same on both engines: "2020 05", "2020 2", "2020".

#include "db/query.h"
#include "foundation/data/named_dictionary_kinds.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr::db {
class SqlDialect;
}

namespace tmr::registers {


enum class AnalysisPeriod { Month, Quarter, Year };

// The period text of a date expression.
QString PeriodExpression(const db::SqlDialect &dialect, AnalysisPeriod period,
                         const QString &dateExpression = QStringLiteral("KOK_DATA"));
// " za miesiąc :", " za kwartał :", " za rok :".
QString PeriodPhrase(AnalysisPeriod period);

// What the analysis window's panels choose.
struct AnalysisChoice
{
    QDate from;                      // "Okres od :", from its start
    QDate to;                        // "okres do :", to its end
    AnalysisPeriod period = AnalysisPeriod::Month;
    // The matter when "Sprawa:" is ticked (an empty text when no matter is
    // chosen: then nothing matches).
    std::optional<QString> matter;
};

struct AnalysisQuery
{
    QString sql;
    db::Bindings bindings;
};

// The counts: ID (the smallest KOK_ID of the group), OKRES, UZY_NICK,
// UZY_NAZWISKO, ILOSC. Without ORDER BY (AnalysisOrder by default).
AnalysisQuery CountQuery(const QSqlDatabase &db, const AnalysisChoice &choice);
inline constexpr char16_t AnalysisOrder[] = u"OKRES";

// The contacts behind one count (owner's nick and period text): ID,
// KOK_DATA, KOK_SPRAWA, KOK_STATUS, KON_SKROT, KON_NAZWA1. Without ORDER BY
// (DetailOrder by default).
AnalysisQuery DetailQuery(const QSqlDatabase &db, const AnalysisChoice &choice, const QString &nick,
                          const QString &periodText);
inline constexpr char16_t DetailOrder[] = u"KOK_DATA"; // one output column

// "Analiza działań - " + the owner's name + the phrase + the period.
QString DetailTitle(const QString &ownerName, AnalysisPeriod period, const QString &periodText);

// The matters offered by "Sprawa:" (codes of kind 214, by code): id and
// code. Throws DbError.
struct Matter
{
    int id = 0;
    QString code;
};
QList<Matter> Matters(const QSqlDatabase &db);

} // namespace tmr::registers
