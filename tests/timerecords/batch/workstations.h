#pragma once

// Many workstations on one database at once, as the multi-workstation test
// and bench_workstations run them: clerks, each on its own thread with its
// own connection, open a time card of an employee, type a Sunday's actual
// time and save it, save a new vacation in the absence editor's rules and
// number a document; meanwhile one workstation imports the month's reader
// events and another generates the month's schedules of all employees.
// Afterwards every invariant of shared work is checked: each save reported
// as done is stored once, no month row is doubled, document numbers run
// without repeats or gaps, every month's totals equal a fresh
// recalculation, and no engine error reached a clerk as raw text. On
// PostgreSQL one clerk's connection can be ended by the server while it
// saves: it loses only its own unsaved edit and is told of the lost
// connection.

#include "test_database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tmr::test {

struct WorkstationsPlan
{
    int clerks = 16;
    int rounds = 5;
    // The time a clerk takes to type a day, between the card's opening and
    // its save: what another workstation may write meanwhile.
    int typingMs = 30;
    // The reader import and the schedule generation run alongside.
    bool batches = true;
    // The clerks work one after another instead of at once, each on its
    // own connection: the same work without the load of the others.
    bool oneAtATime = false;
    // PostgreSQL: one clerk's session is ended while its time card saves.
    bool cutConnection = false;
};

struct WorkstationsOutcome
{
    int operations = 0;    // saves and numbers reported as done
    double seconds = 0;    // from the start of the clerks to the end of the last one
    QList<double> saveMs;  // each time-card save that was done
    // What broke: an invariant, a raw engine error shown to a clerk, a
    // batch that failed. Empty when all held.
    QStringList faults;
    // The Polish messages of waits that ran out, as the clerks were told.
    QStringList busy;
};

// The scenario on the database of `company` (BatchCompany's data: the
// month of reader events and schedules is its import month). `employees`
// are shared out among the clerks, each clerk picking at random among its
// own. Runs on the calling thread's connection to the database for the
// set-up and the checks.
WorkstationsOutcome RunWorkstations(const TestDatabase &database, const QList<int> &employees,
                                    const WorkstationsPlan &plan);

// The p-th percentile (0 to 100) of the values, by the nearest rank.
double Percentile(QList<double> values, double p);

} // namespace tmr::test
