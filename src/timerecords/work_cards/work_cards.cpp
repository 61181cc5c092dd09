/*
 * Values, numbers, approves and sums the work cards kept in pdok. WorkCardMonth holds one
 * employee's month in a record buffer whose hooks drive the rules: a changed operation field leads
 * to lookUpOperation, which takes the rate from pbaza and ends in recomputeValue, and a post
 * passes through beforePost. The rules share m_operationRate, which load, scrollTo and the lookup
 * set. load() comes first, since it gives the buffer the query that totalsOf runs again.
 */
#include "timerecords/work_cards/work_cards.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/document_numbering.h"
#include "foundation/grid/buffer_numbering.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/number_mask.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

QString userNick()
{
    return wSYSTEM[SystemSlot::Nick];
}

// The fields the lookup writes and reads, and those of the value rule.
const QStringList lookupFields{u"DOK_NAZ1"_s, u"DOK_NAZ2"_s, u"DOK_OPER"_s};
const QStringList valueFields{u"DOK_STAN"_s, u"DOK_ILOSC"_s, u"DOK_ILOSCR"_s, u"DOK_ILWYK"_s};

} // namespace

// --- The value rule ----------------------------------------------------------

WorkCardValue ComputeWorkCardValue(const QString &settlement, double pieces, double hours, Money operationRate,
                                   Money employeeRate)
{
    const bool piecework = settlement.trimmed() == QStringView(PieceworkSettlement);
    WorkCardValue v;
    v.rate = piecework ? operationRate : employeeRate;
    // Going through four-decimal money settles products that a double holds a hair below the half:
    // 7.5 hours at 20.33 make 152.4750 and so 152.48.
    v.value = RoundTo2((piecework ? pieces : hours) * v.rate.toDouble());
    return v;
}

