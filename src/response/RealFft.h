#pragma once

#include <complex>
#include <memory>
#include <vector>

/** Discrete Fourier transforms of real signals of one power-of-two size: doubles at the interface, computed
   in single precision by juce::dsp::FFT (its round-off, near -130 dB of the largest bin, is far below what
   the measurement reads). Any thread; one object is used by one thread at a time. */
class RealFft
{
public:
    /** `order` is log2 of the size (1 to 24). */
    explicit RealFft(int order);
    ~RealFft();

    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int size() const { return fftSize; }

    /** The size / 2 + 1 bins of the spectrum of `samples`; fewer samples than the size are padded with
        zeros, more are an error of the caller. Unscaled: a unit impulse gives 1 in every bin. */
    std::vector<std::complex<double>> forward(const std::vector<double>& samples);

    /** The size samples whose spectrum is `bins` (size / 2 + 1 of them), so that inverse(forward(x)) is x. */
    std::vector<double> inverse(const std::vector<std::complex<double>>& bins);

    /** The smallest order whose size holds `samples` samples. */
    static int orderFor(long samples);

private:
    struct Engine;
    const int fftSize;
    std::unique_ptr<Engine> engine;
};
