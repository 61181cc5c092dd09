/* A module library of the suite for the main window's module calls, built
 * once per role under the role's library name (MODULE_NAME). Each export
 * writes "NAME:EXPORT" into wSYSTEM slot 44, so the test sees which library
 * and export ran, and moves the working date (slot 24) to 2031-01-02 as a
 * library may. wPARAM is left as the caller filled it. The activities'
 * pending export is missing on purpose: the silent call of the pending
 * activities must stay silent. */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

static void record(TmrRecord *system, const char16_t *exportName)
{
    char16_t text[128];
    size_t length = 0;
    const char16_t *p = MODULE_NAME;
    while (*p && length < 60)
        text[length++] = *p++;
    text[length++] = u':';
    for (p = exportName; *p && length < 120;)
        text[length++] = *p++;
    text[length] = 0;
    tmr_record_set(system, 44, text);
    tmr_record_set(system, 24, u"2031-01-02");
}

#define MODULE_EXPORT(name)                                                    \
    EXPORT int32_t name(TmrRecord *system, TmrRecord *param, void *app)       \
    {                                                                          \
        (void)param;                                                           \
        (void)app;                                                             \
        record(system, u"" #name);                                             \
        return 1;                                                              \
    }

MODULE_EXPORT(SPRZEDAZ)
MODULE_EXPORT(ZAKUPY)
MODULE_EXPORT(MAGAZYN)
MODULE_EXPORT(KASA)
MODULE_EXPORT(PARAMKPKW)
MODULE_EXPORT(PRZELEW2)
MODULE_EXPORT(ROZRACH)
MODULE_EXPORT(DZIALANIA)
MODULE_EXPORT(KATALOG)
MODULE_EXPORT(MASZYNA)
MODULE_EXPORT(GRUPY)
MODULE_EXPORT(JEDNOSTKI)
MODULE_EXPORT(URZAD)
MODULE_EXPORT(SAMOCHODY)
MODULE_EXPORT(KONFIGURACJA)
