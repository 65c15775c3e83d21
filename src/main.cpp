#include "app/CrashNotice.h"
#include "app/KorvaneApplication.h"
#include "automation/AutomationSupervisor.h"
#include "look/AppSettings.h"
#include "selection/PluginFileReader.h"

#include <cstring>

int main(int argc, char* argv[])
{
    // "Korvane --describe PATH" is the child the program starts to read a plug-in file safely.
    if (argc == 3 && std::strcmp(argv[1], describeOption) == 0)
        runPluginFileDescriber(juce::CharPointer_UTF8(argv[2]));

    // An automation run is a supervised child copy of the program, so a crash or hang still ends in a report.
    const juce::StringArray arguments(argv + 1, argc - 1);
    if (needsAutomationSupervisor(arguments))
    {
        AutomationSupervisor supervisor(arguments);
        supervisor.markerFile = crashMarkerFile(AppSettings::storageNameFor(true));
        return supervisor.run(juce::File::getSpecialLocation(juce::File::currentExecutableFile));
    }

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new KorvaneApplication(); };
    return juce::JUCEApplicationBase::main(argc, (const char**)argv);
}
