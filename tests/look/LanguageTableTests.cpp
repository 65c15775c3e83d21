/*
 * Tests the table that maps each English text of the interface to its Japanese text. It covers the
 * built-in pairs, `loadCsv`, which reads a ja.csv file and writes or appends the rows it lacks,
 * and `tr` and `uiFont`, which follow the global `japaneseUi` flag. The `LanguageFile` fixture
 * makes a fresh temporary folder for each test and resets `japaneseUi` afterwards, so written
 * files and a flipped flag don't carry into later tests. Files are read back as raw bytes, or
 * parsed with `parseCsv`, to check exactly what `loadCsv` wrote.
 */
#include "look/LanguageCsv.h"
#include "look/LanguageTable.h"
#include "platform/JapaneseFont.h"

#include <gtest/gtest.h>

namespace
{
// "File" names both an Info row and a source button, so the texts of the interface give one key fewer than
// there are places that show them.
constexpr size_t builtInCount = 325;

// The UTF-8 byte order mark that a written file starts with; tests compare the file's first bytes
// against it exactly.
const std::string bom = "\xef\xbb\xbf";
// The header row as `loadCsv` writes it: both fields quoted and the row ended by CR LF.
const std::string header = "\"English\",\"Japanese\"\r\n";

juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

// The Japanese text of a key in a table that has loaded no file. It is static, so it is built once
// for all tests, and it serves as the expected value wherever a file row must leave the built-in
// text in place.
juce::String builtIn(const juce::String& english)
{
    static const LanguageTable builtIns;
    return builtIns.japaneseFor(english);
}

// The placeholders ("{n}", "{folders}") a text carries, sorted: the code replaces them in either language.
juce::String placeholdersOf(const juce::String& text)
{
    // For each '{', the search for '}' starts at that same '{', so `close` is either -1, which is
    // skipped, or past `open`. Sorting makes the result independent of word order: "{n} of
    // {folders}" and "{folders} ... {n}" both give "{folders} {n}".
    juce::StringArray found;
    for (auto open = text.indexOfChar('{'); open >= 0; open = text.indexOfChar(open + 1, '{'))
        if (const auto close = text.indexOfChar(open, '}'); close > open)
            found.add(text.substring(open, close + 1));
    found.sort(false);
    return found.joinIntoString(" ");
}

// Returns an empty string both when the file can't be read and when it is empty, so tests treat
// the two alike.
std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    if (!file.loadFileAsData(block) || block.isEmpty())
        return {};
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

std::vector<std::vector<std::string>> rowsOf(const juce::File& file)
{
    const auto bytes = bytesOf(file);
    // The raw bytes go to `parseCsv` unchanged, byte order mark included; the header counts as a
    // row in the result.
    return parseCsv(bytes.data(), bytes.size()).rows;
}

// Used to check that `loadCsv` appended a key once and not twice.
size_t rowsWithKey(const juce::File& file, const std::string& key)
{
    size_t count = 0;
    for (const auto& row : rowsOf(file))
        if (!row.empty() && row[0] == key)
            ++count;
    return count;
}

class LanguageFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // A child name that doesn't exist yet, so each test gets its own folder even when an
        // earlier run left one behind.
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("korvane-language-test", "");
        ASSERT_TRUE(folder.createDirectory());
        // Only a path: the file is created either by `writeCsv` or by `loadCsv` itself.
        csv = folder.getChildFile("Language").getChildFile("ja.csv");
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        // `japaneseUi` is global state; resetting it lets the next test start with the English
        // interface.
        japaneseUi = false;
    }

    void writeCsv(const std::string& bytes)
    {
        ASSERT_TRUE(csv.getParentDirectory().createDirectory());
        ASSERT_TRUE(csv.replaceWithData(bytes.data(), bytes.size()));
    }

    juce::File folder;
    juce::File csv;
};
} // namespace

TEST(LanguageTable, EveryBuiltInTextHasItsJapaneseAndKeepsItsPlaceholders)
{
    const LanguageTable table;
    // Adding or removing a built-in text means changing `builtInCount` as well.
    EXPECT_EQ(table.entries().size(), builtInCount);

    for (const auto& [english, japanese] : table.entries())
    {
        SCOPED_TRACE(english);
        EXPECT_FALSE(japanese.isEmpty());
        // Both languages must carry the same placeholders. Otherwise a value substituted into one
        // language would leave a raw "{n}" showing in the other.
        EXPECT_EQ(placeholdersOf(english), placeholdersOf(japanese));
    }

    EXPECT_EQ(table.japaneseFor("99 %"), utf8("99 パーセンタイル"));
    EXPECT_EQ(
        table.japaneseFor("Ready.  Open the 'Audio Test' tab to choose a device and play a test signal."),
        utf8("準備ができました。「オーディオテスト」のタブで、デバイスを選んで、テスト音を出せます。"));
    EXPECT_EQ(
        table.japaneseFor("Log   (a file in the Log folder for each loaded VST; default ON)").isNotEmpty(),
        true);
    // An unknown key comes back unchanged.
    EXPECT_EQ(table.japaneseFor("not a text of the program"), "not a text of the program");
}

