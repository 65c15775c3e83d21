/*
 * Starts the program from its command line and picks one of three setups: a windowless automation
 * run driven through a WindowlessExamination, an automation run driving the main window through
 * windowHost, or an interactive window that may open a plug-in file once it shows. Crash handling
 * is set up first: a marker left by the previous session is taken for the start page's notice,
 * then the handler is installed on the same file. finishRun stores the exit code that shutdown
 * finally passes to exitProcessNow after releasing its owned objects and closing the log and
 * settings.
 */
#include "app/KorvaneApplication.h"

#include "app/AppIcon.h"
#include "app/CommandLine.h"
#include "app/CrashNotice.h"
#include "app/MainComponent.h"
#include "app/WindowlessExamination.h"
#include "automation/Automation.h"
#include "automation/AutomationOptions.h"
#include "automation/AutomationSupervisor.h"
#include "automation/WindowPicture.h"
#include "instance/Graveyard.h"
#include "log/SessionLog.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"
#include "platform/FatalSignalGuard.h"
#include "platform/JackMessages.h"
#include "platform/ProcessExit.h"
#include "selection/StartPanel.h"
#include "session/SessionComponent.h"

namespace
{
// Null whenever the main component shows another page, such as the start page or the list.
SessionComponent* sessionPageOf(MainComponent& main)
{
    return dynamic_cast<SessionComponent*>(main.getPage());
}

// The automation's view of the main window: its session page's examination, tabs and picture.
AutomationHost windowHost(MainComponent& main)
{
    // Every callback looks the session page up again when it is called, because each page change
    // replaces the page; `main` is captured by reference and must outlive the host.
    AutomationHost host;
    host.openExamination = [&main](const juce::PluginDescription& description)
    { main.showSession(description); };
    host.examination = [&main]() -> Examination*
    {
        auto* page = sessionPageOf(main);
        return page != nullptr ? &page->getExamination() : nullptr;
    };
    host.picture = [&main] { return windowPicture(main); };
    host.showTab = [&main](int tab)
    {
        if (auto* page = sessionPageOf(main))
            page->getTabs().setCurrentTabIndex(tab, true);
    };
    host.showSpeakerTables = [&main](bool tables)
    {
        if (auto* page = sessionPageOf(main))
            page->getChannelsPanel().showSpeakerTables(tables);
    };
    // Counts every top-level window, not only the main one.
    host.topLevelWindows = [] { return juce::TopLevelWindow::getNumTopLevelWindows(); };
    return host;
}
} // namespace

KorvaneApplication::KorvaneApplication() = default;
KorvaneApplication::~KorvaneApplication() = default;

KorvaneApplication::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(name, juce::Colour(Palette::background), juce::DocumentWindow::allButtons, true)
{
    const auto icon = loadAppIcon();
    if (icon.isValid())
        setIcon(icon);

    auto content = std::make_unique<MainComponent>();
    // A raw pointer is kept before ownership passes to the window; it stays valid as long as the
    // window does.
    mainComponent = content.get();
    setUsingNativeTitleBar(true);
    setContentOwned(content.release(), true);
    setResizable(true, true);
    setResizeLimits(980, 620, 4000, 3000);

    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Fits 1280×880 inside the primary display's usable area, leaving 40 and 60 pixels spare; a
    // usable area of 1366×728 gives jmin(1280, 1326) × jmin(880, 668) = 1280×668.
    centreWithSize(juce::jmin(1280, area.getWidth() - 40), juce::jmin(880, area.getHeight() - 60));
    setVisible(true);

    // getPeer() is null until the window is on the desktop, so the icon is given to the native
    // peer only now that the window is visible.
    if (icon.isValid())
        if (auto* peer = getPeer())
            peer->setIcon(icon);
}

