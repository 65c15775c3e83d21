/*
 * Opens fixture bundles in a real session page and waits for the examination to reach ready. The
 * tests then check the Audio Test tab at index 2: that it runs offline with a loaded plug-in and
 * its ports, and that its open editor is closed and logged before the session's closing line when
 * the page is destroyed. With the Japanese flag set, every label, button and chooser text must
 * already be in the language table's Japanese form.
 */
#include "look/LanguageTable.h"
#include "session/SessionPageFixture.h"
#include "support/ForgivingXErrors.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// The Audio Test tab inside a session page: built when the analysis is finished, running offline, pictured in
// English and Japanese, and taken down in order when the page goes.

namespace
{
bool waitUntilReady(SessionPageFixture& session)
{
    // Returns pumpUntil's result, so the callers' ASSERT_TRUE fails the test if the page is not
    // ready within the limit.
    return pumpUntil([&] { return session.page->getState() == ExaminationState::ready; }, 120000);
}

/** Every text the tab's labels, buttons and choosers show. */
void collectTexts(juce::Component& component, juce::StringArray& texts)
{
    // Each component gives at most one kind of text, and a chooser gives all its items, not just
    // the selected one.
    if (auto* label = dynamic_cast<juce::Label*>(&component))
        texts.add(label->getText());
    else if (auto* button = dynamic_cast<juce::Button*>(&component))
        texts.add(button->getButtonText());
    else if (auto* chooser = dynamic_cast<juce::ComboBox*>(&component))
        for (int i = 0; i < chooser->getNumItems(); ++i)
            texts.add(chooser->getItemText(i));

    // Recursion reaches texts inside nested child components too.
    for (auto* child : component.getChildren())
        collectTexts(*child, texts);
}
} // namespace

TEST(AudioTestSession, TheReadyPageRunsTheTabOfflineAndClosesItInOrder)
{
    const ForgivingXErrors forgivingXErrors;
    SessionPageFixture session;
    session.open(session.fixture("Editor"));
    ASSERT_TRUE(waitUntilReady(session));

    auto* panel = session.page->getTestPanel();
    ASSERT_NE(panel, nullptr);
    auto& tabs = session.page->getTabs();
    EXPECT_EQ(tabs.getTabContentComponent(2), panel);
    EXPECT_EQ(tabs.getTabNames()[2], "Audio Test");
    EXPECT_TRUE(session.page->getExamination().getEngine().isOffline());
    EXPECT_NE(session.page->getExamination().getEngine().plugin(), nullptr);
    // The Editor fixture shows two plug-in input ports on the canvas.
    EXPECT_EQ(panel->getCanvas().getPorts().numVstIn, 2);

    tabs.setCurrentTabIndex(2);
    pumpFor(300);
    saveSnapshot(*session.page, "audiotest_session_offline_en");

    panel->openEditor();
    ASSERT_NE(panel->getEditorWindow(), nullptr);
    const auto logFile = session.logFile();
    // Destroying the page is what must close the editor. The log is read only afterwards, so it
    // holds the whole shutdown.
    session.page.reset();

    juce::StringArray lines;
    logFile.readLines(lines);
    const auto at = [&lines](const juce::String& text)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        // A missing text gives -1.
        return -1;
    };

    // The presence checks matter because a missing "closed" line's -1 would pass the order check
    // below.
    EXPECT_GE(at("[EDITOR] opened the plug-in editor"), 0);
    EXPECT_GE(at("[EDITOR] closed the plug-in editor"), 0);
    EXPECT_LT(at("[EDITOR] closed the plug-in editor"), at("[SESSION] closed"));
    // No top-level window is left, so the editor window went with the page.
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST(AudioTestSession, EveryTextOfTheTabIsTranslatedInJapanese)
{
    // Set before the page is built so the tab is made with Japanese texts. It is cleared at the
    // end for later tests.
    japaneseUi = true;
    SessionPageFixture session;
    session.open(session.fixture("Gain"));
    ASSERT_TRUE(waitUntilReady(session));
    auto& tabs = session.page->getTabs();
    tabs.setCurrentTabIndex(2);
    pumpFor(300);
    saveSnapshot(*session.page, "audiotest_session_offline_ja");

    juce::StringArray texts;
    collectTexts(*session.page->getTestPanel(), texts);

    // A text counts as translated when japaneseFor gives it back unchanged.
    for (const auto& text : texts)
        EXPECT_EQ(LanguageTable::get().japaneseFor(text), text) << "shown untranslated: " << text;

    // Keeps the loop from passing vacuously: the Open VST button must be among the texts, and its
    // tr form must differ from the English.
    EXPECT_TRUE(texts.contains(tr("Open VST")));
    EXPECT_NE(tr("Open VST"), "Open VST");
    japaneseUi = false;
}