TEST_F(LanguageFile, FirstLoadWritesEveryEntryQuotedInKeyOrder)
{
    LanguageTable table;
    ASSERT_EQ(table.loadCsv(csv), "");

    const auto bytes = bytesOf(csv);
    ASSERT_EQ(bytes.substr(0, bom.size() + header.size()), bom + header);

    // Line by line, so that every field is seen quoted and every row ended by CR LF.
    const auto lines = juce::StringArray::fromTokens(utf8(bytes.c_str() + bom.size()), "\n", "");
    ASSERT_EQ(lines.size(), (int)builtInCount + 2); // the header, the entries, and "" after the last CR LF
    auto entry = table.entries().begin();
    for (int i = 1; i <= (int)builtInCount; ++i, ++entry)
        EXPECT_EQ(lines[i] + "\n", csvLine(entry->first, entry->second));

    // UTF-8 bytes compare in code-point order.
    const auto rows = rowsOf(csv);
    // The header is one of the rows, hence the +1. The loop starts at 2 so that only entries are
    // compared, not the header against the first entry.
    ASSERT_EQ(rows.size(), builtInCount + 1);
    for (size_t i = 2; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1][0], rows[i][0]);

    EXPECT_EQ(
        rowsWithKey(csv, "Ready.  Open the 'Audio Test' tab to choose a device and play a test signal."), 1u);
    // Writing the file leaves the table's texts at their built-in values.
    EXPECT_EQ(table.japaneseFor("Loading"), builtIn("Loading"));
}

