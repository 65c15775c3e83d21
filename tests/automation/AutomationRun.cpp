/*
 * Runs the real program as a child process in a temporary home and waits for its exit code,
 * keeping its error output from a file. An output folder is prepended when the caller named none.
 * The report accessors then read report.txt and report.json from that folder.
 */
#include "automation/AutomationRun.h"

#include "support/AppProcess.h"

AutomationRun::AutomationRun(const juce::StringArray& arguments,
                             const std::function<void(const juce::File& outFolder)>& prepare, int timeoutMs)
{
    display.emplace();
    run(arguments, prepare, timeoutMs);
}

// Unlike the other constructor, this one takes no prepare step and always waits 240000 ms.
// Display::none unsets DISPLAY instead of starting a display.
AutomationRun::AutomationRun(Display where, const juce::StringArray& arguments)
{
    if (where == Display::own)
        display.emplace();
    else
        noDisplay.clear("DISPLAY");
    run(arguments, {}, 240000);
}

void AutomationRun::run(const juce::StringArray& arguments,
                        const std::function<void(const juce::File& outFolder)>& prepare, int timeoutMs)
{
    juce::StringArray all;
    // An "--out" given as the last argument has no value. The home's out folder is then used, and
    // since the index is not negative, no second --out is added.
    const int outIndex = arguments.indexOf("--out");
    out = outIndex >= 0 && outIndex + 1 < arguments.size() ? juce::File(arguments[outIndex + 1])
                                                           : home.folder().getChildFile("out");
    if (outIndex < 0)
        all.addArray(juce::StringArray{"--out", out.getFullPathName()});
    all.addArray(arguments);
    if (prepare)
        prepare(out);

    const auto errorFile = home.folder().getChildFile("stderr.txt");
    {
        AppProcess app(all, errorFile);
        code = app.waitForExitCode(timeoutMs);
    } // a program still running after the timeout is killed here
    stderrText = errorFile.loadFileAsString();
}

juce::String AutomationRun::fixture(const juce::String& name)
{
    return juce::File(KORVANE_FIXTURE_DIR).getChildFile("Fixture" + name + ".vst3").getFullPathName();
}

juce::String AutomationRun::reportText() const
{
    return out.getChildFile("report.txt").loadFileAsString();
}

juce::StringArray AutomationRun::reportLines() const
{
    juce::StringArray result;
    const auto text = reportText();
    int start = 0;
    // Splits at each "\r\n" and keeps any text after the last one as a final line. So "a\r\nb\r\n"
    // and "a\r\nb" both give ["a","b"], and empty text gives no lines.
    for (int end = text.indexOf("\r\n"); end >= 0; end = text.indexOf(start, "\r\n"))
    {
        result.add(text.substring(start, end));
        start = end + 2;
    }
    if (start < text.length())
        result.add(text.substring(start));
    return result;
}

juce::var AutomationRun::reportJson() const
{
    return juce::JSON::parse(out.getChildFile("report.json").loadFileAsString());
}
