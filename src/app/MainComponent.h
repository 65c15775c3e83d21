#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "selection/PluginFileReads.h"

/** The main window's content. Owns the program-wide device and plug-in format managers and shows exactly one
    page: the start page, the plug-in list or the session page of one plug-in. Message thread only.

    Pages ask for a page change through callbacks; changes asked for by a page are posted, because the page
   that asks is destroyed by the change. */
class MainComponent : public juce::Component
{
public:
    MainComponent();
    ~MainComponent() override;

    void showStartPage();
    void showListPage();
    void showSession(const juce::PluginDescription& description);

    /** Finds the plug-ins in a chosen .vst3 file or bundle folder and opens one of them once the file has
       been read (the window goes on answering meanwhile): a warning when there is none, the session at once
       for one, a menu for several. */
    void openPluginFile(const juce::File& file);

    /** Opens an entry of the plug-in list once its file has been read safely (a warning otherwise); the
       window goes on answering while it is read. */
    void openListedPlugin(const juce::PluginDescription& description);

    /** Opens the plug-in file chooser; its result goes to openPluginFile. */
    void choosePluginFile();

    /** Shows a warning to the user; an asynchronous message box titled "Korvane" unless replaced. */
    std::function<void(const juce::String& message)> showWarning;

    juce::Component* getPage() const { return page.get(); }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void setPage(std::unique_ptr<juce::Component> newPage);
    void openReadPluginFile(const juce::File& file, const PluginFileReading& reading);
    void post(std::function<void(MainComponent&)> change);

    juce::AudioDeviceManager deviceManager;
    juce::AudioPluginFormatManager formatManager;
    std::unique_ptr<juce::Component> page;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::TooltipWindow tooltipWindow{this}; // shows the tooltips of every page (the Info rows)
    PluginFileReads fileReads;               // last: a read in progress ends before the rest goes

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
