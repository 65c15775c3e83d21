#pragma once
#include "support/PrivateDisplay.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryHome.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

/** One automation run of the real program ("--auto PLUGIN --out FOLDER ...") on a display (or with none) and
    in a temporary home of its own, waited for until it ends by itself. */
class AutomationRun
{
public:
    /** Runs the program with `arguments` ("--auto" and the rest) and waits up to `timeoutMs` for its end. The
        output folder is a fresh "out" folder in the temporary home, given first, unless `arguments` name one
       with
        "--out". With `prepare` the output folder is handed over before the program starts. */
    explicit AutomationRun(const juce::StringArray& arguments,
                           const std::function<void(const juce::File& outFolder)>& prepare = {},
                           int timeoutMs = 240000);

    /** Where the program runs: on a display of the run's own, or with no display at all (DISPLAY unset). */
    enum class Display
    {
        own,
        none
    };

    AutomationRun(Display display, const juce::StringArray& arguments);

    /** The path of the fixture bundle Fixture<name>.vst3. */
    static juce::String fixture(const juce::String& name);

    int exitCode() const { return code; }
    const juce::String& errorText() const { return stderrText; }
    const juce::File& outFolder() const { return out; }
    const juce::File& homeFolder() const { return home.folder(); }

    /** report.txt as written, line ends included. */
    juce::String reportText() const;

    /** report.txt's lines, split at "\r\n". */
    juce::StringArray reportLines() const;

    /** report.json parsed; void when it is missing or not JSON. */
    juce::var reportJson() const;

private:
    void run(const juce::StringArray& arguments,
             const std::function<void(const juce::File& outFolder)>& prepare, int timeoutMs);

    std::optional<PrivateDisplay> display;
    ScopedEnvironment noDisplay;
    TemporaryHome home;
    juce::File out;
    juce::String stderrText;
    int code = -1;
};
