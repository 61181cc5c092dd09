/* A conversion library (ORB_Pakor). PAKOR records the library and export texts
 * it received and answers 55 when the library text equals wSYSTEM slot 41;
 * otherwise it declines with -99. */
#include "test_library.h"

TEST_EXPORT int32_t PAKOR(TmrRecord *system, TmrRecord *param, const char16_t *library,
                          const char16_t *exportName)
{
    const char16_t *parts[] = {u"Pakor:", library, u"/", exportName, u";"};
    (void)param;
    test_append(system, TRACE_SLOT, parts, 5);
    if (test_same(library, tmr_record_get(system, CONVERSION_SLOT)))
        return 55;
    return TMR_NOT_HANDLED;
}
