#include "employees/absences/absence_editor.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "employees/absences/absence_rules.h"
#include "employees/card/contract_validity.h"
#include "employees/pay/vacation_pay_base.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/rights.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/text/rounding.h"
#include "platform/clock.h"
#include "platform/messages.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

const QString OD = u"UPR_OD"_s;
const QString DO = u"UPR_DO"_s;
const QString DNI = u"UPR_DNI"_s;
const QString GODZ = u"UPR_GODZ"_s;
const QString KOD_D = u"UPR_KOD_D"_s;
const QString KOD_W = u"UPR_KOD_W"_s;
const QString ZUS = u"UPR_ZUS"_s;
const QString PROC = u"UPR_PROC"_s;
const QString PODST = u"UPR_PODST"_s;
const QString KWOTA = u"UPR_KWOTA"_s;
const QString CIAG = u"UPR_CIAG"_s;
const QString CIAZA = u"UPR_CIAZA"_s;

// A money value taken to a whole number, halves to the even number.
Money WholeHalfToEven(Money value)
{
    const qint64 raw = value.raw();
    qint64 whole = raw / 10000;
    const qint64 rest = raw % 10000;
    if (rest > 5000 || (rest == 5000 && whole % 2 != 0))
        ++whole;
    else if (rest < -5000 || (rest == -5000 && whole % 2 != 0))
        --whole;
    return Money::fromWhole(whole);
}

// Hundredths of a number of days, as compared by the vacation rule.
qint64 Hundredths(double days)
{
    return qint64(std::llround(days * 100));
}

} // namespace

AbsenceEditor::AbsenceEditor(QObject *parent)
    : QObject(parent)
{
    QS = new RecordBuffer(u"zprze"_s, this);
    QS->setDatabaseSource([this] { return database(); });
    QS->setSql(u"SELECT     *\nFROM         zprze\nWHERE UPR_ID = :ID"_s);
    QS->onFieldChange({OD, DO, KOD_W, KOD_D, ZUS, PODST, PROC, GODZ, DNI, CIAG},
                      [this](const QString &field) { fieldChanged(field); }, this);
}

AbsenceEditor::~AbsenceEditor() = default;

void AbsenceEditor::setDatabase(const QSqlDatabase &db)
{
    m_db = db;
}

QSqlDatabase AbsenceEditor::database() const
{
    return m_db.isValid() ? m_db : dataModule().POLACZENIE();
}

bool AbsenceEditor::inOtherModule()
{
    return wSYSTEM.get(SystemSlot::ModuleCode) != u"TMR"_s;
}

void AbsenceEditor::fieldChanged(const QString &field)
{
    const QString f = field.toUpper();
    if (f == OD || f == DO || f == KOD_W)
        USTAL_DNI();
    else if (f == KOD_D)
        copyFromLatestOfKind();
    else if (f == ZUS)
        applyInsurancePercent();
    else if (f == CIAG)
        copyEarlierBase();
    else
        computeAmount(f);
}

// ---------------------------------------------------------------- opening

void AbsenceEditor::open(int id)
{
    m_hoursFromSchedule = SystemParameter(70) == u"1"_s;
    QS->close();
    QS->setParameter(u"ID"_s, id);
    QS->open();
    m_daysLoaded = QS->isEmpty() ? Money() : QS->money(DNI);
    m_monthLoaded = QS->isEmpty() ? std::nullopt : postedMonth();
    // A stored row brings its own employee and kind: the rules and figures
    // work for the row shown, wherever the opener's list stepped.
    if (!QS->isEmpty()) {
        KON_ID = QS->integer(u"UPR_KON_ID"_s);
        TYP = QS->integer(u"UPR_TYP"_s);
    }
}

std::optional<AbsenceEditor::PostedMonth> AbsenceEditor::postedMonth() const
{
    const QDateTime from = QS->dateTime(OD);
    if (!from.isValid())
        return std::nullopt;
    return PostedMonth{QS->integer(u"UPR_KON_ID"_s), from.date().year(), from.date().month()};
}