TEST_F(LanguageFile, RowsOfTheFileCorrectAndExtendTheTable)
{
    struct Case
    {
        const char* name;
        std::string rows;
        std::vector<std::pair<const char*, juce::String>> expected;
    };
    // Each case is a set of rows placed after the BOM and header, followed by the lookups expected
    // afterwards. In the mid-file header case, "English" maps to itself, which shows that the row
    // was skipped rather than added as a key.
    const Case cases[] = {
        {"a user row overrides a built-in text, the others stay",
         "\"Open log folder\",\"自分のログ\"\r\n",
         {{"Open log folder", utf8("自分のログ")}, {"Loading", builtIn("Loading")}}},
        {"an empty Japanese field keeps the built-in text",
         "\"Loading\",\"\"\r\n",
         {{"Loading", builtIn("Loading")}}},
        {"quoted comma and doubled quote",
         "\"Open log folder\",\"開く, \"\"ログ\"\"\"\r\n",
         {{"Open log folder", utf8("開く, \"ログ\"")}}},
        {"a header row in the middle is skipped",
         "\"Loading\",\"x\"\r\n\"English\",\"Japanese\"\r\n\"Name\",\"y\"\r\n",
         {{"Loading", "x"}, {"Name", "y"}, {"English", "English"}}},
        {"a row with one field is ignored", "\"Loading\"\r\n", {{"Loading", builtIn("Loading")}}},
        {"fields after the second are ignored", "\"Loading\",\"x\",\"y\"\r\n", {{"Loading", "x"}}},
        {"the last row of a key wins", "\"Loading\",\"a\"\r\n\"Loading\",\"b\"\r\n", {{"Loading", "b"}}},
        {"keys only in the file are added",
         "\"Hello there\",\"こんにちは\"\r\n",
         {{"Hello there", utf8("こんにちは")}}},
        {"unquoted fields", "Loading,読み込んでいます\r\n", {{"Loading", utf8("読み込んでいます")}}},
        {"a row that is not UTF-8 is ignored",
         "\"Loading\",\"\xff\xfe\"\r\n",
         {{"Loading", builtIn("Loading")}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeCsv(bom + header + c.rows);
        // A new table for each case, so that rows from one case never reach the next.
        LanguageTable table;
        EXPECT_EQ(table.loadCsv(csv), "");
        for (const auto& [english, japanese] : c.expected)
            EXPECT_EQ(table.japaneseFor(english), japanese) << english;
    }
}

TEST_F(LanguageFile, DeletedRowIsAppendedAgainAndACompleteFileIsLeftAlone)
{
    ASSERT_EQ(LanguageTable().loadCsv(csv), "");
    const auto complete = bytesOf(csv);

    // The row exactly as the first load wrote it, built from the built-in text.
    const std::string loadingRow = "\"Loading\",\"" + builtIn("Loading").toStdString() + "\"\r\n";
    const auto at = complete.find(loadingRow);
    ASSERT_NE(at, std::string::npos);
    writeCsv(complete.substr(0, at) + complete.substr(at + loadingRow.size()));

    ASSERT_EQ(LanguageTable().loadCsv(csv), "");
    const auto repaired = bytesOf(csv);
    // Same size as the complete file, because the missing row is appended at the end rather than
    // put back in key order; the next line checks that.
    EXPECT_EQ(repaired.size(), complete.size());
    EXPECT_EQ(repaired.substr(repaired.size() - loadingRow.size()), loadingRow);

    // A third load finds nothing missing and leaves the bytes as they were.
    ASSERT_EQ(LanguageTable().loadCsv(csv), "");
    EXPECT_EQ(bytesOf(csv), repaired);
}

// An installed program reads the packaged file and never writes it: the user's own copy starts as that file
// when a text must be added, and is the file read from then on.
TEST_F(LanguageFile, InstalledFileIsReadAndTheUserCopyWrittenOnlyWhenItMustBeExtended)
{
    const auto installed = folder.getChildFile("share/Language/ja.csv");
    ASSERT_TRUE(installed.getParentDirectory().createDirectory());
    // The packaged file is filled by a first load of its own path.
    ASSERT_EQ(LanguageTable().loadCsv(installed), "");
    // A second "Loading" row; since the last row of a key wins, the marker shows which file a
    // table was read from.
    const std::string marked = bytesOf(installed) + "\"Loading\",\"installed marker\"\r\n";
    ASSERT_TRUE(installed.replaceWithData(marked.data(), marked.size()));

    // Complete: read, and nothing written anywhere.
    LanguageTable complete;
    // The two-argument form reads the first file and writes, if it must, only to the second path.
    ASSERT_EQ(complete.loadCsv(installed, csv), "");
    EXPECT_EQ(complete.japaneseFor("Loading"), "installed marker");
    EXPECT_FALSE(csv.getParentDirectory().exists());
    EXPECT_EQ(bytesOf(installed), marked);

    // Lacking a text: the user's copy is the installed file plus the missing row; the installed file stays.
    const std::string rescanRow = "\"Rescan\",\"" + builtIn("Rescan").toStdString() + "\"\r\n";
    auto lacking = marked;
    ASSERT_NE(lacking.find(rescanRow), std::string::npos);
    // Removes one built-in row so that the installed file lacks a text.
    lacking.erase(lacking.find(rescanRow), rescanRow.size());
    ASSERT_TRUE(installed.replaceWithData(lacking.data(), lacking.size()));

    LanguageTable extended;
    ASSERT_EQ(extended.loadCsv(installed, csv), "");
    EXPECT_EQ(bytesOf(csv), lacking + rescanRow);
    EXPECT_EQ(bytesOf(installed), lacking);
    EXPECT_EQ(extended.japaneseFor("Loading"), "installed marker");

    // Next time the user's copy is read, with the user's own corrections.
    const auto corrected = bytesOf(csv) + "\"Loading\",\"user marker\"\r\n";
    writeCsv(corrected);
    LanguageTable next;
    ASSERT_EQ(next.loadCsv(csv), "");
    EXPECT_EQ(next.japaneseFor("Loading"), "user marker");
    EXPECT_EQ(bytesOf(csv), corrected);
}

TEST_F(LanguageFile, AppendedRowsStartOnALineOfTheirOwn)
{
    const std::pair<const char*, std::string> cases[] = {
        {"no line break after the last row", bom + header + "\"Loading\",\"x\""},
        {"carriage return without line feed", bom + header + "\"Loading\",\"x\"\r"},
        {"unquoted last field", "Loading,x"},
        {"quote left open at the end", bom + header + "\"Loading\",\"x"},
        {"empty file", ""},
    };

    for (const auto& [name, content] : cases)
    {
        SCOPED_TRACE(name);
        writeCsv(content);
        LanguageTable first;
        ASSERT_EQ(first.loadCsv(csv), "");
        const auto extended = bytesOf(csv);

        LanguageTable second;
        ASSERT_EQ(second.loadCsv(csv), "");
        EXPECT_EQ(bytesOf(csv), extended) << "a row went missing and was appended again";
        EXPECT_EQ(second.entries(), first.entries());
        EXPECT_EQ(rowsWithKey(csv, "Loading"), 1u);
        EXPECT_EQ(rowsWithKey(csv, "Name"), 1u);
        // An empty file holds no "Loading" row, so only the appended built-in text could answer.
        if (!content.empty())
        {
            EXPECT_EQ(second.japaneseFor("Loading"), "x");
        }
    }
}

TEST_F(LanguageFile, BinaryGarbageAndHugeLinesAreReadWithoutHarm)
{
    // A fixed seed gives the same garbage on every run.
    juce::Random random(20240531);
    std::string garbage(256 * 1024, '\0');
    for (auto& byte : garbage)
        byte = (char)random.nextInt(256);

    const std::string huge(1024 * 1024, 'x');
    const LanguageTable builtIns;
    const std::pair<const char*, std::string> cases[] = {
        {"binary garbage", garbage},
        {"1 MB quoted field", "\"Loading\",\"" + huge + "\"\r\n"},
        {"1 MB unquoted line", huge + "\r\n\"Name\",\"y\"\r\n"},
    };

    for (const auto& [name, content] : cases)
    {
        SCOPED_TRACE(name);
        writeCsv(content);
        LanguageTable table;
        EXPECT_EQ(table.loadCsv(csv), "");
        for (const auto& [english, japanese] : builtIns.entries())
            EXPECT_TRUE(table.japaneseFor(english).isNotEmpty()) << english;

        const auto loaded = bytesOf(csv);
        EXPECT_EQ(LanguageTable().loadCsv(csv), "");
        // A second load appends nothing, so the file stops growing after the first repair.
        EXPECT_EQ(bytesOf(csv).size(), loaded.size()) << "the file keeps growing";
    }

    writeCsv("\"Loading\",\"" + huge + "\"\r\n");
    LanguageTable table;
    ASSERT_EQ(table.loadCsv(csv), "");
    // The 1 MB field is kept whole, with no shortening.
    EXPECT_EQ(table.japaneseFor("Loading").length(), (int)huge.size());
}

TEST_F(LanguageFile, FolderThatCannotBeCreatedLeavesTheBuiltInTexts)
{
    // A plain file named Language stands where the folder should be, so the folder can't be
    // created. `loadCsv` then returns a message, and the table keeps the built-in texts.
    const auto blocker = folder.getChildFile("Language");
    ASSERT_TRUE(blocker.replaceWithText("a file where the folder should be"));

    LanguageTable table;
    EXPECT_NE(table.loadCsv(csv), "");
    EXPECT_EQ(table.entries(), LanguageTable().entries());
}

TEST_F(LanguageFile, EnglishInterfaceReadsTheFileButShowsTextsUnchanged)
{
    writeCsv(bom + header + "\"Open log folder\",\"自分のログ\"\r\n");

    japaneseUi = false;
    // `LanguageTable::get()` is the shared table that `tr` reads. Loading still completes the file
    // while the interface is English, as the next line shows.
    ASSERT_EQ(LanguageTable::get().loadCsv(csv), "");
    EXPECT_EQ(rowsWithKey(csv, "Loading"), 1u);
    EXPECT_EQ(tr("Open log folder"), "Open log folder");
    EXPECT_EQ(tr("Loading"), "Loading");

    japaneseUi = true;
    // Flipping the flag alone switches `tr` to the loaded texts, without loading again.
    EXPECT_EQ(tr("Open log folder"), utf8("自分のログ"));
    EXPECT_EQ(tr("Loading"), builtIn("Loading"));
    EXPECT_EQ(tr("a text nobody translated"), "a text nobody translated");
}

class LanguageFont : public testing::Test
{
protected:
    void TearDown() override { japaneseUi = false; }
};

TEST_F(LanguageFont, FollowsTheInterfaceLanguage)
{
    for (const bool japanese : {false, true})
    {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        japaneseUi = japanese;
        const auto font = uiFont(13.5f, juce::Font::bold);
        EXPECT_EQ(font.getTypefaceName(),
                  japanese ? japaneseFontName() : juce::Font::getDefaultSansSerifFontName());
        EXPECT_FLOAT_EQ(font.getHeight(), 13.5f);
        EXPECT_TRUE(font.isBold());
        EXPECT_FALSE(uiFont(11.0f).isBold());
    }
}
