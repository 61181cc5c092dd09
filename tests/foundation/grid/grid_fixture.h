#pragma once

// A list of 57 rows for the grid tests: more rows than one page of the
// paged model (the tests use pages of 10), Polish and mixed-case names,
// NULL codes among equal ones, money, hours, dates and a flag; a memo
// column (TGR_OPIS, empty) that the list's query leaves out.

#include "db/query.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tmr::test {

struct GridRow
{
    int id = 0;
    QString name;
    QString code;     // empty for NULL
    double amount = 0;
    double hours = 0;
    int flag = 0;
};

// Declares the table tgrid in the schema catalogue (before TestDatabase).
void declareGridTable();
// Fills tgrid; returns the rows as written (ids 1..57 in order).
QList<GridRow> fillGridTable(const QSqlDatabase &db);

// The list's query over tgrid (bound value :MAXID) with the key [ID], the
// mark column DS_OZN and the row-number column DS_LP.
QString gridSelect();
db::Bindings gridBindings();

} // namespace tmr::test
