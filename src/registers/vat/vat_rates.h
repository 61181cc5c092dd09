#pragma once

// The VAT rates of the suite (table svat): each rate text with its use for
// sales and purchases and its validity period, and the lookup the suite's
// document modules use for their rate lists. The lookup stores the six
// default rates when the table is empty and keeps what it read for the rest
// of the run: edits reach it in the next run of the program.

#include "platform/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::registers {

// What the lookup selects: 0 stores the defaults and fills the cache only,
// 1 sales rates, 2 purchase rates, 3 all rates.
enum class VatRateKind { Prepare = 0, Sales = 1, Purchases = 2, All = 3 };

// The rates valid at the date of the kind (in the order the table gave
// them; empty for kind 0) and the highest numeric one among them (0 when
// none is numeric).
struct VatRates
{
    QStringList rates;
    Fixed4 highest;
};

// EnsureVatRates: the first call of the run reads svat into the cache,
// first storing the six default rates when the table is empty; a table
// that cannot be read leaves the cache empty and the next call tries
// again. A rate is valid at the date when its first day is not after it
// and its last day is empty or not before it. A rate text beginning with a
// digit that is not a number with the decimal comma ("12.5") is listed but
// left out of the highest rate.
VatRates EnsureVatRates(const QSqlDatabase &db, VatRateKind kind, const QDate &date);

// Empties the cache, so the next lookup reads the table again (tests).
void ResetVatRateCache();

// The number of a rate text beginning with a digit: digits with an
// optional decimal comma and digits ("23", "25,5"); nothing for a code
// ("ZW", "NP") or a text that does not read so ("12.5").
std::optional<Fixed4> VatRateNumber(const QString &text);

// Whether a rate text may be stored: a code, or a number as VatRateNumber
// reads it.
bool IsValidVatRateText(const QString &text);

// The message refusing a rate text that begins with a digit but is no number.
QString InvalidVatRateText(const QString &text);

// The refusal of a rate's validity period as typed (nothing when it may be
// stored): the first day may not be empty (the lookup would never find the
// rate), and the last day may not come before the first. The messages name
// the two fields by their captions.
std::optional<QString> VatPeriodRefusal(const QDate &from, const QDate &to, const QString &fromCaption,
                                        const QString &toCaption);

} // namespace tmr::registers
