/*
 * Drives an employee card from a stored row to a saved change, with the module directory pointed
 * at the test library. The single test inserts a company and an employee, fills the shared wSYSTEM
 * slots, then clicks the unit button and saves. The result is checked twice, first in the card's
 * record buffer and then in the database.
 */
#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "employees/ui/card/employee_card_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <QDialog>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The employee card's "Jednostka" with the suite's units library present
// (a test library answering "Magazyn"); the loader keeps a library it found
// missing for the rest of the process, so the case without it runs in the
// card's window test.
class EmployeeCardUnitsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Must be set before the first click on BJednostka, since a failed lookup would last for
        // the whole process.
        setModuleDirectory(QStringLiteral(TMR_UNITS_MODULES));
    }

    void cleanupTestCase()
    {
        setModuleDirectory({});
    }

    void unitFromTheLibrary()
    {
        ResetSystemParameterCache();
        test::ConnectedDatabase database;
        const int company =
            insertRow(database.db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Firma"_s}}).toInt();
        // The company goes in first because its id links the employee. KON_STAN starts as
        // "Produkcja", so finding "Magazyn" later proves a change.
        const int id = insertRow(database.db(), u"hkontrah"_s,
                                 {{u"KON_TYP"_s, u"P"_s}, {u"KON_NAZWA1"_s, u"Nowak"_s}, {u"KON_NAZWA2"_s, u"Jan"_s},
                                  {u"KON_FIRMA"_s, company}, {u"KON_STAN"_s, u"Produkcja"_s}})
                           .toInt();
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(2, u"ADAM"_s);
        wSYSTEM.set(9, QString::number(company));
        {
            // The inner scope destroys the card while the database and the slots are still in
            // place.
            TPRACOWF1 w;
            w.prepare(id, 2);
            w.show();
            w.BJednostka->click();
            QCOMPARE(w.card()->QS->text(u"KON_STAN"_s), u"Magazyn"_s);
            w.actionZapisz()->trigger();
            w.done(QDialog::Accepted);
        }
        // Read by a fresh query, so an edit left only in the card's buffer would fail here.
        QCOMPARE(db::selectValue(database.db(), u"SELECT KON_STAN FROM hkontrah WHERE KON_ID = :ID"_s,
                                 {{u":ID"_s, id}})
                     .toString(),
                 u"Magazyn"_s);
        for (int slot : {0, 2, 9})
            wSYSTEM.set(slot, {});
    }
};

TMR_TEST_MAIN(EmployeeCardUnitsTest)
#include "test_employee_card_units.moc"
