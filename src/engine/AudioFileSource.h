#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** A looping audio file as a test source: the basic formats of the platform (on Linux WAV, AIFF, FLAC, Ogg
    Vorbis and MP3), decoded on demand in the rendering callback (no read-ahead thread), resampled to the
    engine's rate by the transport. Owned by the engine and used under its lock: load and prepare on the
    message thread, render on the rendering thread. Loading reads the first blocks once on the message thread,
    so that rendering never allocates, whatever the format. */
class AudioFileSource
{
public:
    static constexpr int maxChannels = 64;
    static constexpr int defaultChannels = 2; // the source ports shown while no file is open

    AudioFileSource();
    ~AudioFileSource();

    /** Closes any open file, then opens this one at the engine's rate and block size; "" on success, else
        "Cannot read the file: " + its full path, and no file is open. */
    juce::String load(const juce::File& file, double sampleRate, int blockSize);

    /** Sets the engine's rate and longest block; the file keeps its place. Whenever the engine prepares. */
    void prepare(double sampleRate, int blockSize);

    bool isOpen() const { return readerSource != nullptr; }

    /** Fills every channel of destination (which refers to the source ports it feeds) for numSamples, scaled
       by gain, and moves the file on; the file loops without end. Does nothing when no file is open. */
    void render(juce::AudioBuffer<float>& destination, int numSamples, float gain);

    const juce::String& fileName() const { return name; }
    int channels() const { return numChannels; }
    double sampleRate() const { return rate; }
    double lengthSeconds() const { return length; }

private:
    static constexpr int readAheadBlocks = 8;

    void close();
    void readAhead();

    juce::AudioFormatManager formatManager;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::AudioTransportSource transport;
    juce::String name;
    int numChannels = defaultChannels;
    double rate = 48000.0;
    double length = 0.0;
    int preparedBlock = 256;
};
