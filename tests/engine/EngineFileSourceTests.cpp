/*
 * Tests the audio-file source of KorvaneEngine. Tone files are written in several formats into a
 * temporary folder of their own, loaded with loadAudioFile, and played by an engine prepared with
 * the StereoOnly fixture at 48 kHz. The tests check the name, rate, length and one source port per
 * channel, the per-channel meter peaks after the file has looped, and zero heap allocations on a
 * separate rendering thread measured through AllocationCounter::Scope. They also check that the
 * pitch is kept after re-preparing at other rates, that a failed load falls back to two silent
 * ports, and that pausing and level work.
 */
#include "engine/AllocationCounter.h"
#include "engine/EngineHarness.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double engineRate = 48000.0;
constexpr int fileBlock = 256;

// A folder of its own for one test's files, removed with it; a random name, for suites run side by side.
struct TestFolder
{
    // The member initialiser has already chosen the unused temp name, and the body creates a
    // directory there. The destructor removes it together with every file written into it.
    TestFolder() { folder.createDirectory(); }
    ~TestFolder() { folder.deleteRecursively(); }
    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    const juce::File folder = juce::File::createTempFile("files");
};

// Channel c carries a 1 kHz sine of amplitude 0.5 / 2^c.
juce::File writeTone(juce::AudioFormat& format, const juce::File& file, int channels, double rate, int bits)
{
    // The buffer holds half a second of samples, for example 22050 at 44100 Hz. With amplitude 0.5
    // / 2^c, channel 2 peaks at 0.125, which lets each port's meter show which channel it carries.
    juce::AudioBuffer<float> tone(channels, (int)(rate / 2));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample(
                c, i,
                (float)(0.5 / (1 << c) * std::sin(juce::MathConstants<double>::twoPi * 1000.0 * i / rate)));

    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(file), rate, (unsigned)channels, bits, {}, 0));
    // A format that fails to create a writer is reported, but the path is still returned, so a
    // later load also fails under that file's trace.
    EXPECT_NE(writer, nullptr) << format.getFormatName();
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    return file;
}

SourceParams fileParams()
{
    SourceParams params;
    params.sourceKind = SourceParams::audioFile;
    params.levelDb = 0.0f;
    return params;
}

struct FileEngine
{
    // Every test engine is prepared at 48000 Hz with 256-sample blocks, with the file source at 0
    // dB.
    FileEngine()
    {
        engine.setPlugin(sharedFixture(host, "StereoOnly"));
        EXPECT_EQ(engine.preparePlugin(engineRate, fileBlock, {}, {}), "");
        engine.setSourceParams(fileParams());
    }

    // Source meter peaks after a second of blocks (past any decoder delay).
    std::vector<float> sourcePeaks(int ports)
    {
        EngineOutputs outputs(2);
        // 200 blocks of 256 samples is 51200 samples, about 1.07 s at 48 kHz. The peaks taken
        // afterwards are discarded, so the next reading covers only the last 20 blocks, about 107
        // ms.
        for (int i = 0; i < 200; ++i)
            outputs.render(engine, fileBlock);
        for (int j = 0; j < ports; ++j)
            engine.takeMeterPeak(KorvaneEngine::sourceMeter, j);
        for (int i = 0; i < 20; ++i)
            outputs.render(engine, fileBlock);
        std::vector<float> peaks;
        for (int j = 0; j < ports; ++j)
            peaks.push_back(engine.takeMeterPeak(KorvaneEngine::sourceMeter, j));
        return peaks;
    }

    FixtureHost host;
    KorvaneEngine engine;
};
} // namespace

