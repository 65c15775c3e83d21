/*
 * Shows one page at a time and swaps it when a page's callback asks; those requests go through
 * post so that a page is not destroyed inside its own callback. Each asynchronous callback (posted
 * changes, the file chooser, file reads, the choice menu) holds a SafePointer and does nothing
 * once the component is gone. Opening a plug-in, whether chosen as a file or picked from the list,
 * always goes through fileReads first. A read ends in a warning, in a session for a single
 * plug-in, or in a choice menu for several.
 */
#include "app/MainComponent.h"

#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"
#include "platform/SystemFolders.h"
#include "selection/ListPanel.h"
#include "selection/PluginChoiceMenu.h"
#include "selection/PluginFileReader.h"
#include "selection/StartPanel.h"
#include "session/SessionComponent.h"

MainComponent::MainComponent()
{
    // A public member, so it can be replaced; this default shows a non-blocking box.
    showWarning = [](const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Korvane", message); };
    // Only the VST3 format is registered; the format manager takes ownership of the new object.
    formatManager.addFormat(new juce::VST3PluginFormat());
    // The start page is made before the component has a size; it gets its bounds when setSize
    // calls resized.
    showStartPage();
    setSize(1280, 880);
}

MainComponent::~MainComponent()
{
    // The page first: a session page must never outlive the managers it was given.
    page.reset();
    fileChooser.reset();
}

void MainComponent::post(std::function<void(MainComponent&)> change)
{
    // Checked when the queued call runs, not when it is posted.
    juce::Component::SafePointer<MainComponent> self(this);
    juce::MessageManager::callAsync(
        [self, change = std::move(change)]
        {
            if (self != nullptr)
                change(*self);
        });
}

void MainComponent::setPage(std::unique_ptr<juce::Component> newPage)
{
    // Assigning destroys the previous page here, which is why a page's own callbacks must post
    // their changes instead of calling in directly.
    page = std::move(newPage);
    addAndMakeVisible(*page);
    // Brought to the front without taking keyboard focus.
    page->toFront(false);
    page->setBounds(getLocalBounds());
}

void MainComponent::showStartPage()
{
    auto start = std::make_unique<StartPanel>();
    start->onOpenFile = [this] { choosePluginFile(); };
    start->onShowList = [this] { showListPage(); };
    start->onLanguageChanged = [this](bool japanese)
    {
        japaneseUi = japanese;
        juce::Typeface::clearTypefaceCache(); // the look picks the typeface by language
        LanguageTable::loadCsv();
        AppSettings::user().setValue(AppSettings::language, japanese ? "ja" : "en");
        AppSettings::user().saveIfNeeded();
        // Rebuilds the start page so its texts come from the table just loaded; posted because
        // this runs inside the start page's own callback.
        post([](MainComponent& main) { main.showStartPage(); });
    };
    setPage(std::move(start));
}

void MainComponent::showListPage()
{
    auto list = std::make_unique<ListPanel>(formatManager);
    list->onBack = [this] { post([](MainComponent& main) { main.showStartPage(); }); };
    list->onOpen = [this](const juce::PluginDescription& description)
    { post([description](MainComponent& main) { main.openListedPlugin(description); }); };
    setPage(std::move(list));
}

void MainComponent::showSession(const juce::PluginDescription& description)
{
    // The session is given references to the component's device and format managers, which is why
    // the destructor drops the page first.
    auto session = std::make_unique<SessionComponent>(description, deviceManager, formatManager);
    session->onBack = [this] { post([](MainComponent& main) { main.showStartPage(); }); };
    setPage(std::move(session));
}

void MainComponent::choosePluginFile()
{
    // Falls back to pluginChooserDefaultFolder when no folder has been stored yet.
    const auto start = AppSettings::user().getValue(AppSettings::lastDirectory,
                                                    pluginChooserDefaultFolder().getFullPathName());
    // Kept as a member because an asynchronous chooser has to stay alive until its callback has
    // run.
    fileChooser = std::make_unique<juce::FileChooser>(tr("Choose a VST3 plug-in (.vst3 file or folder)"),
                                                      juce::File(start), "*.vst3", false, false, nullptr);

    constexpr int chooserFlags = juce::FileBrowserComponent::openMode |
                                 juce::FileBrowserComponent::canSelectFiles |
                                 juce::FileBrowserComponent::canSelectDirectories;
    juce::Component::SafePointer<MainComponent> self(this);
    fileChooser->launchAsync(chooserFlags,
                             [self](const juce::FileChooser& chooser)
                             {
                                 const auto chosen = chooser.getResult();
                                 // An empty File means the chooser was cancelled.
                                 if (self == nullptr || chosen == juce::File())
                                     return;
                                 // The parent is stored, so for a bundle folder the next chooser
                                 // opens in the folder that holds the bundle.
                                 AppSettings::user().setValue(AppSettings::lastDirectory,
                                                              chosen.getParentDirectory().getFullPathName());
                                 AppSettings::user().saveIfNeeded();
                                 self->openPluginFile(chosen);
                             });
}

void MainComponent::openPluginFile(const juce::File& file)
{
    // The file is read in a child process (a plug-in that crashes there costs a warning, not the program), on
    // a thread of its own, so the window goes on answering for as long as the child takes (up to 30 s).
    juce::Component::SafePointer<MainComponent> self(this);
    fileReads.read(file,
                   [self, file](const PluginFileReading& reading)
                   {
                       if (self != nullptr)
                           self->openReadPluginFile(file, reading);
                   });
}

void MainComponent::openReadPluginFile(const juce::File& file, const PluginFileReading& reading)
{
    const auto warning = pluginFileReadingWarning(reading, file);
    const auto& choices = reading.found;

    if (warning.isNotEmpty())
    {
        showWarning(warning);
        return;
    }

    // A file with a single plug-in skips the menu.
    if (choices.size() == 1)
    {
        showSession(choices.front());
        return;
    }

    juce::Component::SafePointer<MainComponent> self(this);
    makePluginChoiceMenu(choices).showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                                                [self, choices](int result)
                                                {
                                                    // Menu item IDs count from 1 and 0 means dismissed;
                                                    // a result of 2 opens choices[1].
                                                    if (self != nullptr && result >= 1 &&
                                                        result <= (int)choices.size())
                                                        self->showSession(choices[(size_t)result - 1]);
                                                });
}

void MainComponent::openListedPlugin(const juce::PluginDescription& description)
{
    // The scan read the file long ago; it is read again in a child, so that a plug-in that crashes now still
    // cannot take the program with it before its session starts.
    const juce::File file(description.fileOrIdentifier);
    juce::Component::SafePointer<MainComponent> self(this);
    fileReads.read(file,
                   [self, file, description](const PluginFileReading& reading)
                   {
                       if (self == nullptr)
                           return;

                       // Only a described reading counts as success; the listed description is
                       // then opened as it is, not one from the fresh reading.
                       if (reading.outcome != PluginFileReading::described)
                           self->showWarning(pluginFileReadingWarning(reading, file));
                       else
                           self->showSession(description);
                   });
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(Palette::background));
}

void MainComponent::resized()
{
    // Before the first page exists there is nothing to size.
    if (page != nullptr)
        page->setBounds(getLocalBounds());
}
