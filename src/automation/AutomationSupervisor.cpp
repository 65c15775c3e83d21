#include "automation/AutomationSupervisor.h"

#include "automation/BaselineComparison.h"
#include "automation/ReportFiles.h"
#include "automation/ReportJson.h"
#include "log/SessionLog.h"
#include "platform/ChildProgram.h"
#include "platform/ExitCodes.h"
#include "platform/FatalSignalGuard.h"

#include <iostream>
#include <optional>
#include <unistd.h>

namespace
{
constexpr int statusDescriptor = 3;
constexpr const char* endedPrefix = "ended ";
bool supervised = false;

juce::String optionValue(const juce::StringArray& arguments, const juce::String& option)
{
    const auto index = arguments.indexOf(option);
    return index >= 0 && index + 1 < arguments.size() ? arguments[index + 1] : juce::String();
}

void writeStatus(const juce::String& line)
{
    // One short write is atomic on a pipe, so lines from several threads never mix.
    const auto text = line.replaceCharacters("\r\n", "  ") + "\n";
    [[maybe_unused]] const auto written = write(statusDescriptor, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The report.json the child wrote during this run, or a new one that says what a report always says.
ReportRecord thisRunsReport(const juce::File& report, const juce::Time& runStartedAt,
                            const juce::StringArray& arguments)
{
    ReportRecord record;
    if (report.existsAsFile() && report.getLastModificationTime() >= runStartedAt &&
        recordFromJson(juce::JSON::parse(report), record))
        return record;
    record.korvaneVersion = JUCE_APPLICATION_VERSION_STRING;
    record.target = optionValue(arguments, "--auto");
    record.screenshotsTaken = !arguments.contains("--no-screenshots");
    return record;
}
int refuse(const juce::String& problem)
{
    std::cerr << "Korvane: " << problem << std::endl;
    return ExitCode::couldNotOpen;
}
} // namespace

bool needsAutomationSupervisor(const juce::StringArray& arguments)
{
    return arguments.contains("--auto") && !arguments.contains(supervisedOption);
}

void connectToAutomationSupervisor()
{
    // A supervisor that is gone must not take the run with it, nor one that lags behind block the logging
    // threads on a full pipe.
    keepDescriptorFromBlocking(statusDescriptor);
    supervised = true;
    SessionLog::get().setLineListener([] { writeStatus("line"); });
    FatalSignalGuard::setActivityListener([](const juce::String& activity)
                                          { writeStatus("activity " + activity); });
}

void tellAutomationSupervisorTheRunEnded(int exitCode)
{
    if (supervised)
        writeStatus(endedPrefix + juce::String(exitCode));
}

AutomationSupervisor::AutomationSupervisor(const juce::StringArray& commandArguments)
    : arguments(commandArguments)
{
    const auto out = optionValue(arguments, "--out");
    outFolder = out.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile(out)
                                 : juce::File::getCurrentWorkingDirectory().getChildFile("auto_out");

    comparison = parseComparisonOptions(arguments, juce::File::getCurrentWorkingDirectory());

    const auto limit = optionValue(arguments, "--hang-limit").getDoubleValue();
    if (limit > 0.0)
        hangLimitSeconds = limit;
}

int AutomationSupervisor::run(const juce::File& program)
{
    // A baseline that cannot be read stops the run before it starts, like any other unusable option.
    if (comparison.problem.isNotEmpty())
        return refuse(comparison.problem);
    if (comparison.baseline.has_value())
    {
        if (comparison.baseline->isDirectory())
            comparison.baseline = comparison.baseline->getChildFile("report.json");
        ReportRecord record;
        juce::String problem;
        if (!readReportJson(*comparison.baseline, record, problem))
            return refuse("--baseline: " + problem);
        baseline = std::move(record);
    }

    const auto startedAt = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(1);
    // The mark goes first, so that every option keeps the argument that follows it.
    auto command = arguments;
    command.insert(0, markerFile.getFullPathName());
    command.insert(0, crashMarkerOption);
    command.insert(0, supervisedOption);
    command.insert(0, program.getFullPathName());
    ChildProgram child(command, statusDescriptor);
    if (!child.hasStarted())
        return ExitCode::crashed;

    juce::String step;
    juce::String pending;
    std::optional<int> endedWith; // the run's exit code once its reports are complete
    auto lastSignOfLife = juce::Time::getMillisecondCounterHiRes();

    for (;;)
    {
        const auto received = child.readOutput(200);
        if (received.isNotEmpty())
        {
            lastSignOfLife = juce::Time::getMillisecondCounterHiRes();
            pending << received;
            while (pending.containsChar('\n'))
            {
                const auto line = pending.upToFirstOccurrenceOf("\n", false, false);
                pending = pending.fromFirstOccurrenceOf("\n", false, false);
                if (line.startsWith("activity "))
                    step = line.substring(9);
                else if (line.startsWith(endedPrefix))
                    endedWith = line.substring(juce::String(endedPrefix).length()).getIntValue();
            }
        }

        if (const auto ending = child.ending())
        {
            if (!ending->bySignal && ending->code != ExitCode::crashed)
                return settleReport(ending->code, startedAt);

            // The handler's marker knows the step exactly, even when its last status line was lost.
            if (const auto marker = FatalSignalGuard::takeMarker(markerFile))
                step = marker->activity;
            return reportEnd(false, step, startedAt);
        }

        if (juce::Time::getMillisecondCounterHiRes() - lastSignOfLife > hangLimitSeconds * 1000.0)
        {
            child.kill();
            // A run that hangs on its way out (a plug-in that does not let go) has finished its reports: they
            // tell the outcome, not the hang.
            if (endedWith.has_value())
                return settleReport(*endedWith, startedAt);
            return reportEnd(true, step, startedAt);
        }
    }
}

int AutomationSupervisor::reportEnd(bool hung, const juce::String& step, const juce::Time& startedAt)
{
    outFolder.createDirectory();
    const auto during = step.isNotEmpty() ? step : juce::String("start-up");
    appendLineToFile(outFolder.getChildFile("report.txt"),
                     (hung ? "hung during: " : "crashed during: ") + during);

    const auto json = outFolder.getChildFile("report.json");
    auto record = thisRunsReport(json, startedAt, arguments);
    record.crashed = !hung;
    record.hung = hung;
    record.step = during;
    record.exitCode = hung ? ExitCode::hung : ExitCode::crashed;
    replaceFileWithText(json, reportJsonText(record));
    return record.exitCode;
}

int AutomationSupervisor::settleReport(int exitCode, const juce::Time& startedAt)
{
    // A run that could not use its output folder has nowhere to write to.
    if (!outFolder.isDirectory())
        return exitCode;

    const auto json = outFolder.getChildFile("report.json");
    const bool fromThisRun = json.existsAsFile() && json.getLastModificationTime() >= startedAt;
    auto record = thisRunsReport(json, startedAt, arguments);
    const bool settled = fromThisRun && record.exitCode == exitCode;
    record.exitCode = exitCode;

    if (baseline.has_value() && fromThisRun)
    {
        const auto error = addComparisonToRun(outFolder, record, *baseline,
                                              comparison.baseline->getFullPathName(), comparison);
        std::cerr << "Korvane: compared with " << comparison.baseline->getFullPathName() << ": "
                  << comparisonCounts(*record.comparison) << std::endl;
        if (error.isNotEmpty())
        {
            std::cerr << "Korvane: " << error << std::endl;
            return ExitCode::reportNotWritten;
        }
        return record.exitCode;
    }

    if (!settled)
        replaceFileWithText(json, reportJsonText(record));
    return exitCode;
}
