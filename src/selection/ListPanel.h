#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The page that lists the VST3 plug-ins of the standard folders so that the user can pick one.

    The list comes from the cache file at once; the folders are scanned on the "Korvane scanner" thread only
   when there is no cached list or the user presses Rescan. A plug-in that brought the program down during a
   scan is named by the scanner's crash record and blacklisted by the next scan. Message thread, except
   ScanThread. */
class ListPanel : public juce::Component, public juce::ListBoxModel, private juce::Timer
{
public:
    /** Scans the standard VST3 folders when a scan is needed. */
    explicit ListPanel(juce::AudioPluginFormatManager& formatManager);
    ListPanel(juce::AudioPluginFormatManager& formatManager, const juce::FileSearchPath& foldersToScan);
    ~ListPanel() override;

    std::function<void()> onBack;
    std::function<void(const juce::PluginDescription&)> onOpen;

    /** Stops any running scan and searches the folders again; entries whose files did not change are kept. */
    void startScan();

    /** Asks the scan thread to end and waits for it (5 s at most); a scan stopped this way is not cached. */
    void stopScan();

    /** Stops the scan and asks for the selected row to be opened; nothing when no row is selected. */
    void openSelected();

    bool isScanning() const { return scanning; }
    juce::String getStatusText() const { return statusLabel.getText(); }

    /** The rows shown: the VST3 entries of the list, sorted by name. */
    const std::vector<juce::PluginDescription>& getRows() const { return visible; }

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    class ScanThread;

    void timerCallback() override;
    void refreshVisible();
    void collectFinishedScan(const juce::StringArray& failedFiles);
    void saveCache();

    juce::AudioPluginFormatManager* formatManager;
    juce::FileSearchPath folders;
    juce::KnownPluginList knownPlugins;
    std::vector<juce::PluginDescription> visible;

    juce::ListBox listBox;
    juce::TextButton backButton, openButton, rescanButton;
    juce::Label statusLabel;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};

    std::unique_ptr<ScanThread> scanThread;
    bool scanning = false;

    // Written by the scan thread, read by the page timer.
    juce::CriticalSection scanLock;
    bool scanFinished = false;
    float scanProgress = 0.0f;
    juce::String scanCurrentFile;
    int scanCount = 0;
    juce::StringArray scanFailedFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ListPanel)
};