void AbsenceEditor::newRecord()
{
    QS->append();
    const FieldHookBlocker blocker(*QS);
    QS->setValue(u"UPR_KON_ID"_s, KON_ID);
    QS->setValue(u"UPR_TYP"_s, TYP);
}

bool AbsenceEditor::isVacation() const
{
    if (!QS->isOpen() || QS->isEmpty())
        return TYP == int(AbsenceKind::Vacation);
    return QS->integer(u"UPR_TYP"_s) == int(AbsenceKind::Vacation);
}

bool AbsenceEditor::isApproved() const
{
    return QS->isOpen() && !QS->isEmpty() && !QS->text(u"UPR_NICK_ZATW"_s).trimmed().isEmpty();
}

// ---------------------------------------------------------------- days and hours

int AbsenceEditor::CalendarDays(const QDateTime &from, const QDateTime &to)
{
    // An absence runs from day to day: its calendar days, never elapsed
    // seconds nor times of day (the day the clocks change has 23 or 25 hours,
    // and where they go forward at midnight the day begins at 01:00).
    return int(from.date().daysTo(to.date())) + 1;
}

QDate AbsenceEditor::ContinuationWindowStart(const QDate &from)
{
    const QDate first(from.year(), from.month(), 1);
    return first.addMonths(-3);
}

std::pair<double, double> AbsenceEditor::contractFraction(const QDate &date) const
{
    const QSqlDatabase db = database();
    const ContractQuery q = BuildContractQuery(db, ContractForm::ValidOverPeriod, ContractArgs::at(KON_ID, date),
                                               u"UMO_WYML, UMO_WYMM"_s);
    db::Query query(db, q.sql);
    query.bind(q.bindings).exec();
    double numerator = 0;
    double denominator = 0;
    if (query.next()) {
        numerator = query.value(u"UMO_WYML"_s).toDouble();
        denominator = query.value(u"UMO_WYMM"_s).toDouble();
    }
    return {numerator == 0 ? 1 : numerator, denominator == 0 ? 1 : denominator};
}

