#include "timerecords/time_card/time_card.h"

#include "db/query.h"
#include "db/server_time.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/records/records.h"
#include "foundation/data/rights.h"
#include "foundation/data/server_now.h"
#include "foundation/text/rounding.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/time_ranges.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/money.h"
#include "timerecords/rows/hours_text.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/absences/year_vacation.h"
#include "timerecords/rows/held_messages.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The site variant whose night hours were 22:00 to 6:00 until this day.
constexpr char16_t OldNightVariant[] = u"BREDMOR";
const QDate oldNightUntil(2020, 11, 16);

// Two decimals, halves to even.
double roundHalfEven2(double value)
{
    return Fixed4::fromDouble(value).roundedTo2().toDouble();
}

// The ranges of a planned text, as the checks read them.
struct DayRanges
{
    bool any = false;
    double firstStart = 0;
    double lastStart = 0;
    double lastEnd = 0; // past midnight: 24 hours later
};

DayRanges rangesOf(const QString &text)
{
    DayRanges result;
    const QStringList pieces = text.split(u'+');
    for (const QString &piece : pieces) {
        const qsizetype dash = piece.indexOf(u'-');
        if (dash < 0)
            continue;
        const double start = HoursTextToDecimal(piece.left(dash).trimmed());
        double end = HoursTextToDecimal(piece.mid(dash + 1).trimmed());
        if (end < start)
            end += 24;
        if (!result.any)
            result.firstStart = start;
        result.any = true;
        result.lastStart = start;
        result.lastEnd = end;
    }
    return result;
}

// The ranges of a day text laid out on the day's hours, in the order typed:
// an end before its start lies past midnight, and so does a range that
// starts before the one typed before it ("22-6+6-7" is 22 to 30 and 30 to
// 31). Times are read as SumTimeRanges reads them; a range ending at 0:00
// counts nothing there and is left out here too.
struct Span
{
    double start = 0;
    double end = 0;
};

std::vector<Span> spansOf(const QString &text)
{
    std::vector<Span> spans;
    const QStringList pieces = text.split(u'+');
    for (const QString &piece : pieces) {
        const qsizetype dash = piece.indexOf(u'-');
        if (dash < 0)
            continue; // a label or a mark
        double start = TimeToHours(piece.left(dash));
        double end = TimeToHours(piece.mid(dash + 1, 10));
        if (end == 0.0)
            continue;
        if (end < start)
            end += 24;
        if (!spans.empty() && start < spans.back().start) {
            start += 24;
            end += 24;
        }
        spans.push_back({start, end});
    }
    return spans;
}

// The night hours of a day's actual ranges after the planned end: the night
// part of the overtime worked after the shift, taken over every range as
// typed. The window (end past midnight plus 24) also counts on the days
// before and after, as a range past midnight reaches into them.
double nightHoursAfter(const std::vector<Span> &actual, double plannedEnd, const NightWindow &window)
{
    if (window.start == 0.0 || window.end == 0.0)
        return 0;
    double night = 0;
    for (const Span &span : actual) {
        const double from = std::max(span.start, plannedEnd);
        if (from >= span.end)
            continue;
        for (const double shift : {-24.0, 0.0, 24.0})
            night += std::max(0.0, std::min(span.end, window.end + shift) - std::max(from, window.start + shift));
    }
    return RoundToStep(night, 0.0001);
}

// The day fields the CG handler writes, as bits (C1 1, C2 2, ... C5 16).
constexpr unsigned fieldBit(int column)
{
    return 1u << (column - 1);
}
constexpr unsigned allDerivedFields = 0x1f;

