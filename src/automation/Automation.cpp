#include "automation/Automation.h"

#include "automation/AutomationSupervisor.h"
#include "automation/ProbeFaults.h"
#include "automation/ReportFiles.h"
#include "automation/ReportJson.h"
#include "automation/ReportText.h"
#include "automation/SessionControls.h"
#include "automation/WindowPicture.h"
#include "platform/ExitCodes.h"
#include "selection/PluginFileReader.h"
#include "session/SessionComponent.h"

#include <iostream>

namespace
{
constexpr int automationTimerHz = 10;

constexpr double responseLimitSeconds = 120.0;

// Phase numbers; a successful run goes 0, 1, 2, 3, 6, 5, 7, 4.
enum Phase
{
    startPhaseNumber = 0,
    loadingPhaseNumber = 1,
    audioTestPhaseNumber = 2,
    tabsPhaseNumber = 3,
    reportPhaseNumber = 4,
    sourcesPhaseNumber = 5,
    matrixPhaseNumber = 6,
    responsePhaseNumber = 7
};

void tellUser(const juce::String& text)
{
    std::cerr << "Korvane: " << text.toStdString() << std::endl;
}
} // namespace

Automation::Automation(AutomatedWindow windowToDrive, const juce::StringArray& arguments,
                       std::function<void(int exitCode)> finishRunCallback)
    : window(std::move(windowToDrive)),
      options(parseAutomationOptions(arguments, juce::File::getCurrentWorkingDirectory())),
      finishRun(std::move(finishRunCallback)), startMs(juce::Time::getMillisecondCounterHiRes())
{
    options.analysisLimitSeconds = analysisLimitSecondsFromEnvironment();
    outFolderProblem = prepareOutFolder(options.outFolder);
    report.target = options.targetFile.getFullPathName();
    report.driverName = options.driverName;
    report.openEditorWanted = options.openEditorWanted;
    report.screenshotsWanted = options.screenshotsWanted;
    startTimer(1000 / automationTimerHz);
}

Automation::~Automation()
{
    stopTimer();
}

SessionComponent* Automation::currentSession() const
{
    return dynamic_cast<SessionComponent*>(window.currentPage());
}

void Automation::timerCallback()
{
    const double now = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
    const double elapsed = now - phaseStart;
    auto* session = currentSession();

    if (phase == startPhaseNumber)
    {
        startPhase(now);
        return;
    }

    if (phase == loadingPhaseNumber)
    {
        loadingPhase(session, now, elapsed);
        return;
    }

    // Nobody should close the page during a run, but if someone does, the run must still end.
    if (session == nullptr)
    {
        fail(ExitCode::loadFailed, "the session page was closed before the report");
        return;
    }

    switch (phase)
    {
    case audioTestPhaseNumber:
        audioTestPhase(*session, now, elapsed);
        break;
    case tabsPhaseNumber:
        tabsPhase(*session, now, elapsed);
        break;
    case matrixPhaseNumber:
        matrixPhase(*session, now, elapsed);
        break;
    case sourcesPhaseNumber:
        sourcesPhase(*session, now, elapsed);
        break;
    case responsePhaseNumber:
        responsePhase(*session, now, elapsed);
        break;
    default:
        // The checks after the analysis run on instances of their own; the report waits for their verdicts.
        if (session->getExtraChecks() != nullptr && !session->getExtraChecks()->finished())
            break;

        report.timing.reportSeconds = now;
        reportPhase(*session);
        break;
    }
}

void Automation::startPhase(double now)
{
    if (started)
    {
        openTarget(now);
        return;
    }

    if (outFolderProblem.isNotEmpty() || options.problem.isNotEmpty())
    {
        fail(ExitCode::couldNotOpen, outFolderProblem.isNotEmpty() ? outFolderProblem : options.problem);
        return;
    }

    screenshot("start");
    started = true;
    // Without screenshots nothing needs the window painted first, so the plug-in opens on this tick.
    if (!options.screenshotsWanted)
        openTarget(now);
}

void Automation::openTarget(double now)
{
    // The file is read in a child copy of the program: a plug-in that crashes or hangs while it is read ends
    // the run as a file that could not be opened, and this process has not touched it.
    PluginFileReading reading;
    if (options.targetFile.exists())
        reading = readPluginFile(options.targetFile);

    const auto& found = reading.found;
    if (options.pluginIndex < 0 || options.pluginIndex >= (int)found.size())
    {
        if (reading.outcome != PluginFileReading::described)
            tellUser(pluginFileReadingWarning(reading, options.targetFile));
        else if (!found.empty())
            tellUser("the file holds " + juce::String(found.size()) + " plug-in(s); --index " +
                     juce::String(options.pluginIndex) + " is not one of them");
        fail(ExitCode::couldNotOpen, "could not open: " + options.targetFile.getFullPathName());
        return;
    }

    window.showSession(found[(size_t)options.pluginIndex]);
    phase = loadingPhaseNumber;
    phaseStart = now;
}

void Automation::loadingPhase(SessionComponent* session, double now, double elapsed)
{
    if (session != nullptr && session->getState() == SessionComponent::failed)
    {
        const auto line = "load failed: " + session->getErrorText();
        appendFailure(line);
        screenshot("failed");
        endWithFailure(ExitCode::loadFailed, line);
        return;
    }

    if (session != nullptr && session->getState() == SessionComponent::ready)
    {
        phase = audioTestPhaseNumber;
        phaseStart = now;
        report.timing.readySeconds = now;
        return;
    }

    if (elapsed > options.analysisLimitSeconds)
        fail(ExitCode::analysisTimedOut, "timeout while analysing");
}

