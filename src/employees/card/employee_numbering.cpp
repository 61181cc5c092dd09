/*
 * Draws the next free employee number from the KON_KONTO values of hkontrah rows of type P. A
 * proposal is made from the stored maximum, then raised until no row holds it. Drawing and posting
 * must share one transaction, since the lock taken there is what keeps two saves from choosing the
 * same number.
 */
#include "employees/card/employee_numbering.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/number_mask.h"
#include "foundation/data/system_parameters.h"
#include "platform/messages.h"

#include <QSet>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// A stored maximum read as a whole number; 0 when it is NULL or not one.
qint64 wholeNumber(const QVariant &value)
{
    // A value such as "A12" does not convert and counts as 0, so a proposal based on it alone
    // would be 1.
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

qint64 maximumNumber(const QSqlDatabase &db, const QString &pattern)
{
    // KON_KONTO is compared as text, where "9" is above "10". A null pattern means no restriction
    // by length.
    QString sql = u"SELECT MAX(KON_KONTO) AS MAX FROM hkontrah WHERE (KON_TYP = :TYP)"_s;
    if (!pattern.isNull())
        sql += u" AND (KON_KONTO LIKE :KONTO)"_s;
    db::Query q(db, sql);
    q.bind(u":TYP"_s, u"P"_s);
    if (!pattern.isNull())
        q.bind(u":KONTO"_s, pattern);
    return wholeNumber(q.scalar());
}

// The suite's proposal: the text maximum plus 1 (see the header).
qint64 proposedNumber(const QSqlDatabase &db, bool masked)
{
    if (masked)
        return maximumNumber(db, {}) + 1;
    qint64 largest = 0;
    // Each underscore stands for one character, so numbers are compared only with others of their
    // length. Holding 9, 10 and 112 gives the maxima 9, 10 and 112 and the proposal 113, where a
    // plain text maximum would give 9 and propose 10.
    for (int length = 1; length <= 5; ++length)
        largest = std::max(largest, maximumNumber(db, QString(length, u'_')));
    return largest + 1;
}

QSet<QString> heldNumbers(const QSqlDatabase &db)
{
    db::Query q(db, u"SELECT KON_KONTO FROM hkontrah WHERE (KON_TYP = :TYP) AND (KON_KONTO IS NOT NULL)"_s);
    q.bind(u":TYP"_s, u"P"_s).exec();
    QSet<QString> held;
    while (q.next())
        held.insert(q.value(0).toString().trimmed());
    return held;
}

} // namespace

EmployeeNumbering EmployeeNumberingFromParameters()
{
    return {SystemParameter(103) == u"1"_s, SystemParameter(108)};
}

DrawnEmployeeNumber DrawEmployeeNumber(db::Transaction &transaction, const QSqlDatabase &db,
                                       const QString &mask)
{
    // Taken before the numbers are read; a later lock would let two saves see the same maximum.
    transaction.lock(u"numbering:hkontrah"_s);
    const bool masked = !mask.isEmpty();
    // The text the mask gives for a value it cannot show; a candidate equal to it means the mask
    // is full.
    const QString overflowForm = masked ? FormatByMask(mask, std::numeric_limits<double>::quiet_NaN())
                                        : QString();
    const QSet<QString> held = heldNumbers(db);
    // Every held number can push the candidate on by one at most.
    for (qint64 n = proposedNumber(db, masked);; ++n) {
        const QString candidate = masked ? FormatByMask(mask, double(n)) : QString::number(n);
        if (masked && candidate == overflowForm)
            return {QString(), true};
        if (!held.contains(candidate.trimmed()))
            return {candidate, false};
    }
}

QString NextEmployeeNumber(const QSqlDatabase &db, const QString &mask, const EmployeePoster &post)
{
    DrawnEmployeeNumber drawn;
    {
        db::Transaction transaction(db);
        drawn = DrawEmployeeNumber(transaction, db, mask);
        // Runs before the commit, so the row is stored while the lock is held. On overflow it
        // receives a null text and the row is posted without a number.
        post(drawn.number);
        transaction.commit();
    }
    // Told only after the commit, so no lock is held while the user reads.
    if (drawn.overflow)
        warning(QString::fromUtf16(EmployeeNumberOverflowText));
    return drawn.number;
}

} // namespace tmr::employees
