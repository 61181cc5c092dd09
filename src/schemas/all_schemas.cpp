#include "schemas/all_schemas.h"

#include "employees/schema.h"
#include "foundation/data/schema.h"
#include "registers/schema.h"
#include "timerecords/schema.h"

namespace tmr {

void registerAllSchemas()
{
    foundation::registerSchema();
    registers::registerSchema();
    employees::registerSchema();
    timerecords::registerSchema();
}

} // namespace tmr