// The CG handler on a day: C1 to C5 from its actual text, against its own
// planned text and hours. With `keepWorked` the day's C1 stays as it is (the
// clerk typed it) and the overtime is what it holds above the plan. Returns
// the fields it wrote.
unsigned deriveActualDay(TimeDay &d, const NightWindow &window, int mode, bool keepWorked = false)
{
    if (RemoveSpaces(d.CG).isEmpty()) {
        if (!keepWorked)
            d.C1 = 0;
        d.C2 = d.C3 = d.C4 = d.C5 = 0;
        return keepWorked ? allDerivedFields & ~fieldBit(1) : allDerivedFields;
    }
    unsigned written = fieldBit(4);
    const TimeRangeSum sum = SumTimeRanges(d.CG, window.start, window.end);
    if (sum.total != 0 && !keepWorked) {
        d.C1 = sum.total; // a label or a mark leaves the hours
        written |= fieldBit(1);
    }
    d.C4 = sum.inWindow;
    if (mode == 0 || mode == 1 || mode == 2 || mode == 4) {
        d.C2 = 0;
        d.C3 = 0;
        written |= fieldBit(2) | fieldBit(3);
    }
    if (mode == 0 || mode == 4) {
        const double excess = d.C1 > d.H ? d.C1 - d.H : 0;
        if (d.H == 0) {
            d.C3 = excess;
        } else {
            d.C2 = excess;
            const std::vector<Span> planned = spansOf(d.HG);
            if (sum.inWindow > 0 && !planned.empty() && d.CG.contains(u'-')) {
                // The overtime is what was worked after the planned end:
                // its night part is paid at 100 %.
                const double night = nightHoursAfter(spansOf(d.CG), planned.back().end, window);
                if (d.C2 > night) {
                    d.C3 = night;
                    d.C2 -= night;
                } else {
                    d.C3 = d.C2;
                    d.C2 = 0;
                }
            }
        }
    }
    return written;
}

// A time of day of a typed range, read as SumTimeRanges reads it: hours,
// or hours ":" minutes of which ten characters count; blanks around the
// numbers are allowed.
bool isTimeOfDay(QStringView text)
{
    auto number = [](QStringView digits) -> int {
        if (digits.isEmpty() || digits.size() > 2)
            return -1;
        for (QChar c : digits)
            if (c < u'0' || c > u'9')
                return -1;
        return digits.toInt();
    };
    const qsizetype colon = text.indexOf(u':');
    int minutes = 0;
    if (colon >= 0) {
        const QStringView afterColon = text.mid(colon + 1);
        if (!afterColon.mid(10).trimmed().isEmpty())
            return false;
        minutes = number(afterColon.left(10).trimmed());
    }
    const int hours = number((colon < 0 ? text : text.left(colon)).trimmed());
    return hours >= 0 && minutes >= 0 && minutes <= 59 && (hours < 24 || (hours == 24 && minutes == 0));
}

} // namespace

std::optional<QString> TypedTimeTextError(const QString &text)
{
    const QStringList pieces = text.split(u'+');
    for (const QString &piece : pieces) {
        const qsizetype dash = piece.indexOf(u'-');
        if (dash < 0)
            continue; // a label or a mark
        // The sum reads ten characters after the dash: the rest must be blank.
        const QStringView end = QStringView(piece).mid(dash + 1);
        if (!isTimeOfDay(QStringView(piece).left(dash)) || !end.mid(10).trimmed().isEmpty()
            || !isTimeOfDay(end.left(10)))
            return u"„"_s + text
                + u"” nie jest poprawnym czasem pracy. Zakres godzin wpisuje się jako 7-15 lub 7:30-15:30 "
                  "(godziny od 0 do 24, minuty od 0 do 59)."_s;
    }
    return std::nullopt;
}

// The rows and figures of one employee's month, read before the card takes them.
struct TimeCard::MonthRows
{
    TimeRow calendar;
    TimeRow month;
    TimeRow year;
    TimeRow previousMonth;
    double fraction = 1;
};

TimeCard::TimeCard(const QSqlDatabase &db)
    : TimeCard([db] { return db; })
{
}

TimeCard::TimeCard(DatabaseSource source)
    : m_source(std::move(source))
{
    const QDate today = QDate::currentDate();
    m_shownYear = today.year();
    m_shownMonth = today.month();
}

TimeCard::~TimeCard() = default;

const QSqlDatabase &TimeCard::database()
{
    // A connection that broke off (a server restart, an ended session) is
    // given up for the one the source has now, which the program opens
    // again; never inside a transaction, whose work must fail with it.
    if (!m_repository || (!m_db.isOpen() && db::transactionDepth(m_db) == 0)) {
        // Nothing of the card holds the old connection while the program
        // replaces it.
        m_statements.clear();
        m_repository.reset();
        m_db = QSqlDatabase();
        m_db = m_source();
        m_repository = std::make_unique<TimeRowRepository>(m_db);
    }
    return m_db;
}

