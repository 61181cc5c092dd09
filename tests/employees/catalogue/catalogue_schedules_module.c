/* The working-time module library as the employee catalogue calls it: the
 * probe finds it, and its group-schedules export TMR7 writes the wPARAM
 * slots 0 to 50, each followed by "|", into wSYSTEM slot 44, so the test
 * sees what the caller handed over. */
#include "foundation/records/records.h"

#include <stdlib.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT int32_t TMR7(TmrRecord *system, TmrRecord *param, void *app)
{
    char16_t *text = malloc(sizeof(char16_t) * (51 * 102 + 1));
    size_t length = 0;
    (void)app;
    if (!text)
        return 0;
    for (int slot = 0; slot <= 50; ++slot) {
        const char16_t *p = tmr_record_get(param, slot);
        while (*p && length < 51 * 102 - 1)
            text[length++] = *p++;
        text[length++] = u'|';
    }
    text[length] = 0;
    tmr_record_set(system, 44, text);
    free(text);
    return 1;
}
