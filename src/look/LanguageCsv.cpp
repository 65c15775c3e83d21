#include "look/LanguageCsv.h"

namespace
{
bool startsWithByteOrderMark(const char* text, size_t numBytes)
{
    return numBytes >= 3 && (unsigned char)text[0] == 0xef && (unsigned char)text[1] == 0xbb &&
           (unsigned char)text[2] == 0xbf;
}
} // namespace

// The characters that steer the parser are all ASCII, and UTF-8 never uses ASCII bytes inside a multi-byte
// character, so walking bytes gives the same fields as walking characters. Fields grow as std::string because
// juce::String grows by exactly what is appended, which makes a long line quadratic.
CsvRows parseCsv(const char* text, size_t numBytes)
{
    CsvRows result;
    size_t i = startsWithByteOrderMark(text, numBytes) ? 3 : 0;

    bool insideQuotes = false;
    bool started = false;
    std::string field;
    std::vector<std::string> row;

    const auto endRow = [&]
    {
        if (started || !field.empty())
        {
            row.push_back(std::move(field));
            result.rows.push_back(std::move(row));
        }
        field.clear();
        row.clear();
        started = false;
    };

    for (; i < numBytes; ++i)
    {
        const char c = text[i];

        if (insideQuotes)
        {
            if (c != '"')
                field += c;
            else if (i + 1 < numBytes && text[i + 1] == '"')
                field += text[i++];
            else
                insideQuotes = false;
            continue;
        }

        switch (c)
        {
        case '"':
            insideQuotes = true;
            started = true;
            break;
        case ',':
            row.push_back(std::move(field));
            field.clear();
            started = true;
            break;
        case '\n':
            endRow();
            break;
        case '\r':
            break;
        default:
            field += c;
            break;
        }
    }

    result.endsInsideQuotes = insideQuotes;
    endRow();
    return result;
}

juce::String quoteCsvField(const juce::String& text)
{
    return "\"" + text.replace("\"", "\"\"") + "\"";
}

juce::String csvLine(const juce::String& first, const juce::String& second)
{
    return quoteCsvField(first) + "," + quoteCsvField(second) + "\r\n";
}