TimeRowRepository &TimeCard::repository()
{
    database();
    return *m_repository;
}

db::Query &TimeCard::statement(const QString &sql)
{
    const QSqlDatabase &db = database();
    for (auto &entry : m_statements)
        if (entry.first == sql)
            return *entry.second;
    m_statements.emplace_back(sql, std::make_unique<db::Query>(db, sql));
    return *m_statements.back().second;
}

void TimeCard::open()
{
    m_loaded = false;
    m_monthDirty = m_yearDirty = false;
    if (ROK != 0)
        m_shownYear = ROK;
    if (MC >= 1 && MC <= 12)
        m_shownMonth = MC;
    m_settlementMode = OvertimeSettlementMode();
    m_programNight = ProgramNightWindow(NightHoursReading::HoursTextToDecimal);
    load(KON_ID, m_shownYear, m_shownMonth, true);
}

QString TimeCard::caption() const
{
    return u"TMR - "_s + m_employee.surname + u' ' + m_employee.name;
}

void TimeCard::loadEmployee(int employeeId)
{
    post();
    load(employeeId, m_shownYear, m_shownMonth, true);
}

void TimeCard::loadMonth(int year, int month)
{
    post();
    // A card whose opening failed reads its employee as well.
    load(KON_ID, year, month, !m_loaded);
}

void TimeCard::load(int employeeId, int year, int month, bool withEmployee)
{
    // Everything is read before anything is taken: after a failed read the
    // card still holds the rows it showed under their own keys, so its next
    // save cannot write them into another employee's or month's row.
    TimeCardEmployee employee = withEmployee ? readEmployee(employeeId, year, month) : m_employee;
    MonthRows rows = readMonth(employeeId, year, month);

    m_employee = std::move(employee);
    KON_ID = employeeId;
    m_shownYear = year;
    m_shownMonth = month;
    m_calendar = std::move(rows.calendar);
    m_month = std::move(rows.month);
    m_year = std::move(rows.year);
    m_previousMonth = std::move(rows.previousMonth);
    m_fraction = rows.fraction;
    m_nominalHours = roundHalfEven2(calendarWorkingDays() * m_fraction * m_employee.dailyNorm);
    m_monthDirty = m_yearDirty = false;
    m_derived = {};
    m_loaded = true;
    runChecks();
}

void TimeCard::stepMonth(int delta)
{
    const QDate first = QDate(m_shownYear, m_shownMonth, 1).addMonths(delta);
    loadMonth(first.year(), first.month());
}

TimeCardEmployee TimeCard::readEmployee(int employeeId, int year, int month)
{
    const QDate monthEnd = QDate(year, month, 1).addMonths(1).addDays(-1);
    db::Query &person = statement(
        u"SELECT KON_CRM1, KON_CRM3, KON_CRM4, KON_KONTO, KON_NAZWA1, KON_NAZWA2, KON_SD FROM hkontrah "
        "WHERE (KON_ID = :KON_ID)"_s);
    person.bind(u":KON_ID"_s, employeeId).exec();
    TimeCardEmployee e;
    e.id = employeeId;
    QString department;
    double ownStart = 0;
    double ownEnd = 0;
    if (person.next()) {
        e.number = person.value(u"KON_KONTO"_s).toString();
        e.surname = person.value(u"KON_NAZWA1"_s).toString();
        e.name = person.value(u"KON_NAZWA2"_s).toString();
        department = person.value(u"KON_SD"_s).toString();
        ownStart = person.value(u"KON_CRM3"_s).toDouble();
        ownEnd = person.value(u"KON_CRM4"_s).toDouble();
        const double norm = person.value(u"KON_CRM1"_s).toDouble();
        e.dailyNorm = std::trunc(norm) != 0 ? norm : 8.0;
    }
    person.finish();

    const QString limit = db::dialectOf(database()).limitClause(1);
    db::Query &manager = statement(
        DictionaryEntriesSql(PositionDictionary, {u"SLO_PAR9"_s}, {u"SLO_NAZWA"_s}) + limit);
    manager.bind(u":SLO_NAZWA"_s, department).exec();
    e.manager = manager.next() && manager.value(0).toString().trimmed() == u"1"_s;
    manager.finish();

    db::Query &insurance = statement(u"SELECT UMO_ZUS FROM zumowy WHERE UMO_KON_ID = :KON_ID AND UMO_TYP = 'P' "
                                     "AND UMO_DATA_OD < :DATA ORDER BY UMO_DATA_OD DESC"_s
                                     + limit);
    insurance.bind(u":KON_ID"_s, employeeId).bind(u":DATA"_s, monthEnd).exec();
    const QString code = insurance.next() ? insurance.value(0).toString().trimmed() : QString();
    insurance.finish();
    // A code too short to have a sixth character says nothing of disability.
    e.disabled = code.size() >= 6 && code.at(5) != u'0';

    e.night = EmployeeNightWindow(ownStart, ownEnd, m_programNight);
    return e;
}

