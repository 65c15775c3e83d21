// The real-time engine's own cost and pace, printed as one table:
// - host overhead per block (the whole block minus the plug-in's processBlock), median and 99th
//   percentile, in microseconds and as a share of the block's time budget (5333 us at 48000 Hz / 256
//   samples), for the Gain fixture (stereo), SurroundEcho (7.1.4) and Slow, with the generator routed into
//   every input and every output routed to a device output; blocks are rendered back to back;
// - offline pacing over 30 s: blocks rendered against elapsed time x rate / block, and the 99th percentile of
//   how late a block started against its place in the schedule;
// - the CPU the offline runner takes (in cores) at 32, 256 and 1024 samples at 48000 Hz with a plug-in that
//   does nothing, and how late a sleep to a deadline of the engine's clock wakes;
// - a JACK dummy server at 48000 / 256 for 10 s: callbacks per second against the expected 187.5;
// - the file source: heap allocations per block on the rendering thread while a file plays (WAV at the
//   engine's rate, FLAC, Ogg and MP3 resampled from 44100 Hz), counted by the test program's allocation hook.
#include "engine/AllocationCounter.h"
#include "engine/EngineClock.h"
#include "engine/KorvaneEngine.h"
#include "support/JackServer.h"
#include "support/PlainProcessor.h"

#include "BenchProgram.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr double budgetMicros = block * 1.0e6 / rate;

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[(size_t)std::min(values.size() - 1.0, p / 100.0 * (double)(values.size() - 1) + 0.5)];
}

// Every VST IN port fed by the generator, VST OUT port k to device output k.
void patchEverything(KorvaneEngine& engine)
{
    const auto ports = engine.getPorts();
    Routing routing;
    routing.vstInSources.assign((size_t)ports.numVstIn, {0});
    for (int k = 0; k < std::min(ports.numVstOut, ports.numDeviceOut); ++k)
        routing.deviceOutSources.push_back({k});
    engine.setRouting(routing);
    SourceParams params;
    params.signal = SourceParams::pinkNoise;
    engine.setSourceParams(params);
}

void hostOverhead(const juce::String& name, const juce::AudioChannelSet& set, int blocks)
{
    std::shared_ptr<juce::AudioPluginInstance> plugin = loadBundle(name.toStdString(), rate, block);
    if (plugin == nullptr)
    {
        std::printf("%-28s (fixture missing)\n", name.toRawUTF8());
        return;
    }
    KorvaneEngine engine;
    engine.setPlugin(plugin);
    const auto status = engine.preparePlugin(rate, block, set, set);
    if (status.isNotEmpty())
        std::printf("%s: %s\n", name.toRawUTF8(), status.toRawUTF8());

    // As many device outputs as the plug-in has outputs, as a 7.1.4 plug-in on a 12-channel device: offline
    // mode sets them up; the runner is stopped at once and this thread renders instead.
    const auto outputs = std::max(2, engine.getPorts().numVstOut);
    engine.startOffline(rate, block, outputs);
    engine.stopOffline();
    patchEverything(engine);

    juce::AudioBuffer<float> device(outputs, block);
    std::vector<TimingSample> timings, all;
    for (int i = 0; i < blocks; ++i)
    {
        engine.renderBlock(nullptr, 0, device.getArrayOfWritePointers(), outputs, block);
        if (i % 1000 == 999)
        {
            engine.drainTimings(timings);
            all.insert(all.end(), timings.begin(), timings.end());
        }
    }
    engine.drainTimings(timings);
    all.insert(all.end(), timings.begin(), timings.end());

    std::vector<double> overhead;
    for (const auto& t : all)
        overhead.push_back((double)t.callbackMicros - (double)t.processBlockMicros);
    const auto median = percentile(overhead, 50.0), p99 = percentile(overhead, 99.0);
    std::printf("%-28s %8zu blocks   overhead median %7.2f us (%.3f %%)   p99 %7.2f us (%.3f %%)\n",
                (name + " " + set.getDescription()).toRawUTF8(), all.size(), median,
                median / budgetMicros * 100.0, p99, p99 / budgetMicros * 100.0);
}

