/*
 * Checks SessionLog. The pure helpers fileNameFor and lineFor are checked directly, and the files
 * a session writes through the SessionLogFiles fixture. beginSession opens a file named from the
 * plug-in name and the clock, log appends tagged lines, setEnabled closes or reopens the file and
 * stores the choice in the settings, and shutdown closes the file with an END line. Each file
 * starts with a UTF-8 byte-order mark, and each line ends in CR LF and is on disk as soon as it is
 * logged. The last test writes from two threads while files open and close, and checks that no
 * line is torn.
 */
#include "log/SessionLog.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// 14 March 2026, 14:03:07 local time plus the given milliseconds.
juce::Time localTime(int milliseconds)
{
    // juce::Time counts months from 0, and the final true reads the fields as local time, which is
    // the time the stamps in the names and lines show.
    return juce::Time(2026, 2, 14, 14, 3, 7, milliseconds, true);
}

TEST(SessionLog, FileNameIsTheCleanedPluginNameAndTheOpeningTime)
{
    // Colons, slashes, quotes, angle brackets, question marks and control characters are dropped.
    // Each space becomes an underscore, so two spaces give two. Letters outside ASCII, emoji
    // included, are kept.
    const struct
    {
        const char* pluginName;
        const char* expected;
    } cases[] = {
        {"My Synth: Pro", "Korvane_My_Synth_Pro_20260314_140307.txt"},
        {"Plain", "Korvane_Plain_20260314_140307.txt"},
        {"A/B \"Delay\" <x>?", "Korvane_AB_Delay_x_20260314_140307.txt"},
        {"Two  Spaces", "Korvane_Two__Spaces_20260314_140307.txt"},
        {"Fixture Ünïcødé Tōkyō 東京リバーブ صدى 🎧",
         "Korvane_Fixture_Ünïcødé_Tōkyō_東京リバーブ_صدى_🎧_20260314_140307.txt"},
        {"Tab\tand\nNew\x7fline", "Korvane_TabandNewline_20260314_140307.txt"},
    };

    // 999 ms shows that the stamp in the name keeps whole seconds only.
    for (const auto& c : cases)
        EXPECT_EQ(SessionLog::fileNameFor(juce::String::fromUTF8(c.pluginName), localTime(999)),
                  juce::String::fromUTF8(c.expected))
            << c.pluginName;
}

TEST(SessionLog, FileNameOfALongNameFitsAFileNameAndKeepsWholeCharacters)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());

    // Three bytes of UTF-8 a character, four, and two names whose last character would straddle the limit.
    const juce::String names[] = {juce::String::repeatedString(juce::String::fromUTF8("東"), 150),
                                  juce::String::repeatedString(juce::String::fromUTF8("🎧"), 100),
                                  "a" + juce::String::repeatedString(juce::String::fromUTF8("🎧"), 60),
                                  "ab" + juce::String::repeatedString(juce::String::fromUTF8("東"), 80)};

    // 150 three-byte characters make 450 bytes and 100 four-byte ones make 400, both far over the
    // limit. The names with one or two ASCII letters in front shift the byte offsets, so a cut at
    // a fixed byte count would fall inside a character.
    for (const auto& name : names)
    {
        const auto fileName = SessionLog::fileNameFor(name, localTime(0));
        SCOPED_TRACE(fileName.toStdString());
        // 255 bytes is the usual limit on a file name.
        EXPECT_LE(fileName.getNumBytesAsUTF8(), 255u - 4u) << "room for the number of a second file";
        EXPECT_TRUE(fileName.endsWith("_20260314_140307.txt"));

        const auto part = fileName.fromFirstOccurrenceOf("Korvane_", false, false)
                              .upToLastOccurrenceOf("_20260314_140307.txt", false, false);
        // The kept part must be a prefix of the original name, which proves that no character was
        // split or dropped.
        EXPECT_TRUE(name.startsWith(part)) << "cut between whole characters";
        // The prefix, the stamp and the extension take 28 bytes, so at most 223 bytes of name fit;
        // a cut far shorter than needed fails here.
        EXPECT_GT(part.getNumBytesAsUTF8(), 190u) << "cut no shorter than it must be";

        const auto file = folder.getFile().getChildFile(fileName);
        // Writing a real file shows that the file system takes the name as it is.
        EXPECT_TRUE(file.replaceWithText("x")) << "the file system takes the name";
        EXPECT_EQ(file.getFileName(), fileName);
    }
}