QString WeekdayName(const QDate &date)
{
    static const char16_t *const names[] = {u"PON", u"WT", u"ŚR", u"CZW", u"PIĄ", u"SOB", u"NIE"};
    // dayOfWeek() is 0 for an invalid date, which would read before the start of the table; valid
    // dates give 1 (Monday) to 7 (Sunday), so Sunday reads entry 6.
    if (!date.isValid())
        return {};
    return QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

// --- Approval ----------------------------------------------------------------

void ApproveWorkCard(const QSqlDatabase &db, int cardId, bool approve)
{
    // Read from the database, not from a buffer, so a pending edit must be posted before its value
    // can count here.
    const Money value = Money::fromVariant(
        db::selectValue(db, u"SELECT DOK_WARTOSC FROM pdok WHERE (DOK_ID = :ID)"_s, {{u":ID"_s, cardId}}));
    // A card worth 0.00 or less takes the same path as a withdrawal, even when approval is asked
    // for, and loses any approval it had.
    const bool approved = approve && value > Money();
    const QVariant nick = approved ? QVariant(userNick()) : QVariant(QMetaType::fromType<QString>());
    const QVariant now = approved ? QVariant(workstationNow()) : QVariant(QMetaType::fromType<QDateTime>());
    db::execute(db,
                u"UPDATE pdok SET DOK_NICK_ZATW = :NICK, DOK_NICK_DOKAD = :NICK2, DOK_DATA_ZATW = :TERAZ,"
                " DOK_DATA_DOKAD = :TERAZ2 WHERE (DOK_ID = :ID)"_s,
                {{u":NICK"_s, nick}, {u":NICK2"_s, nick}, {u":TERAZ"_s, now}, {u":TERAZ2"_s, now},
                 {u":ID"_s, cardId}});
}

int WorkCardRegisterId(const QSqlDatabase &db)
{
    return db::selectValue(db, u"SELECT REJ_REJESTR FROM hrejestry WHERE REJ_OZN = :OZN"_s,
                           {{u":OZN"_s, QString::fromUtf16(WorkCardRegisterCode)}})
        .toInt();
}

// --- The employee and the month ----------------------------------------------

std::optional<WorkCardEmployee> ReadWorkCardEmployee(const QSqlDatabase &db, int employeeId)
{
    db::Query q(db, u"SELECT KON_KONTO, KON_NAZWA1, KON_NAZWA2, KON_LIMIT, KON_SKROT FROM hkontrah"
                    " WHERE (KON_ID = :KON_ID)"_s);
    q.bind(u":KON_ID"_s, employeeId).exec();
    if (!q.next())
        return std::nullopt;
    WorkCardEmployee e;
    e.id = employeeId;
    e.number = q.value(u"KON_KONTO"_s).toString();
    e.surname = q.value(u"KON_NAZWA1"_s).toString();
    e.firstName = q.value(u"KON_NAZWA2"_s).toString();
    e.rate = Money::fromVariant(q.value(u"KON_LIMIT"_s));
    e.shortName = q.value(u"KON_SKROT"_s).toString();
    return e;
}

QStringList WorkCardExtraTitles(const QSqlDatabase &db)
{
    // Laid out with six empty texts, so the result can be indexed from 0 to 5 even without the
    // dictionary entry.
    QStringList titles(6);
    const QStringList columns{u"SLO_PAR1"_s, u"SLO_PAR2"_s, u"SLO_PAR3"_s, u"SLO_PAR4"_s, u"SLO_PAR5"_s, u"SLO_PAR6"_s};
    if (const std::optional<QVariantList> entry =
            DictionaryEntry(db, ExtraFieldKind, u"SLO_KOD"_s, u"R"_s, columns))
        for (int i = 0; i < 6; ++i)
            titles[i] = entry->at(i).toString().trimmed();
    return titles;
}

QString WorkCardsCaption(const WorkCardEmployee &employee, int year, int month)
{
    return u"KP - "_s + employee.surname + u" "_s + employee.firstName + u" okres : "_s
        + FormatByMask(u"9999"_s, year) + u" "_s + FormatByMask(u"99"_s, month);
}

WorkCardMonth::WorkCardMonth(const QSqlDatabase &db, const WorkCardEmployee &employee, int year, int month,
                             QObject *parent)
    : QObject(parent), m_db(db), m_employee(employee), m_year(year), m_month(month), m_cards(u"pdok"_s)
{
    m_cards.setDatabase(db);
    m_cards.onFieldChange(lookupFields, [this](const QString &field) { lookUpOperation(field); }, this);
    m_cards.onFieldChange(valueFields, [this](const QString &) { recomputeValue(); }, this);
    m_cards.onBeforePost([this] { return beforePost(); }, this);
    // A posted card passes its date on to the next new card, even if that date is earlier than the
    // latest one load() found. Without a valid date the default stays as it was.
    m_cards.onAfterPost(
        [this] {
            if (m_cards.date(u"DOK_DATA_SKAD"_s).isValid())
                m_defaultDate = m_cards.date(u"DOK_DATA_SKAD"_s);
        },
        this);
}

void WorkCardMonth::load()
{
    const db::DateRange range = db::monthRange(m_year, m_month);
    // totalsOf() takes this text back from the buffer and binds the four parameters itself, so one
    // added or renamed here has to change there too.
    m_cards.setSql(u"SELECT * FROM pdok WHERE (DOK_OZN = :OZN) AND (DOK_INDEKS = :KONTO) AND "_s
                   + db::dialectOf(m_db).inRange(u"DOK_DATA_SKAD"_s, u":OD"_s, u":DO"_s)
                   + u" ORDER BY DOK_DATA_SKAD, DOK_ID"_s);
    m_cards.clearParameters();
    m_cards.setParameter(u":OZN"_s, QString::fromUtf16(WorkCardKind));
    m_cards.setParameter(u":KONTO"_s, m_employee.number);
    m_cards.setParameter(u":OD"_s, range.from);
    m_cards.setParameter(u":DO"_s, range.to);
    m_cards.open();

    // Reset because load() also runs after approveAll(), when what an earlier reading found may no
    // longer hold.
    m_approved = false;
    m_defaultDate = QDate();
    for (int row = 0; row < m_cards.rowCount(); ++row) {
        m_cards.moveTo(row);
        if (!m_cards.text(u"DOK_NICK_ZATW"_s).trimmed().isEmpty())
            m_approved = true;
        const QDate date = m_cards.date(u"DOK_DATA_SKAD"_s);
        if (date.isValid() && (!m_defaultDate.isValid() || date > m_defaultDate))
            m_defaultDate = date;
    }
    m_cards.first();
    if (!m_cards.isEmpty())
        m_operationRate = m_cards.money(u"DOK_ILOSCR"_s);
}

bool WorkCardMonth::scrollTo(const QVariant &cardId)
{
    if (m_cards.currentId() != cardId && !m_cards.locateKey(cardId))
        return false;
    // The stored rate lets a change of pieces alone be valued without a new lookup: a piecework
    // card with 1.35 stored, taken from 10 to 12 pieces, becomes 16.20.
    m_operationRate = m_cards.money(u"DOK_ILOSCR"_s);
    return true;
}

bool WorkCardMonth::mayEdit() const
{
    return m_cards.state() == BufferState::Insert || m_cards.text(u"DOK_NICK_ZATW"_s).trimmed().isEmpty();
}

bool WorkCardMonth::beginEdit()
{
    if (m_cards.currentRow() < 0)
        return false;
    if (!mayEdit()) {
        m_cards.cancel();
        return false;
    }
    m_cards.edit();
    return true;
}

void WorkCardMonth::appendCard()
{
    m_cards.append();
    FieldHookBlocker blocker(m_cards);
    if (m_defaultDate.isValid())
        m_cards.setValue(u"DOK_DATA_SKAD"_s, m_defaultDate);
}

// The changed field decides the search key: the code searches by BAZ_OPER, the index by
// BAZ_INDEKS, and a new product by the code if there is one, else by the index. The row found then
// overwrites settlement, index and code, so the three agree. For example, a new product with code
// "05" and any index is searched by "05", and the index is replaced by that row's.
void WorkCardMonth::lookUpOperation(const QString &changedField)
{
    if (m_writing)
        return;
    const QString product = m_cards.text(u"DOK_NAZ2"_s);
    const QString operationIndex = m_cards.text(u"DOK_NAZ1"_s);
    const QString operationCode = m_cards.text(u"DOK_OPER"_s);
    if (product.trimmed().isEmpty() || (operationIndex.isEmpty() && operationCode.isEmpty()))
        return;

    const QString field = changedField.toUpper();
    QString where;
    db::Bindings bindings{{u":INDEKS"_s, product}};
    if (!operationCode.isEmpty() && (field == u"DOK_OPER"_s || field == u"DOK_NAZ2"_s)) {
        where = u" WHERE (BAZ_INDEKSN = :INDEKS) AND (BAZ_OPER = :OPER)"_s;
        bindings.append({u":OPER"_s, operationCode});
    } else if (!operationIndex.isEmpty() && (field == u"DOK_NAZ1"_s || field == u"DOK_NAZ2"_s)) {
        where = u" WHERE (BAZ_INDEKSN = :INDEKS) AND (BAZ_INDEKS = :NAZ1)"_s;
        bindings.append({u":NAZ1"_s, operationIndex});
    } else {
        // An operation field emptied while the other two stay: no condition
        // names the operation, so nothing is looked up; the value follows
        // the fields as they stand.
        recomputeValue();
        return;
    }

    // Only the first row is read, so when several match, the lowest BAZ_ID wins each time.
    db::Query q(m_db, u"SELECT BAZ_OPER, BAZ_INDEKS, BAZ_KM, BAZ_STAN FROM pbaza"_s + where
                          + u" ORDER BY BAZ_ID"_s);
    q.bind(bindings).exec();
    {
        // The flag turns both rules away and the blocker holds back the hooks while the fields are
        // written. Both must end before the recomputeValue() below, which returns at once while
        // the flag is set.
        m_writing = true;
        FieldHookBlocker blocker(m_cards);
        if (q.next()) {
            m_operationRate = Money::fromVariant(q.value(u"BAZ_KM"_s));
            m_cards.setValue(u"DOK_STAN"_s, q.value(u"BAZ_STAN"_s).toString());
            m_cards.setValue(u"DOK_NAZ1"_s, q.value(u"BAZ_INDEKS"_s).toString());
            m_cards.setValue(u"DOK_OPER"_s, q.value(u"BAZ_OPER"_s).toString());
        } else {
            // With the settlement emptied the card counts as day wage, so the recomputation below
            // values it by hours: 8 hours at an employee rate of 25.00 give 200.00.
            m_operationRate = Money();
            m_cards.setValue(u"DOK_STAN"_s, QString());
            m_cards.setValue(u"DOK_NAZ1"_s, QString());
            m_cards.setValue(u"DOK_OPER"_s, QString());
        }
        m_writing = false;
    }
    recomputeValue();
}

void WorkCardMonth::recomputeValue()
{
    if (m_writing)
        return;
    // DOK_ILWYK holds the pieces and DOK_ILOSC the hours.
    const WorkCardValue v =
        ComputeWorkCardValue(m_cards.text(u"DOK_STAN"_s), m_cards.number(u"DOK_ILWYK"_s),
                             m_cards.number(u"DOK_ILOSC"_s), m_operationRate, m_employee.rate);
    // DOK_ILOSCR is itself one of the fields that trigger this rule; without the guard, writing it
    // would call the rule again.
    m_writing = true;
    FieldHookBlocker blocker(m_cards);
    m_cards.setMoney(u"DOK_ILOSCR"_s, v.rate);
    m_cards.setMoney(u"DOK_WARTOSC"_s, v.value);
    m_writing = false;
}

bool WorkCardMonth::beforePost()
{
    // The numbering started below posts the same card, which leads back here; that inner post must
    // pass without fresh stamps or a second number.
    if (m_writing || m_numbering)
        return true;
    const QDateTime now = workstationNow();
    const QString nick = userNick();
    FieldHookBlocker blocker(m_cards);
    m_cards.setValue(u"DOK_DATA_ZMI"_s, now);
    m_cards.setValue(u"DOK_NICK_ZMI"_s, nick);
    // A card that already exists gets only the change stamps; its number, issuer and issue date
    // stay.
    if (m_cards.state() != BufferState::Insert)
        return true;

    // DOK_INDEKS and DOK_OZN are what the query in load() selects by, so a card without them would
    // not appear in the month. DOK_OZN and DOK_DATA_WYS are also named to the numbering call and
    // so are filled before it.
    m_cards.setValue(u"DOK_INDEKS"_s, m_employee.number);
    m_cards.setValue(u"DOK_NAZWA"_s, m_employee.shortName);
    m_cards.setValue(u"DOK_NICK_WYS"_s, nick);
    m_cards.setValue(u"DOK_DATA_WYS"_s, now);
    m_cards.setValue(u"DOK_NICK_SKAD"_s, nick);
    m_cards.setValue(u"DOK_OZN"_s, QString::fromUtf16(WorkCardKind));

    // The card is numbered and written in the numbering transaction; the
    // post that called here then finds nothing pending.
    m_numbering = true;
    bool posted = false;
    try {
        posted = NextDocumentNumber(m_cards, WorkCardRegisterId(m_db), u"pdok"_s, u"DOK_POZ_POZ"_s,
                                    u"DOK_DATA_WYS"_s, u"DOK_OZN"_s, QString(), u"DOK_SYMBOL"_s, QString(),
                                    QString(), QString(), true);
    } catch (...) {
        // Left set, the flag would let the next post through unstamped and unnumbered.
        m_numbering = false;
        throw;
    }
    m_numbering = false;
    return posted;
}

void WorkCardMonth::approveAll(bool approve)
{
    // ApproveWorkCard() judges the value stored in the database, so the edit has to be there
    // first.
    if (m_cards.isEditing())
        m_cards.post();
    QList<int> ids;
    for (int row = 0; row < m_cards.rowCount(); ++row) {
        m_cards.moveTo(row);
        ids.append(m_cards.currentId().toInt());
    }
    {
        db::Transaction transaction(m_db);
        // An error in one card leaves before the commit and before the list is read again.
        for (int id : ids)
            ApproveWorkCard(m_db, id, approve);
        transaction.commit();
    }
    // The approvals went straight to the database, so the buffer still shows the old ones. Reading
    // again also makes the first card current and resets the default date.
    load();
}

// Works on stored rows, so a pending edit is not counted. Ids are gathered in a set: 5, 5 and 9
// with 8 and 4 hours give 12, not 20. Ids outside the month add nothing.
WorkCardTotals WorkCardMonth::totalsOf(const QList<QVariant> &cardIds) const
{
    QSet<qint64> wanted;
    for (const QVariant &id : cardIds)
        wanted.insert(id.toLongLong());
    WorkCardTotals t;
    if (wanted.isEmpty())
        return t;
    // The rows are read from the database so the current row stays current.
    db::Query q(m_db, m_cards.sql());
    // The month's query with its own values.
    const db::DateRange range = db::monthRange(m_year, m_month);
    q.bind({{u":OZN"_s, QString::fromUtf16(WorkCardKind)},
            {u":KONTO"_s, m_employee.number},
            {u":OD"_s, range.from},
            {u":DO"_s, range.to}})
        .exec();
    while (q.next()) {
        if (!wanted.contains(q.value(u"DOK_ID"_s).toLongLong()))
            continue;
        t.hours += q.value(u"DOK_ILOSC"_s).toDouble();
        t.overtime50 += q.value(u"DOK_DEC1"_s).toDouble();
        t.overtime100 += q.value(u"DOK_DEC2"_s).toDouble();
        t.night += q.value(u"DOK_DEC3"_s).toDouble();
        t.harmful += q.value(u"DOK_DEC4"_s).toDouble();
    }
    return t;
}

} // namespace tmr::timerecords
