/*
 * Checks the engine's test-signal sources. The TestSignalGenerator is checked on its own through
 * the local generate helpers, and the engine's impulse timing and device-input ports through the
 * harness. The table test runs each case as a lambda under SCOPED_TRACE, so a failure names its
 * case. Most cases compare samples exactly against the level's gain from decibelsToGain.
 * Frequencies are measured by counting interpolated upward zero crossings, so the sweep checks do
 * not depend on the phase the sweep starts at.
 */
#include "engine/DecibelGain.h"
#include "engine/EngineHarness.h"
#include "engine/TestSignalGenerator.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Every render and every frequency measurement uses this rate: a 1 kHz period is 48000 / 1000 = 48
// samples, and the impulse repeats every 48000 samples.
constexpr double sourceRate = 48000.0;
constexpr double twoPi = 6.283185307179586476925286766559;

// Renders the generator in blocks of 256 from a reset, switching its settings by the sample index.
std::vector<float> generate(const std::function<SourceParams(int sample)>& paramsAt, int numSamples)
{
    TestSignalGenerator generator;
    // A fresh generator, reset once, so each call starts from the same phase, impulse clock and
    // noise state; the noise case compares two runs and relies on this.
    generator.reset();
    // One channel of 256 samples is reused for every block; only the first length samples of each
    // render are copied out.
    juce::AudioBuffer<float> buffer(1, 256);
    std::vector<float> samples;
    for (int start = 0; start < numSamples; start += 256)
    {
        // The last block is shorter when numSamples is not a multiple of 256; for example, 100000
        // gives 390 full blocks and one of 160.
        const auto length = std::min(256, numSamples - start);
        // paramsAt sees only the block start, so a change of settings takes effect at the next
        // multiple of 256; the switch points 1024 and 40960 used below are such multiples.
        generator.render(buffer, 1, length, sourceRate, paramsAt(start));
        samples.insert(samples.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + length);
    }
    return samples;
}

// The same settings for every block.
std::vector<float> generate(const SourceParams& params, int numSamples)
{
    return generate([&](int) { return params; }, numSamples);
}

// Frequency from the upward zero crossings (interpolated) between two sample indices.
double frequencyBetween(const std::vector<float>& samples, int from, int to)
{
    std::vector<double> crossings;
    // Starts at index 1 or later because each step looks back one sample. A crossing lies between
    // samples i-1 and i: with a = samples[i-1] < 0 and b >= 0, the fraction a / (a - b) lies in
    // [0, 1]. For example, a = -0.1 and b = 0.3 place it at i - 1 + 0.25.
    for (int i = std::max(1, from); i < to; ++i)
        if (samples[(size_t)i - 1] < 0.0f && samples[(size_t)i] >= 0.0f)
            crossings.push_back(i - 1 +
                                samples[(size_t)i - 1] / (samples[(size_t)i - 1] - samples[(size_t)i]));
    // One crossing or none gives 0 Hz, which fails any of the frequency checks below.
    if (crossings.size() < 2)
        return 0.0;
    // n crossings span n - 1 periods: crossings at 10, 58 and 106 give 2 * 48000 / 96 = 1000 Hz.
    return (double)(crossings.size() - 1) * sourceRate / (crossings.back() - crossings.front());
}
} // namespace

