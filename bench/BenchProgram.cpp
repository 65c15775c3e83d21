#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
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
    if (name.rfind("Zam", 0) == 0)
        return juce::File("/usr/lib/vst3/" + name + ".vst3");

    return juce::File(KORVANE_FIXTURE_DIR).getChildFile("Fixture" + juce::String(name) + ".vst3");
}

int runBenchmarkProgram(int argc, char** argv, const std::function<void()>& registerBenchmarks)
{
    const auto home = juce::File::createTempFile("bench-home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv("XDG_CONFIG_HOME");

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        juce::AudioPluginFormatManager formats;
        formats.addFormat(new juce::VST3PluginFormat());
        juce::AudioDeviceManager devices;
        formatManager = &formats;
        deviceManager = &devices;

        if (registerBenchmarks)
            registerBenchmarks();

        benchmark::Initialize(&argc, argv);

        if (!benchmark::ReportUnrecognizedArguments(argc, argv))
        {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            result = 0;
        }

        formatManager = nullptr;
        deviceManager = nullptr;
    }

    home.deleteRecursively();
    return result;
}
