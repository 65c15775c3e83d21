/*
 * Runs an examination without a user as a chain of step methods that the timer calls again and
 * again until each returns true. A step that must wait returns false and is called on the next
 * tick; a step that gives up calls fail or endWithFailure, which set finished and stop the timer.
 * The steps share the report record: they fill in timings and the driver choice as they go, and
 * gatherReport completes it before both report files are written. Screenshots come from a list of
 * shots, each shown on one tick and photographed on the next, which the response step can extend.
 */
#include "automation/Automation.h"

#include "automation/AutomationSupervisor.h"
#include "automation/ProbeFaults.h"
#include "automation/ReportFiles.h"
#include "automation/ReportJson.h"
#include "automation/ReportText.h"
#include "platform/ExitCodes.h"
#include "selection/PluginFileReader.h"
#include "session/Examination.h"

#include <iostream>

namespace
{
// How often the run looks at the condition its step waits for.
constexpr int automationTimerHz = 50;
// How long the response step waits for the examination to reach its done step before it goes on
// without the result; it counts from the start of that step.
constexpr double responseLimitSeconds = 120.0;

// The latency is measured this far into the audio test, so that the engine has played by then.
constexpr double latencyShareOfAudioTest = 0.4;

// std::endl flushes the line at once, so it is out even when the process ends right after.
void tellUser(const juce::String& text)
{
    std::cerr << "Korvane: " << text.toStdString() << std::endl;
}
} // namespace

// Every time in the report (secondsNow) counts from startMs, taken here at construction.
Automation::Automation(AutomationHost hostToUse, const juce::StringArray& arguments,
                       std::function<void(int exitCode)> finishRunCallback)
    : host(std::move(hostToUse)),
      options(parseAutomationOptions(arguments, juce::File::getCurrentWorkingDirectory())),
      finishRun(std::move(finishRunCallback)), startMs(juce::Time::getMillisecondCounterHiRes())
{
    // The limit comes from the environment only; it replaces the 180 s that parseAutomationOptions
    // left in place.
    options.analysisLimitSeconds = analysisLimitSecondsFromEnvironment();
    // Folder and option problems are only kept here; startStep turns them into the run's failure
    // on the first tick.
    outFolderProblem = prepareOutFolder(options.outFolder);
    report.target = options.targetFile.getFullPathName();
    report.driverName = options.driverName;
    report.openEditorWanted = options.openEditorWanted;
    report.screenshotsWanted = options.screenshotsWanted;

    // The order of this list is the order of the run; timerCallback moves stepIndex through it.
    steps = {{"start", &Automation::startStep},
             {"open", &Automation::openStep},
             {"analysis", &Automation::analysisStep},
             {"audio test", &Automation::audioTestStep},
             {"screenshots", &Automation::screenshotsStep},
             {"response", &Automation::responseStep},
             {"report", &Automation::reportStep}};
    startTimerHz(automationTimerHz);
}

Automation::~Automation()
{
    stopTimer();
}

juce::String Automation::currentStepName() const
{
    // After a failure the index stays on the failing step, so its name is still given; only a run
    // that passed every step gives "".
    return stepIndex < steps.size() ? steps[stepIndex].name : "";
}

