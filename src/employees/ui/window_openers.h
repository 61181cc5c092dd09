#pragma once

// The windows of the employees area that earlier windows open (the main
// window's module actions, the time card): the keys under which the
// employees area registers them at start.

#include "foundation/ui/shell/openers.h"

#include "platform/money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tmr {
class ListNavigator;
}

namespace tmr::employees {

// What the catalogue, the module actions and the module library hand the
// employee card TPRACOWF1.
struct EmployeeCardCall
{
    int ID = 0;                        // KON_ID, 0: a new employee
    int TRYB = 2;                      // 1 view, 2 edit or new
    ListNavigator *Z_Przewin = nullptr; // the opener's list for "Poprzedni" / "Następny", none: no moving
};
// The employee card TPRACOWF1, shown modally over the owner. Returns the
// card's ID when it closes: the KON_ID of the employee shown last (the saved
// one for a new employee, 0 when a new one was not saved). When the card is
// already showing it is brought forward (FocusOpenEditWindow) and -1 is
// returned.
inline constexpr OpenerKey<int(QWidget *owner, const EmployeeCardCall &call)> EmployeeCardOpener{u"TPRACOWF1"};

// What the caller hands the employee catalogue TPRACOWF.
struct EmployeeCatalogueCall
{
    int ID = 0;
    QString PROG;
    QString TYP;            // "P": employees
    int TRYB = 0;
    QString GRUPA_POLE;     // the field of the unit filter ("KON_STAN"), empty: none
    QString GRUPA;          // the unit shown, as stored
    // The catalogue's spare action Action9: shown with this caption and
    // image when a handler is given, which gets the catalogue (the owner of
    // what it opens) and the KON_ID of its current row. Without a handler
    // Action9 stays as it is.
    QString spareCaption;
    int spareImageIndex = -1;
    std::function<void(QWidget *catalogue, int employeeId)> spareHandler;
};

// The employee catalogue TPRACOWF, shown modally.
inline constexpr OpenerKey<void(QWidget *owner, const EmployeeCatalogueCall &call)> EmployeeCatalogueOpener{
    u"TPRACOWF"};
// The employee catalogue TPRACOWF as a picker, shown modally over the
// owner: several or one employee; its "Przenieś" hands back the chosen
// KON_IDs in their order, nothing when the user chose none. The
// working-time windows' employee pick opens it when the suite's catalogue
// library does not answer.
inline constexpr OpenerKey<QList<int>(QWidget *owner, bool several)> EmployeePickerOpener{u"TPRACOWF.Wybor"};
// The absence register TPLACEF15, shown modally.
inline constexpr OpenerKey<void(QWidget *owner)> AbsenceRegisterOpener{u"TPLACEF15"};
// One employee's absences TPLACEF16, shown modally.
inline constexpr OpenerKey<void(QWidget *owner, int employeeId)> EmployeeAbsencesOpener{u"TPLACEF16"};
// The payroll-component list TPLACEF10 (the absence kinds), shown modally.
inline constexpr OpenerKey<void(QWidget *owner)> PayrollComponentsOpener{u"TPLACEF10"};

// What the absence editor hands the sickness-benefit base sheet TPLACEF19.
struct SicknessBaseCall
{
    int ID = 0;          // UPO_ID, 0: a new sheet
    int TRYB = 2;        // 1 view, 2 edit
    int KON_ID = 0;      // the employee
    QDateTime DATAOD;    // the absence's first day
    QDateTime OKRES;     // a day in the reference month
    QString KOD_ZUS;     // the absence's insurance code
};
// What the sheet hands back when it is hidden.
struct SicknessBaseResult
{
    int ID = 0;          // UPO_ID
    Money PODSTAWA;      // UPO_PD
    QDateTime DATA;      // UPO_OKRES1
};
// The sickness-benefit base sheet TPLACEF19, shown modally over the owner.
inline constexpr OpenerKey<SicknessBaseResult(QWidget *owner, const SicknessBaseCall &call)> SicknessBaseOpener{
    u"TPLACEF19"};

} // namespace tmr::employees
