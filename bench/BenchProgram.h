#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string>

/** The frame of a benchmark program that opens plug-ins: a throw-away home and temporary folder, JUCE's GUI,
   one VST3 format manager and one device manager. Main thread (JUCE's message thread) only. */

/** The program's format manager (VST3) and device manager; valid inside the frame. */
juce::AudioPluginFormatManager& benchFormats();
juce::AudioDeviceManager& benchDevices();

/** A bundle by its short name: "Zam..." from /usr/lib/vst3 (Debian's zam-plugins), any other name the fixture
    of this build ("Gain" is FixtureGain.vst3). */
juce::File bundleNamed(const std::string& name);

/** An instance of the first plug-in of the bundle bundleNamed(name) finds, prepared for nothing yet; null
   when the bundle is missing or the plug-in cannot be made. Inside the frame. */
std::unique_ptr<juce::AudioPluginInstance> loadBundle(const std::string& name, double rate, int blockSize);

/** The frame around a program's measurements: points HOME and TMPDIR at a fresh folder (the settings, logs,
   caches and crash records the program writes go there; it is deleted at the end), initialises JUCE's GUI,
   makes both managers, runs `body` and returns what it returns. What `body` makes (a plug-in instance among
   it) must end inside it, before the managers and JUCE do. */
int runInBenchmarkFrame(const std::function<int()>& body);

/** Inside the frame: runs the registered benchmarks the command line selects. Returns main's result: 1 for an
   argument the benchmark library does not know. */
int runSelectedBenchmarks(int argc, char** argv);

/** The whole of main() for most programs: the frame, `registerBenchmarks` (for benchmarks registered at run
   time), then the benchmarks the command line selects. */
int runBenchmarkProgram(int argc, char** argv, const std::function<void()>& registerBenchmarks = {});
