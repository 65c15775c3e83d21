#include "selection/PluginListCache.h"

#include "platform/SystemFolders.h"

juce::File PluginListCache::file()
{
    return userSettingsFolder("Korvane").getChildFile("PluginList.xml");
}

void PluginListCache::read(juce::KnownPluginList& list, const juce::File& cacheFile)
{
    // A garbage or truncated file does not parse, and XML of another kind has no plug-in entries: either way
    // the list stays empty and the page scans afresh.
    if (auto xml = juce::parseXML(cacheFile))
        list.recreateFromXml(*xml);
}

juce::String PluginListCache::write(const juce::KnownPluginList& list, const juce::File& cacheFile)
{
    const auto xml = list.createXml();

    if (xml == nullptr)
        return {};

    if (const auto created = cacheFile.getParentDirectory().createDirectory(); created.failed())
        return created.getErrorMessage();

    return xml->writeTo(cacheFile) ? juce::String() : "Could not write " + cacheFile.getFullPathName();
}
