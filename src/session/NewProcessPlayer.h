#pragma once
#include "analysis/CheckInstances.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The command-line option that makes the program play a lone instance in a new process for the
    two-instances check: "--play-alone DESCRIPTION_FILE SEED BLOCKS". */
constexpr const char* playAloneOption = "--play-alone";

/** Starts a child copy of `program` that creates one instance of `description` (at the program's load rate
    and block size, as every instance of the program starts) and plays it `blocks` blocks of
    noiseInput(0.1, seed) as a CheckRun does; nullptr when the child cannot be started. Message thread. */
std::unique_ptr<NewProcessRun> playAloneInNewProcess(
    const juce::PluginDescription& description, juce::int64 seed, int blocks,
    const juce::File& program = juce::File::getSpecialLocation(juce::File::currentExecutableFile));

/** The player's side, for main(): plays as asked, writes the recording to stdout after a marker line and
    ends the process at once (the plug-in module is never unloaded). */
[[noreturn]] void runAlonePlayer(const juce::String& descriptionFile, juce::int64 seed, int blocks);
