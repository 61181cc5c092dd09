#include "foundation/text/rounding.h"

#include <cmath>

namespace tmr {

namespace {

// The whole number nearest to a currency value, halves away from zero.
qint64 wholeHalfAway(Money value) noexcept
{
    qint64 whole = value.raw() / Money::Scale;
    const qint64 rest = value.raw() % Money::Scale;   // same sign as the value
    if (rest >= Money::Scale / 2)
        ++whole;
    else if (rest <= -Money::Scale / 2)
        --whole;
    return whole;
}

} // namespace

Money RoundHalfAway(Money value)
{
    return Money::fromWhole(wholeHalfAway(value));
}

double RoundToStep(double value, double step)
{
    if (step == 0.0 || !std::isfinite(step) || !std::isfinite(value))
        return value;
    const std::optional<Money> quotient = Money::tryFromDouble(value / step);
    if (!quotient)
        return value;
    const double whole = double(wholeHalfAway(*quotient));
    // Steps such as 0.01 are not exact in binary: dividing by their exact
    // inverse gives the double nearest to the decimal result (0.083, not
    // 0.08300000000000002).
    const double inverse = std::round(1.0 / step);
    if (inverse != 0.0 && std::fabs(1.0 / step - inverse) <= 1e-9 * std::fabs(inverse))
        return whole / inverse;
    return whole * step;
}

} // namespace tmr
