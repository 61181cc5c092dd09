/* A site-override library (ORB_lokor) answering two exports. Each writes the
 * instruction of wSYSTEM slot 40 into wPARAM slot 5 ("1" handled completely,
 * "0" let the named library run too); an empty instruction leaves slot 5. */
#include "test_library.h"

static void answer_slot5(TmrRecord *system, TmrRecord *param)
{
    const char16_t *instruction = tmr_record_get(system, INSTRUCTION_SLOT);
    if (*instruction)
        tmr_record_set(param, 5, instruction);
}

TEST_EXPORT int32_t TMR7(TmrRecord *system, TmrRecord *param, void *app)
{
    (void)app;
    test_trace(system, u"lokor", u"TMR7");
    answer_slot5(system, param);
    return 70;
}

TEST_EXPORT int32_t DOK_SPRZEDAZ(TmrRecord *system, TmrRecord *param, void *app)
{
    (void)app;
    test_trace(system, u"lokor", u"DOK_SPRZEDAZ");
    answer_slot5(system, param);
    return 71;
}
