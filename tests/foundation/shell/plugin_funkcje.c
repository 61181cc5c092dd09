/* A plug-in library of wSYSTEM slot 43 for the main window's spare actions:
 * its export defines one action, caption "Wtyczka", hint "Podpowiedź
 * wtyczki", category "Funkcje". Every call appends "call:" + wPARAM slot 0
 * + ";" to wSYSTEM slot 44, so the test sees what the caller passed. */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

static void append(TmrRecord *record, int slot, const char16_t *text)
{
    char16_t joined[512];
    size_t length = 0;
    const char16_t *old = tmr_record_get(record, slot);
    while (*old && length < 250)
        joined[length++] = *old++;
    while (*text && length < 500)
        joined[length++] = *text++;
    joined[length] = 0;
    tmr_record_set(record, slot, joined);
}

EXPORT int32_t EXPORT_TMR(TmrRecord *system, TmrRecord *param, void *app)
{
    (void)app;
    append(system, 44, u"call:");
    append(system, 44, tmr_record_get(param, 0));
    append(system, 44, u";");
    tmr_record_set(param, 6, u"Wtyczka");
    tmr_record_set(param, 7, u"Podpowiedź wtyczki");
    tmr_record_set(param, 11, u"Funkcje");
    return 1;
}
