#include "platform/FileBrowser.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlatformFileBrowser, PassesAFolderPathUnchangedWithoutAShell)
{
    auto scratch = juce::File::createTempFile("browser");
    ASSERT_TRUE(scratch.createDirectory());

    // Quotes, a dollar sign and a command substitution would all be mangled or run by a shell.
    const auto target = scratch.getChildFile("it's a \"folder\" $HOME $(touch injected)");
    ASSERT_TRUE(startDetachedProcess({"mkdir", target.getFullPathName()}));

    // The program runs detached; wait for it without making its speed part of the test.
    for (int i = 0; i < 1000 && !target.isDirectory(); ++i)
        juce::Thread::sleep(10);

    EXPECT_TRUE(target.isDirectory());
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("injected").exists());
    EXPECT_EQ(scratch.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    scratch.deleteRecursively();
}

TEST(PlatformFileBrowser, ReportsAProgramThatCannotBeStarted)
{
    EXPECT_FALSE(startDetachedProcess({"korvane-no-such-program"}));
    EXPECT_FALSE(startDetachedProcess({}));
}
} // namespace
