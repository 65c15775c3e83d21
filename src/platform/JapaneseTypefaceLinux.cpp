#include "platform/JapaneseFont.h"

#include <fontconfig/fontconfig.h>
#include <mutex>

namespace
{
// The collection file fontconfig picks for the family and weight, or {} when it has no face of that family
// at the start of a file (JUCE reads only the first face of a font file from memory).
juce::File fontFileOf(const juce::String& family, bool bold)
{
    juce::File file;
    auto* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toRawUTF8()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    if (auto* match = FcFontMatch(nullptr, pattern, &result))
    {
        FcChar8* matchedFamily = nullptr;
        FcChar8* path = nullptr;
        int index = -1;

        // fontconfig always offers some font; only the requested family is of use here.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            family == juce::String::fromUTF8(reinterpret_cast<const char*>(matchedFamily)) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch && index == 0)
            file = juce::File(juce::String::fromUTF8(reinterpret_cast<const char*>(path)));

        FcPatternDestroy(match);
    }

    FcPatternDestroy(pattern);
    return file;
}

juce::Typeface::Ptr loadFirstFace(const juce::File& file)
{
    juce::MemoryBlock data;
    if (file == juce::File() || !file.loadFileAsData(data) || data.isEmpty())
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}
} // namespace

juce::Typeface::Ptr japaneseTypefaceFor(const juce::Font& font)
{
    static const auto family = japaneseFontName();
    static const auto listedByJuce = juce::Font::findAllTypefaceNames().contains(family);
    if (listedByJuce || font.getTypefaceName() != family)
        return nullptr;

    // Loaded once per weight: each collection file is around 20 MB.
    struct Loaded
    {
        bool tried = false;
        juce::Typeface::Ptr typeface;
    };
    static std::mutex mutex;
    static Loaded regularAndBold[2];

    const std::lock_guard<std::mutex> guard(mutex);
    auto& loaded = regularAndBold[font.isBold() ? 1 : 0];

    if (!loaded.tried)
    {
        loaded.tried = true;
        loaded.typeface = loadFirstFace(fontFileOf(family, font.isBold()));
    }

    return loaded.typeface;
}