TimeCard::MonthRows TimeCard::readMonth(int employeeId, int year, int month)
{
    const int company = CurrentCompanyId();
    MonthRows rows;
    rows.calendar = repository().find(company, year, month).value_or(TimeRow::create(company, year, month));
    rows.month = repository().find(employeeId, year, month).value_or(TimeRow::create(employeeId, year, month));
    rows.year = repository().find(employeeId, year, 0).value_or(TimeRow::create(employeeId, year, 0));

    // The previous month feeds the week, Sunday and start checks.
    const QDate first(year, month, 1);
    if (first.dayOfWeek() != Qt::Monday) {
        const QDate previous = first.addMonths(-1);
        rows.previousMonth = repository().find(employeeId, previous.year(), previous.month())
                                 .value_or(TimeRow::create(employeeId, previous.year(), previous.month()));
    }

    // Fraction of the contract in force for the whole month.
    const QDate last = first.addMonths(1).addDays(-1);
    db::Query &contract = statement(u"SELECT UMO_WYML, UMO_WYMM FROM zumowy"
                                    " WHERE ( UMO_KON_ID = :KON_ID ) AND ( UMO_DATA_OD <= :DATAOD ) AND "
                                    "       ( (UMO_DATA_DO >= :DATADO ) OR (UMO_DATA_DO IS NULL) ) "
                                    "ORDER BY UMO_DATA_OD, UMO_ID"_s);
    contract.bind(u":KON_ID"_s, employeeId).bind(u":DATAOD"_s, first).bind(u":DATADO"_s, last).exec();
    double numerator = 1;
    double denominator = 1;
    if (contract.next()) {
        numerator = contract.value(0).toDouble();
        denominator = contract.value(1).toDouble();
    }
    contract.finish();
    if (numerator == 0)
        numerator = 1;
    if (denominator == 0)
        denominator = 1;
    rows.fraction = numerator / denominator;
    return rows;
}

void TimeCard::requireLoaded() const
{
    // The rows of a card that could not be read are not the stored ones.
    if (!m_loaded)
        throw Error(u"Karta czasu pracy nie została wczytana."_s);
}

int TimeCard::daysInMonth() const
{
    return QDate(m_shownYear, m_shownMonth, 1).daysInMonth();
}

QString TimeCard::calendarDayType(int day) const
{
    return m_calendar.day(day).HG.trimmed();
}

int TimeCard::calendarWorkingDays() const
{
    return int(std::trunc(m_calendar.TMR_C1));
}

