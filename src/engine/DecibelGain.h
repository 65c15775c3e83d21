#pragma once
#include <cmath>

/** The linear gain of a level in dB: 10^(dB x 0.05) above -100 dB, else 0 (also for NaN). Any thread. */
inline float decibelsToGain(float decibels) noexcept
{
    return decibels > -100.0f ? std::pow(10.0f, decibels * 0.05f) : 0.0f;
}
