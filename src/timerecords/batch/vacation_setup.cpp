#include "timerecords/batch/vacation_setup.h"

#include "db/batch_commits.h"
#include "db/query.h"
#include "db/transaction.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "platform/messages.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/rows/time_row_repository.h"

#include <QHash>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// A whole number, halves to even.
double wholeHalfEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

} // namespace

QString YearVacationQuestion(int year)
{
    return u"Procedura ustalenia urlopu na rok "_s + QString::number(year) + u"\r"_s + u"Czy kontynuować operację ?"_s;
}

bool SetUpYearVacation(const QSqlDatabase &db, const QDate &today, BatchSummary *summary)
{
    const int year = today.year();
    if (!askDestructive(YearVacationQuestion(year)))
        return false;

    QList<int> employees;
    {
        db::Query query(db, u"SELECT UMO_KON_ID FROM zumowy INNER JOIN hkontrah ON zumowy.UMO_KON_ID = hkontrah.KON_ID"
                            " WHERE (KON_FIRMA = :FIRMA) AND ((UMO_DATA_DO IS NULL) OR (UMO_DATA_DO >= :DATA))"
                            " ORDER BY UMO_KON_ID"_s);
        query.bind(u":FIRMA"_s, CurrentCompanyId()).bind(u":DATA"_s, today).exec();
        QSet<int> seen;
        while (query.next()) {
            const int id = query.value(0).toInt();
            if (!seen.contains(id)) {
                seen.insert(id);
                employees.append(id);
            }
        }
    }

    // The previous year's entitlement and balance of every employee, read once.
    QHash<int, std::pair<double, double>> previous;
    {
        db::Query query(db, u"SELECT TMR_IDN, TMR_1C1, TMR_1C6 FROM ztmr WHERE (TMR_ROK = :ROK) AND (TMR_MC = 0)"_s);
        query.bind(u":ROK"_s, year - 1).exec();
        while (query.next())
            previous.insert(query.value(0).toInt(), {query.value(1).toDouble(), query.value(2).toDouble()});
    }

    TimeRowRepository repository(db);
    // Each month commits on its own; the batch syncs the disk once at its end.
    db::BatchCommits batch(db);
    ProgressRun progress(QString::fromUtf16(VacationProgressTitle), int(employees.size()), false);
    for (const int employee : std::as_const(employees)) {
        progress.step();
        try {
            db::Transaction transaction(db);
            std::optional<TimeRow> row = repository.findForWrite(employee, year, 0);
            if (!row)
                row = TimeRow::create(employee, year, 0);
            const auto [limit, toUse] = previous.value(employee, {0.0, 0.0});
            const double entitlement = wholeHalfEven(limit);
            const double notTaken = qMax(wholeHalfEven(toUse), 0.0);
            TimeDay &figures = row->day(1);
            figures.C1 = entitlement;
            if (entitlement < notTaken) {
                figures.C2 = entitlement;
                figures.C3 = notTaken - entitlement;
            } else {
                figures.C2 = notTaken;
                figures.C3 = 0;
            }
            figures.C6 = figures.C1 + figures.C2 + figures.C3;
            repository.save(*row);
            transaction.commit();
            if (summary)
                ++summary->employees;
        } catch (const UnreadableTimeRow &e) {
            // Told once the year row's transaction has ended; the others go on.
            warning(SkippedUnreadableMonthText(e));
        }
    }
    batch.finish();
    return true;
}

} // namespace tmr::timerecords