bool TimeCard::post()
{
    if (!hasPendingChanges())
        return false;
    requireLoaded();
    // Read before anything is held: the server's time is another round trip.
    // When the program's connection broke off, its question failed and the
    // card asks again on the connection the program opens anew.
    QDateTime changed;
    if (m_monthDirty) {
        changed = ServerNow();
        if (!changed.isValid())
            changed = db::serverNow(database());
    }
    const auto stamp = [&](TimeRow &row) {
        row.TMR_IDN = KON_ID;
        row.TMR_ROK = m_shownYear;
        row.TMR_MC = m_shownMonth;
        row.TMR_DATA_ZMI = changed;
        row.TMR_NICK_ZMI = wSYSTEM.get(SystemSlot::Nick);
    };
    TimeRow month = m_month;
    TimeRow year = m_year;
    // Only the month changed, and nobody wrote it since the card read it:
    // one statement writes it, holding the row only while it runs. A month
    // that had no row, and still has none, is inserted at once.
    if (m_monthDirty && !m_yearDirty) {
        stamp(month);
        if (month.isStored() ? repository().saveIfUnchanged(month) : repository().insertIfAbsent(month)) {
            m_month = std::move(month);
            m_monthDirty = false;
            m_derived = {};
            return true;
        }
        month = m_month;
    }
    db::Transaction transaction(database());
    bool merged = false;
    HeldMessages messages;
    bool reposted = false;
    QList<int> typedOverPosting;
    // The yearly row first: a posting below renews its balance from it.
    if (m_yearDirty) {
        year.TMR_IDN = KON_ID;
        year.TMR_ROK = m_shownYear;
        year.TMR_MC = 0;
        repository().save(year);
    }
    if (m_monthDirty) {
        // Another workstation may have written the month since the card read
        // it (a batch, an absence): the card's own edits go onto the row as
        // stored now, held until the commit, and the totals follow from it.
        std::optional<TimeRow> stored = repository().findForWrite(KON_ID, m_shownYear, m_shownMonth);
        if (stored) {
            merged = static_cast<const TimeRowValues &>(*stored) != m_month.storedValues();
            const QList<int> posted = merged ? postedMeanwhile(*stored) : QList<int>();
            for (const QString &column : m_month.changedColumns())
                stored->setValue(column, m_month.value(column));
            if (merged) {
                deriveAgain(*stored);
                if (!posted.isEmpty()) {
                    // An absence posted meanwhile is posted again over the
                    // card's edits, as its posting after this save would:
                    // both orders store the same month.
                    PostAbsencesToMonth(database(), *stored, messages);
                    reposted = true;
                    for (const int day : posted)
                        if (actualTimeEdited(day))
                            typedOverPosting.append(day);
                }
                RecalcMonthTotals(database(), *stored);
            }
            // The row as held now, so the save writes over what it read.
            month = std::move(*stored);
        }
        stamp(month);
        repository().save(month);
    }
    transaction.commit();
    m_month = month;
    m_year = year;
    m_monthDirty = m_yearDirty = false;
    m_derived = {};
    // The yearly balance the posting renewed.
    if (reposted)
        if (std::optional<TimeRow> renewed = repository().find(KON_ID, m_shownYear, 0))
            m_year = std::move(*renewed);
    if (!typedOverPosting.isEmpty())
        messages.add(MessageKind::Info, AbsencePostedMeanwhileText(typedOverPosting));
    if (merged)
        runChecks();
    messages.show();
    return true;
}

QList<int> TimeCard::postedMeanwhile(const TimeRow &stored)
{
    HeldMessages unread; // the posting tells them
    const CoveredDays covered = AbsenceCoveredDays(database(), KON_ID, m_shownYear, m_shownMonth, unread);
    const TimeRowValues &read = m_month.storedValues();
    QList<int> days;
    for (int d = 1; d <= DaysPerRow; ++d)
        if (covered[d] && stored.day(d) != read.days[std::size_t(d - 1)])
            days.append(d);
    return days;
}

bool TimeCard::actualTimeEdited(int day) const
{
    const TimeDay &card = m_month.day(day);
    const TimeDay &read = m_month.storedValues().days[std::size_t(day - 1)];
    return card.CG != read.CG || card.C1 != read.C1 || card.C2 != read.C2 || card.C3 != read.C3
        || card.C4 != read.C4 || card.C5 != read.C5 || card.U != read.U || card.Z != read.Z;
}

QString AbsencePostedMeanwhileText(const QList<int> &days)
{
    QStringList numbers;
    for (const int day : days)
        numbers.append(QString::number(day));
    return (days.size() == 1 ? u"W dniu "_s : u"W dniach "_s) + numbers.join(u", "_s)
        + u" zapisano w międzyczasie nieobecność: pozostała w karcie zamiast wpisanego czasu pracy."_s;
}

NightWindow TimeCard::actualNightWindow(int day) const
{
    if (wSYSTEM.get(SystemSlot::SiteVariant) == QStringView(OldNightVariant)) {
        const QDate date(m_shownYear, m_shownMonth, day);
        if (date.isValid() && date < oldNightUntil)
            return NightWindow{22, 30};
    }
    return m_employee.night;
}