double AbsenceEditor::plannedHours(const QDate &from, const QDate &to) const
{
    QStringList columns;
    for (int d = from.day(); d <= to.day(); ++d)
        columns.append(u"TMR_"_s + QString::number(d) + u'H');
    if (columns.isEmpty())
        return 0;
    db::Query query(database(), u"SELECT "_s + columns.join(u", "_s)
                                    + u" FROM ztmr WHERE (TMR_IDN = :KON_ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    query.bind(u":KON_ID"_s, KON_ID).bind(u":ROK"_s, from.year()).bind(u":MC"_s, from.month()).exec();
    double hours = 0;
    if (query.next()) {
        for (int i = 0; i < columns.size(); ++i)
            hours += query.value(i).toDouble();
    }
    return hours;
}

bool AbsenceEditor::monthHasSchedule(const QDate &date) const
{
    QStringList columns;
    for (int d = 1; d <= date.daysInMonth(); ++d)
        columns.append(u"TMR_"_s + QString::number(d) + u'H');
    db::Query query(database(), u"SELECT "_s + columns.join(u", "_s)
                                    + u" FROM ztmr WHERE (TMR_IDN = :KON_ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    query.bind(u":KON_ID"_s, KON_ID).bind(u":ROK"_s, date.year()).bind(u":MC"_s, date.month()).exec();
    if (!query.next())
        return false;
    for (int i = 0; i < columns.size(); ++i)
        if (query.value(i).toDouble() > 0)
            return true;
    return false;
}

void AbsenceEditor::USTAL_DNI()
{
    // Writing UPR_DO below would set off the rule again.
    if (m_inDays || !QS->isOpen() || QS->isEmpty())
        return;
    m_inDays = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_inDays};

    QDateTime from = QS->dateTime(OD);
    QDateTime to = QS->dateTime(DO);
    if (from.isValid() && to.isValid()) {
        const QDateTime checked = CheckAbsenceEnd(from, to);
        if (checked != to) {
            QS->setValue(DO, checked);
            to = checked;
        }
    }
    QS->setMoney(DNI, Money());
    QS->setValue(GODZ, 0.0);

    const bool bothDates = from.isValid() && to.isValid();
    if (m_hoursFromSchedule && isVacation() && VacationDaysFromSchedule(QS->text(ZUS))) {
        if (bothDates) {
            const auto [numerator, denominator] = contractFraction(from.date());
            const double norm = employee().dailyNorm;
            const double hours = plannedHours(from.date(), to.date());
            QS->setValue(GODZ, hours);
            QS->setMoney(DNI, Money::fromDouble(RoundToStep(hours / norm * denominator / numerator, 0.1)));
        }
    } else if (bothDates) {
        QS->setMoney(DNI, Money::fromWhole(CalendarDays(from, to)));
    }

    if (isVacation() && QS->number(GODZ) > 0 && QS->integer(KOD_W) != 0) {
        if (const std::optional<VacationPayBase> base = ComputeVacationPayBase(database(), KON_ID, from)) {
            if (base->variableHourlyBase > Money())
                QS->setMoney(PODST, base->totalHourlyBase());
            else
                QS->setNull(PODST);
        }
    }

    if (inOtherModule() && !isVacation() && from.isValid() && QS->integer(CIAG) == 0)
        detectContinuation();

    emit countersChanged();
}

void AbsenceEditor::detectContinuation()
{
    db::Query query(database(), u"SELECT UPR_ID, UPR_CIAZA from zprze "
                                u"WHERE (UPR_KON_ID = :KON_ID) AND (UPR_DO >=:DO) "
                                u"ORDER BY UPR_OD"_s);
    query.bind(u":KON_ID"_s, KON_ID)
        .bind(u":DO"_s, ContinuationWindowStart(QS->date(OD)))
        .exec();
    bool any = false;
    bool lastPregnancy = false;
    while (query.next()) {
        any = true;
        lastPregnancy = query.value(1).toInt() != 0;
    }
    if (!any)
        return;
    QS->setValue(CIAG, 1);
    if (lastPregnancy && QS->integer(CIAG) != 0)
        QS->setValue(CIAZA, 1);
}

// ---------------------------------------------------------------- amounts

void AbsenceEditor::computeAmount(const QString &trigger)
{
    if (!QS->isOpen() || QS->isEmpty())
        return;
    // A field written here while its own rule runs does not set the rule
    // off again, so the amount is worked out from the adjusted values here.
    if (!isVacation()) {
        const Money days = QS->money(DNI);
        if (trigger == DNI && days.raw() % 10000 != 0)
            QS->setMoney(DNI, WholeHalfToEven(days));
        if (QS->number(PROC) == 0)
            QS->setValue(PROC, 100.0);
        const Money perDay = RoundTo2(QS->money(PODST).toDouble() * QS->number(PROC) / 100);
        QS->setMoney(KWOTA, RoundTo2(perDay.toDouble() * QS->money(DNI).toDouble()));
        return;
    }
    if (trigger == DNI) {
        const double days = QS->money(DNI).toDouble();
        const double tenths = RoundToStep(days, 0.1);
        if (Hundredths(days) != Hundredths(tenths))
            QS->setMoney(DNI, Money::fromDouble(tenths));
    }
    QS->setMoney(KWOTA, RoundTo2(QS->money(PODST).toDouble() * QS->number(GODZ)));
}

double AbsenceEditor::InsurancePercent(const QSqlDatabase &db, const QString &code, bool pregnancy)
{
    if (pregnancy)
        return 100;
    const std::optional<QVariantList> entry =
        DictionaryEntry(db, InsuranceCodeKind, u"SLO_KOD"_s, code, {u"SLO_PAR1"_s});
    if (!entry)
        return 100;
    QString text = entry->constFirst().toString().trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double percent = text.toDouble(&ok);
    return ok ? percent : 100;
}

void AbsenceEditor::applyInsurancePercent()
{
    QS->setValue(PROC, InsurancePercent(database(), QS->text(ZUS).trimmed(), QS->integer(CIAZA) != 0));
}

void AbsenceEditor::copyFromLatestOfKind()
{
    const int kind = QS->integer(KOD_D);
    const QSqlDatabase db = database();
    const auto latest = [&](bool ownOnly) {
        db::Query query(db, ownOnly ? u"SELECT UPR_KOD_W, UPR_ZUS, UPR_PROC FROM zprze "
                                      u"WHERE (UPR_KON_ID = :KON_ID) AND (UPR_KOD_D = :KOD_D) ORDER BY UPR_DO"_s
                                    : u"SELECT UPR_KOD_W, UPR_ZUS, UPR_PROC FROM zprze "
                                      u"WHERE (UPR_KOD_D = :KOD_D) ORDER BY UPR_DO"_s);
        if (ownOnly)
            query.bind(u":KON_ID"_s, KON_ID);
        query.bind(u":KOD_D"_s, kind).exec();
        std::optional<std::tuple<int, QString, double>> last;
        while (query.next())
            last = std::tuple(query.value(0).toInt(), query.value(1).toString(), query.value(2).toDouble());
        return last;
    };
    auto row = latest(true);
    if (!row)
        row = latest(false);
    if (!row)
        return;
    {
        // The copied code brings its own percentage: the code's rule stays out.
        const FieldHookBlocker blocker(*QS);
        QS->setValue(KOD_W, std::get<0>(*row));
        QS->setValue(PROC, QS->integer(CIAZA) != 0 ? 100.0 : std::get<2>(*row));
        QS->setValue(ZUS, std::get<1>(*row));
    }
    computeAmount(PROC);
}

bool AbsenceEditor::copyEarlierBase()
{
    if (isVacation() || QS->integer(CIAG) == 0 || !QS->dateTime(OD).isValid())
        return false;
    const QSqlDatabase db = database();
    const int id = QS->integer(u"UPR_ID"_s);
    QString sql = u"SELECT UPR_PODST, UPR_PODST_DATA, UPR_UPO_ID from zprze "
                  u"WHERE (UPR_KON_ID = :KON_ID) AND (UPR_DO >=:DO) AND (UPR_TYP = 1) "_s;
    if (id != 0)
        sql += u"AND not (UPR_ID = :UPR_ID) "_s;
    sql += u"ORDER BY UPR_OD DESC"_s + db::dialectOf(db).limitClause(1);
    db::Query query(db, sql);
    query.bind(u":KON_ID"_s, KON_ID).bind(u":DO"_s, ContinuationWindowStart(QS->date(OD)));
    if (id != 0)
        query.bind(u":UPR_ID"_s, id);
    query.exec();
    if (QS->integer(KOD_W) == 0 || !query.next())
        return false;
    QS->setValue(u"UPR_UPO_ID"_s, query.value(u"UPR_UPO_ID"_s));
    QS->setMoney(PODST, Money::fromVariant(query.value(u"UPR_PODST"_s)));
    QS->setValue(u"UPR_PODST_DATA"_s, query.dateValue(u"UPR_PODST_DATA"_s));
    emit controlsChanged();
    return true;
}

// ---------------------------------------------------------------- figures

AbsenceEmployee AbsenceEditor::employee() const
{
    AbsenceEmployee who;
    db::Query query(database(), u"SELECT KON_NAZWA1, KON_NAZWA2, KON_CRM1 "
                                u"  FROM hkontrah "
                                u" WHERE (KON_ID = :ID) "_s);
    query.bind(u":ID"_s, KON_ID).exec();
    if (query.next()) {
        who.surname = query.value(0).toString();
        who.name = query.value(1).toString();
        const double norm = query.value(2).toDouble();
        who.dailyNorm = norm < 1 ? 8 : norm;
    }
    return who;
}

AbsenceCounters AbsenceEditor::counters() const
{
    AbsenceCounters c;
    if (!QS->isOpen() || QS->isEmpty())
        return c;
    const QSqlDatabase db = database();
    const QDateTime from = QS->dateTime(OD);
    const int year = from.isValid() ? from.date().year() : workstationToday().year();

    if (isVacation()) {
        const QVariant left = db::selectValue(
            db, u"SELECT TMR_1C6 FROM ztmr  WHERE (TMR_IDN = :KON_ID) AND (TMR_ROK = :ROK) AND (TMR_MC=0) "_s,
            {{u":KON_ID"_s, KON_ID}, {u":ROK"_s, year}});
        c.first = (Money::fromDouble(left.toDouble()) + m_daysLoaded - QS->money(DNI)).toDouble();
        return c;
    }

    const QDate birth = db::toDate(
        db::selectValue(db, u"SELECT KON_DATAUR FROM hkontrah WHERE KON_ID = :ID "_s, {{u":ID"_s, KON_ID}}));
    const int limit = EmployerPaidSicknessLimit(birth, year);
    const db::DateRange range = db::yearRange(year);
    const QVariant sum = db::selectValue(
        db,
        u"SELECT SUM(UPR_DNI) AS DNI FROM zprze WHERE (UPR_ZUS = :ZUS) AND (UPR_KON_ID = :KON_ID) "
        u"AND (UPR_OD >= :OD) AND (UPR_OD < :DO) "_s,
        {{u":ZUS"_s, QString::fromUtf16(EmployerPaidSicknessCode)},
         {u":KON_ID"_s, KON_ID},
         {u":OD"_s, range.from},
         {u":DO"_s, range.to}});
    c.first = double(WholeHalfToEven(Money::fromVariant(sum)).raw() / 10000);
    c.firstRed = c.first > limit;

    if (QS->integer(CIAG) != 0) {
        c.continuationComputed = true;
        db::Query query(db, u"SELECT UPR_OD, UPR_DO, UPR_CIAG FROM zprze "
                            u"WHERE (UPR_KON_ID = :KON_ID) AND ( UPR_TYP = 1 ) ORDER BY UPR_OD"_s);
        query.bind(u":KON_ID"_s, QS->integer(u"UPR_KON_ID"_s)).exec();
        struct Row
        {
            QDateTime from, to;
            bool continued;
        };
        QList<Row> rows;
        while (query.next())
            rows.append({query.dateTimeValue(u"UPR_OD"_s), query.dateTimeValue(u"UPR_DO"_s),
                         query.value(2).toInt() != 0});
        // From the last row back while the rows continue one another; the
        // first row that does not continue starts the sickness and counts too.
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            c.continuation += CalendarDays(rows[i].from, rows[i].to);
            if (!rows[i].continued)
                break;
        }
        c.continuationRed = c.continuation > ContinuedSicknessLimit(QS->text(ZUS), QS->integer(CIAZA) != 0);
    }
    return c;
}

