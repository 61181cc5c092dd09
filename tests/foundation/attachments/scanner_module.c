/* A scanner module library for the attributes and attachments window: its
 * export SKANUJ "scans" three documents into the folder named in wSYSTEM
 * slot 44 and hands back their paths in slots 0, 1 and 5 of wPARAM, the
 * other slots left empty. */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

static void put(TmrRecord *param, int index, const char16_t *folder, const char16_t *name)
{
    char16_t text[512];
    size_t length = 0;
    const char16_t *p;
    for (p = folder; *p && length < 400;)
        text[length++] = *p++;
    text[length++] = u'/';
    for (p = name; *p && length < 500;)
        text[length++] = *p++;
    text[length] = 0;
    tmr_record_set(param, index, text);
}

EXPORT int32_t SKANUJ(TmrRecord *system, TmrRecord *param, void *app)
{
    const char16_t *folder = tmr_record_get(system, 44);
    (void)app;
    put(param, 0, folder, u"skan1.pdf");
    put(param, 1, folder, u"skan2.pdf");
    put(param, 5, folder, u"skan3.pdf");
    return 1;
}
