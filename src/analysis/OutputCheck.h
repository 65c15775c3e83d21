#pragma once

#include <cmath>

/** Largest absolute value an analysed output sample may have. */
constexpr double outputValidityLimit = 1000000.0;

/** The rule every analysed output sample must pass: not NaN, not infinite, no larger than the limit in size.
 */
inline bool isInvalidSample(double sample)
{
    return std::isnan(sample) || std::isinf(sample) || std::abs(sample) > outputValidityLimit;
}
