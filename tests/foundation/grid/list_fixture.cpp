/*
 * Provides the table tlista with ten fixed rows for the list tests. listRows() is the single
 * source: fillListTable() writes what it returns and takes the date and time from listRowMoment(),
 * so a test can compare a list with the same values that went into the table. Declaring the table
 * has to come before the database is made, and filling it after.
 */
#include "list_fixture.h"

#include "db/schema_catalogue.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace tmr::test {

// LIS_UWAGI and LIS_CZAS have no member in ListRow; fillListTable() derives both from the row's
// id.
void declareListTable()
{
    db::catalogue().declare(db::TableDef(u"tlista"_s)
                                .identity(u"LIS_ID"_s)
                                .varchar(u"LIS_NAZWA"_s, 60)
                                .varchar(u"LIS_MIASTO"_s, 40)
                                .money(u"LIS_KWOTA"_s)
                                .hours(u"LIS_GODZ"_s)
                                .date(u"LIS_DATA"_s)
                                .varchar(u"LIS_GRUPA"_s, 10)
                                .varchar(u"LIS_UWAGI"_s, 100)
                                .dateTime(u"LIS_CZAS"_s));
}

// The ids are not written but expected from the identity column, so the order here has to match
// them. By name the rows are already sorted except for Żak, row 5. Row 7 has zero amount and
// hours, which is different from NULL.
QList<ListRow> listRows()
{
    return {
        {1, u"Adamski"_s, u"Warszawa"_s, 100.5, 8, QDate(2024, 1, 5), u"A"_s},
        {2, u"Bąk"_s, u"ŁÓDŹ"_s, 200.25, 4, QDate(2024, 1, 10), u"B"_s},
        {3, u"Cichy"_s, u"Łódź Bałuty"_s, 50, 6, QDate(2024, 2, 1), u"A"_s},
        {4, u"Dudek"_s, u"Kraków"_s, 75.75, 2, QDate(2024, 2, 15), u"B"_s},
        {5, u"Żak"_s, u"łódzkie"_s, 10, 1, QDate(2024, 3, 1), u"C"_s},
        {6, u"Nowak"_s, u"Gdańsk"_s, 300, 8, QDate(2024, 3, 20), u"A"_s},
        {7, u"Ostrowski"_s, u"Poznań"_s, 0, 0, QDate(2024, 4, 2), u"C"_s},
        {8, u"Pawlak"_s, u"Lublin"_s, 20, 3, QDate(2024, 4, 15), u"B"_s},
        {9, u"Ryba"_s, u"Szczecin"_s, 45, 5, QDate(2024, 5, 1), u"A"_s},
        {10, u"Sowa"_s, u"Toruń"_s, 60, 7, QDate(2024, 5, 12), u"C"_s},
    };
}

// Row 2 carries half a second, so a comparison that drops fractions gives another result for it.
// An invalid QDateTime stands for NULL in the other rows.
QDateTime listRowMoment(int id)
{
    if (id == 1)
        return QDateTime(QDate(2024, 1, 5), QTime(8, 30));
    if (id == 2)
        return QDateTime(QDate(2024, 1, 10), QTime(8, 30, 0, 500));
    return {};
}

// Expects an empty table, as a second call would add the ten rows again under new ids.
void fillListTable(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    for (const ListRow &row : listRows()) {
        db::execute(db,
                    u"INSERT INTO tlista (LIS_NAZWA, LIS_MIASTO, LIS_KWOTA, LIS_GODZ, LIS_DATA, LIS_GRUPA, LIS_UWAGI, LIS_CZAS)"
                    " VALUES (:N, :M, :K, :G, :D, :R, :U, :C)"_s,
                    {{u":N"_s, row.name},
                     {u":M"_s, row.town},
                     {u":K"_s, row.amount},
                     {u":G"_s, row.hours},
                     {u":D"_s, row.date},
                     {u":R"_s, row.group},
                     {u":U"_s, QString(u"uwaga "_s + QString::number(row.id))},
                     {u":C"_s, listRowMoment(row.id)}});
    }
    transaction.commit();
}

} // namespace tmr::test
