#include "support/TemporaryHome.h"

#include <cstdlib>

namespace
{
const char* const variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
}

TemporaryHome::TemporaryHome() : home(juce::File::createTempFile("home"))
{
    home.createDirectory();
    for (const char* name : variables)
    {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
}

TemporaryHome::~TemporaryHome()
{
    for (const auto& [name, value] : saved)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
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
