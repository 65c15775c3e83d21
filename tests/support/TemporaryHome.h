#pragma once
#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

/** Points HOME (and the XDG folders below it) at a fresh temporary folder for the life of a test, so that the
    settings, ~/.vst3 and ~/.local/share are the test's own. Restores the old values afterwards. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();
    const juce::File& folder() const { return home; }

private:
    juce::File home;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
