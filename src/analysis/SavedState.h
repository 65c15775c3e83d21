#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** An instance's state as a project keeps it (getStateInformation), with the parts written by a VST3
    plug-in's processor (its component) and by its edit controller; for any other plug-in the whole state is
    the processor's. Message thread. */
struct SavedState
{
    juce::MemoryBlock whole;
    juce::MemoryBlock processor;
    juce::MemoryBlock controller;

    static SavedState of(juce::AudioPluginInstance& instance);
};
