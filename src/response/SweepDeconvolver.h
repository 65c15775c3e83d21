#pragma once

#include "response/RealFft.h"

#include <complex>
#include <vector>

/** Turns the recorded answer to a sweep into the impulse response that gave it: the spectrum of the answer
    divided by that of the sweep, with a small floor under the sweep's power so that frequencies the sweep
    hardly holds give nearly nothing instead of amplified noise. The division is circular over a transform
    that holds the whole answer, so the linear response starts at index 0 and the harmonic distortion of an
    exponential sweep lands before it, at the end of the array, out of the way.

    Any thread; one object is used by one thread at a time. */
class SweepDeconvolver
{
public:
    /** `answerLength` is the number of samples each recorded answer will have (the sweep and its tail). */
    SweepDeconvolver(const std::vector<double>& sweep, long answerLength);

    /** The impulse response for one recorded answer (answerLength samples); its size is transformSize(). */
    std::vector<double> impulseResponse(const std::vector<double>& answer);

    int transformSize() const { return fft.size(); }

private:
    RealFft fft;
    std::vector<std::complex<double>> inverseSweep;
};
