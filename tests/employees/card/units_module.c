/* The suite's units library as the employee card calls it: its export
 * JEDNOSTKA hands back the chosen unit "Magazyn" in wPARAM slot 13. */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT int32_t JEDNOSTKA(TmrRecord *system, TmrRecord *param, void *app)
{
    (void)system;
    (void)app;
    tmr_record_set(param, 13, u"Magazyn");
    return 1;
}
