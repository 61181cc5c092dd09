/* What the test libraries share. They keep the module-library contract of
 * foundation/records.h and foundation/module_calls.h and report to the tests
 * through slots of wSYSTEM this program leaves unused:
 *   slot 44  trace: every export called appends "<library>:<EXPORT>;"
 *            (PAKOR appends "Pakor:<library text>/<export text>;");
 *   slot 40  an instruction from the test to the library called;
 *   slot 41  the library text the conversion library answers for. */
#pragma once

#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <stdio.h>

#define TEST_EXPORT __attribute__((visibility("default")))

#define TRACE_SLOT 44
#define INSTRUCTION_SLOT 40
#define CONVERSION_SLOT 41

static inline int test_same(const char16_t *a, const char16_t *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

/* Appends the given texts to a slot. */
static inline void test_append(TmrRecord *record, int slot, const char16_t *const *parts, int count)
{
    char16_t text[1024];
    size_t length = 0;
    const char16_t *old = tmr_record_get(record, slot);
    int i;
    while (*old && length < 1000)
        text[length++] = *old++;
    for (i = 0; i < count; ++i) {
        const char16_t *part = parts[i];
        while (part && *part && length < 1020)
            text[length++] = *part++;
    }
    text[length] = 0;
    tmr_record_set(record, slot, text);
}

/* Appends "<library>:<name>;" to the trace. */
static inline void test_trace(TmrRecord *system, const char16_t *library, const char16_t *name)
{
    const char16_t *parts[] = {library, u":", name, u";"};
    test_append(system, TRACE_SLOT, parts, 4);
}

/* Writes an ASCII text into a slot. */
static inline void test_set_ascii(TmrRecord *record, int slot, const char *ascii)
{
    char16_t text[128];
    size_t i = 0;
    for (; ascii[i] && i < 127; ++i)
        text[i] = (char16_t)(unsigned char)ascii[i];
    text[i] = 0;
    tmr_record_set(record, slot, text);
}
