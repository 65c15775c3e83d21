#pragma once
#include "app/WhenWindowShows.h"
#include "look/KorvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Automation;
class MainComponent;
class WindowlessExamination;

/** The application object: start-up, the one main window, and a shut-down that ends the process at once so
   that no plug-in module is unloaded and no plug-in destructor runs at exit. Message thread only. */
class KorvaneApplication : public juce::JUCEApplication
{
public:
    KorvaneApplication();
    ~KorvaneApplication() override;

    const juce::String getApplicationName() override { return "Korvane"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override { quit(); }

    /** The main window; it owns its MainComponent as content. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow(const juce::String& name);
        void closeButtonPressed() override;
        MainComponent* getMainComponent() const { return mainComponent; }

    private:
        MainComponent* mainComponent = nullptr;
    };

private:
    std::unique_ptr<KorvaneLookAndFeel> lookAndFeel; // only with the window
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<WindowlessExamination> windowless; // an automation run that shows nothing
    std::unique_ptr<Automation> automation;            // only for "--auto" runs; destroyed first at shut-down
    std::unique_ptr<WhenWindowShows> commandLineFile;  // opens the file named on the command line
};
