/* The working-time module library as the absence editor calls it: the
 * probe finds it, and its time card export TMR3 writes the wPARAM slots it
 * reads (0, 1, 11 and 12, each followed by ";") into wSYSTEM slot 44, so
 * the test sees what the caller handed over. */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT int32_t TMR3(TmrRecord *system, TmrRecord *param, void *app)
{
    static const int slots[] = {0, 1, 11, 12};
    char16_t text[256];
    size_t length = 0;
    (void)app;
    for (size_t i = 0; i < sizeof slots / sizeof slots[0]; ++i) {
        const char16_t *p = tmr_record_get(param, slots[i]);
        while (*p && length < 240)
            text[length++] = *p++;
        text[length++] = u';';
    }
    text[length] = 0;
    tmr_record_set(system, 44, text);
    return 1;
}