void TimeCard::setPlanned(int day, const QString &text)
{
    requireLoaded();
    if (const std::optional<QString> message = TypedTimeTextError(text))
        throw Error(*message);
    TimeDay &d = m_month.day(day);
    d.HG = text;
    if (RemoveSpaces(text).isEmpty()) {
        d.H = 0;
    } else {
        const TimeRangeSum sum = SumTimeRanges(text, m_employee.night.start, m_employee.night.end);
        if (sum.total != 0)
            d.H = sum.total;
    }
    planChanged(day);
    m_monthDirty = true;
    recalc();
}

void TimeCard::setActual(int day, const QString &text)
{
    requireLoaded();
    if (const std::optional<QString> message = TypedTimeTextError(text))
        throw Error(*message);
    writeActual(day, text);
    recalc();
    // A label typed by hand counts no absence: the clerk is told where
    // absences are entered.
    if (IsAbsenceLabel(database(), text))
        info(AbsenceLabelTypedText(text));
}

void TimeCard::writeActual(int day, const QString &text)
{
    TimeDay &d = m_month.day(day);
    d.CG = text;
    m_monthDirty = true;
    DerivedDay derived;
    derived.written = deriveActualDay(d, actualNightWindow(day), m_settlementMode);
    derived.CG = text;
    derived.values = {d.C1, d.C2, d.C3, d.C4, d.C5};
    m_derived[std::size_t(day - 1)] = std::move(derived);
}

namespace {

double &derivedField(TimeDay &d, int column)
{
    switch (column) {
    case 1: return d.C1;
    case 2: return d.C2;
    case 3: return d.C3;
    case 4: return d.C4;
    default: return d.C5;
    }
}

} // namespace

unsigned TimeCard::deriveDay(int day, TimeDay &target) const
{
    const std::optional<DerivedDay> &derived = m_derived[std::size_t(day - 1)];
    TimeDay card = m_month.day(day);
    // A text written since by other means (an action) is not the handler's.
    if (!derived || card.CG != derived->CG)
        return 0;
    target.CG = card.CG;
    // C1 typed by the clerk, or written after the handler by an action, is
    // kept, and the day's overtime follows it rather than the ranges.
    const bool keepWorked = (derived->typed & fieldBit(1)) || card.C1 != derived->values[0];
    if (keepWorked)
        target.C1 = card.C1;
    const unsigned written = deriveActualDay(target, actualNightWindow(day), m_settlementMode, keepWorked);
    unsigned kept = 0;
    for (int column = 1; column <= 5; ++column) {
        const unsigned bit = fieldBit(column);
        // What the clerk typed into the field, or an action wrote there
        // after the handler, stays as the card holds it.
        if ((written & bit)
            && ((derived->typed & bit) || derivedField(card, column) != derived->values[std::size_t(column - 1)])) {
            derivedField(target, column) = derivedField(card, column);
            kept |= bit;
        }
    }
    return written & ~kept;
}

void TimeCard::deriveAgain(TimeRow &stored) const
{
    for (int day = 1; day <= DaysPerRow; ++day)
        deriveDay(day, stored.day(day));
}

void TimeCard::planChanged(int day)
{
    // The day's actual text, evaluated by the handler here, is evaluated
    // again against the new plan, as a save onto a month changed meanwhile
    // evaluates it: both saves store the same.
    TimeDay &d = m_month.day(day);
    const unsigned derived = deriveDay(day, d);
    std::optional<DerivedDay> &record = m_derived[std::size_t(day - 1)];
    for (int column = 1; column <= 5; ++column) {
        if (derived & fieldBit(column))
            record->values[std::size_t(column - 1)] = derivedField(d, column);
    }
}

