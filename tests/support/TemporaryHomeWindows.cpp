#include "support/TemporaryHome.h"

#include <cstdlib>

namespace
{
// The shell's user folders (application data among them) are defined in the registry relative to
// USERPROFILE, which Wine expands from the process's environment.
const char* const variables[] = {"USERPROFILE", "APPDATA", "LOCALAPPDATA"};
} // namespace

TemporaryHome::TemporaryHome() : home(juce::File::createTempFile("home"))
{
    home.createDirectory();
    for (const char* name : variables)
    {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    const auto roaming = settingsFolder();
    const auto local = home.getChildFile("AppData/Local");
    roaming.createDirectory();
    local.createDirectory();
    _putenv_s("USERPROFILE", home.getFullPathName().toRawUTF8());
    _putenv_s("APPDATA", roaming.getFullPathName().toRawUTF8());
    _putenv_s("LOCALAPPDATA", local.getFullPathName().toRawUTF8());
}

TemporaryHome::~TemporaryHome()
{
    for (const auto& [name, value] : saved)
        _putenv_s(name.c_str(), value ? value->c_str() : "");
    home.deleteRecursively();
}

juce::File TemporaryHome::settingsFolder() const
{
    return home.getChildFile("AppData/Roaming");
}

juce::File TemporaryHome::vst3Folder() const
{
    return home.getChildFile("AppData/Local/Programs/Common/VST3");
}
