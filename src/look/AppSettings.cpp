#include "look/AppSettings.h"

#include "platform/SystemFolders.h"

namespace
{
juce::PropertiesFile::Options optionsFor(const juce::String& storageName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = storageName;
    // The user's application data folder of this system (~/.config/<name>), not a folder in the home itself.
    options.folderName = userSettingsFolder(storageName).getFullPathName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    return options;
}
} // namespace

juce::ApplicationProperties& AppSettings::get()
{
    // Lives until the process ends; the process is ended without running static destructors anyway.
    static auto* properties = []
    {
        auto* p = new juce::ApplicationProperties();
        p->setStorageParameters(optionsFor("Korvane"));
        return p;
    }();
    return *properties;
}

void AppSettings::configure(bool automationRun)
{
    get().setStorageParameters(optionsFor(storageNameFor(automationRun)));
}

juce::String AppSettings::storageNameFor(bool automationRun)
{
    return automationRun ? "KorvaneAuto" : "Korvane";
}

juce::PropertiesFile& AppSettings::user()
{
    return *get().getUserSettings();
}

juce::File AppSettings::fileFor(const juce::String& storageName)
{
    return optionsFor(storageName).getDefaultFile();
}
