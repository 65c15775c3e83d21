#include "look/LanguageTable.h"

#include "look/BuiltInTranslations.h"
#include "look/LanguageCsv.h"
#include "platform/JapaneseFont.h"
#include "platform/SystemFolders.h"

bool japaneseUi = false;

juce::String tr(const juce::String& text)
{
    return japaneseUi ? LanguageTable::get().japaneseFor(text) : text;
}

juce::Font uiFont(float height, int styleFlags)
{
    if (japaneseUi)
        return juce::Font(japaneseFontName(), height, styleFlags);
    return juce::Font(height, styleFlags);
}

namespace
{
// A field that is not valid UTF-8 cannot be a text of this program; its row is treated as a bad row.
bool readUtf8(const std::string& bytes, juce::String& text)
{
    if (!juce::CharPointer_UTF8::isValidString(bytes.data(), (int)bytes.size()))
        return false;
    text = juce::String::fromUTF8(bytes.data(), (int)bytes.size());
    return true;
}

// English -> Japanese as the file gives them: rows with two fields and a non-empty first field other than
// the header's, the last row of a key winning.
std::map<juce::String, juce::String> entriesOf(const CsvRows& csv)
{
    std::map<juce::String, juce::String> entries;

    for (const auto& row : csv.rows)
    {
        juce::String english, japanese;
        if (row.size() < 2 || !readUtf8(row[0], english) || !readUtf8(row[1], japanese))
            continue;
        if (english.isEmpty() || english == "English")
            continue;
        entries[english] = japanese;
    }
    return entries;
}

// Appends when the file exists (the stream starts at its end), else creates it.
juce::String writeToFile(const juce::File& file, const juce::MemoryOutputStream& content)
{
    juce::FileOutputStream out(file, 16384);
    if (out.failedToOpen())
        return out.getStatus().getErrorMessage();
    if (!out.write(content.getData(), content.getDataSize()))
        return "cannot write " + file.getFullPathName();
    out.flush();
    return out.getStatus().getErrorMessage();
}
} // namespace

LanguageTable::LanguageTable()
{
    for (const auto& pair : builtInTranslations())
        table[juce::String::fromUTF8(pair.english)] = juce::String::fromUTF8(pair.japanese);
}

LanguageTable& LanguageTable::get()
{
    // Never freed: texts may still be looked up while the process is being torn down.
    static auto* const instance = new LanguageTable();
    return *instance;
}

namespace
{
juce::File ownLanguageFile()
{
    return languageFolder().getChildFile("ja.csv");
}

juce::File installedLanguageFile()
{
    return installedLanguageFolder().getChildFile("ja.csv");
}
} // namespace

juce::String LanguageTable::loadCsv()
{
    const auto own = ownLanguageFile();
    const auto installed = installedLanguageFile();
    return get().loadCsv(own.existsAsFile() || !installed.existsAsFile() ? own : installed, own);
}

juce::String LanguageTable::loadCsvForEditing()
{
    const auto own = ownLanguageFile();
    const auto installed = installedLanguageFile();

    if (!own.existsAsFile() && installed.existsAsFile())
    {
        if (const auto folder = own.getParentDirectory().createDirectory(); folder.failed())
            return folder.getErrorMessage();
        if (!installed.copyFileTo(own))
            return "cannot copy " + installed.getFullPathName() + " to " + own.getFullPathName();
    }
    return get().loadCsv(own);
}

juce::String LanguageTable::loadCsv(const juce::File& csvFile)
{
    return loadCsv(csvFile, csvFile);
}

juce::String LanguageTable::loadCsv(const juce::File& readFrom, const juce::File& writeTo)
{
    if (!readFrom.existsAsFile())
        return createFile(writeTo);

    juce::MemoryBlock content;
    if (!readFrom.loadFileAsData(content))
        return "cannot read " + readFrom.getFullPathName();

    const auto csv = parseCsv(static_cast<const char*>(content.getData()), content.getSize());
    const auto inFile = entriesOf(csv);

    const bool endsWithLineBreak = content.isEmpty() || content[content.getSize() - 1] == '\n';
    const auto error =
        appendMissingEntries(readFrom, content, writeTo, inFile, !endsWithLineBreak, csv.endsInsideQuotes);

    for (const auto& [english, japanese] : inFile)
        if (japanese.isNotEmpty())
            table[english] = japanese;

    return error;
}

juce::String LanguageTable::japaneseFor(const juce::String& english) const
{
    const auto found = table.find(english);
    return found != table.end() ? found->second : english;
}

juce::String LanguageTable::createFile(const juce::File& csvFile) const
{
    if (const auto folder = csvFile.getParentDirectory().createDirectory(); folder.failed())
        return folder.getErrorMessage();

    juce::MemoryOutputStream content;
    content << juce::String::charToString(0xfeff) << csvLine("English", "Japanese");
    for (const auto& [english, japanese] : table)
        content << csvLine(english, japanese);
    return writeToFile(csvFile, content);
}

juce::String LanguageTable::appendMissingEntries(const juce::File& readFrom,
                                                 const juce::MemoryBlock& readContent,
                                                 const juce::File& writeTo,
                                                 const std::map<juce::String, juce::String>& inFile,
                                                 bool needsLineBreak, bool endsInsideQuotes) const
{
    juce::MemoryOutputStream lines;
    for (const auto& [english, japanese] : table)
        if (inFile.count(english) == 0)
            lines << csvLine(english, japanese);

    if (lines.getDataSize() == 0)
        return {};

    // The appended rows must not become part of the file's last row: an unclosed quote is closed and the
    // last line ended first, which is how that row was read just now.
    juce::MemoryOutputStream content;
    if (endsInsideQuotes)
        content << "\"";
    if (endsInsideQuotes || needsLineBreak)
        content << "\r\n";
    content << lines.getMemoryBlock();

    if (writeTo == readFrom)
        return writeToFile(writeTo, content);

    // A file that is only read (the installed one) becomes the start of the user's own.
    if (const auto folder = writeTo.getParentDirectory().createDirectory(); folder.failed())
        return folder.getErrorMessage();
    juce::MemoryBlock copy(readContent);
    copy.append(content.getData(), content.getDataSize());
    return writeTo.replaceWithData(copy.getData(), copy.getSize())
               ? juce::String()
               : "cannot write " + writeTo.getFullPathName();
}