double Automation::secondsNow() const
{
    // The counter is in milliseconds: 2500 ms after construction gives 2.5.
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

void Automation::timerCallback()
{
    // Steps that have nothing to wait for follow each other on the same tick.
    while (!finished && stepIndex < steps.size())
    {
        // stepBegun is cleared when a step finishes, so a step's first call records the start that
        // secondsInStep measures from.
        if (!stepBegun)
        {
            stepBegun = true;
            stepStartSeconds = secondsNow();
        }

        // A failing step also returns false, but it has set finished and stopped the timer, so no
        // further call follows.
        if (!(this->*steps[stepIndex].run)())
            return;

        ++stepIndex;
        stepBegun = false;
    }
}

bool Automation::startStep()
{
    // The folder problem is reported in preference to an option problem when both exist.
    if (outFolderProblem.isNotEmpty() || options.problem.isNotEmpty())
    {
        fail(ExitCode::couldNotOpen, outFolderProblem.isNotEmpty() ? outFolderProblem : options.problem);
        return false;
    }

    screenshot("start");
    return true;
}

bool Automation::openStep()
{
    // The file is read in a child copy of the program: a plug-in that crashes or hangs while it is read ends
    // the run as a file that could not be opened, and this process has not touched it.
    PluginFileReading reading;
    // A missing file is not read; the reading keeps its default values, and the index check below
    // decides.
    if (options.targetFile.exists())
        reading = readPluginFile(options.targetFile);

    const auto& found = reading.found;
    // For example, a file with 2 plug-ins and --index 2, or any negative index, ends the run as
    // couldNotOpen.
    if (options.pluginIndex < 0 || options.pluginIndex >= (int)found.size())
    {
        // At most one note: the reading's warning when the file was not described, else the index
        // note when plug-ins were found.
        if (reading.outcome != PluginFileReading::described)
            tellUser(pluginFileReadingWarning(reading, options.targetFile));
        else if (!found.empty())
            tellUser("the file holds " + juce::String(found.size()) + " plug-in(s); --index " +
                     juce::String(options.pluginIndex) + " is not one of them");
        fail(ExitCode::couldNotOpen, "could not open: " + options.targetFile.getFullPathName());
        return false;
    }

    // Only the opening is asked for here; analysisStep waits for the examination to appear and
    // become ready.
    host.openExamination(found[(size_t)options.pluginIndex]);
    return true;
}

bool Automation::analysisStep()
{
    auto* examination = host.examination();

    // A null examination (not opened yet) is neither failed nor ready, so it falls through to the
    // time check.
    if (examination != nullptr && examination->getState() == ExaminationState::failed)
    {
        const auto line = "load failed: " + examination->getErrorText();
        appendFailure(line);
        screenshot("failed");
        // The report.txt line and the end are called separately, so that the failed screenshot is
        // taken between them, before finish stops the run.
        endWithFailure(ExitCode::loadFailed, line);
        return false;
    }

    if (examination != nullptr && examination->getState() == ExaminationState::ready)
    {
        report.timing.readySeconds = secondsNow();
        return true;
    }

    // fail sets finished, so the false return ends the run rather than waiting again.
    if (secondsInStep() > options.analysisLimitSeconds)
        fail(ExitCode::analysisTimedOut, "timeout while analysing");
    return false;
}

bool Automation::audioTestStep()
{
    auto* examination = host.examination();

    // Nobody should close the page during a run, but if someone does, the run must still end.
    if (examination == nullptr)
    {
        fail(ExitCode::loadFailed, "the session page was closed before the report");
        return false;
    }

    // The setup runs on the step's first tick only; later ticks just watch the clock.
    if (!audioTestStarted)
    {
        audioTestStarted = true;
        examination->setPlaying(true);

        if (options.driverName.isNotEmpty())
        {
            const auto choice = examination->selectDriver(options.driverName);
            // An offline choice also counts as selected; only deviceOpen marks an opened device.
            report.driverSelected = choice != DriverChoice::notFound;
            report.driverDeviceOpen = choice == DriverChoice::deviceOpen;
            if (choice == DriverChoice::offline)
                tellUser("driver " + options.driverName +
                         ": no device could be opened; the audio test runs offline");
        }

        // 0 leaves the examination's input channel choice as it is.
        if (options.inChannelsWanted > 0)
            examination->selectInputChannels(options.inChannelsWanted);

        if (options.openEditorWanted)
            examination->openEditor();
    }

    // With the default 6 s test, the latency is measured on the first tick at or after 2.4 s into
    // the step.
    if (!latencyMeasured && secondsInStep() >= latencyShareOfAudioTest * options.seconds)
    {
        latencyMeasured = true;
        examination->measureLatencyNow();
    }

    // With --seconds 0 the step ends on its first tick, after the setup and the latency
    // measurement (0 >= 0).
    if (secondsInStep() < options.seconds)
        return false;

    report.timing.audioTestEndSeconds = secondsNow();
    return true;
}

bool Automation::screenshotsStep()
{
    // Without screenshots the step finishes at once and the shot list stays empty.
    if (!options.screenshotsWanted)
        return true;

    // The list is built once; responseStep may append to it later, and takeScreenshots carries on
    // from shotIndex.
    if (shots.empty())
    {
        // tab(n) makes a callable that brings tab n to the front.
        const auto tab = [this](int index) { return [this, index] { host.showTab(index); }; };
        shots = {{"tab0", tab(0)},
                 {"tab1", tab(1)},
                 {"tab2", tab(2)},
                 {"tab3", tab(3)},
                 {"tab1_matrix",
                  [this]
                  {
                      host.showTab(1);
                      host.showSpeakerTables(false);
                  }},
                 {"tab2_in",
                  [this]
                  {
                      // Turns the speaker tables back on after tab1_matrix, then moves to tab 2
                      // with the device input as source.
                      host.showSpeakerTables(true);
                      host.showTab(2);
                      if (auto* examination = host.examination())
                          examination->selectSource(SourceParams::deviceInput);
                  }},
                 {"tab2_file", [this]
                  {
                      // Only the source changes: tab 2 is still in front from tab2_in, so this
                      // shot must stay right after it.
                      if (auto* examination = host.examination())
                          examination->selectSource(SourceParams::audioFile);
                  }}};
    }

    return takeScreenshots();
}

bool Automation::takeScreenshots()
{
    // With no shots, or all taken, it returns true at once; responseStep relies on this when
    // screenshots are off.
    if (shotIndex >= shots.size())
        return true;

    auto& shot = shots[shotIndex];

    // The view changes on one tick and is photographed on the next, after what the change posted has run.
    if (!shotShown)
    {
        shot.show();
        shotShown = true;
        return false;
    }

    screenshot(shot.name);
    shotShown = false;
    // Seven shots take 14 ticks, about 0.28 s at 50 Hz; true comes on the tick the last one is
    // written.
    return ++shotIndex >= shots.size();
}

bool Automation::responseStep()
{
    auto* examination = host.examination();
    if (examination == nullptr)
    {
        fail(ExitCode::loadFailed, "the session page was closed before the report");
        return false;
    }

    // The examination measures the response by itself once the checks after the analysis are done; its last
    // step. A run with a window photographs the Response tab with the result.
    const bool measured = examination->getStep() == ExaminationStep::done;
    // The run goes on either when the examination is done or after 120 s in this step.
    if (!measured && secondsInStep() < responseLimitSeconds)
        return false;

    // The flag keeps the note and the tab4 shot to once, since this step is called until the extra
    // checks finish.
    if (!responseShotAdded)
    {
        responseShotAdded = true;
        if (!measured)
            tellUser("the response measurement did not finish within " + juce::String(responseLimitSeconds) +
                     " s");
        if (options.screenshotsWanted)
            shots.push_back({"tab4", [this] { host.showTab(4); }});
    }

    // tab4 sits after the shots already taken, so takeScreenshots resumes with it and only it.
    if (!takeScreenshots())
        return false;

    // The checks after the analysis run on instances of their own; the report waits for their verdicts.
    return examination->extraChecksFinished();
}

bool Automation::reportStep()
{
    auto* examination = host.examination();
    if (examination == nullptr)
    {
        fail(ExitCode::loadFailed, "the session page was closed before the report");
        return false;
    }

    report.timing.reportSeconds = secondsNow();
    gatherReport(*examination);

    const bool faults = (report.probe != nullptr && !probeFaults(*report.probe).isEmpty()) ||
                        (report.extraChecks.has_value() && countFaults(*report.extraChecks) > 0);
    // Found faults change the exit code only with --fail-on-faults; without it the run still ends
    // with reportWritten.
    report.exitCode = options.failOnFaults && faults ? ExitCode::faultsFound : ExitCode::reportWritten;

    // report.txt is written only after report.json succeeded; either error ends the run with
    // reportNotWritten instead.
    auto error = replaceFileWithText(options.outFolder.getChildFile("report.json"), reportJsonText(report));
    if (error.isEmpty())
        error = replaceFileWithText(options.outFolder.getChildFile("report.txt"), buildReportText(report));

    if (error.isNotEmpty())
    {
        tellUser(error);
        finish(ExitCode::reportNotWritten);
        return false;
    }

    if (report.exitCode == ExitCode::faultsFound)
        tellUser("the analysis found faults (see report.txt)");
    // finish sets finished, so after this true return the tick loop stops with stepIndex past the
    // last step.
    finish(report.exitCode);
    return true;
}

void Automation::gatherReport(Examination& examination)
{
    report.hasSession = true;
    report.probe = examination.shareProbe();
    // Without a window the callable is empty and the count is 0.
    report.topLevelWindowsAfterEditor = host.topLevelWindows ? host.topLevelWindows() : 0;

    const auto& engine = examination.getEngine();
    report.ports = engine.getPorts();
    report.engine.sampleRate = engine.sampleRate();
    report.engine.blockSize = engine.blockSize();
    report.engine.blocksProcessed = engine.callbackCount();
    report.engine.prepareMs = engine.prepareMs();
    report.editorOpen = examination.isEditorOpen();

    const auto plugin = engine.plugin();
    report.reportedLatencySamples = plugin != nullptr ? plugin->getLatencySamples() : 0;

    const auto& latency = examination.getLastLatency();
    // A result that neither succeeded nor carries a detail leaves the default "not measured" in
    // place.
    if (latency.ok || latency.detail.isNotEmpty())
        report.latency = latency;

    // The timings played since the last periodic update count too: a short run may have had none.
    examination.updatePerformance();
    report.performance = examination.getStatistics();

    // Unfinished checks leave extraChecks empty, so they cannot count as faults in reportStep.
    if (examination.extraChecksFinished())
        report.extraChecks = examination.getExtraChecks()->getChecks().results;

    if (auto* response = examination.getResponse())
        report.response = *response;
}

void Automation::screenshot(const juce::String& name)
{
    // Nothing is written or listed without a window or with --no-screenshots.
    if (!options.screenshotsWanted || !host.hasWindow())
        return;

    const auto image = host.picture();
    // 16384 is the stream's buffer size in bytes.
    juce::FileOutputStream stream(options.outFolder.getChildFile(options.tag + name + ".png"), 16384);
    if (!stream.openedOk())
        return;

    // A FileOutputStream opened on an existing file writes at its end; moving to 0 and truncating
    // keeps a smaller image from leaving the old file's tail.
    stream.setPosition(0);
    stream.truncate();
    // Only an image written successfully is listed in the report.
    if (juce::PNGImageFormat().writeImageToStream(image, stream))
        report.screenshots.add(options.tag + name + ".png");
}

void Automation::appendFailure(const juce::String& line)
{
    // Without a usable output folder nothing is appended; endWithFailure still prints the line.
    if (outFolderProblem.isEmpty())
        appendLineToFile(options.outFolder.getChildFile("report.txt"), line);
}

void Automation::endWithFailure(int exitCode, const juce::String& line)
{
    tellUser(line);
    report.exitCode = exitCode;
    report.failure = line;

    // report.json always describes the last run, so that a CI job never reads an earlier run's success.
    if (outFolderProblem.isEmpty())
        replaceFileWithText(options.outFolder.getChildFile("report.json"), reportJsonText(report));
    // finish comes after report.json, so the file is complete before the supervisor hears the exit
    // code.
    finish(exitCode);
}

void Automation::fail(int exitCode, const juce::String& line)
{
    appendFailure(line);
    endWithFailure(exitCode, line);
}

void Automation::finish(int exitCode)
{
    finished = true;
    stopTimer();
    // The supervisor hears the code before finishRun starts the quit, so a run that then hangs on
    // its way out is settled by this code.
    tellAutomationSupervisorTheRunEnded(exitCode);
    // The callback may be empty.
    if (finishRun)
        finishRun(exitCode);
}