// Records when each block reaches the plug-in.
class BlockClock : public PlainProcessor<juce::AudioPluginInstance>
{
public:
    BlockClock()
        : PlainProcessor(BusesProperties()
                             .withInput("In", juce::AudioChannelSet::stereo())
                             .withOutput("Out", juce::AudioChannelSet::stereo()))
    {
        times.reserve(1 << 16);
    }

    std::vector<double> takeTimes()
    {
        const std::lock_guard<std::mutex> lock(timesLock);
        return times;
    }

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (buffer.getNumSamples() == 0)
            return;
        const std::lock_guard<std::mutex> lock(timesLock);
        times.push_back(now());
    }

    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void fillInPluginDescription(juce::PluginDescription& description) const override
    {
        description.name = "Clock";
    }
    const juce::String getName() const override { return "Clock"; }

private:
    std::mutex timesLock;
    std::vector<double> times;
};

void offlinePacing(double seconds)
{
    auto clock = std::make_shared<BlockClock>();
    KorvaneEngine engine;
    engine.setPlugin(clock);
    engine.startOffline(rate, block, 2);
    juce::Thread::sleep((int)(seconds * 1000.0));
    engine.stopOffline();

    const auto times = clock->takeTimes();
    if (times.size() < 2)
        return;
    const auto period = block * 1000.0 / rate;
    const auto elapsed = times.back() - times.front();
    const auto expected = elapsed / period + 1.0;
    std::vector<double> lateness;
    for (size_t n = 0; n < times.size(); ++n)
        lateness.push_back(std::max(0.0, times[n] - (times.front() + (double)n * period)));
    std::printf(
        "offline %4.0f s               %8zu blocks   expected %.1f   error %+.3f %%   lateness p99 %.3f ms, "
        "max %.3f ms\n",
        seconds, times.size(), expected, ((double)times.size() - expected) / expected * 100.0,
        percentile(lateness, 99.0), percentile(lateness, 100.0));
}

double processCpuMs()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return (double)cpu.tv_sec * 1000.0 + (double)cpu.tv_nsec / 1.0e6;
}

// The CPU the offline runner takes while it waits between blocks, in cores: the process's CPU time over the
// wall time while this thread sleeps and a plug-in that does nothing plays.
void offlineRunnerCpu(int blockSize, double seconds)
{
    KorvaneEngine engine;
    engine.setPlugin(std::make_shared<BlockClock>());
    engine.startOffline(rate, blockSize, 2);
    juce::Thread::sleep(200);
    const auto cpuStart = processCpuMs();
    const auto start = now();
    juce::Thread::sleep((int)(seconds * 1000.0));
    const auto cores = (processCpuMs() - cpuStart) / (now() - start);
    engine.stopOffline();
    std::printf("offline runner CPU at %4d samples / %.0f Hz: %.3f of a core\n", blockSize, rate, cores);
}

// How late a thread wakes after sleeping until a deadline of the engine's clock, as the offline runner does.
void wakeUpError(double periodMs, int sleeps)
{
    std::vector<double> lateness;
    auto deadline = engineClockMs();
    for (int i = 0; i < sleeps; ++i)
    {
        deadline += periodMs;
        sleepUntilEngineClockMs(deadline);
        lateness.push_back((engineClockMs() - deadline) * 1000.0);
    }
    std::printf("wake-up error after sleeping to a deadline every %.3f ms: median %.1f us, p99 %.1f us, max "
                "%.1f us\n",
                periodMs, percentile(lateness, 50.0), percentile(lateness, 99.0),
                percentile(lateness, 100.0));
}

