#include "automation/BatchPlan.h"

#include "automation/ParallelJobs.h"

#include <algorithm>
#include <set>

juce::Array<juce::File> findPluginFiles(const juce::Array<juce::File>& paths, juce::StringArray& missing)
{
    juce::VST3PluginFormat format;
    juce::StringArray found;

    for (const auto& path : paths)
    {
        if (!path.exists())
            missing.add(path.getFullPathName());
        else if (format.fileMightContainThisPluginType(path.getFullPathName()))
            found.addIfNotAlreadyThere(path.getFullPathName());
        else if (path.isDirectory())
            for (const auto& file :
                 format.searchPathsForPlugins(juce::FileSearchPath(path.getFullPathName()), true, false))
                found.addIfNotAlreadyThere(file);
        else // a plain file given by name is examined even without the .vst3 ending,
             // and reported when it fails
            found.addIfNotAlreadyThere(path.getFullPathName());
    }

    found.sort(false);
    juce::Array<juce::File> files;
    for (const auto& file : found)
        files.add(juce::File(file));
    return files;
}

std::vector<BatchItem> planBatch(const juce::Array<juce::File>& files, int jobs,
                                 const std::function<PluginFileReading(const juce::File&)>& describe)
{
    std::vector<PluginFileReading> readings((size_t)files.size());
    runInParallel(files.size(), jobs, [&](int i) { readings[(size_t)i] = describe(files[i]); });

    std::vector<BatchItem> items;
    for (int f = 0; f < files.size(); ++f)
    {
        const auto& reading = readings[(size_t)f];
        if (reading.found.empty())
            items.push_back({files[f],
                             0,
                             files[f].getFileName(),
                             {},
                             pluginFileReadingWarning(reading, files[f]).replace("\n", " ")});
        for (size_t c = 0; c < reading.found.size(); ++c)
            items.push_back({files[f], (int)c, reading.found[c].name, {}, {}});
    }

    // Names are made unique over the whole sorted collection, so every shard names a plug-in the same way
    // and the folders of merged shards never collide. Case is ignored as some file systems do.
    // The summaries' own names are taken too: a plug-in called "index.html" must not become a folder of that
    // name.
    std::set<juce::String> taken{"summary.json", "junit.xml", "index.html"};
    for (auto& item : items)
    {
        const auto base = item.name.isNotEmpty() ? item.name : item.file.getFileNameWithoutExtension();
        auto name = base;
        for (int n = 2; taken.count(juce::File::createLegalFileName(name).toLowerCase()) > 0; ++n)
            name = base + " (" + juce::String(n) + ")";
        item.name = name;
        item.folder = juce::File::createLegalFileName(name);
        taken.insert(item.folder.toLowerCase());
    }
    return items;
}

std::vector<BatchItem> shardOf(const std::vector<BatchItem>& items, int shardIndex, int shardCount)
{
    std::vector<BatchItem> shard;
    for (size_t i = (size_t)shardIndex - 1; i < items.size(); i += (size_t)shardCount)
        shard.push_back(items[i]);
    return shard;
}
