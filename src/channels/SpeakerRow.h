#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** One row of a speaker table: a category heading, or a format the plug-in accepted. */
struct SpeakerRow
{
    bool isHeader = false;
    juce::String heading;           // the category, on heading rows
    juce::String name;              // catalogue name; empty on heading rows
    juce::String category;          // empty on heading rows
    juce::AudioChannelSet channels; // empty on heading rows
    juce::String acceptedAs;        // "IN=OUT", "IN only", "IN=OUT / OUT only", ...; empty on heading rows
};
