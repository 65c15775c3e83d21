#pragma once
#include "automation/AutomationHost.h"
#include "automation/AutomationOptions.h"
#include "automation/AutomationReport.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>
#include <vector>

/** A whole examination without a user, started by "--auto": opens the plug-in, waits for its analysis, runs
    the audio test, measures the latency, photographs every tab (with a window) and writes report.txt and
    report.json into the output folder, then ends the program with an exit code that says how far it got (see
    ExitCode).

    The run is a list of named steps, each started when the one before has finished; a step that waits, waits
    for a condition of the examination (or its time limit), checked on a 50 Hz timer. It drives the
    examination through the calls the session page's controls make. Message thread only; created once the
    host can open an examination, destroyed first at shut-down. */
class Automation : public juce::Timer
{
public:
    /** Reads the options and starts the timer. `finishRun` ends the program with the exit code (the
        application's quit path); it is called once. */
    Automation(AutomationHost host, const juce::StringArray& arguments,
               std::function<void(int exitCode)> finishRun);
    ~Automation() override;

    void timerCallback() override;

    /** The name of the step running now ("open", "analysis", "audio test", ...). */
    juce::String currentStepName() const;

private:
    /** One step: `run` is called on every tick until it says the step has finished. */
    struct Step
    {
        const char* name;
        bool (Automation::*run)();
    };

    bool startStep();
    bool openStep();
    bool analysisStep();
    bool audioTestStep();
    bool screenshotsStep();
    bool responseStep();
    bool reportStep();

    double secondsNow() const;
    double secondsInStep() const { return secondsNow() - stepStartSeconds; }
    /** Shows the next screenshot's view on one tick and photographs it on the next; true once all are taken.
     */
    bool takeScreenshots();
    void screenshot(const juce::String& name);
    void gatherReport(Examination& examination);
    void appendFailure(const juce::String& line);
    void endWithFailure(int exitCode, const juce::String& line);
    void fail(int exitCode, const juce::String& line);
    void finish(int exitCode);

    /** A view to photograph: shown by `show`, then kept under `name`. */
    struct Shot
    {
        juce::String name;
        std::function<void()> show;
    };

    AutomationHost host;
    AutomationOptions options;
    std::function<void(int)> finishRun;
    juce::String outFolderProblem;
    AutomationReport report;
    std::vector<Step> steps;
    size_t stepIndex = 0;
    double startMs;
    double stepStartSeconds = 0.0;
    bool stepBegun = false;
    bool finished = false;
    bool audioTestStarted = false;
    bool latencyMeasured = false;
    bool responseShotAdded = false;
    std::vector<Shot> shots;
    size_t shotIndex = 0;
    bool shotShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Automation)
};
