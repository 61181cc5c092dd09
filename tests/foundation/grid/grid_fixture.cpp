/*
 * Provides the table tgrid, its 57 rows and the query that lists them. The table is declared in
 * the schema catalogue first, then filled, and the query is run with its bindings. The rows follow
 * from the loop counter by fixed rules, so a test can work out a sorted, filtered or summed result
 * from the returned list and compare it with the grid's.
 */
#include "grid_fixture.h"

#include "db/schema_catalogue.h"
#include "db/transaction.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace tmr::test {

// TGR_ID is an identity column, so the inserts below leave it out. TGR_OPIS is declared but not
// filled, and stays NULL.
void declareGridTable()
{
    db::catalogue().declare(db::TableDef(u"tgrid"_s)
                                .identity(u"TGR_ID"_s)
                                .varchar(u"TGR_NAZWA"_s, 40)
                                .varchar(u"TGR_KOD"_s, 10)
                                .money(u"TGR_KWOTA"_s)
                                .hours(u"TGR_GODZ"_s)
                                .date(u"TGR_DATA"_s)
                                .flag(u"TGR_FLAGA"_s)
                                .varchar(u"TGR_STATUS"_s, 2)
                                .memo(u"TGR_OPIS"_s));
}

// Row 21, for example, is "kowalczyk 21" with a NULL code, amount 262.75, hours 1.5, flag 1, date
// 2024-01-22 and status A.
QList<GridRow> fillGridTable(const QSqlDatabase &db)
{
    static const QStringList names{u"Kowalski"_s, u"kowalczyk"_s, u"Kowalewska"_s, u"Nowak"_s, u"Łukasz"_s,
                                   u"Żak"_s,      u"Zieliński"_s, u"Ąbacki"_s,     u"adamski"_s, u"Bąk"_s};
    static const QStringList statuses{u"A"_s, u"B"_s, u"C"_s};
    QList<GridRow> rows;
    db::Transaction transaction(db);
    for (int i = 1; i <= 57; ++i) {
        GridRow row;
        // Assumes an empty table whose identity starts at 1, since the number is not written or
        // read back.
        row.id = i;
        // Ten names serve 57 rows, so the number makes them unique; two digits keep 09 before 10
        // in text order.
        row.name = names.at(i % names.size()) + u' ' + QString::number(i).rightJustified(2, u'0');
        // Multiples of 7 get no code, which makes eight rows; the others share K0 to K4, so
        // sorting by code meets ties.
        row.code = i % 7 == 0 ? QString() : u"K"_s + QString::number(i % 5);
        // Multiples of a quarter are exact in binary, so sums can be compared without a tolerance.
        row.amount = i * 12.5 + 0.25;
        row.hours = (i % 9) * 0.5;
        row.flag = i % 3 == 0 ? 1 : 0;
        db::execute(db,
                    u"INSERT INTO tgrid (TGR_NAZWA, TGR_KOD, TGR_KWOTA, TGR_GODZ, TGR_DATA, TGR_FLAGA, TGR_STATUS)"
                    " VALUES (:N, :K, :A, :H, :D, :F, :S)"_s,
                    {{u":N"_s, row.name},
                     {u":K"_s, row.code.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(row.code)},
                     {u":A"_s, row.amount},
                     {u":H"_s, row.hours},
                     {u":D"_s, QDate(2024, 1, 1).addDays(i)},
                     {u":F"_s, row.flag},
                     {u":S"_s, statuses.at(i % 3)}});
        rows.append(row);
    }
    transaction.commit();
    return rows;
}

QString gridSelect()
{
    return u"SELECT TGR_ID AS [ID], NULL AS DS_OZN, NULL AS DS_LP, TGR_NAZWA, TGR_KOD, TGR_KWOTA, TGR_GODZ,"
           " TGR_DATA, TGR_FLAGA, TGR_STATUS FROM tgrid WHERE TGR_ID <= :MAXID"_s;
}

// The limit lies far above the last id, 57, so the whole table is listed.
db::Bindings gridBindings()
{
    return {{u":MAXID"_s, 1000}};
}

} // namespace tmr::test
