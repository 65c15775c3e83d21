#include "engine/AudioFileSource.h"

#include <algorithm>

AudioFileSource::AudioFileSource()
{
    formatManager.registerBasicFormats();
}

AudioFileSource::~AudioFileSource()
{
    close();
}

void AudioFileSource::close()
{
    transport.setSource(nullptr);
    readerSource.reset();
    name.clear();
    numChannels = defaultChannels;
    rate = 48000.0;
    length = 0.0;
}

void AudioFileSource::prepare(double sampleRate, int blockSize)
{
    preparedBlock = std::max(64, blockSize);
    // JUCE's transport sizes its resampler's buffer before it sets the new ratio: the second call sizes it
    // for this rate, else the first long block at a new rate allocates while rendering.
    transport.prepareToPlay(preparedBlock, sampleRate);
    transport.prepareToPlay(preparedBlock, sampleRate);
}

void AudioFileSource::readAhead()
{
    // The decoders set themselves up on their first read (Ogg Vorbis and FLAC allocate then): a few blocks
    // read here, on the message thread, leave nothing of that for the rendering thread. Going back to the
    // start later is a seek, which allocates nothing.
    juce::AudioBuffer<float> scratch(std::max(1, numChannels), preparedBlock);
    for (int i = 0; i < readAheadBlocks; ++i)
        transport.getNextAudioBlock(juce::AudioSourceChannelInfo(scratch));
    transport.setPosition(0.0);
}

juce::String AudioFileSource::load(const juce::File& file, double sampleRate, int blockSize)
{
    close();

    std::unique_ptr<juce::AudioFormatReader> reader(formatManager.createReaderFor(file));
    if (reader == nullptr)
        return "Cannot read the file: " + file.getFullPathName();

    numChannels = std::min((int)reader->numChannels, maxChannels);
    rate = reader->sampleRate;
    length = reader->lengthInSamples >= 1 && rate > 0.0 ? (double)reader->lengthInSamples / rate : 0.0;

    readerSource = std::make_unique<juce::AudioFormatReaderSource>(reader.release(), true);
    readerSource->setLooping(true);
    transport.setSource(readerSource.get(), 0, nullptr, rate, numChannels >= 1 ? numChannels : 2);
    prepare(sampleRate, blockSize);
    transport.start();
    readAhead();
    name = file.getFileName();
    return {};
}

void AudioFileSource::render(juce::AudioBuffer<float>& destination, int numSamples, float gain)
{
    if (readerSource == nullptr || numSamples <= 0)
        return;

    transport.getNextAudioBlock(juce::AudioSourceChannelInfo(&destination, 0, numSamples));
    for (int channel = 0; channel < destination.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply(destination.getWritePointer(channel), gain, numSamples);
}
