#pragma once
#include <juce_graphics/juce_graphics.h>
#include <map>

/** True when the interface is Japanese. Set at start-up and by the start page's language selector; read on
   the message thread. */
extern bool japaneseUi;

/** The text as the user should see it: its Japanese text when the interface is Japanese and the table knows
    the text, else the text unchanged. Message thread. */
juce::String tr(const juce::String& text);

/** The font of all own text: the Japanese typeface when the interface is Japanese, else the default
    sans-serif one. `styleFlags` are juce::Font's (bold, italic). */
juce::Font uiFont(float height, int styleFlags = juce::Font::plain);

/** The English-to-Japanese table behind `tr`: the built-in texts, corrected and extended by the user's
    language file "ja.csv". Entries are added or replaced, never removed. */
class LanguageTable
{
public:
    /** A table holding only the built-in texts. */
    LanguageTable();

    /** The program-wide table, built on first use from any thread; it lives until the process ends. */
    static LanguageTable& get();

    /** Merges the program's language file into the program-wide table, creating or extending it first: the
        user's "ja.csv" in the language folder, or, while an installed program's user has none, the installed
        one, which is copied to the language folder when it must be extended. Message thread. Returns "" or
        what went wrong; the built-in texts stay in force whatever happens. */
    static juce::String loadCsv();

    /** As loadCsv(), and first gives the user a language file of their own to edit: a copy of the installed
        one when there is one. Message thread. */
    static juce::String loadCsvForEditing();

    /** Reads `csvFile` (creating it with every entry when it does not exist, else appending the entries it
        lacks) and lets its non-empty Japanese texts override or extend this table. Returns "" or what went
        wrong. */
    juce::String loadCsv(const juce::File& csvFile);

    /** As loadCsv(csvFile), but reads `readFrom` and never writes it: when it lacks entries, `writeTo` gets
        its content followed by the missing entries (and is created with every entry when `readFrom` does
        not exist). */
    juce::String loadCsv(const juce::File& readFrom, const juce::File& writeTo);

    /** The Japanese text of `english`, or `english` itself when the table does not know it. */
    juce::String japaneseFor(const juce::String& english) const;

    /** Every entry, in code-point order of the English keys. */
    const std::map<juce::String, juce::String>& entries() const { return table; }

private:
    juce::String createFile(const juce::File& csvFile) const;
    juce::String appendMissingEntries(const juce::File& readFrom, const juce::MemoryBlock& readContent,
                                      const juce::File& writeTo,
                                      const std::map<juce::String, juce::String>& inFile, bool needsLineBreak,
                                      bool endsInsideQuotes) const;

    std::map<juce::String, juce::String> table;
};