TEST(EngineFileSource, EveryReadableFormatPlaysAndLoopsWithOnePortPerChannel)
{
    TestFolder folder;
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    juce::AiffAudioFormat aiff;
    struct Case
    {
        juce::File file;
        int channels;
        double rate;
        double seconds;
    };
    // The MP3 comes from the source tree rather than being written here, and its length of 0 skips
    // the length check.
    const Case cases[] = {
        {writeTone(wav, folder.file("mono.wav"), 1, 44100.0, 16), 1, 44100.0, 0.5},
        {writeTone(wav, folder.file("three.wav"), 3, 48000.0, 32), 3, 48000.0, 0.5},
        {writeTone(flac, folder.file("three.flac"), 3, 44100.0, 24), 3, 44100.0, 0.5},
        {writeTone(ogg, folder.file("stereo.ogg"), 2, 44100.0, 16), 2, 44100.0, 0.5},
        {writeTone(aiff, folder.file("mono.aiff"), 1, 96000.0, 24), 1, 96000.0, 0.5},
        {juce::File(KORVANE_SOURCE_DIR).getChildFile("tests/engine/data/Tone1kHzMono.mp3"), 1, 48000.0, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file.getFileName().toStdString());
        FileEngine fileEngine;
        auto& engine = fileEngine.engine;
        ASSERT_EQ(engine.loadAudioFile(c.file), "");
        EXPECT_EQ(engine.audioFileName(), c.file.getFileName());
        EXPECT_EQ(engine.fileSampleRate(), c.rate);
        if (c.seconds > 0.0)
        {
            EXPECT_NEAR(engine.fileLengthSeconds(), c.seconds, 0.001);
        }

        const auto ports = engine.getPorts();
        EXPECT_EQ(ports.numSources, c.channels);
        juce::StringArray names;
        for (int j = 0; j < c.channels; ++j)
            names.add("Ch " + juce::String(j + 1));
        EXPECT_EQ(ports.sourceNames, names);

        // A second of blocks has gone by: the half-second file has looped.
        const auto peaks = fileEngine.sourcePeaks(c.channels);
        for (int j = 0; j < c.channels; ++j)
            EXPECT_NEAR(peaks[(size_t)j], 0.5f / (float)(1 << j), 0.06f / (float)(1 << j)) << "channel " << j;
    }
}

// Counted from the first block after the load, through several loops of the half-second files, each decoded
// and resampled from 44100 Hz.
TEST(EngineFileSource, TheRenderingThreadAllocatesNothingWhateverTheFormat)
{
    if (!AllocationCounter::counts())
        GTEST_SKIP() << AllocationCounter::notCountedHere;

    TestFolder folder;
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    juce::AiffAudioFormat aiff;
    const juce::File files[] = {
        writeTone(wav, folder.file("tone.wav"), 2, 44100.0, 16),
        writeTone(aiff, folder.file("tone.aiff"), 2, 44100.0, 24),
        writeTone(flac, folder.file("tone.flac"), 2, 44100.0, 24),
        writeTone(ogg, folder.file("tone.ogg"), 2, 44100.0, 16),
        juce::File(KORVANE_SOURCE_DIR).getChildFile("tests/engine/data/Tone1kHzMono.mp3"),
    };

    for (const auto& file : files)
    {
        SCOPED_TRACE(file.getFileName().toStdString());
        FileEngine fileEngine;
        auto& engine = fileEngine.engine;
        ASSERT_EQ(engine.loadAudioFile(file), "");
        engine.setRouting(makeRouting({{0}, {1}}, {{0}, {1}}));

        // The value -1 stays if the thread never reaches its count, so the expectation fails.
        long long counted = -1;
        // Rendering on a thread of its own means the Scope counts only that thread's allocations.
        // 400 blocks of 256 samples is about 2.1 s, or four loops of the half-second file.
        std::thread renderer(
            [&]
            {
                EngineOutputs outputs(2);
                const auto before = AllocationCounter::count();
                {
                    const AllocationCounter::Scope scope;
                    for (int i = 0; i < 400; ++i)
                        outputs.render(engine, fileBlock);
                }
                // The count is a difference of the global total. This assumes no other thread
                // holds a Scope at the same time.
                counted = AllocationCounter::count() - before;
            });
        renderer.join();

        EXPECT_EQ(counted, 0) << "heap allocations on the rendering thread";
        // A peak above 0.4, against 0.5 in the file, shows that the file was actually decoded and
        // not silent.
        EXPECT_GT(engine.takeMeterPeak(KorvaneEngine::sourceMeter, 0), 0.4f) << "the file played";
    }
}

// Rising zero crossings per second.
double frequencyOf(const std::vector<float>& samples, double rate)
{
    // For example, 1000 Hz over 48000 samples gives about 1000 rising crossings, and 1000 × 48000
    // / 48000 = 1000 Hz.
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    return crossings * rate / (double)samples.size();
}

