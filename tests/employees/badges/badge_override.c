/* A site-override library for the badge printing: its export WYDRUKIDENT
 * prints the badges itself (answers 0) when wSYSTEM slot 44 is "0", and
 * leaves them to the program (-99) otherwise. */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT int32_t WYDRUKIDENT(TmrRecord *system, TmrRecord *param, void *app)
{
    const char16_t *answer = tmr_record_get(system, 44);
    (void)param;
    (void)app;
    return answer[0] == u'0' && answer[1] == 0 ? 0 : TMR_NOT_HANDLED;
}
