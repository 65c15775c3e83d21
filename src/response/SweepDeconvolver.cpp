#include "response/SweepDeconvolver.h"

#include <algorithm>

namespace
{
// The floor under the sweep's power, relative to its largest bin: inside the sweep's band the power stays
// well above it, so the division there is exact to far better than 0.01 dB.
constexpr double powerFloor = 1.0e-10;
} // namespace

SweepDeconvolver::SweepDeconvolver(const std::vector<double>& sweep, long answerLength)
    : fft(RealFft::orderFor(std::max<long>(answerLength, (long)sweep.size())))
{
    const auto spectrum = fft.forward(sweep);
    double largest = 0.0;

    for (const auto& bin : spectrum)
        largest = std::max(largest, std::norm(bin));

    inverseSweep.reserve(spectrum.size());

    for (const auto& bin : spectrum)
        inverseSweep.push_back(std::conj(bin) / (std::norm(bin) + powerFloor * largest));
}

std::vector<double> SweepDeconvolver::impulseResponse(const std::vector<double>& answer)
{
    auto spectrum = fft.forward(answer);

    for (size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k] *= inverseSweep[k];

    return fft.inverse(spectrum);
}
