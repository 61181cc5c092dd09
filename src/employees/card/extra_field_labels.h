#pragma once

// The captions of an employee's extra fields (KON_NAZ1..KON_NAZ6) and extra
// dates (KON_DATA1..KON_DATA20), kept in the dictionary:
//  - kind 110, entry "O": SLO_PAR1..SLO_PAR6 title the six fields. A field
//    with an empty title is hidden; without the entry every field shows its
//    built-in caption "Dodatkowy opis <i> :".
//  - kind 109, entry "KPR" for dates 1 to 10 and "KPD" for dates 11 to 20:
//    SLO_PAR1..SLO_PAR10 title the ten dates of the group, and bit i-1 of
//    SLO_KOLOR marks date i of the group as monitored. A date with an empty
//    title is hidden, and so is every date of a group without its entry.
// A title is shown followed by " :". Our databases always have the dates 11
// to 20, so the second group depends on its entry alone.

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr::employees {

// How one extra field or date is presented.
struct ExtraLabel
{
    QString caption;        // the title followed by " :"; empty when hidden
    bool visible = false;
    bool monitored = false; // dates only: the entry's SLO_KOLOR bit (watched due date)
};

inline constexpr int ExtraFieldCount = 6;
inline constexpr int ExtraDateCount = 20;

// The six extra fields, KON_NAZ1 first. Throws DbError.
QList<ExtraLabel> ExtraFieldLabels(const QSqlDatabase &db);
// The six labels of another catalogue's kind-110 entry (code "KOK": the
// contacts), parameter 1 first, each visible only when titled; nullopt
// when the entry is missing. Throws DbError.
std::optional<QList<ExtraLabel>> ExtraFieldEntryLabels(const QSqlDatabase &db, const QString &code);
// The twenty extra dates, KON_DATA1 first. Throws DbError.
QList<ExtraLabel> ExtraDateLabels(const QSqlDatabase &db);

} // namespace tmr::employees
