// A site-override library (ORB_lokor) defining spare actions of the main
// window ("TMR") and of the employee catalogue ("KPR"). An export called with
// wPARAM slot 5 "1" defines its action (AddExtensionActions); otherwise it runs
// it, and the instruction in wSYSTEM slot 40 says how:
//   "czekaj"  process events until the test changes the instruction, as a
//             window the action opened would;
//   "wyjatek" throw.
#include "test_library.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <stdexcept>

namespace {

bool defining(TmrRecord *param)
{
    return test_same(tmr_record_get(param, 5), u"1");
}

int32_t run(TmrRecord *system, const char16_t *name, int32_t result)
{
    test_trace(system, u"lokor", name);
    const char16_t *instruction = tmr_record_get(system, INSTRUCTION_SLOT);
    if (test_same(instruction, u"wyjatek"))
        throw std::runtime_error("extension failed");
    if (test_same(instruction, u"czekaj")) {
        const QDeadlineTimer deadline(10000);
        while (test_same(tmr_record_get(system, INSTRUCTION_SLOT), u"czekaj") && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return result;
}

} // namespace

extern "C" {

TEST_EXPORT int32_t AKCJA2_TMR(TmrRecord *system, TmrRecord *param, void *)
{
    if (!defining(param))
        return run(system, u"AKCJA2_TMR", 2);
    tmr_record_set(param, 6, u"Akcja druga");
    tmr_record_set(param, 7, u"Podpowiedź akcji");
    tmr_record_set(param, 9, u"17");
    tmr_record_set(param, 11, u"Menu");
    return 0;
}

// Answers without a caption: the action stays free for a plug-in.
TEST_EXPORT int32_t AKCJA4_TMR(TmrRecord *system, TmrRecord *param, void *)
{
    if (!defining(param))
        return run(system, u"AKCJA4_TMR", 4);
    return 0;
}

// A tag that is not a number leaves the tag 12.
TEST_EXPORT int32_t AKCJA5_TMR(TmrRecord *system, TmrRecord *param, void *)
{
    if (!defining(param))
        return run(system, u"AKCJA5_TMR", 5);
    tmr_record_set(param, 6, u"Akcja piąta");
    tmr_record_set(param, 9, u"x1");
    return 0;
}

TEST_EXPORT int32_t AKCJA1_KPR(TmrRecord *system, TmrRecord *param, void *)
{
    if (!defining(param))
        return run(system, u"AKCJA1_KPR", 1);
    tmr_record_set(param, 6, u"Kadry");
    return 0;
}

} // extern "C"
