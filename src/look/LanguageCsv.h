#pragma once
#include <juce_core/juce_core.h>
#include <string>
#include <vector>

/** The rows of a CSV text as the language file uses it (two quoted columns, RFC 4180 quoting). Fields are
    kept as the file's UTF-8 bytes so that a broken file cannot corrupt a string. */
struct CsvRows
{
    std::vector<std::vector<std::string>> rows;
    bool endsInsideQuotes = false; ///< the text ended within a quoted field that was never closed
};

/** Splits UTF-8 text into rows of fields. A leading byte-order mark is dropped; a line feed ends a row, a
    carriage return outside quotes is ignored, and an empty line gives no row. Any bytes are accepted. */
CsvRows parseCsv(const char* text, size_t numBytes);

/** `text` enclosed in double quotes, each double quote inside doubled. */
juce::String quoteCsvField(const juce::String& text);

/** One written row: both fields quoted, separated by a comma, ended by CR LF. */
juce::String csvLine(const juce::String& first, const juce::String& second);