void Automation::audioTestPhase(SessionComponent& session, double now, double elapsed)
{
    if (!testStarted)
    {
        testStarted = true;
        startAudioTest(session);
    }

    if (!driverDone && options.driverName.isNotEmpty())
    {
        driverDone = true;
        const auto choice = selectDriver(session, options.driverName);
        report.driverSelected = choice != DriverChoice::notFound;
        report.driverDeviceOpen = choice == DriverChoice::deviceOpen;
        if (choice == DriverChoice::offline)
            tellUser("driver " + options.driverName +
                     ": no device could be opened; the audio test runs offline");
    }

    if (!formatDone && options.inChannelsWanted > 0)
    {
        formatDone = true;
        selectInputChannels(session, options.inChannelsWanted);
    }

    if (!editorDone && options.openEditorWanted && elapsed > 0.5)
    {
        editorDone = true;
        openPluginEditor(session);
    }

    if (!latencyDone && elapsed > 0.4 * options.seconds)
    {
        latencyDone = true;
        measureLatencyNow(session);
    }

    if (elapsed > options.seconds)
    {
        phase = options.screenshotsWanted ? tabsPhaseNumber : responsePhaseNumber;
        tabCounter = 0;
        phaseStart = now;
        report.timing.audioTestEndSeconds = now;
    }
}

void Automation::tabsPhase(SessionComponent& session, double now, double elapsed)
{
    if (elapsed < 0.4)
        return;

    session.getTabs().setCurrentTabIndex(tabCounter, true);
    if (elapsed < 0.9)
        return;

    screenshot("tab" + juce::String(tabCounter));
    ++tabCounter;
    phaseStart = now;

    if (tabCounter > 3)
    {
        phase = matrixPhaseNumber;
        sourceRound = 0;
    }
}

void Automation::matrixPhase(SessionComponent& session, double now, double elapsed)
{
    if (elapsed < 0.3)
        return;

    session.getTabs().setCurrentTabIndex(1, true);
    session.getChannelsPanel().showSpeakerTables(false);
    if (elapsed < 1.0)
        return;

    screenshot("tab1_matrix");
    session.getChannelsPanel().showSpeakerTables(true);
    phase = sourcesPhaseNumber;
    phaseStart = now;
}

void Automation::sourcesPhase(SessionComponent& session, double now, double elapsed)
{
    if (elapsed < 0.3)
        return;

    showSourceRound(session, sourceRound);
    if (elapsed < 1.0)
        return;

    screenshot(sourceRound == 0 ? "tab2_in" : "tab2_file");
    ++sourceRound;
    phaseStart = now;

    if (sourceRound > 1)
        phase = responsePhaseNumber;
}

void Automation::responsePhase(SessionComponent& session, double now, double elapsed)
{
    // The Response tab measured by itself when the analysis finished; its picture shows the result. A run
    // without screenshots still waits for the measurement, which its report holds.
    auto& panel = session.getResponsePanel();
    const bool measured = !panel.isMeasuring() && panel.getResult() != nullptr;

    if (!measured && elapsed < responseLimitSeconds)
        return;

    if (options.screenshotsWanted && !responseShownAt.has_value())
    {
        session.getTabs().setCurrentTabIndex(4, true);
        responseShownAt = now;
        return;
    }

    if (responseShownAt.has_value() && now - *responseShownAt < 0.5)
        return;

    if (!measured)
        tellUser("the response measurement did not finish within " + juce::String(responseLimitSeconds) +
                 " s");

    screenshot("tab4");
    phase = reportPhaseNumber;
}

void Automation::reportPhase(SessionComponent& session)
{
    report.hasSession = true;
    report.probe = session.getProbe();
    report.topLevelWindowsAfterEditor = juce::TopLevelWindow::getNumTopLevelWindows();
    readSessionFigures(session, report);

    if (session.getExtraChecks() != nullptr)
        report.extraChecks = &session.getExtraChecks()->getChecks();

    report.response = session.getResponsePanel().getResult();

    const bool faults = (report.probe != nullptr && !probeFaults(*report.probe).isEmpty()) ||
                        (report.extraChecks != nullptr && report.extraChecks->faultCount() > 0);
    report.exitCode = options.failOnFaults && faults ? ExitCode::faultsFound : ExitCode::reportWritten;

    auto error = replaceFileWithText(options.outFolder.getChildFile("report.json"), reportJsonText(report));
    if (error.isEmpty())
        error = replaceFileWithText(options.outFolder.getChildFile("report.txt"), buildReportText(report));

    if (error.isNotEmpty())
    {
        tellUser(error);
        finish(ExitCode::reportNotWritten);
        return;
    }

    if (report.exitCode == ExitCode::faultsFound)
        tellUser("the analysis found faults (see report.txt)");
    finish(report.exitCode);
}

void Automation::screenshot(const juce::String& name)
{
    if (!options.screenshotsWanted)
        return;

    const auto image = windowPicture(*window.content);
    juce::FileOutputStream stream(options.outFolder.getChildFile(options.tag + name + ".png"), 16384);
    if (!stream.openedOk())
        return;

    stream.setPosition(0);
    stream.truncate();
    if (juce::PNGImageFormat().writeImageToStream(image, stream))
        report.screenshots.add(options.tag + name + ".png");
}

void Automation::appendFailure(const juce::String& line)
{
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
    finish(exitCode);
}

void Automation::fail(int exitCode, const juce::String& line)
{
    appendFailure(line);
    endWithFailure(exitCode, line);
}

void Automation::finish(int exitCode)
{
    stopTimer();
    tellAutomationSupervisorTheRunEnded(exitCode);
    if (finishRun)
        finishRun(exitCode);
}
