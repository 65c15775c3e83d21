/*
 * Exercises the two report-writing helpers in a scratch folder. appendLineToFile adds one line
 * ending in CR LF to whatever is already there. replaceFileWithText rewrites the whole file and
 * turns each LF into CR LF. Both return an empty string on success and a non-empty reason on
 * failure, and a failed write leaves what was at the path in place.
 */
#include "automation/ReportFiles.h"

#include <gtest/gtest.h>

#include <string>

TEST(ReportFiles, ReplaceWritesCrLfWithoutHeaderAndAppendKeepsWhatIsThere)
{
    // The temporary path is made into a folder so the report and any leftover file can be counted
    // in it; the folder is removed at the end.
    const juce::TemporaryFile temporary;
    const auto folder = temporary.getFile();
    folder.createDirectory();
    const auto report = folder.getChildFile("report.txt");

    const auto bytesOf = [&report]
    {
        juce::MemoryBlock bytes;
        report.loadFileAsData(bytes);
        return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
    };

    // Appending to a file that does not exist yet creates it.
    EXPECT_EQ(appendLineToFile(report, "could not open: /a"), "");
    EXPECT_EQ(appendLineToFile(report, juce::String::fromUTF8("load failed: \xc3\xbc")), "");
    EXPECT_EQ(bytesOf(), "could not open: /a\r\nload failed: \xc3\xbc\r\n")
        << "UTF-8 without a byte-order mark";

    EXPECT_EQ(replaceFileWithText(report, "\n== Plug-in ==\nName: x\n"), "");
    EXPECT_EQ(bytesOf(), "\r\n== Plug-in ==\r\nName: x\r\n");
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
    blocked.createDirectory(); // a folder with a file in it where the report should go
    blocked.getChildFile("inside.txt").replaceWithText("x");

    EXPECT_NE(replaceFileWithText(blocked, "x\n"), "");
    EXPECT_NE(appendLineToFile(blocked, "x"), "");
    // A missing parent folder also makes the replace fail with a reason.
    EXPECT_NE(replaceFileWithText(folder.getChildFile("missing/report.txt"), "x\n"), "");
    EXPECT_TRUE(blocked.isDirectory());

    folder.deleteRecursively();
}
