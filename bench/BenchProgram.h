#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <string>

/** The frame of a benchmark program that opens plug-ins: a throw-away home folder, JUCE's GUI, one VST3
   format manager and one device manager. Main thread (JUCE's message thread) only. */

/** The program's format manager (VST3) and device manager; valid while runBenchmarkProgram runs. */
juce::AudioPluginFormatManager& benchFormats();
juce::AudioDeviceManager& benchDevices();

/** A bundle by its short name: "Zam..." from /usr/lib/vst3 (Debian's zam-plugins), any other name the fixture
    of this build ("Gain" is FixtureGain.vst3). */
juce::File bundleNamed(const std::string& name);

/** The whole of main(): points HOME at a fresh folder (the settings and logs the program writes go there; it
   is deleted at the end), initialises JUCE's GUI, makes both managers, calls `registerBenchmarks` (for
   benchmarks registered at run time), then runs the benchmarks the command line selects. Returns main's
   result: 1 for an argument the benchmark library does not know. */
int runBenchmarkProgram(int argc, char** argv, const std::function<void()>& registerBenchmarks = {});
