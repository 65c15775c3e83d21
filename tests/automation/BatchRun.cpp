/*
 * Runs the program's batch commands, or any other tool, as a child process through /bin/sh, with
 * standard error merged into standard output and a time-out. The constructor either starts a
 * private display or removes DISPLAY for the object's lifetime. collection builds a folder of
 * copied bundles inside the temporary home for the runs to examine.
 */
#include "automation/BatchRun.h"

#include "platform/ChildProgram.h"

#include <unistd.h>

int runTool(const juce::StringArray& command, juce::String& output, int timeoutMs)
{
    // Standard error joins standard output through the shell, which passes every argument on untouched.
    juce::StringArray shell{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    shell.addArray(command);
    ChildProgram child(shell, STDOUT_FILENO);
    output.clear();
    const auto ending = child.waitForEnd(timeoutMs, output);
    // Both a time-out (no ending) and an ending by signal come back as -1.
    return ending.has_value() && !ending->bySignal ? ending->code : -1;
}

BatchRun::BatchRun(bool withDisplay)
{
    if (withDisplay)
        display.emplace();
    else
        noDisplay.clear("DISPLAY");
}

int BatchRun::run(const juce::StringArray& arguments, int timeoutMs)
{
    auto command = arguments;
    command.insert(0, KORVANE_APP_PATH);
    return runTool(command, text, timeoutMs);
}

juce::File BatchRun::collection(const juce::String& name, const juce::StringArray& bundles) const
{
    const auto folder = home.folder().getChildFile(name);
    // Bundles are copied only when the folder is missing, so a later call with the same name keeps
    // the first copies. Because the folder is created inside the loop, an empty bundle list leaves
    // it uncreated.
    if (!folder.isDirectory())
        for (const auto& bundle : bundles)
        {
            const juce::File source(bundle);
            const auto target = folder.getChildFile(source.getFileName());
            folder.createDirectory();
            if (source.isDirectory())
                source.copyDirectoryTo(target);
            else
                source.copyFileTo(target);
        }
    return folder;
}
