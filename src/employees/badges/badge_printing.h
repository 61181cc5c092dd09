#pragma once

// Printing badges without widgets: handing the marked employees to a
// site's own badge printing, the built-in report's query and the bar-code
// data.

#include "db/query.h"

#include <QList>
#include <QString>

namespace tmr::employees {

// Hands the marked employees to the suite's badge export WYDRUKIDENT (no
// library name: the site-override and conversion libraries answer it):
// ChosenIdList holds the ids in marking order, wPARAM is emptied and slots
// 0 to 50 carry the first 51 ids as text. Returns the call's result; -99
// means no library printed.
int CallBadgePrintModule(const QList<int> &employeeIds);

// The report's query over hkontrah with one condition per id, values bound
// as :K0, :K1, ...
struct BadgeQuery
{
    QString sql;
    db::Bindings values;
};
BadgeQuery badgeReportQuery(const QList<int> &employeeIds);

// The bar-code data of a card number: "T3" in front when program parameter
// 142 is "1". The start and stop characters are the bar code's own.
QString badgeBarcodeData(const QString &cardNumber, const QString &parameter142);

} // namespace tmr::employees
