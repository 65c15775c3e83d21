#include "platform/ProcessMemory.h"

namespace
{
constexpr double kilobytesPerMegabyte = 1024.0;

// The kB value of one "Name:   1234 kB" line, or 0 when the line is not the named field.
double fieldKilobytes(const juce::String& line, const juce::String& name)
{
    if (!line.startsWith(name + ":"))
        return 0.0;

    return line.fromFirstOccurrenceOf(":", false, false)
        .trim()
        .upToFirstOccurrenceOf(" ", false, false)
        .getDoubleValue();
}
} // namespace

ProcessMemory parseSmapsRollup(const juce::String& text)
{
    double privateKb = 0.0;
    double residentKb = 0.0;

    for (const auto& line : juce::StringArray::fromLines(text))
    {
        privateKb += fieldKilobytes(line, "Private_Clean") + fieldKilobytes(line, "Private_Dirty") +
                     fieldKilobytes(line, "Swap");
        residentKb += fieldKilobytes(line, "Rss");
    }

    return {privateKb / kilobytesPerMegabyte, residentKb / kilobytesPerMegabyte};
}
