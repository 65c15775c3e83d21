/*
 * Takes real-signal FFTs with doubles at the interface while juce::dsp::FFT does the work in
 * floats. The private Engine holds the FFT and one interleaved float buffer. forward and inverse
 * both overwrite that buffer on every call, which is why one object serves one thread at a time.
 */
#include "response/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

struct RealFft::Engine
{
    explicit Engine(int order, int size) : fft(order), data((size_t)size * 2) {}

    juce::dsp::FFT fft;
    std::vector<float> data; // twice the size: JUCE's real transforms work in place on interleaved bins
};

// fftSize is declared before engine, so it is already set when Engine is built from it.
RealFft::RealFft(int order) : fftSize(1 << order), engine(std::make_unique<Engine>(order, fftSize)) {}

RealFft::~RealFft() = default;

std::vector<std::complex<double>> RealFft::forward(const std::vector<double>& samples)
{
    auto& data = engine->data;
    const auto count = std::min(samples.size(), (size_t)fftSize);
    std::transform(samples.begin(), samples.begin() + (long)count, data.begin(),
                   [](double v) { return (float)v; });
    // Zeroes everything past the copied samples, including the upper half the transform uses as
    // working space, so no leftovers from an earlier call leak in.
    std::fill(data.begin() + (long)count, data.end(), 0.0f);
    // The true flag asks JUCE for only the non-negative frequencies, which are the size / 2 + 1
    // bins unpacked below.
    engine->fft.performRealOnlyForwardTransform(data.data(), true);

    std::vector<std::complex<double>> bins((size_t)fftSize / 2 + 1);

    for (size_t k = 0; k < bins.size(); ++k)
        bins[k] = {data[2 * k], data[2 * k + 1]};

    return bins;
}

std::vector<double> RealFft::inverse(const std::vector<std::complex<double>>& bins)
{
    auto& data = engine->data;
    std::fill(data.begin(), data.end(), 0.0f);

    // Bins beyond size / 2 + 1 are ignored; missing ones stay zero.
    for (size_t k = 0; k < bins.size() && k <= (size_t)fftSize / 2; ++k)
    {
        data[2 * k] = (float)bins[k].real();
        data[2 * k + 1] = (float)bins[k].imag();
    }

    engine->fft.performRealOnlyInverseTransform(data.data());
    return std::vector<double>(data.begin(), data.begin() + fftSize);
}

int RealFft::orderFor(long samples)
{
    int order = 1;

    // Doubles until the size covers the samples: 1000 gives order 10 (1024), and any count of 2 or
    // fewer gives order 1.
    while ((1L << order) < samples)
        ++order;

    return order;
}
