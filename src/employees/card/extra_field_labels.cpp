/*
 * Reads captions for an employee's extra fields and dates from the dictionary table slownik.
 * dictionaryEntry fetches one entry, titled turns each of its parameters into a label, and the
 * public functions assemble the lists in column order. Callers find a label by its position, so a
 * missing date entry still yields ten hidden labels.
 */
#include "employees/card/extra_field_labels.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/data/named_dictionary_kinds.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// One dictionary entry: its parameters SLO_PAR1.. and SLO_KOLOR.
struct Entry
{
    // Index 0 holds SLO_PAR1.
    QStringList parameters;
    int colour = 0;
};

// The entry of the kind with the code (compared without regard to letter
// case, as the suite's server did); nullopt when there is none.
std::optional<Entry> dictionaryEntry(const QSqlDatabase &db, int kind, const QString &code, int parameterCount)
{
    const db::SqlDialect &d = db::dialectOf(db);
    QString columns = u"SLO_KOLOR"_s;
    for (int i = 1; i <= parameterCount; ++i)
        columns += u", SLO_PAR"_s + QString::number(i);
    // Should several entries share the code, the one with the lowest SLO_ID wins.
    db::Query q(db, u"SELECT "_s + columns + u" FROM slownik WHERE (SLO_SLOWNIK = :SLOWNIK) AND ("_s
                        + d.equalsIgnoreCase(u"SLO_KOD"_s, u":KOD"_s) + u") ORDER BY SLO_ID"_s + d.limitClause(1));
    q.bind(u":SLOWNIK"_s, kind).bind(u":KOD"_s, code).exec();
    if (!q.next())
        return std::nullopt;
    Entry entry;
    // SLO_KOLOR is selected first, so SLO_PARi is read from result column i.
    entry.colour = q.value(0).toInt();
    for (int i = 1; i <= parameterCount; ++i)
        entry.parameters.append(q.value(i).toString());
    return entry;
}

ExtraLabel titled(const QString &title)
{
    // A blank title returns the default label: no caption, hidden, not monitored.
    ExtraLabel label;
    if (!title.trimmed().isEmpty()) {
        label.caption = title + u" :"_s;
        label.visible = true;
    }
    return label;
}

void appendDateGroup(const QSqlDatabase &db, const QString &code, QList<ExtraLabel> &labels)
{
    const std::optional<Entry> entry = dictionaryEntry(db, DateDescriptionKind, code, 10);
    for (int i = 0; i < 10; ++i) {
        if (!entry) {
            labels.append(ExtraLabel());
            continue;
        }
        ExtraLabel label = titled(entry->parameters.at(i));
        // A colour of 5 has bits 0 and 2 set, so dates 1 and 3 of the group are monitored.
        label.monitored = (entry->colour & (1 << i)) != 0;
        labels.append(label);
    }
}

} // namespace

std::optional<QList<ExtraLabel>> ExtraFieldEntryLabels(const QSqlDatabase &db, const QString &code)
{
    const std::optional<Entry> entry = dictionaryEntry(db, ExtraFieldKind, code, ExtraFieldCount);
    if (!entry)
        return std::nullopt;
    QList<ExtraLabel> labels;
    for (int i = 0; i < ExtraFieldCount; ++i)
        labels.append(titled(entry->parameters.at(i)));
    return labels;
}

QList<ExtraLabel> ExtraFieldLabels(const QSqlDatabase &db)
{
    // The built-in captions replace a missing entry only; an entry whose titles are all blank
    // hides all six fields.
    if (std::optional<QList<ExtraLabel>> labels = ExtraFieldEntryLabels(db, u"O"_s))
        return *labels;
    QList<ExtraLabel> labels;
    for (int i = 0; i < ExtraFieldCount; ++i)
        labels.append({u"Dodatkowy opis "_s + QString::number(i + 1) + u" :"_s, true, false});
    return labels;
}

QList<ExtraLabel> ExtraDateLabels(const QSqlDatabase &db)
{
    QList<ExtraLabel> labels;
    // KPR has to come first: its ten labels take indexes 0 to 9 and push KPD to 10 to 19.
    appendDateGroup(db, u"KPR"_s, labels);
    appendDateGroup(db, u"KPD"_s, labels);
    return labels;
}

} // namespace tmr::employees