void TimeCard::setDayValue(int day, DayField field, double value)
{
    requireLoaded();
    TimeDay &d = m_month.day(day);
    if (std::optional<DerivedDay> &derived = m_derived[std::size_t(day - 1)]) {
        switch (field) {
        case DayField::C1: derived->typed |= fieldBit(1); break;
        case DayField::C2: derived->typed |= fieldBit(2); break;
        case DayField::C3: derived->typed |= fieldBit(3); break;
        case DayField::C4: derived->typed |= fieldBit(4); break;
        case DayField::C5: derived->typed |= fieldBit(5); break;
        default: break;
        }
    }
    switch (field) {
    case DayField::H:
        d.H = value;
        planChanged(day);
        break;
    case DayField::C1: d.C1 = value; break;
    case DayField::C2: d.C2 = value; break;
    case DayField::C3: d.C3 = value; break;
    case DayField::C4: d.C4 = value; break;
    case DayField::C5: d.C5 = value; break;
    case DayField::C6: d.C6 = value; break;
    case DayField::U: d.U = value; break;
    case DayField::Z: d.Z = value; break;
    default: return;
    }
    m_monthDirty = true;
    // U and Z count in the totals as the hours do.
    recalc();
}

void TimeCard::setScheme(const QString &code)
{
    requireLoaded();
    m_month.TMR_ZMIANA = code;
    m_monthDirty = true;
}

void TimeCard::setMonthOvertime(double at50, double at100)
{
    requireLoaded();
    m_month.TMR_C2 = at50;
    m_month.TMR_C3 = at100;
    m_monthDirty = true;
}

void TimeCard::setYearVacation(DayField field, double days)
{
    requireLoaded();
    TimeRow year = m_year;
    TimeDay &d = year.day(1);
    switch (field) {
    case DayField::C1: d.C1 = days; break;
    case DayField::C2: d.C2 = days; break;
    case DayField::C3: d.C3 = days; break;
    default: return;
    }
    saveYearVacation(std::move(year));
}

void TimeCard::recalcYearVacation()
{
    requireLoaded();
    saveYearVacation(m_year);
}

void TimeCard::saveYearVacation(TimeRow year)
{
    year.TMR_IDN = KON_ID;
    year.TMR_ROK = m_shownYear;
    year.TMR_MC = 0;
    try {
        UpdateYearVacationUsed(database(), year);
    } catch (...) {
        // Refused: the card holds the yearly row as stored, so it never shows
        // a figure that was not written nor keeps one pending. When even the
        // reading fails, the row stays as the card last read it.
        try {
            m_year = repository()
                         .find(KON_ID, m_shownYear, 0)
                         .value_or(TimeRow::create(KON_ID, m_shownYear, 0));
            m_yearDirty = false;
        } catch (...) {
        }
        throw;
    }
    m_year = std::move(year);
    m_yearDirty = false;
}

void TimeCard::recalc()
{
    RecalcMonthTotals(database(), m_month);
    runChecks();
}

