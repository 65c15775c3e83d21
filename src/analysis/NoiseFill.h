#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Fills every channel of the buffer with the next uniform noise in [-amplitude, amplitude) from `random`,
    frame by frame, so that the stream of frames does not depend on how it is cut into blocks. */
template <typename Sample>
void fillWithNoise(juce::AudioBuffer<Sample>& buffer, juce::Random& random, float amplitude)
{
    for (int j = 0; j < buffer.getNumSamples(); ++j)
        for (int k = 0; k < buffer.getNumChannels(); ++k)
            buffer.setSample(k, j, static_cast<Sample>((2.0f * random.nextFloat() - 1.0f) * amplitude));
}
