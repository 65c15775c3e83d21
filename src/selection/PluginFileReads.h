#pragma once
#include "selection/PluginFileReader.h"

#include <functional>

/** Reads plug-in files (readPluginFile, in a child program) on a thread of its own, so that the window goes
   on answering while a child describes a file; each answer is handed over on the message thread. Files are
   read one after another in the order they were asked for.

    Message thread. Destroying the reads waits for the one in progress (at most readPluginFile's time limit);
    answers that have not been handed over by then are dropped. */
class PluginFileReads
{
public:
    PluginFileReads();
    ~PluginFileReads();

    /** Reads `file` and calls `answer` with what was read, on the message thread, unless the reads have been
        destroyed first. */
    void read(const juce::File& file, std::function<void(const PluginFileReading&)> answer);

private:
    juce::ThreadPool pool;
    std::shared_ptr<bool> alive; // read and changed on the message thread only

    JUCE_DECLARE_NON_COPYABLE(PluginFileReads)
};
