/*
 * Runs readPluginFile on a single pool thread, one file at a time, and hands each reading back on
 * the message thread. The shared `alive` flag keeps answers from reaching callbacks after the
 * owner is destroyed.
 */
#include "selection/PluginFileReads.h"

#include "platform/MessageThreadCheck.h"

namespace
{
// Long enough for a read that reaches readPluginFile's own limit and the child's end after it.
constexpr int readEndWaitMs = 40000;
} // namespace

PluginFileReads::PluginFileReads() : pool(1), alive(std::make_shared<bool>(true)) {}

PluginFileReads::~PluginFileReads()
{
    *alive = false;
    pool.removeAllJobs(true, readEndWaitMs);
}

void PluginFileReads::read(const juce::File& file, std::function<void(const PluginFileReading&)> answer)
{
    MessageThreadCheck::require("PluginFileReads::read");
    pool.addJob(
        [file, onRead = std::move(answer), stillAlive = alive]
        {
            auto reading = readPluginFile(file);
            juce::MessageManager::callAsync(
                [onRead, stillAlive, found = std::move(reading)]
                {
                    // Checked on the message thread, where the destructor also clears it.
                    if (*stillAlive)
                        onRead(found);
                });
        });
}
