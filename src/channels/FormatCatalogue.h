#pragma once
#include "channels/ChannelFormat.h"
#include <vector>

/** The fixed vocabulary of channel formats the analysis asks about. Pure functions without shared state:
   every call builds its result afresh, so any thread may call them. */

/** The 58 candidate formats in catalogue order: "Basic", "Surround", "Immersive (Atmos / 3D)", "Ambisonic",
    "Discrete". */
std::vector<ChannelFormat> buildFormatCatalogue();

/** The 23 catalogue rows used as rows and columns of the IN x OUT matrix, in catalogue order. */
std::vector<ChannelFormat> buildMatrixFormats();

/** The catalogue name of the first row equal to the set; "(off)" for an empty set; JUCE's own description
   when no row matches. Builds the catalogue on every call: meant for making texts, not for loops. */
juce::String formatNameOf(const juce::AudioChannelSet& set);