TEST(SessionLog, LineHasThreeDigitMillisecondsTagAndCrLf)
{
    const struct
    {
        int milliseconds;
        const char* tag;
        const char* text;
        const char* expected;
    } cases[] = {
        {5, "LOAD", "created", "14:03:07.005  [LOAD] created\r\n"},
        {45, "PROBE", "3/120 rates", "14:03:07.045  [PROBE] 3/120 rates\r\n"},
        {0, "END", "log closed", "14:03:07.000  [END] log closed\r\n"},
        {999, "NOTE", "", "14:03:07.999  [NOTE] \r\n"},
        // The text goes in unchanged, line ends included.
        {120, "INFO", "two\nlines", "14:03:07.120  [INFO] two\nlines\r\n"},
    };

    // The time of day with milliseconds padded to three digits, two spaces, the tag in brackets,
    // the text and CR LF; 5 ms gives .005.
    for (const auto& c : cases)
        EXPECT_EQ(SessionLog::lineFor(localTime(c.milliseconds), c.tag, c.text), juce::String(c.expected))
            << c.expected;
}

// A log writing into a scratch folder, with its own settings file and a clock that moves on 1 ms per reading,
// so lines written one after the other have increasing time stamps.
class SessionLogFiles : public testing::Test
{
protected:
    juce::TemporaryFile scratch;
    juce::File folder = scratch.getFile().getChildFile("Log");
    juce::PropertiesFile settings{scratch.getFile().getChildFile("test.settings"),
                                  juce::PropertiesFile::Options()};
    // The clock moves on 1 ms per reading, so each line's stamp shows how many readings came
    // before it.
    juce::int64 clockMs = localTime(5).toMilliseconds();
    std::unique_ptr<SessionLog> log;

    void SetUp() override
    {
        // The lambdas read the fields at each call, so a test may change folder before
        // beginSession and the log will use the new folder.
        log = std::make_unique<SessionLog>(
            SessionLog::Environment{[this] { return folder; }, [this] { return juce::Time(clockMs++); },
                                    [this]() -> juce::PropertiesFile& { return settings; }});
    }

    // The TemporaryFile is used as a folder, so its whole contents are removed here.
    void TearDown() override { scratch.getFile().deleteRecursively(); }

    juce::Array<juce::File> logFiles() const
    {
        auto files = folder.findChildFiles(juce::File::findFiles, false, "*.txt");
        files.sort();
        return files;
    }

    // The lines of a log file without their CR LF; fails when the file lacks the byte-order mark or a line
    // lacks its CR LF.
    static juce::StringArray linesOf(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE(file.loadFileAsData(bytes));
        const auto* data = static_cast<const char*>(bytes.getData());
        EXPECT_GE(bytes.getSize(), 3u);
        EXPECT_EQ(juce::String::toHexString(data, 3, 0), "efbbbf") << file.getFileName();

        const auto text = juce::String::fromUTF8(data + 3, (int)bytes.getSize() - 3);
        EXPECT_TRUE(text.endsWith("\r\n")) << file.getFileName();
        juce::StringArray lines;
        // Splits at every CR and at every LF, so each CR LF leaves an empty token between its two
        // characters; removeEmptyStrings drops those tokens, together with any blank line.
        lines.addTokens(text.upToLastOccurrenceOf("\r\n", false, false), "\r\n", "");
        lines.removeEmptyStrings(false);
        return lines;
    }

    static juce::String tagOf(const juce::String& line)
    {
        // The text between the first [ and the next ], for example PROBE from a line ending in
        // "[PROBE] 3/120 rates".
        return line.fromFirstOccurrenceOf("[", false, false).upToFirstOccurrenceOf("]", false, false);
    }

    static juce::StringArray tagsOf(const juce::File& file)
    {
        juce::StringArray tags;
        for (const auto& line : linesOf(file))
            tags.add(tagOf(line));
        return tags;
    }
};

