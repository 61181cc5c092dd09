/* A stand-in for the suite's employee catalogue library (libORB_PRACOW.so)
 * with its picking export KATALOG. It notes in wSYSTEM slot 44 which slots
 * of wPARAM it was given ("0=0;1=2;"), then answers as a user choosing
 * employees 15 and 7 would, leaving texts that are no ids beside them:
 * "15" in slot 0, "7" in slot 1, "abc" in slot 2, "-3" in slot 3 and "99"
 * in slot 12; with "1" in wSYSTEM slot 47 it leaves slot 1 as it was given
 * and answers employees 15 (slot 0) and 33 (slot 5). With "-99" in wSYSTEM
 * slot 48 it handles nothing, as a missing library; with a positive number there it answers that number,
 * as the choice of one employee is answered. */
#include "foundation/records/records.h"

#define EXPORT __attribute__((visibility("default")))

static void append(char16_t *out, size_t *length, const char16_t *text)
{
    while (*text && *length < 1000)
        out[(*length)++] = *text++;
}

static int equals(const char16_t *a, const char16_t *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

/* The positive whole number the text holds, else 0. */
static int32_t positiveNumber(const char16_t *text)
{
    int32_t value = 0;
    if (!*text)
        return 0;
    for (; *text; ++text) {
        if (*text < u'0' || *text > u'9' || value > 100000000)
            return 0;
        value = value * 10 + (*text - u'0');
    }
    return value;
}

EXPORT int32_t KATALOG(TmrRecord *system, TmrRecord *param, void *app)
{
    (void)app;
    if (equals(tmr_record_get(system, 48), u"-99"))
        return TMR_NOT_HANDLED;
    char16_t seen[1024];
    size_t length = 0;
    static const char16_t *numbers[] = {
        u"0",  u"1",  u"2",  u"3",  u"4",  u"5",  u"6",  u"7",  u"8",  u"9",  u"10", u"11", u"12",
        u"13", u"14", u"15", u"16", u"17", u"18", u"19", u"20", u"21", u"22", u"23", u"24", u"25",
        u"26", u"27", u"28", u"29", u"30", u"31", u"32", u"33", u"34", u"35", u"36", u"37", u"38",
        u"39", u"40", u"41", u"42", u"43", u"44", u"45", u"46", u"47", u"48", u"49", u"50"};
    for (int slot = 0; slot < TMR_RECORD_SLOTS; ++slot) {
        const char16_t *text = tmr_record_get(param, slot);
        if (!*text)
            continue;
        append(seen, &length, numbers[slot]);
        append(seen, &length, u"=");
        append(seen, &length, text);
        append(seen, &length, u";");
    }
    seen[length] = 0;
    tmr_record_set(system, 44, seen);
    const int32_t answer = positiveNumber(tmr_record_get(system, 48));
    if (answer > 0)
        return answer;
    tmr_record_set(param, 0, u"15");
    if (equals(tmr_record_get(system, 47), u"1")) {
        tmr_record_set(param, 5, u"33");
        return 1;
    }
    tmr_record_set(param, 1, u"7");
    tmr_record_set(param, 2, u"abc");
    tmr_record_set(param, 3, u"-3");
    tmr_record_set(param, 12, u"99");
    return 1;
}
