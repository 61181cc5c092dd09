/* The suite's invoicing, contractor and purchases libraries as the letter
 * editor and the letter lists call them, built once per library name
 * (MODULE_NAME). Every call appends to wSYSTEM slot 44
 *   "EXPORT(p0|p1|p11|p12|p13|s0);"
 * with wPARAM slots 0, 1, 11, 12, 13 and wSYSTEM slot 0 as the call found
 * them. The contractor choice WYBOR answers the number in wSYSTEM slot 47
 * (the test's chosen contractor). */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

static size_t put(char16_t *text, size_t length, const char16_t *part)
{
    while (*part && length < 1000)
        text[length++] = *part++;
    return length;
}

static void record(TmrRecord *system, TmrRecord *param, const char16_t *exportName)
{
    static const int slots[] = {0, 1, 11, 12, 13};
    char16_t text[1024];
    size_t length = 0;
    size_t i;
    length = put(text, length, tmr_record_get(system, 44));
    length = put(text, length, exportName);
    length = put(text, length, u"(");
    for (i = 0; i < sizeof slots / sizeof slots[0]; ++i) {
        length = put(text, length, tmr_record_get(param, slots[i]));
        length = put(text, length, u"|");
    }
    length = put(text, length, tmr_record_get(system, 0));
    length = put(text, length, u");");
    text[length] = 0;
    tmr_record_set(system, 44, text);
}

static int32_t number(const char16_t *text)
{
    int32_t value = 0;
    int negative = 0;
    if (*text == u'-') {
        negative = 1;
        ++text;
    }
    while (*text >= u'0' && *text <= u'9')
        value = value * 10 + (int32_t)(*text++ - u'0');
    return negative ? -value : value;
}

#define MODULE_EXPORT(name)                                                    \
    EXPORT int32_t name(TmrRecord *system, TmrRecord *param, void *app)       \
    {                                                                          \
        (void)app;                                                             \
        record(system, param, u"" #name);                                      \
        return 0;                                                              \
    }

MODULE_EXPORT(STARTPF)
MODULE_EXPORT(STARTOS)
MODULE_EXPORT(ADRESAT)
MODULE_EXPORT(KALMO4_ZZ)

EXPORT int32_t WYBOR(TmrRecord *system, TmrRecord *param, void *app)
{
    (void)app;
    record(system, param, u"WYBOR");
    return number(tmr_record_get(system, 47));
}
