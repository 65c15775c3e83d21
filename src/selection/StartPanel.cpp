/*
 * Builds and lays out the start page. The constructor sets every text once, translated through tr
 * except the title, the language label and the version. The two choice buttons and the language
 * selector only forward to onOpenFile, onShowList and onLanguageChanged, which the owner sets. The
 * folder buttons and the log switch act directly on the language table, the file browser and the
 * session log. showNotice shows or hides the notice label, and resized places a block in the
 * top-right corner and a column below the margins.
 */
#include "selection/StartPanel.h"

#include "log/SessionLog.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"
#include "platform/FileBrowser.h"
#include "platform/SystemFolders.h"

namespace
{
// Sets the text without notification, so no Label listener fires while the page is being built.
void setUpLabel(juce::Label& label, const juce::String& text, float height, int style, juce::uint32 colour,
                juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(uiFont(height, style));
    label.setColour(juce::Label::textColourId, juce::Colour(colour));
    label.setJustificationType(justification);
}

// The folders of the system the program runs on, as the list page searches them.
juce::String standardFoldersSentence()
{
    // Joins the full paths with ", " and puts them into the translated template at "{folders}", so
    // a translation must keep that placeholder. With two folders A and B the result reads "The
    // standard folders: A, B.".
    juce::StringArray paths;
    for (const auto& folder : standardVst3Folders())
        paths.add(folder.getFullPathName());
    return tr("The standard folders: {folders}.").replace("{folders}", paths.joinIntoString(", "));
}
} // namespace

StartPanel::StartPanel()
{
    // The title is passed without tr, so it reads the same in every language.
    setUpLabel(titleLabel, "Korvane", 28.0f, juce::Font::bold, Palette::text,
               juce::Justification::centredLeft);
    setUpLabel(
        subtitleLabel,
        tr("Checks a VST3 plug-in: information, channel formats, memory / CPU / response time, latency, "
           "and a test with sound."),
        14.0f, juce::Font::plain, Palette::label, juce::Justification::centredLeft);
    setUpLabel(notesLabel,
               tr("The list is searched only after you choose the second button (searching takes time).") +
                   "\n" + standardFoldersSentence() + "\n" +
                   tr("VST2 (.dll) plug-ins are not supported (they need the Steinberg VST2 SDK)."),
               12.0f, juce::Font::plain, Palette::label, juce::Justification::topLeft);
    setUpLabel(languageLabel, "Language", 12.0f, juce::Font::plain, Palette::label,
               juce::Justification::centredRight);
    setUpLabel(versionLabel, juce::String("v") + JUCE_APPLICATION_VERSION_STRING, 12.0f, juce::Font::plain,
               Palette::label, juce::Justification::centredRight);

    // The notice label starts empty and is added with addChildComponent, so it stays hidden until
    // showNotice gives it text.
    setUpLabel(noticeLabel, {}, 13.0f, juce::Font::plain, Palette::orange, juce::Justification::topLeft);
    addChildComponent(noticeLabel);

    languageSelector.addItem("English", 1);
    languageSelector.addItem(juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"), 2);
    // The initial selection follows japaneseUi and sends no notification, so building the page
    // does not report a language change.
    languageSelector.setSelectedId(japaneseUi ? 2 : 1, juce::dontSendNotification);
    // Reports true only when item 2 is selected and false for item 1. The null check lets the page
    // work before the owner sets the callback.
    languageSelector.onChange = [this]
    {
        if (onLanguageChanged)
            onLanguageChanged(languageSelector.getSelectedId() == 2);
    };

    openFileButton.setButtonText(tr("Choose a VST3 file or folder (.vst3) ..."));
    openFileButton.onClick = [this]
    {
        if (onOpenFile)
            onOpenFile();
    };
    listButton.setButtonText(tr("Choose from the VST3 plug-ins in the standard folders ..."));
    listButton.onClick = [this]
    {
        if (onShowList)
            onShowList();
    };
    languageFolderButton.setButtonText(tr("Open language folder (CSV)"));
    // The language table is loaded for editing before its folder is shown in the file browser.
    languageFolderButton.onClick = []
    {
        LanguageTable::loadCsvForEditing();
        showFolderInFileBrowser(languageFolder());
    };
    logFolderButton.setButtonText(tr("Open log folder"));
    logFolderButton.onClick = []
    {
        // The folder is created first, so there is something to show even before any log has been
        // written.
        logFolder().createDirectory();
        showFolderInFileBrowser(logFolder());
    };

    logSwitch.setButtonText(tr("Enable Log"));
    // The switch starts from the user setting and falls back to the default when that key is
    // absent.
    logSwitch.setToggleState(
        AppSettings::user().getBoolValue(AppSettings::logEnabled, AppSettings::defaultLogEnabled),
        juce::dontSendNotification);
    // Each click switches the session log on or off to match the new toggle state.
    logSwitch.onClick = [this] { SessionLog::get().setEnabled(logSwitch.getToggleState()); };

    // noticeLabel is left out of this list because it was already added, hidden.
    for (auto* child : std::initializer_list<juce::Component*>{
             &titleLabel, &subtitleLabel, &notesLabel, &languageLabel, &versionLabel, &languageSelector,
             &openFileButton, &listButton, &languageFolderButton, &logFolderButton, &logSwitch})
        addAndMakeVisible(child);
}

void StartPanel::showNotice(const juce::String& text)
{
    noticeLabel.setText(text, juce::dontSendNotification);
    // Any non-empty text shows the label and an empty text hides it.
    noticeLabel.setVisible(text.isNotEmpty());
}

void StartPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(Palette::background));
}