std::optional<PayrollListState> AbsenceEditor::payrollList() const
{
    db::Query query(database(),
                    u"SELECT zlistag.ULG_NICK_ZATW, zlistag.ULG_SYMBOL FROM zlista INNER JOIN zlistag ON "
                    u"zlista.ULI_ULG_ID = zlistag.ULG_ID  WHERE (zlista.ULI_ID = :ULI_ID) "_s);
    query.bind(u":ULI_ID"_s, QS->integer(u"UPR_ULI_ID"_s)).exec();
    if (!query.next())
        return std::nullopt;
    return PayrollListState{query.value(1).toString(), !query.value(0).toString().trimmed().isEmpty()};
}

// ---------------------------------------------------------------- code lists

QList<AbsenceCodeEntry> AbsenceEditor::absenceKinds() const
{
    QString sql = u"SELECT ULW_KOD, ULW_NAZWA from zsklad WHERE (ULW_OZN = :OZN) "_s;
    // The kinds of the row's own type (TYP for a new row).
    sql += isVacation() ? u"AND (ULW_SU = 1) "_s : u"AND (ULW_SC = 1) "_s;
    sql += u"ORDER BY ULW_KOD "_s;
    db::Query query(database(), sql);
    query.bind(u":OZN"_s, u"D"_s).exec();
    QList<AbsenceCodeEntry> list{{0, u"brak"_s}};
    while (query.next())
        list.append({query.value(0).toInt(), u"D"_s + query.value(0).toString() + u' ' + query.value(1).toString()});
    return list;
}

