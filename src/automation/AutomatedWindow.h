#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** What an automation run needs of the main window, given by the application that owns both: the window's
    content (photographed whole), the page it shows now and a way to open a plug-in's session page. */
struct AutomatedWindow
{
    juce::Component* content = nullptr;
    std::function<juce::Component*()> currentPage;
    std::function<void(const juce::PluginDescription&)> showSession;
};
