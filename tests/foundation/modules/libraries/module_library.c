/* A module library of the suite as the tests need it, built under several
 * names (LIBRARY_TAG says which). */
#include "test_library.h"

static int32_t tmr3Calls = 0;

/* Counts its calls and answers in the caller's records:
 *   wPARAM slot 0  := a text longer than anything the caller wrote;
 *   wPARAM slot 2  := the number of calls so far;
 *   wPARAM slot 3  := "1" when wSYSTEM slot 49 was empty at the call, else "0";
 *   wSYSTEM slot 48 := the application object received, as "%p".
 * Returns the number of calls so far. */
TEST_EXPORT int32_t TMR3(TmrRecord *system, TmrRecord *param, void *app)
{
    char text[64];
    ++tmr3Calls;
    test_trace(system, LIBRARY_TAG, u"TMR3");
    tmr_record_set(param, 0, u"Odpowiedź modułu: zażółć gęślą jaźń, tekst dłuższy niż argument wywołania.");
    snprintf(text, sizeof text, "%d", (int)tmr3Calls);
    test_set_ascii(param, 2, text);
    tmr_record_set(param, 3, *tmr_record_get(system, 49) ? u"0" : u"1");
    snprintf(text, sizeof text, "%p", app);
    test_set_ascii(system, 48, text);
    return tmr3Calls;
}

TEST_EXPORT int32_t TMR7(TmrRecord *system, TmrRecord *param, void *app)
{
    (void)param;
    (void)app;
    test_trace(system, LIBRARY_TAG, u"TMR7");
    return 7;
}

/* The open export of the sales library of the document-type table. */
TEST_EXPORT int32_t DOK_SPRZEDAZ(TmrRecord *system, TmrRecord *param, void *app)
{
    (void)param;
    (void)app;
    test_trace(system, LIBRARY_TAG, u"DOK_SPRZEDAZ");
    return 41;
}
