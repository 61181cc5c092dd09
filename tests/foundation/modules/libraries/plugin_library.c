/* A plug-in library of wSYSTEM slot 43, built three times as ORB_EXPORT_1 to
 * ORB_EXPORT_3 (PLUGIN_INDEX). Its export defines one spare action of the main
 * window: caption "Wtyczka <n>", hint "Podpowiedź <n>", category "Wtyczki" and
 * a tag text: "5" for the first, "abc" (not a number) for the second, none for
 * the third. Returns the plug-in's number. */
#include "test_library.h"

#if PLUGIN_INDEX == 1
#define PLUGIN_TAG u"1"
#define PLUGIN_NUMBER u"5"
#elif PLUGIN_INDEX == 2
#define PLUGIN_TAG u"2"
#define PLUGIN_NUMBER u"abc"
#else
#define PLUGIN_TAG u"3"
#define PLUGIN_NUMBER u""
#endif

TEST_EXPORT int32_t EXPORT_TMR(TmrRecord *system, TmrRecord *param, void *app)
{
    const char16_t *caption[] = {u"Wtyczka ", PLUGIN_TAG};
    const char16_t *hint[] = {u"Podpowiedź ", PLUGIN_TAG};
    (void)app;
    test_trace(system, u"EXPORT_" PLUGIN_TAG, u"EXPORT_TMR");
    test_append(param, 6, caption, 2);
    test_append(param, 7, hint, 2);
    tmr_record_set(param, 9, PLUGIN_NUMBER);
    tmr_record_set(param, 11, u"Wtyczki");
    return PLUGIN_INDEX;
}
