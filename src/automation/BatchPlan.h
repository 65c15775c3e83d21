#pragma once
#include "selection/PluginFileReader.h"

#include <functional>
#include <vector>

/** One examination of a batch: one plug-in class of one file, or a file that holds none Korvane can open. */
struct BatchItem
{
    juce::File file;
    int index = 0;        // the class in the file, from 0
    juce::String name;    // the plug-in's name, made unique in the collection ("Comp", "Comp (2)")
    juce::String folder;  // the run's folder name: `name` as a legal file name
    juce::String problem; // not empty for a file that could not be opened: why; no run is started for it
};

/** The plug-in files and bundles in `paths`: a .vst3 file or bundle as it is, a folder searched like the list
    page's scan (recursively, bundles not entered). Files found twice count once. A path that does not exist
    is added to `missing`. */
juce::Array<juce::File> findPluginFiles(const juce::Array<juce::File>& paths, juce::StringArray& missing);

/** Reads every file's classes with `describe` (on `jobs` threads) and returns one item per class, or one per
    file that could not be opened, sorted by file path and class index, with unique names. */
std::vector<BatchItem> planBatch(const juce::Array<juce::File>& files, int jobs,
                                 const std::function<PluginFileReading(const juce::File&)>& describe);

/** The items of shard K of N: the ones at positions K, K + N, K + 2N ... (from 1) of the sorted list. */
std::vector<BatchItem> shardOf(const std::vector<BatchItem>& items, int shardIndex, int shardCount);
