#include "automation/ReportFiles.h"

namespace
{
juce::String withCrLf(const juce::String& text)
{
    // In one pass: juce::String::replace copies the whole text once per line end, which made writing a
    // report.json of some thousand lines take seconds.
    juce::MemoryOutputStream out(text.getNumBytesAsUTF8() + 1024);
    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        if (*c == '\r' && c[1] == '\n')
            continue;
        if (*c == '\n')
            out.writeByte('\r');
        out.writeByte(*c);
    }
    return out.toUTF8();
}

juce::String writeTo(juce::FileOutputStream& stream, const juce::File& file, const juce::String& text)
{
    if (stream.failedToOpen())
        return "cannot write " + file.getFullPathName() + ": " + stream.getStatus().getErrorMessage();

    stream.writeText(withCrLf(text), false, false, nullptr);
    stream.flush();
    if (stream.getStatus().failed())
        return "cannot write " + file.getFullPathName() + ": " + stream.getStatus().getErrorMessage();
    return {};
}
} // namespace

juce::String replaceFileWithText(const juce::File& file, const juce::String& text)
{
    // Asked first: Wine's file replacement puts the new file in place of a folder of that name, and what
    // the folder held is gone.
    if (file.isDirectory())
        return "cannot replace " + file.getFullPathName() + ": it is a folder";
    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream(temporary.getFile());
        const auto error = writeTo(stream, temporary.getFile(), text);
        if (error.isNotEmpty())
            return error;
    }

    if (!temporary.overwriteTargetFileWithTemporary())
        return "cannot replace " + file.getFullPathName();
    return {};
}

juce::String appendLineToFile(const juce::File& file, const juce::String& line)
{
    if (file.isDirectory())
        return "cannot write " + file.getFullPathName() + ": it is a folder";
    juce::FileOutputStream stream(file); // positioned at the end of an existing file
    return writeTo(stream, file, line + "\n");
}
