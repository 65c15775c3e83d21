/*
 * Drives MainComponent inside the test process: it switches pages, opens plug-in files and reports
 * warnings through its replaceable showWarning callback. Some page changes are posted to the
 * message loop, so those tests pump the loop before checking the new page, and the page that asked
 * stays alive until then. The fixture resets the settings and the language flag and gives each
 * test a fresh home, because the language choice is both stored on disk and held in a global. The
 * last test checks the choice menu's texts and item IDs on their own.
 */
#include "app/MainComponent.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "selection/ListPanel.h"
#include "selection/PluginChoiceMenu.h"
#include "selection/StartPanel.h"
#include "session/SessionComponent.h"
#include "support/MessageLoop.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// Runs queued messages for the given time, which carries out the page changes the component has
// posted.
void runMessageLoop(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Returns the first direct child of the type that passes the test, or nullptr when none does; only
// one level is searched.
template <typename ChildType>
ChildType* findChild(juce::Component& parent, const std::function<bool(ChildType&)>& matches = {})
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ChildType*>(child))
            if (!matches || matches(*typed))
                return typed;
    return nullptr;
}

// Finds the start page's file button by its text. It returns an empty string when another page is
// shown, which lets a test tell the pages apart.
juce::String openFileButtonText(MainComponent& main)
{
    auto* start = dynamic_cast<StartPanel*>(main.getPage());
    if (start == nullptr)
        return {};
    auto* button = findChild<juce::TextButton>(*start, [](juce::TextButton& b)
                                               { return b.getButtonText().contains("VST3 "); });
    return button != nullptr ? button->getButtonText() : juce::String();
}

class MainComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings are process-wide, so resetting them keeps one test's language from
        // reaching the next.
        AppSettings::configure(false);
        japaneseUi = false;
    }
    TemporaryHome home;
};
} // namespace

TEST_F(MainComponentTest, LanguageSwitchRebuildsTheStartPageAndIsStored)
{
    MainComponent main;
    const auto englishText = openFileButtonText(main);
    ASSERT_EQ(englishText, "Choose a VST3 file or folder (.vst3) ...");

    for (const bool japanese : {true, false})
    {
        juce::Component::SafePointer<juce::Component> askingPage(main.getPage());
        auto* selector = findChild<juce::ComboBox>(*main.getPage());
        ASSERT_NE(selector, nullptr);
        // Item ID 2 selects Japanese and 1 selects English; the synchronous notification makes the
        // page ask for the change inside this call.
        selector->setSelectedId(japanese ? 2 : 1, juce::sendNotificationSync);

        // The page that asked is still there until the posted change runs.
        EXPECT_NE(askingPage, nullptr);
        runMessageLoop(100);

        EXPECT_EQ(japaneseUi, japanese);
        EXPECT_EQ(AppSettings::user().getValue(AppSettings::language), japanese ? "ja" : "en");
        // A SafePointer turns null once its component is deleted, which shows the page was
        // replaced and not just relabelled.
        EXPECT_EQ(askingPage, nullptr) << "the page was rebuilt";
        EXPECT_NE(dynamic_cast<StartPanel*>(main.getPage()), nullptr);
        // In English the button keeps its first text; in Japanese the text differs.
        EXPECT_EQ(openFileButtonText(main) != englishText, japanese);
        auto* languageLabel =
            findChild<juce::Label>(*main.getPage(), [](juce::Label& l) { return l.getText() == "Language"; });
        EXPECT_NE(languageLabel, nullptr) << "the language label is never translated";
    }
}

TEST_F(MainComponentTest, FolderWithoutPluginWarnsWithItsPathAndStays)
{
    MainComponent main;
    juce::StringArray warnings;
    main.showWarning = [&](const juce::String& message) { warnings.add(message); };
    auto* start = main.getPage();

    const auto folder = home.folder().getChildFile("Nothing here");
    folder.createDirectory();
    const auto notAPlugin = home.folder().getChildFile("NotAPlugin.vst3");
    notAPlugin.replaceWithText("just text");

    // An empty folder, a .vst3 file that holds plain text and a path that does not exist must each
    // give the same warning, ending with their path.
    for (const auto& file : {folder, notAPlugin, home.folder().getChildFile("missing.vst3")})
    {
        const auto before = warnings.size();
        main.openPluginFile(file);
        // The warning may arrive later, so the loop is pumped until one more message has been
        // counted.
        ASSERT_TRUE(pumpUntil([&] { return warnings.size() > before; }));
        EXPECT_EQ(warnings.strings.getLast(), "No VST3 plug-in was found in:\n" + file.getFullPathName());
        // The same start page object must remain, so no page change happened.
        EXPECT_EQ(main.getPage(), start);
    }
}

