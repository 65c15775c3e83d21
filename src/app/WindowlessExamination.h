#pragma once
#include "session/Examination.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The examination of an automation run that shows nothing: the device and plug-in format managers the main
    window would own, and one examination at a time, with no window, font or display connection. Message
    thread only. */
class WindowlessExamination
{
public:
    WindowlessExamination();
    ~WindowlessExamination();

    /** Opens (and starts) the examination of `description`, replacing any earlier one. */
    void open(const juce::PluginDescription& description);

    /** The examination opened; null before. */
    Examination* get() const { return examination.get(); }

private:
    juce::AudioDeviceManager deviceManager;
    juce::AudioPluginFormatManager formatManager;
    std::unique_ptr<Examination> examination; // last: it goes before the managers it uses
};
