/* A module library as another program of the suite could build it, in plain
 * C: it sees only foundation/records.h. Its export reads the call's argument
 * from wPARAM slot 0 and answers in the caller's records:
 *   wPARAM slot 0  := a text much longer than the argument;
 *   wSYSTEM slot 49 := "gotowe";
 *   wPARAM slot 1  := emptied.
 * An argument "pomin" makes it answer TMR_NOT_HANDLED and touch nothing. */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

static int same(const char16_t *a, const char16_t *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

EXPORT int32_t TMR_TEST_ANSWER(TmrRecord *system, TmrRecord *param, void *app)
{
    static const char16_t answer[] =
        u"Odpowiedź biblioteki: zażółć gęślą jaźń, tekst znacznie dłuższy niż argument wywołania.";
    (void)app;
    if (same(tmr_record_get(param, 0), u"pomin"))
        return TMR_NOT_HANDLED;
    if (tmr_record_set(param, 0, answer) != 0 || tmr_record_set(system, 49, u"gotowe") != 0)
        return -1;
    tmr_record_set(param, 1, NULL);
    return 0;
}

/* Writes the same slot `times` times with texts of `length` units, each write
 * freeing the text before it. */
EXPORT int32_t TMR_TEST_CHURN(TmrRecord *system, TmrRecord *param, void *app)
{
    char16_t text[1001];
    int i;
    int round;
    int times = 1000;
    (void)system;
    (void)app;
    for (i = 0; i < 1000; ++i)
        text[i] = (char16_t)(u'a' + i % 26);
    text[1000] = 0;
    for (round = 0; round < times; ++round) {
        text[0] = (char16_t)(u'A' + round % 26);
        if (tmr_record_set(param, 7, text) != 0)
            return -1;
    }
    return 0;
}
