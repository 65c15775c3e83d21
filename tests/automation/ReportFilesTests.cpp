#include "automation/ReportFiles.h"

#include <gtest/gtest.h>

TEST(ReportFiles, ReplaceWritesCrLfWithoutHeaderAndAppendKeepsWhatIsThere)
{
    const juce::TemporaryFile temporary;
    const auto folder = temporary.getFile();
    folder.createDirectory();
    const auto report = folder.getChildFile("report.txt");

    EXPECT_EQ(appendLineToFile(report, "could not open: /a"), "");
    EXPECT_EQ(appendLineToFile(report, "load failed: ü"), "");
    juce::MemoryBlock bytes;
    report.loadFileAsData(bytes);
    EXPECT_EQ(bytes.toString(), juce::String::fromUTF8("could not open: /a\r\nload failed: ü\r\n"));

    EXPECT_EQ(replaceFileWithText(report, "\n== Plug-in ==\nName: x\n"), "");
    report.loadFileAsData(bytes);
    EXPECT_EQ(bytes.toString(), "\r\n== Plug-in ==\r\nName: x\r\n");
    EXPECT_NE(static_cast<const unsigned char*>(bytes.getData())[0], 0xef) << "no byte-order mark";
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file left";

    folder.deleteRecursively();
}

TEST(ReportFiles, FailedWritesSayWhyAndLeaveTheOldReport)
{
    const juce::TemporaryFile temporary;
    const auto folder = temporary.getFile();
    folder.createDirectory();
    const auto blocked = folder.getChildFile("report.txt");
    blocked.getChildFile("inside.txt").replaceWithText("x"); // a folder with files where the report should go

    EXPECT_NE(replaceFileWithText(blocked, "x\n"), "");
    EXPECT_NE(appendLineToFile(blocked, "x"), "");
    EXPECT_NE(replaceFileWithText(folder.getChildFile("missing/report.txt"), "x\n"), "");
    EXPECT_TRUE(blocked.isDirectory());

    folder.deleteRecursively();
}