TEST_F(SessionLogFiles, SessionFileHasStartLinesAndEndInOrder)
{
    log->beginSession("My Synth: Pro", "/usr/lib/vst3/My Synth.vst3");
    log->log("LOAD", juce::String(juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac 812.345 ms")));
    log->shutdown();

    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].getFileName().startsWith("Korvane_My_Synth_Pro_20260314_140307"));
    EXPECT_EQ(log->currentFile(), files[0]);

    // One clock reading is taken before the START line, so START shows .006, LOAD .007 and END
    // .008.
    const juce::StringArray expected{
        "14:03:07.006  [START] Korvane v" JUCE_APPLICATION_VERSION_STRING
        " | plug-in \"My Synth: Pro\" | /usr/lib/vst3/My Synth.vst3",
        juce::String(juce::CharPointer_UTF8("14:03:07.007  [LOAD] \xe6\x97\xa5\xe6\x9c\xac 812.345 ms")),
        "14:03:07.008  [END] log closed"};
    EXPECT_EQ(linesOf(files[0]), expected);
    EXPECT_FALSE(log->isOpen());
}

// What a crashing plug-in leaves behind: every line is in the file as soon as it is logged, while the file is
// still open.
TEST_F(SessionLogFiles, EachLineIsInTheOpenFileAsSoonAsItIsLogged)
{
    // Each line is checked by reading the file from disk between two log calls, while the session
    // is still open.
    log->beginSession("Gain", "/tmp/Gain.vst3");

    for (const auto* text : {"1/106 layout mono", "2/106 layout stereo"})
    {
        log->log("PROBE", text);
        const auto lines = linesOf(log->currentFile());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[lines.size() - 1].endsWith(juce::String("[PROBE] ") + text))
            << lines.joinIntoString("|");
    }

    log->shutdown();
}

TEST_F(SessionLogFiles, SwitchingOffAndOnGivesTwoFilesAndStoresTheSetting)
{
    log->beginSession("Synth", "synth.vst3");
    // Switching off writes a LOG line and END into the first file and stores false in the settings
    // at once.
    log->setEnabled(false);
    EXPECT_FALSE(settings.getBoolValue("logEnabled", true));
    // Logged while off, so it must appear in neither file.
    log->log("PROBE", "not written anywhere");
    log->setEnabled(true);
    EXPECT_TRUE(settings.getBoolValue("logEnabled", false));
    log->log("PROBE", "into the second file");
    log->shutdown();

    // Both files were opened within the same second; the second one does not overwrite the first.
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].getFileName(), "Korvane_Synth_20260314_140307.txt");
    // The same plug-in in the same second, so the second name gets _2 before the extension.
    EXPECT_EQ(files[1].getFileName(), "Korvane_Synth_20260314_140307_2.txt");
    EXPECT_EQ(tagsOf(files[0]), juce::StringArray({"START", "LOG", "END"}));
    EXPECT_TRUE(linesOf(files[0])[1].endsWith("[LOG] logging turned off"));
    EXPECT_EQ(tagsOf(files[1]), juce::StringArray({"START", "PROBE", "END"}));
}

TEST_F(SessionLogFiles, SettingIsSavedToDiskAtOnce)
{
    log->setEnabled(false);
    // A fresh PropertiesFile on the same path reads what is on disk, not what the first object
    // holds in memory.
    juce::PropertiesFile reread(settings.getFile(), juce::PropertiesFile::Options());
    EXPECT_FALSE(reread.getBoolValue("logEnabled", true));
}

TEST_F(SessionLogFiles, NoFileWhileLoggingIsOff)
{
    log->setEnabled(false);
    // beginSession opens no file while logging is off.
    log->beginSession("Synth", "synth.vst3");
    log->log("LOAD", "nothing");
    EXPECT_FALSE(log->isOpen());
    EXPECT_EQ(log->logFileLabelText(), "Log: off (the Log check is off)");
    log->shutdown();

    // On the start page there is no session: switching on only stores the setting.
    log->setEnabled(true);
    EXPECT_FALSE(log->isOpen());
    EXPECT_TRUE(logFiles().isEmpty());
}