TEST(EngineSources, GeneratorSignalsAsTheTableSays)
{
    // -20 dB is a gain of 10^(-20/20) = 0.1; the cases that pass no level expect this one.
    const auto gain = decibelsToGain(-20.0f);
    struct Case
    {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"impulse: one sample of the level per second, from the prepare",
         [&]
         {
             // 100000 samples hold impulses at 0, 48000 and 96000, and every other sample must be
             // exactly 0.
             const auto samples = generate(generatorParams(SourceParams::impulse), 100000);
             for (size_t i = 0; i < samples.size(); ++i)
                 ASSERT_EQ(samples[i], i % 48000 == 0 ? gain : 0.0f) << i;
         }},
        {"square at 1 kHz: 48 samples a period, half +0.7, half -0.7",
         [&]
         {
             // Twenty periods: samples 0 to 23 of each 48-sample period must equal +0.7 * gain and
             // samples 24 to 47 must equal -0.7 * gain, compared exactly.
             const auto samples = generate(generatorParams(SourceParams::square), 48 * 20);
             for (size_t i = 0; i < samples.size(); ++i)
                 ASSERT_EQ(samples[i], gain * (i % 48 < 24 ? 0.7f : -0.7f)) << i;
         }},
        {"sawtooth and triangle start at their bottom and top",
         [&]
         {
             // The sawtooth starts at -0.7 times the level, while the triangle starts at the full
             // level, not 0.7 of it.
             EXPECT_FLOAT_EQ(generate(generatorParams(SourceParams::sawtooth), 1)[0], -0.7f * gain);
             EXPECT_FLOAT_EQ(generate(generatorParams(SourceParams::triangle), 1)[0], gain);
             const auto triangle = generate(generatorParams(SourceParams::triangle), 48);
             // Halfway through the 48-sample period the triangle must reach -gain; unlike the
             // square samples, this one is compared with a tolerance.
             EXPECT_NEAR(triangle[24], -gain, 1.0e-6) << "the middle of the period";
         }},
        {"sweep: about 632 Hz after 2.5 s, back at 20 Hz after 5 s",
         [&]
         {
             // 5.3 s covers one whole sweep and the start of the next; the level of 0 dB makes the
             // samples full scale.
             const auto samples =
                 generate(generatorParams(SourceParams::sweep, 0.0f), (int)(5.3 * sourceRate));
             // 632.5 Hz is the geometric mean of 20 Hz and 20 kHz, which is where a sweep rising
             // exponentially between them over 5 s stands at 2.5 s. The 20 ms window holds about a
             // dozen crossings.
             EXPECT_NEAR(frequencyBetween(samples, (int)(2.49 * sourceRate), (int)(2.51 * sourceRate)), 632.5,
                         10.0);
             // The last 10 ms before 5 s must still be high, which shows the sweep has not
             // restarted early.
             EXPECT_GT(frequencyBetween(samples, (int)(4.99 * sourceRate), (int)(5.0 * sourceRate)), 15000.0);
             // After 5 s the sweep must start again low; over the 0.25 s window it rises only a
             // little above 20 Hz, so the test expects a mean of about 22 Hz.
             EXPECT_NEAR(frequencyBetween(samples, (int)(5.0 * sourceRate), (int)(5.25 * sourceRate)), 22.0,
                         3.0);
         }},
        {"silence keeps the phase running: the sine goes on where its clock has got to",
         [&]
         {
             const auto samples = generate(
                 [](int sample)
                 {
                     // A 1 kHz sine at 0 dB, with silence in its place for the first four blocks,
                     // samples 0 to 1023.
                     auto params = generatorParams(SourceParams::sine, 0.0f, 1000.0);
                     params.signal = sample < 1024 ? SourceParams::silence : SourceParams::sine;
                     return params;
                 },
                 2048);
             // From 1024 on, the expected sine uses i itself as its phase, so the phase must have
             // advanced through the silent blocks. A restart would give 0 at 1024 instead of
             // sin(2π * 1024 / 48) ≈ 0.866.
             for (int i = 0; i < 2048; ++i)
                 ASSERT_NEAR(samples[(size_t)i], i < 1024 ? 0.0 : std::sin(twoPi * 1000.0 * i / sourceRate),
                             1.0e-5)
                     << i;
         }},
        {"not playing is silent and keeps the impulse clock",
         [&]
         {
             const auto samples = generate(
                 [](int sample)
                 {
                     // Not playing for the first 160 blocks, samples 0 to 40959, so the impulse
                     // due at 0 falls in that time and must not sound.
                     auto params = generatorParams(SourceParams::impulse);
                     params.playing = sample >= 40960;
                     return params;
                 },
                 100000);
             // The impulses at 48000 and 96000 still come on time, which shows the impulse clock
             // kept counting while nothing played.
             for (size_t i = 0; i < samples.size(); ++i)
                 ASSERT_EQ(samples[i], i == 48000 || i == 96000 ? gain : 0.0f) << i;
         }},
        {"noise: within the level, the same after every reset, pink quieter than white",
         [&]
         {
             const auto white = generate(generatorParams(SourceParams::whiteNoise), 48000);
             const auto pink = generate(generatorParams(SourceParams::pinkNoise), 48000);
             // A second run from a reset must give exactly the same samples, for white and for
             // pink noise.
             EXPECT_EQ(white, generate(generatorParams(SourceParams::whiteNoise), 48000));
             EXPECT_EQ(pink, generate(generatorParams(SourceParams::pinkNoise), 48000));
             auto rms = [](const std::vector<float>& s)
             {
                 double sum = 0.0;
                 for (auto x : s)
                     sum += (double)x * x;
                 return std::sqrt(sum / (double)s.size());
             };
             // No white-noise sample may exceed the level.
             for (auto x : white)
                 ASSERT_LE(std::abs(x), gain);
             // Uniform noise on [-g, g] has an RMS of g / sqrt(3): 0.1 / 1.732 ≈ 0.0577, accepted
             // within ±0.002.
             EXPECT_NEAR(rms(white), gain / std::sqrt(3.0), gain * 0.02) << "uniform noise";
             // Pink noise must stay above 5% of the level, an RMS of more than 0.005, so it is not
             // near silence.
             EXPECT_GT(rms(pink), gain * 0.05);
             EXPECT_LT(rms(pink), rms(white));
             // Pink noise leans to the low end: neighbouring samples are alike, white ones are not.
             double pinkDiff = 0.0, whiteDiff = 0.0;
             for (size_t i = 1; i < pink.size(); ++i)
             {
                 pinkDiff += std::abs(pink[i] - pink[i - 1]);
                 whiteDiff += std::abs(white[i] - white[i - 1]);
             }
             // Dividing the summed steps by the RMS removes the difference in loudness; pink noise
             // must move less than 0.8 times as much per sample as white noise.
             EXPECT_LT(pinkDiff / rms(pink), 0.8 * whiteDiff / rms(white));
         }},
        {"level -100 dB and below is silence",
         [&]
         {
             // At -100 dB every sample must be exactly 0, not the tiny sine that a gain of 1e-5
             // would give.
             for (auto x : generate(generatorParams(SourceParams::sine, -100.0f), 480))
                 ASSERT_EQ(x, 0.0f);
         }},
    };

    for (const auto& c : cases)
    {
        // Names the case in any failure raised inside check.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(EngineSources, ImpulseCountsFromTheLastPrepare)
{
    FixtureHost host;
    KorvaneEngine engine;
    engine.setPlugin(sharedFixture(host, "StereoOnly"));
    const auto stereo = juce::AudioChannelSet::stereo();
    engine.setSourceParams(generatorParams(SourceParams::impulse));
    engine.setRouting(makeRouting({{0}}, {{0}}));
    EngineOutputs outputs(2);

    ASSERT_EQ(engine.preparePlugin(sourceRate, 1000, stereo, stereo), "");
    // 30000 samples after the first prepare; if the clock ran on, the next impulse would land
    // 18000 samples into the second recording.
    outputs.record(engine, 0, 30000, 1000);
    ASSERT_EQ(engine.preparePlugin(sourceRate, 1000, stereo, stereo), "");
    const auto samples = outputs.record(engine, 0, 50000, 1000);
    // Impulses at 0 and 48000 of the second recording show that the second prepare restarted the
    // count.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], i % 48000 == 0 ? decibelsToGain(-20.0f) : 0.0f) << i;
}

TEST(EngineSources, DeviceInputFeedsOneSourcePortPerActiveInput)
{
    FixtureHost host;
    KorvaneEngine engine;
    engine.setPlugin(sharedFixture(host, "StereoOnly"));
    SourceParams params;
    params.sourceKind = SourceParams::deviceInput;
    params.levelDb = 0.0f;
    engine.setSourceParams(params);

    // No device yet: one port "In 1", fed by nothing.
    ASSERT_EQ(engine.preparePlugin(sourceRate, 256, {}, {}), "");
    auto ports = engine.getPorts();
    EXPECT_EQ(ports.numSources, 1);
    EXPECT_EQ(ports.sourceNames, juce::StringArray("In 1"));

    // Three device inputs with the third switched off must leave two sources, named after the
    // device's inputs.
    FakeDevice device({"mic", "line", "spare"}, {"left", "right"});
    device.activeInputs.setBit(2, false);
    // Starting the device rebuilds the ports from its active inputs.
    engine.audioDeviceAboutToStart(&device);
    ports = engine.getPorts();
    EXPECT_EQ(ports.numSources, 2);
    EXPECT_EQ(ports.sourceNames, juce::StringArray("mic", "line"));
    EXPECT_EQ(ports.deviceOutNames, juce::StringArray("left", "right"));
    EXPECT_EQ(ports.numDeviceIn, 2);

    // The samples checked below show source 2 feeding output 1 and source 1 feeding output 2.
    engine.setRouting(makeRouting({{1}, {0}}, {{0}, {1}}));
    // Each input channel is constant, 0.25 and -0.5, so any sample shows which input reached an
    // output.
    juce::AudioBuffer<float> in(2, 256);
    for (int i = 0; i < 256; ++i)
    {
        in.setSample(0, i, 0.25f);
        in.setSample(1, i, -0.5f);
    }
    EngineOutputs outputs(2);
    outputs.render(engine, 256, in.getArrayOfReadPointers(), 2);
    EXPECT_EQ(outputs.sample(0, 100), -0.5f) << "input 2 crossed over to output 1";
    EXPECT_EQ(outputs.sample(1, 100), 0.25f);

    // With playing off, device input must also fall silent, not only the generated signals.
    params.playing = false;
    engine.setSourceParams(params);
    outputs.render(engine, 256, in.getArrayOfReadPointers(), 2);
    EXPECT_EQ(outputs.buffer.getMagnitude(0, 256), 0.0f);
}
