#include "schemas/all_schemas.h"

#include "foundation/party_schema.h"
#include "foundation/schema.h"
#include "registers/schema.h"

namespace tmr {

void registerAllSchemas()
{
    foundation::registerSchema();
    registers::registerSchema();
    foundation::registerPartyTableIfMissing();
}

} // namespace tmr
