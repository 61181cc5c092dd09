// bench_windows: the windows a clerk opens most, on a company of 1,000
// employees (the full size; --employees sets another) with a year of month
// rows, absences, a dictionary, registers and contact entries. One round
// opens each window offscreen as its opener does (made, given its
// parameters, shown) until its first frame is painted, then closes it. The
// baseline of a window is its own SQL alone: the statements its opening ran
// (recorded in an untimed opening) run again through the same query layer,
// every row and value read, without widgets. Each window prints the medians
// of both sides and their ratio; the closing ratio is the worst window's.
// Median of several rounds on one engine (SQLite, or PostgreSQL with --pg
// and TMR_TEST_PG naming the server); --only NAME opens only the windows
// whose names begin with NAME.

#include "harness.h"
#include "month_rows.h"
#include "statement_replay.h"

#include "admin/ui/parameters/program_parameters_window.h"
#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "employees/ui/absences/absence_editor_window.h"
#include "employees/ui/card/employee_card_window.h"
#include "employees/ui/catalogue/employee_catalogue_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/records/records.h"
#include "modulelib/ui/group_schedules_window.h"
#include "platform/clock.h"
#include "registers/ui/calendar/contact_entry_window.h"
#include "registers/ui/register_cards/register_card_window.h"
#include "timerecords/calendar/calendar_year.h"
#include "timerecords/ui/calendar/company_calendar_window.h"
#include "timerecords/ui/time_card/time_card_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

constexpr bench::Spec spec{.name = "bench_windows",
                           .sizeOption = "--employees",
                           .defaultSize = 1'000,
                           .defaultRounds = 5,
                           .target = 3.0,
                           .minimumSize = 10,
                           .widgets = true};
constexpr double frameGoalMs = 250;
// --only NAME: the windows whose names begin with NAME alone (for profiling one).
QByteArray only;
constexpr int dictionary = 83;

struct Company
{
    QList<int> employees;
    int employee = 0; // the one whose card, time card and absence are opened
    int absence = 0;
    int registerId = 0;
    int contractor = 0;
    int contact = 0;
};

// A year of month rows: the schedule and the same actual time on every
// working day, and the yearly row.
void insertMonthRows(const QSqlDatabase &db, const QList<int> &employees, int year)
{
    for (int month = 1; month <= 12; ++month) {
        const QDate first(year, month, 1);
        QStringList columns{u"TMR_IDN"_s, u"TMR_ROK"_s, u"TMR_MC"_s, u"TMR_H"_s, u"TMR_C1"_s};
        QVariantList pattern{0, year, month, 0.0, 0.0};
        double hours = 0;
        for (int d = 1; d <= first.daysInMonth(); ++d) {
            if (first.addDays(d - 1).dayOfWeek() > Qt::Friday)
                continue;
            const QString day = u"TMR_"_s + QString::number(d);
            columns << day + u"HG"_s << day + u"H"_s << day + u"CG"_s << day + u"C1"_s;
            pattern << u"6-14"_s << 8.0 << u"6-14"_s << 8.0;
            hours += 8;
        }
        pattern[3] = hours;
        pattern[4] = hours;
        QList<QVariantList> rows;
        for (const int id : employees) {
            QVariantList row = pattern;
            row[0] = id;
            rows.append(row);
        }
        bench::bulkInsert(db, u"ztmr"_s, columns, rows);
    }
    QList<QVariantList> yearly;
    for (const int id : employees)
        yearly.append({id, year, 0, 26.0, 26.0});
    bench::bulkInsert(db, u"ztmr"_s, {u"TMR_IDN"_s, u"TMR_ROK"_s, u"TMR_MC"_s, u"TMR_1C1"_s, u"TMR_1C6"_s}, yearly);
}

