// make_demo FILE: writes the sample database (every catalogued table and the
// sample rows of the foundation, the dictionaries, the employee side, the
// company calendars and the registers with their letters) as an
// embedded-engine backup file, the "demo.bak" that the program restores
// into an empty local server.

#include "dictionaries/sample_dictionaries.h"
#include "employees/sample_employees.h"
#include "foundation/login/sample_database.h"
#include "foundation/records/records.h"
#include "platform/error.h"
#include "registers/sample_registers.h"
#include "schemas/all_schemas.h"
#include "timerecords/sample_time_records.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_demo FILE\n");
        return 2;
    }
    tmr::registerAllSchemas();
    // The sample is written with every right, as the administrator would.
    tmr::wSYSTEM.set(tmr::SystemSlot::AccessLevel, QStringLiteral("4"));
    try {
        tmr::WriteSampleDatabase(arguments.at(1), [](const QSqlDatabase &db) {
            tmr::dictionaries::WriteSampleDictionaries(db);
            tmr::employees::WriteSampleEmployees(db);
            tmr::timerecords::WriteSampleTimeRecords(db);
            tmr::registers::WriteSampleRegisters(db);
        });
    } catch (const tmr::Error &e) {
        std::fprintf(stderr, "make_demo: %s %s\n", e.message().toUtf8().constData(),
                     e.detail().toUtf8().constData());
        return 1;
    }
    return 0;
}