// The corner block is the top 90 px of the right 280 px, reduced by 14 and 6, giving 252 × 78 px.
// It takes version 18, a gap of 4, the language row 26, a gap of 4 and the button 24, which is 76
// px in all.
void StartPanel::resized()
{
    // juce::Rectangle's remove* operations clamp every take to what is left.
    auto corner = getLocalBounds().removeFromTop(90).removeFromRight(280).reduced(14, 6);
    versionLabel.setBounds(corner.removeFromTop(18));
    corner.removeFromTop(4);
    auto languageRow = corner.removeFromTop(26);
    languageSelector.setBounds(languageRow.removeFromRight(130));
    // The label gets what the 130 px selector leaves, less 6 px: 252 − 130 − 6 = 116 px.
    languageLabel.setBounds(languageRow.withTrimmedRight(6));
    corner.removeFromTop(4);
    languageFolderButton.setBounds(corner.removeFromTop(24));

    auto column = getLocalBounds().reduced(60, 50);
    // Buttons are capped at 640 px. A 1000 px wide page gives a column of 880 px and buttons of
    // 640 px, while a 600 px page gives 480 px for both.
    const int buttonWidth = juce::jmin(640, column.getWidth());
    titleLabel.setBounds(column.removeFromTop(44));
    subtitleLabel.setBounds(column.removeFromTop(26));
    column.removeFromTop(30);
    openFileButton.setBounds(column.removeFromTop(64).withWidth(buttonWidth));
    column.removeFromTop(14);
    listButton.setBounds(column.removeFromTop(64).withWidth(buttonWidth));
    column.removeFromTop(24);
    notesLabel.setBounds(column.removeFromTop(70));
    column.removeFromTop(10);
    // The row holds the log switch (160 px), a gap of 8 px and the log folder button (170 px), so
    // it needs 338 px within buttonWidth.
    auto bottomRow = column.removeFromTop(28).withWidth(buttonWidth);
    logSwitch.setBounds(bottomRow.removeFromLeft(160));
    bottomRow.removeFromLeft(8);
    logFolderButton.setBounds(bottomRow.removeFromLeft(170));
    column.removeFromTop(14);
    noticeLabel.setBounds(column.removeFromTop(60));
}
