#pragma once
#include "automation/ComparisonOptions.h"
#include "automation/ReportRecord.h"

/** Runs an automation run (`--auto`) in a child copy of the program and watches it, so that a plug-in that
    crashes or hangs still leaves a report and a telling exit code.

    With `--baseline`, a run that wrote its report is compared with the baseline's (BaselineComparison), and
    with `--fail-on-regressions` ends with 8 when a quantity moved beyond its tolerance.

    report.json's exitCode is always the code this process ends with: the supervisor sets it when the child
    left none or another one (a child that could not write its reports, or that ended before them).

    The child is the same command line with `--supervised --crash-marker FILE` in front; it reports on its
   descriptor 3 one line per session log line ("line") and per change of what the plug-in is doing ("activity
   " + text). The supervisor waits for the child and ends with its exit code, except:
    - the child died by a signal or by the crash handler's exit code 6: "crashed during: " + what ran is
      appended to report.txt, report.json gets "crashed": true and "step", exit code 6;
    - no line for longer than the hang limit (`--hang-limit S`, default 300 s): the child is killed,
      "hung during: " + what ran is appended, report.json gets "hung": true and "step", exit code 7; but a
      child that had said its run ended ("ended " + exit code, once its reports were written) and then hangs
      on its way out is killed and ends with that run's exit code, its reports untouched.

    Runs in main() before any JUCE application exists; single-threaded. */
class AutomationSupervisor
{
public:
    static constexpr double defaultHangLimitSeconds = 300.0;

    /** Reads `--out` (default: the working directory's "auto_out") and `--hang-limit`. */
    explicit AutomationSupervisor(const juce::StringArray& arguments);

    /** Runs `program` with `--supervised` and the arguments, and returns the exit code for this process. */
    int run(const juce::File& program);

    /** Where the child's crash handler leaves its marker, handed to the child after `--crash-marker`. A file
        of this run's own in the temporary folder, so that runs side by side (a batch) never read each
        other's. */
    juce::File markerFile = juce::File::createTempFile("korvane-crash-marker.txt");

    const juce::File& getOutFolder() const { return outFolder; }
    double getHangLimitSeconds() const { return hangLimitSeconds; }

private:
    int reportEnd(bool hung, const juce::String& step, const juce::Time& startedAt);
    int settleReport(int exitCode, const juce::Time& startedAt);

    juce::StringArray arguments;
    ComparisonOptions comparison;
    std::optional<ReportRecord> baseline; // read before the run starts
    juce::File outFolder;
    double hangLimitSeconds = defaultHangLimitSeconds;
};

/** The option that marks the supervised child. */
constexpr const char* supervisedOption = "--supervised";

/** The option, given to the supervised child, whose value is the file for its crash marker. */
constexpr const char* crashMarkerOption = "--crash-marker";

/** True for a command line that asks for a supervised automation run: `--auto` without `--supervised`. */
bool needsAutomationSupervisor(const juce::StringArray& arguments);

/** In the supervised child: reports every session log line and every activity on descriptor 3. */
void connectToAutomationSupervisor();

/** In the supervised child, once the run's reports are written (or its failure recorded): tells the
   supervisor the run's exit code. Does nothing in a run without a supervisor. */
void tellAutomationSupervisorTheRunEnded(int exitCode);
