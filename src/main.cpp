#include "app/CommandLine.h"
#include "app/KorvaneApplication.h"
#include "automation/AutomationOptions.h"
#include "automation/AutomationSupervisor.h"
#include "automation/BatchCommand.h"
#include "automation/BatchOptions.h"
#include "platform/Display.h"
#include "platform/ExitCodes.h"
#include "platform/ProgramStart.h"
#include "selection/PluginFileReader.h"
#include "session/NewProcessPlayer.h"

#include <iostream>

int main(int argc, char* argv[])
{
    const auto arguments = programArguments(argc, argv);

    // "Korvane --describe PATH" is the child the program starts to read a plug-in file safely.
    if (arguments.size() == 2 && arguments[0] == describeOption)
        runPluginFileDescriber(arguments[1]);

    // "Korvane --play-alone DESCRIPTION SEED BLOCKS" is the lone instance of the two-instances check.
    if (arguments.size() == 4 && arguments[0] == playAloneOption)
        runAlonePlayer(arguments[1], arguments[2].getLargeIntValue(), arguments[3].getIntValue());

    // --help, --version and a mistyped command line are answered before anything starts.
    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    if (const auto exitCode =
            answerBeforeStart(arguments, program.getFileNameWithoutExtension(), std::cout, std::cerr))
        return *exitCode;

    // A batch runs every plug-in of a collection as an automation run of its own, without a window here.
    if (isBatchCommand(arguments))
        return runBatchCommand(batchCommandLine(arguments), program);

    // Windows need a display; without one the run ends before it opens anything, with the way out.
    const auto automationRun = arguments.contains("--auto");
    if (!arguments.contains(supervisedOption) &&
        (!automationRun ||
         needsWindow(parseAutomationOptions(arguments, juce::File::getCurrentWorkingDirectory()))) &&
        !displayAvailable())
    {
        std::cerr << "Korvane: "
                  << (automationRun ? noDisplayMessage
                                    : "no display: the window needs one; run it under xvfb-run, or examine a "
                                      "plug-in without a window: --auto PLUGIN --no-screenshots")
                  << std::endl;
        return ExitCode::couldNotOpen;
    }

    // An automation run is a supervised child copy of the program, so a crash or hang still ends in a report.
    if (needsAutomationSupervisor(arguments))
    {
        AutomationSupervisor supervisor(arguments);
        return supervisor.run(program);
    }

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new KorvaneApplication(); };
    return runJuceApplication(argc, argv);
}
