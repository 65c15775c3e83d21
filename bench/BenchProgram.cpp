/*
 * Runs benchmark programs inside a frame: a temporary HOME and TMPDIR, JUCE's GUI, and one VST3
 * format manager and one device manager, reachable through benchFormats and benchDevices only
 * while the frame's body runs. runBenchmarkProgram puts runSelectedBenchmarks inside
 * runInBenchmarkFrame, and loadBundle uses bundleNamed to find a bundle, then makes its first
 * plug-in.
 */
#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// Point at the frame's locals while the body runs, and are null outside it; the accessors assert
// on this.
juce::AudioPluginFormatManager* formatManager = nullptr;
juce::AudioDeviceManager* deviceManager = nullptr;
} // namespace

juce::AudioPluginFormatManager& benchFormats()
{
    jassert(formatManager != nullptr);
    return *formatManager;
}

juce::AudioDeviceManager& benchDevices()
{
    jassert(deviceManager != nullptr);
    return *deviceManager;
}

juce::File bundleNamed(const std::string& name)
{
    // An rfind starting at position 0 checks for the "Zam" prefix only.
    if (name.rfind("Zam", 0) == 0)
        return juce::File("/usr/lib/vst3/" + name + ".vst3");

    return juce::File(KORVANE_FIXTURE_DIR).getChildFile("Fixture" + juce::String(name) + ".vst3");
}

std::unique_ptr<juce::AudioPluginInstance> loadBundle(const std::string& name, double rate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    benchFormats().getFormat(0)->findAllTypesForFile(found, bundleNamed(name).getFullPathName());

    juce::String error;
    // Null when the bundle has no plug-in; the error text from a failed creation is dropped.
    return found.isEmpty() ? nullptr : benchFormats().createPluginInstance(*found[0], rate, blockSize, error);
}

int runInBenchmarkFrame(const std::function<int()>& body)
{
    const auto home = juce::File::createTempFile("bench-home");
    home.getChildFile("tmp").createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("TMPDIR", home.getChildFile("tmp").getFullPathName().toRawUTF8(), 1);
    // With this unset, the configuration folder follows the temporary HOME.
    unsetenv("XDG_CONFIG_HOME");

    int result = 1;
    {
        // The managers are declared after the initialiser, so they are destroyed before JUCE shuts
        // down.
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        juce::AudioPluginFormatManager formats;
        formats.addFormat(new juce::VST3PluginFormat());
        juce::AudioDeviceManager devices;
        formatManager = &formats;
        deviceManager = &devices;

        result = body();

        // Cleared before the managers go out of scope, so the accessors never return a destroyed
        // object.
        formatManager = nullptr;
        deviceManager = nullptr;
    }

    home.deleteRecursively();
    return result;
}

int runSelectedBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);

    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int runBenchmarkProgram(int argc, char** argv, const std::function<void()>& registerBenchmarks)
{
    return runInBenchmarkFrame(
        [&]
        {
            if (registerBenchmarks)
                registerBenchmarks();

            return runSelectedBenchmarks(argc, argv);
        });
}