TEST_F(SessionLogFiles, NextSessionClosesTheFirstFileBeforeOpeningTheSecond)
{
    log->beginSession("First", "first.vst3");
    const auto firstFile = log->currentFile();
    EXPECT_EQ(log->logFileLabelText(), "Log file: " + firstFile.getFullPathName());
    // Opening a second session must end the first file with END before the second file gets its
    // START.
    log->beginSession("Second", "second.vst3");
    const auto secondFile = log->currentFile();
    log->shutdown();

    ASSERT_NE(firstFile, secondFile);
    const auto firstLines = linesOf(firstFile);
    const auto secondLines = linesOf(secondFile);
    EXPECT_EQ(tagsOf(firstFile), juce::StringArray({"START", "END"}));
    EXPECT_EQ(tagsOf(secondFile), juce::StringArray({"START", "END"}));
    // The first 12 characters are the fixed-width time HH:MM:SS.mmm, so comparing them as strings
    // orders them: the first file's END must come before the second file's START.
    EXPECT_LT(firstLines[1].substring(0, 12), secondLines[0].substring(0, 12));
}

TEST_F(SessionLogFiles, StaysWithoutFileWhenTheFolderCannotBeMade)
{
    ASSERT_TRUE(scratch.getFile().createDirectory());
    const auto plainFile = scratch.getFile().getChildFile("plain");
    ASSERT_TRUE(plainFile.replaceWithText("x"));
    // A folder cannot be made under a plain file; the environment's lambda hands this path to the
    // log at beginSession.
    folder = plainFile.getChildFile("Log");

    log->beginSession("Synth", "synth.vst3");
    log->log("LOAD", "dropped");
    EXPECT_FALSE(log->isOpen());
    // Without a file, the label reads the same as when logging is switched off.
    EXPECT_EQ(log->logFileLabelText(), "Log: off (the Log check is off)");
    log->shutdown();
}

TEST_F(SessionLogFiles, LinesFromOtherThreadsStayWholeWhileFilesCloseAndOpen)
{
    // Two writers, so lines also compete with each other and not only with the opening and closing.
    std::atomic<bool> stop{false};
    std::atomic<int> linesLogged{0};
    const auto writeUntilStopped = [&]
    {
        for (int n = 0; !stop; ++n)
        {
            // Each PERF line ends in exactly 200 x, so a torn or interleaved line shows up as a
            // wrong length.
            log->log("PERF", "line " + juce::String(n) + " " + juce::String::repeatedString("x", 200));
            ++linesLogged;
        }
    };
    std::thread firstWriter(writeUntilStopped);
    std::thread secondWriter(writeUntilStopped);

    // Lets the writers finish a few calls while the current file is open, so every file gets some of their
    // lines.
    const auto letTheWritersIn = [&]
    {
        // The target is fixed once, three lines above the count at entry; both writers add to that
        // count.
        for (const auto target = linesLogged + 3; linesLogged < target;)
            std::this_thread::yield();
    };

    for (int round = 0; round < 20; ++round)
    {
        log->beginSession("Plug " + juce::String(round), "plug.vst3");
        letTheWritersIn();
        // Each round makes two files, one from beginSession and one from switching off and on
        // again, which gives 40 in all.
        log->setEnabled(false);
        log->setEnabled(true);
        letTheWritersIn();
    }
    // shutdown comes before stop, so the writers go on logging into a closed log; the file count
    // of 40 shows that this makes no new file.
    log->shutdown();
    stop = true;
    firstWriter.join();
    secondWriter.join();

    const auto files = logFiles();
    EXPECT_EQ(files.size(), 40);
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.getFileName());
        const auto lines = linesOf(file);
        const auto tags = tagsOf(file);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(tags[0], "START");
        EXPECT_EQ(tags[tags.size() - 1], "END");
        EXPECT_TRUE(tags.contains("PERF"));

        for (const auto& line : lines)
        {
            // Every line, whatever its tag, must carry a whole time stamp and tag.
            EXPECT_TRUE(line.matchesWildcard("??:??:??.???  [*] *", false)) << line;
            if (tagOf(line) == "PERF")
            {
                // No x comes before the run, since "line " and the number contain none, so the
                // line must end exactly 200 characters after its first x.
                EXPECT_EQ(line.length(), line.indexOf("x") + 200) << line;
            }
        }
    }
}
} // namespace
