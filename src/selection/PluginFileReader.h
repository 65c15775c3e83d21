#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Reads the plug-in descriptions of a .vst3 file or bundle folder in a child copy of the program (started
    with "--describe PATH"), so that a plug-in that crashes or hangs while it is being read never touches this
    process. The caller waits while the child runs (a fraction of a second for a well-behaved plug-in). */
struct PluginFileReading
{
    enum Outcome
    {
        described, // `found` holds what the file contains (possibly nothing)
        crashed,   // the child ended without an answer: the plug-in brought it down
        hung       // no answer within the time limit; the child was killed
    };

    Outcome outcome = described;
    std::vector<juce::PluginDescription> found;
};

/** The command-line option that makes the program a describer. */
constexpr const char* describeOption = "--describe";

/** Describes `file` in a child run of `program` (by default the running executable), waiting up to
    `timeoutMs`. Any thread. */
PluginFileReading
readPluginFile(const juce::File& file, int timeoutMs = 30000,
               const juce::File& program = juce::File::getSpecialLocation(juce::File::currentExecutableFile));

/** The describer's side, for main(): reads the file with the VST3 format, writes the descriptions to stdout
    after a marker line and ends the process at once (the plug-in module is never unloaded). */
[[noreturn]] void runPluginFileDescriber(const juce::String& path);

/** The user-visible warning for a file that could not be read, or an empty text when it was. */
juce::String pluginFileReadingWarning(const PluginFileReading& reading, const juce::File& file);
