#include "platform/FileBrowser.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInChild.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** Puts a folder in front of PATH for the scope's life. */
class FolderFirstOnPath
{
public:
    explicit FolderFirstOnPath(const juce::File& folder)
    {
        const auto separator = juce::File::getSeparatorChar() == '\\' ? ";" : ":";
        const char* path = std::getenv("PATH");
        environment.set("PATH",
                        folder.getFullPathName() + separator + juce::String(path != nullptr ? path : ""));
    }

private:
    ScopedEnvironment environment;
};

TEST(PlatformFileBrowser, StartsAProgramOnPathWithEachArgumentUnchangedAndNoShell)
{
    auto scratch = juce::File::createTempFile("browser");
    ASSERT_TRUE(scratch.createDirectory());
    const auto received = scratch.getChildFile("arguments.txt");
    const StandInChild child({{"arguments-to", received.getFullPathName()}});
    const FolderFirstOnPath path(StandInChild::program().getParentDirectory());

    // What a shell would run, expand or split, and what the Windows C runtime reads back wrongly unless each
    // argument is quoted by its rules: spaces, quotes, backslashes before a quote or at the end, nothing.
    const juce::StringArray arguments{
        scratch.getChildFile("it's a \"folder\"").getFullPathName(),
        "$HOME $(touch injected) `touch injected` ; touch injected",
        "%PATH% & echo ^| caret",
        "ends with a backslash\\",
        "ends with two\\\\",
        "a\\\"b",
        "a\\\\\"b",
        "\"",
        "",
        "tab\there",
        "C:\\Program Files\\Common Files\\VST3\\",
        "no-quotes-needed\\a\\\\b",
    };
    auto command = arguments;
    command.insert(0, StandInChild::program().getFileNameWithoutExtension());
    ASSERT_TRUE(startDetachedProcess(command));

    // The program runs detached; wait for it without making its speed part of the test.
    const auto expected = arguments.joinIntoString("\n") + "\n";
    for (int i = 0; i < 3000 && received.getSize() < (juce::int64)expected.getNumBytesAsUTF8(); ++i)
        juce::Thread::sleep(10);

    // One line per argument, the empty one included.
    EXPECT_EQ(received.loadFileAsString(), expected);
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("injected").exists());
    EXPECT_FALSE(scratch.getChildFile("injected").exists());
    scratch.deleteRecursively();
}

TEST(PlatformFileBrowser, ReportsAProgramThatCannotBeStarted)
{
    EXPECT_FALSE(startDetachedProcess({"korvane-no-such-program"}));
    EXPECT_FALSE(startDetachedProcess({}));
}
} // namespace