void jackPace(double seconds)
{
    JackServer jack((int)rate, block);
    if (!jack.isRunning())
    {
        std::printf("JACK dummy: %s\n", jack.error().toRawUTF8());
        return;
    }
    auto clock = std::make_shared<BlockClock>();
    KorvaneEngine engine;
    engine.setPlugin(clock);
    juce::AudioDeviceManager manager;
    manager.initialise(0, 2, nullptr, false);
    manager.setCurrentAudioDeviceType("JACK", true);
    auto* type = manager.getCurrentDeviceTypeObject();
    type->scanForDevices();
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = type->getDeviceNames(false)[0];
    const auto error = manager.setAudioDeviceSetup(setup, true);
    if (error.isNotEmpty())
    {
        std::printf("JACK dummy: %s\n", error.toRawUTF8());
        return;
    }
    manager.addAudioCallback(&engine);
    juce::Thread::sleep(500);
    const auto startBlocks = engine.callbackCount();
    const auto start = now();
    juce::Thread::sleep((int)(seconds * 1000.0));
    const auto perSecond = (double)(engine.callbackCount() - startBlocks) * 1000.0 / (now() - start);
    manager.removeAudioCallback(&engine);
    manager.closeAudioDevice();
    const auto expected = rate / block;
    std::printf("JACK dummy %4.0f s            callbacks %.2f / s   expected %.2f / s   error %+.3f %%\n",
                seconds, perSecond, expected, (perSecond - expected) / expected * 100.0);
}
juce::File writeTone(juce::AudioFormat& format, const juce::File& file, double fileRate)
{
    juce::AudioBuffer<float> tone(2, (int)fileRate);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample(
                c, i, 0.5f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / fileRate));
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(file), fileRate, 2, 16, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    return file;
}

void fileAllocations()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("korvane-bench", "");
    folder.createDirectory();
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const juce::File files[] = {
        writeTone(wav, folder.getChildFile("tone.wav"), rate),
        writeTone(flac, folder.getChildFile("tone.flac"), 44100.0),
        writeTone(ogg, folder.getChildFile("tone.ogg"), 44100.0),
        juce::File(KORVANE_SOURCE_DIR).getChildFile("tests/engine/data/Tone1kHzMono.mp3"),
    };
    for (const auto& file : files)
    {
        KorvaneEngine engine;
        engine.setPlugin(loadBundle("Gain", rate, block));
        engine.preparePlugin(rate, block, {}, {});
        SourceParams params;
        params.sourceKind = SourceParams::audioFile;
        engine.setSourceParams(params);
        const auto status = engine.loadAudioFile(file);
        engine.setRouting({{{0}, {1}}, {{0}, {1}}});
        juce::AudioBuffer<float> device(2, block);
        constexpr int blocks = 2000; // about 10 s: the files loop several times
        long long counted = 0;
        std::thread renderer(
            [&]
            {
                const auto before = AllocationCounter::count();
                {
                    const AllocationCounter::Scope scope;
                    for (int i = 0; i < blocks; ++i)
                        engine.renderBlock(nullptr, 0, device.getArrayOfWritePointers(), 2, block);
                }
                counted = AllocationCounter::count() - before;
            });
        renderer.join();
        std::printf("file %-22s %s  %lld allocations in %d blocks (%.3f per block)\n",
                    file.getFileName().toRawUTF8(), status.isEmpty() ? "" : status.toRawUTF8(), counted,
                    blocks, (double)counted / blocks);
    }
    folder.deleteRecursively();
}
} // namespace

int main()
{
    return runInBenchmarkFrame(
        []
        {
            std::printf("block budget %.1f us at %.0f Hz / %d samples\n", budgetMicros, rate, block);
            hostOverhead("Gain", juce::AudioChannelSet::stereo(), 20000);
            hostOverhead("SurroundEcho", juce::AudioChannelSet::create7point1point4(), 20000);
            hostOverhead("Slow", juce::AudioChannelSet::stereo(), 3000);
            offlinePacing(30.0);
            for (const auto size : {32, 256, 1024})
                offlineRunnerCpu(size, 5.0);
            wakeUpError(32 * 1000.0 / rate, 5000);
            wakeUpError(block * 1000.0 / rate, 1000);
            jackPace(10.0);
            fileAllocations();
            return 0;
        });
}
