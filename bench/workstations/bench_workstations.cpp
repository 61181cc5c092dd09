// bench_workstations: sixteen workstations on one database (PostgreSQL with
// --pg), each a thread with its own connection, work through a fixed number
// of rounds on a company of 1,000 employees: a time card of a random
// employee opened, a day typed and saved; a new absence saved; a document
// numbered. Meanwhile one more workstation imports the month's reader
// events and another generates the month's schedules of all employees, and
// one clerk's session is ended by the server while it saves. Afterwards
// every invariant of the shared work is checked (see workstations.h). The
// baseline is the same sixteen clerks' rounds without the batches, the
// clerks working one after another, each on its own connection: the same
// saves, the first of each session among them, without the load. Prints the operations per second and the 95th percentile of a
// time-card save under the load; the ratio is that percentile against the
// same save alone.

#include "harness.h"

#include "batch_company.h"
#include "workstations.h"

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::test;

namespace {

constexpr bench::Spec spec{.name = "bench_workstations",
                           .sizeOption = "--employees",
                           .defaultSize = 1'000,
                           .defaultRounds = 12,
                           .target = 3.0,
                           .minimumSize = 32};
constexpr int workstations = 16;

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        std::unique_ptr<BatchCompany> company;
        harness.build("employees", "company", [&] { company = BatchCompany::build(harness.size()); });

        WorkstationsPlan alonePlan;
        alonePlan.clerks = workstations;
        alonePlan.rounds = harness.rounds();
        alonePlan.batches = false;
        alonePlan.oneAtATime = true;
        WorkstationsOutcome alone;
        {
            const auto copy = company->copy(u"alone"_s);
            alone = RunWorkstations(*copy, company->employees, alonePlan);
        }

        WorkstationsPlan loadPlan;
        loadPlan.clerks = workstations;
        loadPlan.rounds = harness.rounds();
        loadPlan.cutConnection = true;
        WorkstationsOutcome load;
        {
            const auto copy = company->copy(u"load"_s);
            load = RunWorkstations(*copy, company->employees, loadPlan);
        }

        const double aloneP95 = Percentile(alone.saveMs, 95);
        const double loadP95 = Percentile(load.saveMs, 95);
        std::printf("  one workstation at a time: %lld operations in %.2f s, %.0f per second; "
                    "time-card save p95 %.2f ms, median %.2f ms\n",
                    static_cast<long long>(alone.operations), alone.seconds, alone.operations / alone.seconds,
                    aloneP95, Percentile(alone.saveMs, 50));
        std::printf("  %d workstations, reader import and schedule generation: %lld operations in %.2f s, "
                    "%.0f per second; time-card save p95 %.2f ms, median %.2f ms; %lld gave way (told in Polish)\n",
                    workstations, static_cast<long long>(load.operations), load.seconds,
                    load.operations / load.seconds, loadP95, Percentile(load.saveMs, 50),
                    static_cast<long long>(load.busy.size()));
        const QStringList faults = alone.faults + load.faults;
        for (const QString &fault : faults)
            std::printf("  FAULT: %s\n", qPrintable(fault));
        const double ratio = aloneP95 > 0 ? loadP95 / aloneP95 : 0;
        std::printf("%s ratio %.2f (target <= %.0f)\n", spec.name, ratio, spec.target);
        return faults.isEmpty() && ratio <= spec.target ? 0 : 1;
    });
}
