#include "look/LanguageTable.h"
#include "platform/SystemFolders.h"
#include "selection/StartPanel.h"

#include <gtest/gtest.h>

// The start page names the VST3 folders that the list page searches on the running system (Windows' own on
// Windows), in the sentence of the interface's language.
TEST(StartPanel, NotesNameTheStandardFoldersOfThisSystemInEitherLanguage)
{
    juce::StringArray paths;
    for (const auto& folder : standardVst3Folders())
        paths.add(folder.getFullPathName());
    ASSERT_GE(paths.size(), 2);

    struct Case
    {
        bool japanese;
        juce::String start, end;
    };
    for (const auto& [japanese, start, end] :
         {Case{false, "The standard folders: ", "."},
          Case{true, juce::CharPointer_UTF8("標準フォルダー: "), juce::CharPointer_UTF8("。")}})
    {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        japaneseUi = japanese;
        const StartPanel page;
        japaneseUi = false;

        juce::String sentence;
        for (auto* child : page.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                for (const auto& line : juce::StringArray::fromLines(label->getText()))
                    if (line.startsWith(start))
                        sentence = line;
        EXPECT_EQ(sentence, start + paths.joinIntoString(", ") + end);
    }
}
