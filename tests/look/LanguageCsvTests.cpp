/*
 * Checks parseCsv, which splits bytes into rows of fields and reports whether the text ended
 * inside quotes, and csvLine, which writes two fields as one quoted line. The last test reads a
 * written line back to show that the two agree.
 */
#include "look/LanguageCsv.h"

#include <gtest/gtest.h>

namespace
{
using Rows = std::vector<std::vector<std::string>>;

struct ParseCase
{
    const char* name;
    std::string text;
    Rows rows;
    // True only when the text ends with a quote still open.
    bool endsInsideQuotes = false;
};
} // namespace

TEST(LanguageCsv, SplitsRowsAndFields)
{
    // A row needs a field or a quote: an empty line gives no row, while a lone "" gives one empty
    // field. Quotes in the middle of a field switch quoting on and off and are dropped.
    const ParseCase cases[] = {
        {"quoted comma and doubled quote", "\"a, \"\"b\"\"\",c\r\n", {{"a, \"b\"", "c"}}},
        {"byte-order mark dropped", "\xef\xbb\xbfx,y\r\n", {{"x", "y"}}},
        {"carriage return skipped outside quotes, kept inside", "a\rb,\"c\r\nd\"\r\n", {{"ab", "c\r\nd"}}},
        {"empty lines give no row", "\n\r\na,b\n\n", {{"a", "b"}}},
        {"empty quoted field still makes a row", "\"\"\n", {{""}}},
        {"lone comma gives two empty fields", ",\n", {{"", ""}}},
        {"last row without a line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"quotes in the middle of a field", "a\"b\"c,d\n", {{"abc", "d"}}},
        {"every field is kept", "a,b,c\n", {{"a", "b", "c"}}},
        {"unclosed quote runs to the end", "a,\"b\nc", {{"a", "b\nc"}}, true},
        {"UTF-8 passes through", "\"読み込み\",\"\xe3\x81\x82\"", {{"読み込み", "あ"}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto parsed = parseCsv(c.text.data(), c.text.size());
        EXPECT_EQ(parsed.rows, c.rows);
        EXPECT_EQ(parsed.endsInsideQuotes, c.endsInsideQuotes);
    }
}

TEST(LanguageCsv, WrittenLineReadsBackAsTheSameFields)
{
    const juce::String first = "say \"hi\", then \"\"go\"\"";
    const auto second = juce::String::fromUTF8("二行\r\nの, 文");
    const auto line = csvLine(first, second);
    // Each field is quoted with its inner quotes doubled, the CR LF inside a field is kept, and
    // the line ends with CR LF.
    EXPECT_EQ(line.toStdString(), "\"say \"\"hi\"\", then \"\"\"\"go\"\"\"\"\",\"二行\r\nの, 文\"\r\n");

    // getNumBytesAsUTF8 rather than length, because the parser takes a byte count and the second
    // field has multi-byte characters.
    const auto parsed = parseCsv(line.toRawUTF8(), line.getNumBytesAsUTF8());
    const Rows expected{{first.toStdString(), second.toStdString()}};
    EXPECT_EQ(parsed.rows, expected);
}
