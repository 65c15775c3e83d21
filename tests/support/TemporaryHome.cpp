/*
 * Points HOME at a fresh temporary folder for the life of a test and clears the XDG config and
 * data variables; the destructor deletes the folder with everything in it.
 */
#include "support/TemporaryHome.h"

TemporaryHome::TemporaryHome() : home(juce::File::createTempFile("home"))
{
    home.createDirectory();
    environment.set("HOME", home.getFullPathName());
    environment.clear("XDG_CONFIG_HOME");
    environment.clear("XDG_DATA_HOME");
}

TemporaryHome::~TemporaryHome()
{
    home.deleteRecursively();
}

juce::File TemporaryHome::settingsFolder() const
{
    return home.getChildFile(".config");
}

juce::File TemporaryHome::vst3Folder() const
{
    return home.getChildFile(".vst3");
}