Company buildCompany(const QSqlDatabase &db, int size, int year)
{
    Company c;
    c.employees = bench::generateCompany(db, size);
    c.employee = c.employees.at(c.employees.size() / 2);
    const int company = wSYSTEM.get(9).toInt();
    timerecords::CreateCalendarYear(db, company, year, false, {QDateTime(QDate(year, 1, 1), QTime(8, 0)), u"BENCH"_s});
    insertMonthRows(db, c.employees, year);

    // Absence kinds and three vacations per employee.
    for (const auto &[code, label, vacation] :
         {std::tuple{1, u"UW"_s, 1}, std::tuple{3, u"UO"_s, 1}, std::tuple{5, u"L4"_s, 0}})
        insertRow(db, u"zsklad"_s,
                  {{u"ULW_OZN"_s, u"D"_s}, {u"ULW_KOD"_s, code}, {u"ULW_NAZWA"_s, label}, {u"ULW_FUNKCJA"_s, label},
                   {u"ULW_SU"_s, vacation}, {u"ULW_S1"_s, code == 1 ? 1 : 0}, {u"ULW_SC"_s, code == 5 ? 1 : 0}});
    QList<QVariantList> absences;
    for (const int id : std::as_const(c.employees))
        for (const int month : {2, 5, 8})
            absences.append({id, 0, 1, QDateTime(QDate(year, month, 3), QTime()),
                             QDateTime(QDate(year, month, 4), QTime()), 2.0, 16.0});
    bench::bulkInsert(db, u"zprze"_s,
                      {u"UPR_KON_ID"_s, u"UPR_TYP"_s, u"UPR_KOD_D"_s, u"UPR_OD"_s, u"UPR_DO"_s, u"UPR_DNI"_s,
                       u"UPR_GODZ"_s},
                      absences);
    c.absence = db::selectValue(db, u"SELECT MIN(UPR_ID) FROM zprze WHERE UPR_KON_ID = :ID"_s,
                                {{u":ID"_s, c.employee}})
                    .toInt();

    // A dictionary of 50 entries, 40 registers, a contractor with 50 contact entries.
    QList<QVariantList> entries;
    for (int i = 1; i <= 50; ++i)
        entries.append({dictionary, u"%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"Punkt %1"_s.arg(i)});
    bench::bulkInsert(db, u"slownik"_s, {u"SLO_SLOWNIK"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s}, entries);
    QList<QVariantList> registers;
    for (int i = 1; i <= 40; ++i)
        registers.append({u"FSK"_s, u"Rejestr %1"_s.arg(i), 2, company});
    bench::bulkInsert(db, u"hrejestry"_s, {u"REJ_OZN"_s, u"REJ_NAZWA"_s, u"REJ_NUMERATOR"_s, u"REJ_FIR_ID"_s},
                      registers);
    c.registerId = db::selectValue(db, u"SELECT MIN(REJ_REJESTR) FROM hrejestry"_s).toInt();
    c.contractor = insertRow(db, u"hkontrah"_s,
                             {{u"KON_TYP"_s, u"K"_s}, {u"KON_KONTO"_s, u"BUDMAT"_s}, {u"KON_SKROT"_s, u"BUDMAT"_s},
                              {u"KON_NAZWA1"_s, u"Budmat sp. z o.o."_s}})
                       .toInt();
    QList<QVariantList> contacts;
    for (int i = 0; i < 50; ++i)
        contacts.append({c.contractor, u"Osoba %1"_s.arg(i), u"22 000 00 %1"_s.arg(i),
                         QDateTime(QDate(year, 1 + i % 12, 1 + i % 28), QTime(8, 0))});
    bench::bulkInsert(db, u"hkontrahk"_s, {u"KOK_KON_ID"_s, u"KOK_OSOBA"_s, u"KOK_TEL"_s, u"KOK_DATA"_s}, contacts);
    c.contact = db::selectValue(db, u"SELECT MIN(KOK_ID) FROM hkontrahk"_s).toInt();
    db::executeDirect(db, u"ANALYZE"_s);
    return c;
}

// Notes whether a widget has been painted.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// One window: `open` makes it and gives it its parameters as its opener
// does (showing is left to the benchmark), `close` ends its editing.
struct Window
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<void(QWidget &)> close = {};
    QList<db::LoggedStatement> statements = {};
    bench::Figures sql = {};
    bench::Figures frame = {};
};

template <typename W>
W &as(QWidget &w)
{
    return static_cast<W &>(w);
}

QList<Window> windows(const Company &c, int year, int month)
{
    using namespace employees;
    using namespace timerecords;
    using namespace registers;
    return {
        {"time card (Harmonogram)",
         [=] {
             auto w = std::make_unique<TTMRF3>();
             w->KON_ID = c.employee;
             w->TRYB = 1;
             w->ROK = year;
             w->MC = month;
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"employee card",
         [=] {
             auto w = std::make_unique<TPRACOWF1>();
             w->prepare(c.employee, 2);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { as<TPRACOWF1>(w).card()->QS->cancel(); }},
        {"employee catalogue", [] { return std::unique_ptr<QWidget>(std::make_unique<TPRACOWF>()); }},
        {"absence editor",
         [=] {
             auto w = std::make_unique<TPLACEF17>();
             w->KON_ID = c.employee;
             w->prepare(c.absence, 2);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { as<TPLACEF17>(w).rules()->QS->cancel(); }},
        {"company calendar", [] { return std::unique_ptr<QWidget>(std::make_unique<TTMRF2>()); }},
        {"group schedules",
         [=] {
             ChosenIdList() = c.employees;
             auto w = std::make_unique<modulelib::TTMRF7>();
             w->EROK->setValue(year);
             w->EMC->setCurrentIndex(month - 1);
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"dictionary",
         [] {
             auto w = std::make_unique<dictionaries::TSLOWNIKF>();
             w->SLOWNIK = dictionary;
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"program parameters",
         [] {
             auto w = std::make_unique<TSYSF31>();
             w->FormShow();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"register card",
         [=] {
             auto w = std::make_unique<TKALMOF3>();
             w->PROG = u'H';
             w->prepare(c.registerId, 2);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { as<TKALMOF3>(w).QS->cancel(); }},
        {"contact entry",
         [=] {
             auto w = std::make_unique<TTERMINARZF1>();
             w->KON_ID = c.contractor;
             w->prepare(c.contact, 2);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { as<TTERMINARZF1>(w).QS->cancel(); }},
    };
}

// Opens the window and returns the time to its first painted frame; the
// window is closed after the time is taken.
double openWindow(const Window &window)
{
    // What the windows before left behind is not this window's time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> w = window.open();
    PaintWatch watch;
    w->installEventFilter(&watch);
    w->show();
    for (int i = 0; i < 100 && !watch.painted; ++i)
        QCoreApplication::processEvents();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (!watch.painted || !w->isVisible())
        qFatal("%s was not painted", window.name);
    w->removeEventFilter(&watch);
    if (window.close)
        window.close(*w);
    w->hide();
    w.reset();
    QCoreApplication::processEvents();
    return elapsed;
}

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns at every dialog shown that it keeps no size hints.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(u"propagateSizeHints"_s))
        defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--only")
            only = argv[i + 1];
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        defaultHandler = qInstallMessageHandler(quietHandler);
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"BENCH"_s);
        wSYSTEM.set(8, u"TMR"_s);
        const bench::MonthRowsDatabase database;
        const QSqlDatabase &db = database.db();
        const QDate today = workstationToday();
        Company company;
        harness.build("employees", "a year of month rows, absences, dictionary, registers, contacts",
                      [&] { company = buildCompany(db, harness.size(), today.year()); });

        QList<Window> list = windows(company, today.year(), today.month());
        if (!only.isEmpty())
            list.removeIf([](const Window &w) { return !QByteArray(w.name).startsWith(only); });
        // One untimed opening of each warms the caches; the next one's
        // statements are recorded. A window's writes stay out of its SQL
        // alone, which must leave the data as it was.
        for (Window &window : list) {
            openWindow(window);
            qsizetype written = 0;
            window.statements = bench::recordReads([&] { openWindow(window); }, &written);
            if (written > 0)
                std::printf("  %s: %lld of its statements write and are left out of its SQL alone\n", window.name,
                            static_cast<long long>(written));
            bench::replayStatements(db, window.statements);
        }

        for (int round = 1; round <= harness.rounds(); ++round)
            for (Window &window : list) {
                window.sql.times.append(bench::replayStatements(db, window.statements));
                window.frame.times.append(openWindow(window));
            }

        double worst = 0;
        bool slow = false;
        for (const Window &window : list) {
            const double sql = window.sql.median();
            const double frame = window.frame.median();
            const double ratio = frame / std::max(sql, 0.1);
            worst = std::max(worst, ratio);
            slow = slow || frame > frameGoalMs;
            std::printf("%-24s first frame median %7.1f ms, its SQL alone (%3lld statements) %6.1f ms, ratio %5.2f%s\n",
                        window.name, frame, static_cast<long long>(window.statements.size()), sql, ratio,
                        frame > frameGoalMs ? "  (over 250 ms)" : "");
        }
        std::printf("bench_windows ratio %.2f (target <= %.0f)\n", worst, spec.target);
        return worst <= spec.target && !slow ? 0 : 1;
    });
}
