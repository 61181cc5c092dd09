/*
 * Fills a sample database in one pass: company calendars first, then the holiday marks on them,
 * then a work-card register and the operations that cards are valued from. The order matters,
 * because the holiday step only changes month rows that the calendar step has created. Month rows
 * are read and written through one repository, while the register and operations go in as plain
 * inserts. The company id found at the start owns both the calendars and the register.
 */
#include "timerecords/sample_time_records.h"

#include "db/query.h"
#include "timerecords/calendar/calendar_year.h"
#include "timerecords/rows/time_row_repository.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The moment the sample's rows were last changed (as the foundation's rows).
const QDateTime sampleStamp(QDate(2020, 11, 2), QTime(8, 0));

// The public holidays of the sample's years, marked by hand as a user would.
const QDate holidays[] = {
    QDate(2025, 1, 1),   QDate(2025, 1, 6),   QDate(2025, 4, 20),  QDate(2025, 4, 21),  QDate(2025, 5, 1),
    QDate(2025, 5, 3),   QDate(2025, 6, 8),   QDate(2025, 6, 19),  QDate(2025, 8, 15),  QDate(2025, 11, 1),
    QDate(2025, 11, 11), QDate(2025, 12, 24), QDate(2025, 12, 25), QDate(2025, 12, 26), QDate(2026, 1, 1),
    QDate(2026, 1, 6),   QDate(2026, 4, 5),   QDate(2026, 4, 6),   QDate(2026, 5, 1),   QDate(2026, 5, 3),
    QDate(2026, 5, 24),  QDate(2026, 6, 4),   QDate(2026, 8, 15),  QDate(2026, 11, 1),  QDate(2026, 11, 11),
    QDate(2026, 12, 24), QDate(2026, 12, 25), QDate(2026, 12, 26),
};

} // namespace

// The register and operation inserts do not look for existing rows, so this is meant to run once
// per database.
void WriteSampleTimeRecords(const QSqlDatabase &db)
{
    // With several 'F' rows the lowest id is taken.
    const int company = db::selectValue(db, u"SELECT MIN(KON_ID) FROM hkontrah WHERE KON_TYP = 'F'"_s).toInt();
    const ChangeStamp stamp{sampleStamp, u"DEMO"_s};
    for (const int year : {2025, 2026})
        CreateCalendarYear(db, company, year, false, stamp);

    TimeRowRepository repository(db);
    for (const QDate &holiday : holidays) {
        // The row is read afresh for each date, so dates sharing a month build on each other: 24,
        // 25 and 26 December 2025 are three reads and three saves of one row, each keeping the
        // earlier marks.
        std::optional<TimeRow> row = repository.find(company, holiday.year(), holiday.month());
        // A month without a row is passed over silently; none is created here.
        if (!row)
            continue;
        row->day(holiday.day()).HG = QString::fromUtf16(day_type::Holiday);
        // Recounted before the save, so the mark and the figures that follow from it are written
        // together.
        RecountCalendarMonth(*row);
        repository.save(*row);
    }

    // The register that numbers work cards, and a few operations of the
    // production base, so cards are numbered and valued from the start.
    db::execute(db,
                u"INSERT INTO hrejestry (REJ_OZN, REJ_NAZWA, REJ_FIR_ID, REJ_NUMERATOR, REJ_WZOR)"
                " VALUES (:OZN, :NAZWA, :FIRMA, 3, :WZOR)"_s,
                {{u":OZN"_s, u"PKP"_s},
                 {u":NAZWA"_s, u"Karty pracy"_s},
                 {u":FIRMA"_s, company},
                 {u":WZOR"_s, u"KP/[(9999)NUMER]/[ROK]"_s}});
    struct Operation
    {
        // The rate stays text and is bound as written, without passing through a binary
        // floating-point number.
        const char16_t *product, *index, *code, *rate, *settlement;
    };
    // Rates go with piecework (A); the one day-wage operation (D), KRZ-02/20, has a zero rate.
    const Operation operations[] = {
        {u"STOL-01", u"STOL-01/10", u"CIE", u"0.4500", u"A"},
        {u"STOL-01", u"STOL-01/20", u"SZL", u"0.3000", u"A"},
        {u"STOL-01", u"STOL-01/30", u"MON", u"1.2000", u"A"},
        {u"KRZ-02", u"KRZ-02/10", u"CIE", u"0.3500", u"A"},
        {u"KRZ-02", u"KRZ-02/20", u"LAK", u"0.0000", u"D"},
    };
    for (const Operation &o : operations)
        db::execute(db,
                    u"INSERT INTO pbaza (BAZ_INDEKSN, BAZ_INDEKS, BAZ_OPER, BAZ_KM, BAZ_STAN)"
                    " VALUES (:INDEKSN, :INDEKS, :OPER, :KM, :STAN)"_s,
                    {{u":INDEKSN"_s, QString::fromUtf16(o.product)},
                     {u":INDEKS"_s, QString::fromUtf16(o.index)},
                     {u":OPER"_s, QString::fromUtf16(o.code)},
                     {u":KM"_s, QString::fromUtf16(o.rate)},
                     {u":STAN"_s, QString::fromUtf16(o.settlement)}});
}

} // namespace tmr::timerecords