QList<AbsenceCodeEntry> AbsenceEditor::payComponents() const
{
    db::Query query(database(), u"SELECT ULW_KOD, ULW_NAZWA from zsklad WHERE (ULW_OZN = :OZN) ORDER BY ULW_KOD "_s);
    query.bind(u":OZN"_s, u"W"_s).exec();
    QList<AbsenceCodeEntry> list{{0, u"brak"_s}};
    while (query.next())
        list.append({query.value(0).toInt(), u"W"_s + query.value(0).toString() + u' ' + query.value(1).toString()});
    return list;
}

QList<InsuranceCodeEntry> AbsenceEditor::insuranceCodes() const
{
    QList<InsuranceCodeEntry> list;
    for (const QVariantList &row :
         DictionaryEntries(database(), InsuranceCodeKind, {u"SLO_KOD"_s, u"SLO_NAZWA"_s})) {
        const QString code = row.at(0).toString().left(3).leftJustified(3, u' ');
        list.append({code, code + u' ' + row.at(1).toString()});
    }
    return list;
}

// ---------------------------------------------------------------- saving

QStringList AbsenceEditor::missingFields() const
{
    QStringList missing;
    if (QS->isNull(OD))
        missing.append(u"data od"_s);
    if (QS->isNull(DO))
        missing.append(u"data do"_s);
    if (QS->integer(KOD_D) == 0)
        missing.append(u"rodzaj przerwy"_s);
    return missing;
}