// A file loaded at one rate and block size plays at its own pitch after the engine prepares at others, and
// longer blocks still allocate nothing while it plays.
TEST(EngineFileSource, PreparingTheEngineAgainKeepsThePitchAndAllocatesNothing)
{
    TestFolder folder;
    juce::WavAudioFormat wav;
    FileEngine fileEngine;
    auto& engine = fileEngine.engine;
    ASSERT_EQ(engine.loadAudioFile(writeTone(wav, folder.file("tone.wav"), 2, 48000.0, 24)), "");
    engine.setRouting(makeRouting({{0}, {1}}, {{0}, {1}}));
    // One second recorded from device output 0 at the original 48 kHz preparation gives the
    // reference pitch.
    EXPECT_NEAR(frequencyOf(EngineOutputs(2).record(engine, 0, 48000, fileBlock), engineRate), 1000.0, 10.0);

    for (const auto& [rate, longBlock] : {std::pair<double, int>{96000.0, 2048}, {44100.0, 4096}})
    {
        SCOPED_TRACE(rate);
        ASSERT_EQ(engine.preparePlugin(rate, longBlock, {}, {}), "");
        // One second of samples at the new rate. The loop below writes only whole blocks.
        std::vector<float> samples((size_t)rate);
        long long counted = -1;
        std::thread renderer(
            [&]
            {
                EngineOutputs outputs(2);
                const auto before = AllocationCounter::count();
                {
                    const AllocationCounter::Scope scope;
                    // The loop stops before a partial block, for example after 10 blocks (40960
                    // samples) of 4096 at 44100 Hz.
                    for (size_t done = 0; done + (size_t)longBlock <= samples.size();
                         done += (size_t)longBlock)
                    {
                        outputs.render(engine, longBlock);
                        std::copy_n(outputs.buffer.getReadPointer(0), longBlock,
                                    samples.begin() + (long)done);
                    }
                }
                counted = AllocationCounter::count() - before;
            });
        renderer.join();
        // The unwritten tail, still zero, is trimmed so it cannot distort the crossing rate. At
        // 44100 Hz with 4096-sample blocks, 44100 becomes 40960.
        samples.resize(samples.size() / (size_t)longBlock * (size_t)longBlock);
        EXPECT_NEAR(frequencyOf(samples, rate), 1000.0, 10.0);
        // The pitch check runs in every build, so the skip comes only at the end, after the parts
        // that can run have been checked.
        if (AllocationCounter::counts())
        {
            EXPECT_EQ(counted, 0) << "heap allocations on the rendering thread";
        }
    }

    if (!AllocationCounter::counts())
        GTEST_SKIP() << AllocationCounter::notCountedHere;
}

TEST(EngineFileSource, AFileThatCannotBeReadLeavesNoFileOpen)
{
    TestFolder folder;
    juce::WavAudioFormat wav;
    const auto good = writeTone(wav, folder.file("good.wav"), 3, 48000.0, 16);
    folder.file("notes.wav").replaceWithText("these are not samples");
    good.copyFileTo(folder.file("clip.m4a"));
    good.copyFileTo(folder.file("clip.wma"));

    // The bad inputs are text in a .wav, valid WAV data under the .m4a and .wma names, a missing
    // file, and a folder. Each failed load must drop the good three-channel file loaded just
    // before it.
    for (const auto& bad : {folder.file("notes.wav"), folder.file("clip.m4a"), folder.file("clip.wma"),
                            folder.file("missing.flac"), folder.folder})
    {
        SCOPED_TRACE(bad.getFileName().toStdString());
        FileEngine fileEngine;
        auto& engine = fileEngine.engine;
        ASSERT_EQ(engine.loadAudioFile(good), "");
        ASSERT_EQ(engine.getPorts().numSources, 3);
        EXPECT_EQ(engine.loadAudioFile(bad), "Cannot read the file: " + bad.getFullPathName());
        EXPECT_EQ(engine.audioFileName(), "");
        EXPECT_EQ(engine.fileLengthSeconds(), 0.0);
        // The ports of no file, not those of the file before.
        EXPECT_EQ(engine.getPorts().sourceNames, juce::StringArray("Ch 1", "Ch 2"));
        // With no file loaded, both fallback ports must meter silence.
        EXPECT_EQ(fileEngine.sourcePeaks(2), (std::vector<float>{0.0f, 0.0f}));
    }
}

TEST(EngineFileSource, PausedWhileNotPlayingAndScaledByTheLevel)
{
    TestFolder folder;
    juce::WavAudioFormat wav;
    FileEngine fileEngine;
    auto& engine = fileEngine.engine;
    ASSERT_EQ(engine.loadAudioFile(writeTone(wav, folder.file("tone.wav"), 1, 48000.0, 32)), "");

    auto params = fileParams();
    params.playing = false;
    engine.setSourceParams(params);
    // Not playing must give a zero peak after a full second of blocks.
    EXPECT_EQ(fileEngine.sourcePeaks(1)[0], 0.0f);

    params.playing = true;
    params.levelDb = -6.0f;
    engine.setSourceParams(params);
    // At -6 dB the expected peak is 0.5 × 10^-0.3, which is about 0.251.
    EXPECT_NEAR(fileEngine.sourcePeaks(1)[0], 0.5f * std::pow(10.0f, -0.3f), 0.01f);
}