TEST_F(MainComponentTest, PluginThatCrashesWhileBeingReadWarnsAndLeavesTheProgramRunning)
{
    // Read in this process, the file would end the test at once.
    const auto crasher = juce::File(KORVANE_CRASH_FIXTURE_DIR).getChildFile("FixtureCrasher.vst3");
    juce::PluginDescription listed;
    listed.name = "Fixture Crasher";
    listed.pluginFormatName = "VST3";
    listed.fileOrIdentifier = crasher.getFullPathName();
    const std::function<void(MainComponent&)> ways[] = {
        [&](MainComponent& main) { main.openPluginFile(crasher); },
        [&](MainComponent& main) { main.openListedPlugin(listed); },
    };

    for (const auto& open : ways)
    {
        MainComponent main;
        juce::StringArray warnings;
        main.showWarning = [&](const juce::String& message) { warnings.add(message); };
        auto* start = main.getPage();

        open(main);
        // The file is read elsewhere, so no warning exists right after the call returns.
        EXPECT_TRUE(warnings.isEmpty()) << "the message thread does not wait for the reading";
        ASSERT_TRUE(pumpUntil([&] { return !warnings.isEmpty(); }));
        pumpFor(100); // and no second answer
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0], "The plug-in crashed while it was being read: " + crasher.getFullPathName());
        EXPECT_EQ(main.getPage(), start);
    }
}

TEST_F(MainComponentTest, OnePluginOpensTheSessionAtOnce)
{
    const juce::File gain = juce::File(KORVANE_FIXTURE_DIR).getChildFile("FixtureGain.vst3");
    ASSERT_TRUE(gain.exists());
    MainComponent main;
    main.openPluginFile(gain);
    // A file holding one plug-in leads straight to the session page, with no choice menu.
    EXPECT_TRUE(pumpUntil([&] { return dynamic_cast<SessionComponent*>(main.getPage()) != nullptr; }));
    // showStartPage replaces the page at once, without pumping the loop.
    main.showStartPage();
    EXPECT_NE(dynamic_cast<StartPanel*>(main.getPage()), nullptr);
}

TEST_F(MainComponentTest, ListPageGoesBackThroughAPostedChange)
{
    MainComponent main;
    main.showListPage();
    auto* list = dynamic_cast<ListPanel*>(main.getPage());
    ASSERT_NE(list, nullptr);
    // onBack only posts the change: the list page is still shown right after the call and is
    // replaced once the loop has run.
    list->onBack();
    EXPECT_EQ(main.getPage(), list);
    runMessageLoop(100);
    EXPECT_NE(dynamic_cast<StartPanel*>(main.getPage()), nullptr);
}

TEST(PluginChoiceMenu, HeaderCountsThePluginsAndItemsNameThem)
{
    std::vector<juce::PluginDescription> choices(2);
    choices[0].name = "Fixture Twin A";
    choices[0].manufacturerName = "Korvane Fixtures";
    choices[1].name = "Fixture Twin B";
    choices[1].manufacturerName = "Korvane Fixtures";

    // The header is the first item, and ids[0], its ID, is not checked; the plug-ins follow with
    // IDs 1 and 2 in the order given.
    const auto menu = makePluginChoiceMenu(choices);
    juce::StringArray texts;
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        texts.add(it.getItem().text);
        ids.add(it.getItem().itemID);
    }
    // Each plug-in item reads its name, then three spaces, then the manufacturer in parentheses.
    EXPECT_EQ(texts, juce::StringArray(
                         {"This file contains 2 plug-ins. Choose one:", "Fixture Twin A   (Korvane Fixtures)",
                          "Fixture Twin B   (Korvane Fixtures)"}));
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 2);
}