bool AbsenceEditor::save(const MonthRepost &repost)
{
    if (!QS->isEditing())
        return true;
    RequireWriteRight();
    // A period that ends before it starts would store negative days.
    if (const std::optional<QString> reversed = ReversedAbsenceText(QS->dateTime(OD), QS->dateTime(DO))) {
        warning(*reversed);
        return false;
    }
    // Days and hours from a schedule that does not exist yet would reach
    // payroll as 0: asked before anything is written.
    if (m_hoursFromSchedule && isVacation() && VacationDaysFromSchedule(QS->text(ZUS))) {
        const QDateTime from = QS->dateTime(OD);
        if (from.isValid() && QS->dateTime(DO).isValid() && !monthHasSchedule(from.date())
            && !askDestructive(NoScheduleForVacationQuestion(from.date().year(), from.date().month())))
            return false;
    }
    const QSqlDatabase db = database();
    {
        const FieldHookBlocker blocker(*QS);
        if (QS->state() == BufferState::Insert) {
            QS->setValue(u"UPR_KON_ID"_s, KON_ID);
            QS->setValue(u"UPR_TYP"_s, TYP);
        }
        QS->setValue(u"UPR_DATA_ZMI"_s, workstationNow());
        QS->setValue(u"UPR_NICK_ZMI"_s, wSYSTEM.get(SystemSlot::Nick));
        DefaultNullFields(*QS);
    }
    SaveScope scope(db, {QS});
    if (!QS->post())
        return false;
    // The month the row is in now, and the month it was in before when the
    // row moved to another employee or month.
    const std::optional<PostedMonth> month = postedMonth();
    if (repost) {
        if (month)
            repost(db, month->employee, month->year, month->month);
        if (m_monthLoaded && m_monthLoaded != month)
            repost(db, m_monthLoaded->employee, m_monthLoaded->year, m_monthLoaded->month);
    }
    scope.commit();
    m_daysLoaded = QS->money(DNI);
    m_monthLoaded = month;
    return true;
}

void AbsenceEditor::unapprove()
{
    RequireWriteRight();
    QS->edit();
    const FieldHookBlocker blocker(*QS);
    for (const QString &field : {u"UPR_DATA"_s, u"UPR_ULI_ID"_s, u"UPR_DATA_ZATW"_s, u"UPR_NICK_ZATW"_s})
        QS->setNull(field);
    DefaultNullFields(*QS);
    QS->post();
}

} // namespace tmr::employees