void KorvaneApplication::MainWindow::closeButtonPressed()
{
    // Closing the window takes the same path as a quit requested by the system.
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void KorvaneApplication::initialise(const juce::String&)
{
    const auto arguments = getCommandLineParameterArray();
    const auto options = parseCommandLine(arguments);
    silenceJackLibraryMessages();

    // Configured before anything below reads a setting: the storage name of the crash marker and
    // the stored language depend on it.
    AppSettings::configure(options.automationRun);

    // A crash of the last session is told once, on the first start page; automation runs report their own.
    // A supervised run writes where its supervisor will look, a file of that run's own.
    const auto markerFile = options.crashMarker != juce::File()
                                ? options.crashMarker
                                : crashMarkerFile(AppSettings::storageNameFor(options.automationRun));
    // The previous session's record is taken before install points the new handler at the same
    // file; automation runs do not take it.
    const auto lastCrash = options.automationRun ? std::nullopt : FatalSignalGuard::takeMarker(markerFile);
    FatalSignalGuard::install(markerFile);
    if (arguments.contains(supervisedOption))
        connectToAutomationSupervisor();

    const auto language = options.hasLanguage ? options.language
                                              : AppSettings::user().getValue(AppSettings::language,
                                                                             AppSettings::defaultLanguage);
    // Must be set before LanguageTable::loadCsv, which loads the table for this flag; the start
    // page's language change keeps the same order.
    japaneseUi = language == "ja";
    LanguageTable::loadCsv();

    // The stored return value is what shutdown later hands to exitProcessNow.
    const auto finishRun = [this](int exitCode)
    {
        setApplicationReturnValue(exitCode);
        quit();
    };

    // An automation run that shows nothing opens no window: it needs no display, fonts or look.
    if (options.automationRun &&
        !needsWindow(parseAutomationOptions(arguments, juce::File::getCurrentWorkingDirectory())))
    {
        windowless = std::make_unique<WindowlessExamination>();
        // Only openExamination and examination are set; the other callbacks stay as a default
        // AutomationHost has them.
        AutomationHost host;
        host.openExamination = [this](const juce::PluginDescription& description)
        { windowless->open(description); };
        host.examination = [this] { return windowless->get(); };
        automation = std::make_unique<Automation>(host, arguments, finishRun);
        // Returns before the look-and-feel and the window are made, so this run creates nothing
        // graphical.
        return;
    }

    lookAndFeel = std::make_unique<KorvaneLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel.get());

    mainWindow = std::make_unique<MainWindow>(getApplicationName());
    // Only a positive width re-centres the window; the height given with it is used as it is.
    if (options.windowWidth > 0)
        mainWindow->centreWithSize(options.windowWidth, options.windowHeight);

    // The notice appears only if the first page is the start page; the dynamic_cast yields null
    // otherwise.
    if (lastCrash.has_value())
        if (auto* start = dynamic_cast<StartPanel*>(mainWindow->getMainComponent()->getPage()))
            start->showNotice(crashNoticeText(*lastCrash));

    if (options.automationRun)
        automation =
            std::make_unique<Automation>(windowHost(*mainWindow->getMainComponent()), arguments, finishRun);
    else if (options.pluginToOpen != juce::File())
        // Opened once the window is showing: the choice menu of a file with several plug-ins belongs to it.
        commandLineFile = std::make_unique<WhenWindowShows>(
            *mainWindow, [main = mainWindow->getMainComponent(), file = options.pluginToOpen]
            { main->openPluginFile(file); });
}

void KorvaneApplication::shutdown()
{
    // The automation and the windowless examination hold callbacks that reach into the window or
    // the examination, and commandLineFile holds a reference to the window, so all three go before
    // the window.
    automation.reset();
    windowless.reset();
    commandLineFile.reset();
    mainWindow.reset();
    SessionLog::get().shutdown();
    AppSettings::get().closeFiles();
    kv::Graveyard::get().abandonAll();
    // The exit code is the one finishRun stored, or the application's default when no run set one.
    exitProcessNow(getApplicationReturnValue());
}
