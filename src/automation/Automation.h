#pragma once
#include "automation/AutomatedWindow.h"
#include "automation/AutomationOptions.h"
#include "automation/AutomationReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class SessionComponent;

/** A whole examination without a user, started by "--auto": opens the plug-in, waits for its analysis, runs
   the audio test, measures the latency, photographs every tab and writes report.txt and report.json into the
    output folder, then ends the program with an exit code that says how far it got (see ExitCode). It drives
    the same pages a user sees, from its own 10 Hz timer. Message thread only; created after the main window
   is shown and destroyed first at shut-down. */
class Automation : public juce::Timer
{
public:
    /** Reads the options and starts the timer. `finishRun` ends the program with the exit code (the
        application's quit path); it is called once. */
    Automation(AutomatedWindow window, const juce::StringArray& arguments,
               std::function<void(int exitCode)> finishRun);
    ~Automation() override;

    void timerCallback() override;

private:
    SessionComponent* currentSession() const;
    void startPhase(double now);
    void openTarget(double now);
    void loadingPhase(SessionComponent* session, double now, double elapsed);
    void audioTestPhase(SessionComponent& session, double now, double elapsed);
    void tabsPhase(SessionComponent& session, double now, double elapsed);
    void matrixPhase(SessionComponent& session, double now, double elapsed);
    void sourcesPhase(SessionComponent& session, double now, double elapsed);
    void responsePhase(SessionComponent& session, double now, double elapsed);
    void reportPhase(SessionComponent& session);

    void screenshot(const juce::String& name);
    void appendFailure(const juce::String& line);
    void endWithFailure(int exitCode, const juce::String& line);
    void fail(int exitCode, const juce::String& line);
    void finish(int exitCode);

    AutomatedWindow window;
    AutomationOptions options;
    std::function<void(int)> finishRun;
    juce::String outFolderProblem;
    AutomationReport report;
    double startMs;
    double phaseStart = 0.0;
    int phase = 0;
    int tabCounter = 0;
    int sourceRound = 0;
    std::optional<double> responseShownAt; // when the Response tab was brought to the front
    bool started = false;
    bool testStarted = false;
    bool driverDone = false;
    bool formatDone = false;
    bool editorDone = false;
    bool latencyDone = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Automation)
};
