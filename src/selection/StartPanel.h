#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The first page: choose a plug-in file or the list of installed plug-ins, switch the language and logging,
    open the language and log folders. All texts are fixed when the page is built; a language switch rebuilds
   it. Message thread only. */
class StartPanel : public juce::Component
{
public:
    StartPanel();

    std::function<void()> onOpenFile;
    std::function<void()> onShowList;
    std::function<void(bool japanese)> onLanguageChanged;

    /** Shows a notice below the controls (the crash of the last session); an empty text hides it. */
    void showNotice(const juce::String& text);

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    juce::Label titleLabel, subtitleLabel, notesLabel, languageLabel, versionLabel, noticeLabel;
    juce::ComboBox languageSelector;
    juce::TextButton openFileButton, listButton, languageFolderButton, logFolderButton;
    juce::ToggleButton logSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StartPanel)
};
