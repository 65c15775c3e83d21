#pragma once
#include <juce_core/juce_core.h>

/** The four port columns of the node canvas: source, the plug-in's inputs and outputs, the device outputs. */
struct NodePorts
{
    int numSources = 0;
    int numVstIn = 0;
    int numVstOut = 0;
    int numDeviceOut = 0;
    int numDeviceIn = 0; // active device inputs; not a column of its own
    juce::StringArray sourceNames;
    juce::StringArray vstInNames;
    juce::StringArray vstOutNames;
    juce::StringArray deviceOutNames;
};
