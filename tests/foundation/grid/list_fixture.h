#pragma once

// The list of the list-window tests: ten people with Polish names and towns
// (two towns that begin with "Łódź" in different letter case, one "łódzkie"),
// money, hours, dates, a group code and, for two of them, a date and time.

#include "db/query.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tmr::test {

struct ListRow
{
    int id = 0;
    QString name;
    QString town;
    double amount = 0;
    double hours = 0;
    QDate date;
    QString group;
};

// LIS_CZAS of a row: 2024-01-05 08:30 for row 1, 2024-01-10 08:30:00.500
// for row 2, NULL (invalid) for the others.
QDateTime listRowMoment(int id);

// Declares the table tlista in the schema catalogue (before the database is made).
void declareListTable();
// The rows, ids 1 to 10 in order.
QList<ListRow> listRows();
// Writes the rows.
void fillListTable(const QSqlDatabase &db);

} // namespace tmr::test
