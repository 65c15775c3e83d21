#pragma once
#include "channels/BusInfo.h"
#include "channels/ChannelFormat.h"
#include "channels/LayoutResult.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

/** The channel-format questions the analysis asks the loaded plug-in. Formats are only asked, never applied:
   every question starts from a copy of the plug-in's default layout, changes the main bus (index 0) of one or
   both directions and goes through JUCE's checkBusesLayoutSupported. Message thread only, while no audio runs
   through the instance; the questions carry no guard of their own. */

/** matrix[r][c]: the plug-in accepts matrix format r on the main input together with format c on the main
 * output. */
using FormatMatrix = std::vector<std::vector<bool>>;

/** size rows of size false. */
FormatMatrix makeEmptyFormatMatrix(size_t size);

/** Every input bus in index order, then every output bus. Asks each bus about every channel count from 1 to
   64, so this is meant to run once per analysis. */
std::vector<BusInfo> collectBusInfos(const juce::AudioProcessor& processor);

/** One layout step: IN=OUT, IN only, OUT only, in that order; a question that needs a bus the plug-in lacks
   is answered false without asking. */
LayoutResult probeLayout(juce::AudioProcessor& processor,
                         const juce::AudioProcessor::BusesLayout& defaultLayout, const ChannelFormat& format);

/** One matrix row: matrixFormats[row] on the main input against every matrix format on the main output, in
   order. All false, and nothing asked, when the plug-in has no input bus or no output bus. */
std::vector<bool> probeMatrixRow(juce::AudioProcessor& processor,
                                 const juce::AudioProcessor::BusesLayout& defaultLayout,
                                 const std::vector<ChannelFormat>& matrixFormats, int row);
