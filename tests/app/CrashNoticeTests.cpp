/*
 * Checks the text that tells of a crash in the last session, and where the start page places it.
 * The first test sets the global japaneseUi flag and resets it to false at its end, so later tests
 * see English text.
 */
#include "app/CrashNotice.h"
#include "look/LanguageTable.h"
#include "selection/StartPanel.h"

#include <gtest/gtest.h>

TEST(CrashNotice, NamesThePluginWhatRanAndTheLogWhenThereWasOne)
{
    // The third field is the log path. When it is empty there is no log, and the text ends after
    // the activity in parentheses.
    const CrashMarker withLog{"Fixture CrashAt96k", "sample rate 96000", "/logs/Korvane_Fixture.txt"};
    const CrashMarker withoutLog{"Fixture CrashOnCreate", "loading", ""};

    EXPECT_EQ(crashNoticeText(withLog), "The last session ended when the plug-in crashed: Fixture CrashAt96k "
                                        "(sample rate 96000). Its log: /logs/Korvane_Fixture.txt");
    EXPECT_EQ(crashNoticeText(withoutLog),
              "The last session ended when the plug-in crashed: Fixture CrashOnCreate (loading).");

    japaneseUi = true;
    EXPECT_TRUE(crashNoticeText(withLog).startsWith(juce::CharPointer_UTF8(
        "前回のセッションはプラグインのクラッシュで終わりました: Fixture CrashAt96k")));
    japaneseUi = false;
}

TEST(CrashNotice, StartPageShowsTheNoticeClearOfItsControlsUntilItIsCleared)
{
    StartPanel page;
    page.setSize(1280, 880);
    const juce::String text = "The last session ended when the plug-in crashed: X (loading).";
    page.showNotice(text);

    juce::Label* notice = nullptr;
    // The notice is found by its text among the page's direct children.
    for (auto* child : page.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == text)
            notice = label;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(page.getLocalBounds().contains(notice->getBounds()));
    EXPECT_GT(notice->getHeight(), 0);
    // Every other visible child must lie clear of the notice, so the notice never covers a
    // control.
    for (auto* child : page.getChildren())
    {
        if (child != notice && child->isVisible())
        {
            EXPECT_FALSE(notice->getBounds().intersects(child->getBounds())) << child->getName();
        }
    }

    // An empty text hides the notice but keeps the same label.
    page.showNotice({});
    EXPECT_FALSE(notice->isVisible());
}