void TimeCard::runChecks()
{
    TimeCardChecks c;
    c.plannedHoursHigh = m_month.TMR_HG > m_nominalHours;
    c.plannedDaysHigh = m_month.TMR_H > calendarWorkingDays();

    const QDate first(m_shownYear, m_shownMonth, 1);
    const int days = first.daysInMonth();

    double week = 0;
    int sundays = 0;
    std::optional<DayRanges> previousDay;
    if (first.dayOfWeek() != Qt::Monday && m_previousMonth.TMR_ROK != 0) {
        const QDate previous(m_previousMonth.TMR_ROK, m_previousMonth.TMR_MC, 1);
        const int previousDays = previous.daysInMonth();
        for (int d = 1; d <= previousDays; ++d) {
            const int weekday = previous.addDays(d - 1).dayOfWeek();
            const double h = m_previousMonth.day(d).H;
            if (weekday == Qt::Monday)
                week = 0;
            week += h;
            if (weekday == Qt::Sunday)
                sundays = h > 0 ? sundays + 1 : 0;
        }
        const DayRanges last = rangesOf(m_previousMonth.day(previousDays).HG);
        if (last.any) {
            // Only the start of its first range carries over.
            DayRanges carried = last;
            carried.lastEnd = -1000;
            previousDay = carried;
        }
    }

    for (int d = 1; d <= days; ++d) {
        const TimeDay &day = m_month.day(d);
        const int weekday = first.addDays(d - 1).dayOfWeek();
        const double h = day.H;
        if (weekday == Qt::Monday)
            week = 0;
        week += h;
        c.bold[d - 1] = h > 0;
        bool orange = false;
        if (weekday == Qt::Sunday) {
            sundays = h > 0 ? sundays + 1 : 0;
            if (h > 0 && sundays == 4)
                orange = true;
        }
        if (m_employee.disabled && h > 8)
            orange = true;
        if (m_employee.disabled && h > 0 && week > 40)
            orange = true;
        if (h > 0 && week > 48)
            orange = true;
        const DayRanges ranges = rangesOf(day.HG);
        if (ranges.any && previousDay) {
            if (ranges.lastStart + 24 - previousDay->lastEnd < 11)
                orange = true;
            if (ranges.firstStart + 24 - previousDay->firstStart < 24)
                orange = true;
        }
        previousDay = ranges.any ? std::optional<DayRanges>(ranges) : std::nullopt;
        c.days[d - 1] = orange ? CheckMark::Orange : CheckMark::None;
    }

    if (m_employee.manager) {
        bool freeWeekend = false;
        for (int d = 1; d < days; ++d) {
            if (first.addDays(d - 1).dayOfWeek() == Qt::Saturday && m_month.day(d).H == 0
                && m_month.day(d + 1).H == 0) {
                freeWeekend = true;
                break;
            }
        }
        if (!freeWeekend) {
            const int w = first.addDays(days - 1).dayOfWeek();
            for (int d : {days - w - 1, days - w})
                if (d >= 1)
                    c.days[d - 1] = CheckMark::Orange;
        }
    }

    // One planned text far more frequent than another.
    QHash<QString, int> counts;
    QStringList order;
    for (int d = 1; d <= days; ++d) {
        const QString &text = m_month.day(d).HG;
        if (text.trimmed().isEmpty())
            continue;
        if (!counts.contains(text))
            order.append(text);
        ++counts[text];
    }
    if (order.size() >= 2) {
        QString most = order.first();
        int least = counts.value(most);
        for (const QString &text : std::as_const(order)) {
            if (counts.value(text) > counts.value(most))
                most = text;
            least = std::min(least, counts.value(text));
        }
        if (counts.value(most) - least > 5) {
            for (int d = 1; d <= days; ++d)
                if (m_month.day(d).HG == most)
                    c.days[d - 1] = CheckMark::Yellow;
        }
    }
    m_checks = c;
}

bool TimeCard::viewOnlyUser()
{
    return !MayWriteData();
}

bool TimeCard::approvalOffered()
{
    return wSYSTEM.get(SystemSlot::Administrator) == u"1"_s;
}

bool TimeCard::isEditable(CardControl control) const
{
    if (!m_loaded || TRYB != 2 || viewOnlyUser())
        return false;
    const bool approved = isApproved();
    switch (control) {
    case CardControl::ActualDay:
    case CardControl::DayActions:
    case CardControl::YearVacation:
        return true;
    case CardControl::OvertimeDay:
        return m_settlementMode == settlement::InDay || m_settlementMode == settlement::ByHand;
    case CardControl::PlannedDay:
    case CardControl::ScheduleActions:
        return !approved;
    case CardControl::MonthOvertime:
        return m_settlementMode != settlement::InDay && !approved;
    }
    return false;
}

void TimeCard::edit()
{
    if (CurrentAccessLevel() == AccessLevel::CatalogueOnly)
        return;
    TRYB = 2;
}

void TimeCard::loadStepListFromParam()
{
    m_stepList.clear();
    m_stepListOpen = false;
    const QString sql = wPARAM.get(9);
    if (sql.trimmed().isEmpty())
        return;
    try {
        db::Query query(database(), db::dialectOf(database()).translateBrackets(sql));
        query.exec();
        while (query.next())
            m_stepList.append(query.value(u"ID"_s).toInt());
        m_stepListOpen = true;
    } catch (const std::exception &) {
        m_stepList.clear(); // a list that cannot be read is not offered
    }
}

std::optional<int> TimeCard::neighbour(int step) const
{
    const qsizetype at = m_stepList.indexOf(KON_ID);
    if (at < 0)
        return std::nullopt;
    const qsizetype to = at + (step < 0 ? -1 : 1);
    if (to < 0 || to >= m_stepList.size())
        return std::nullopt;
    return m_stepList.at(to);
}

} // namespace tmr::timerecords
