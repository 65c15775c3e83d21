#include "platform/JapaneseFont.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlatformJapaneseFont, PrefersYuGothicUiAndOtherwiseNotoSansCjk)
{
    EXPECT_EQ(japaneseFontNameAmong({"DejaVu Sans", "Yu Gothic UI", "Noto Sans CJK JP"}), "Yu Gothic UI");
    EXPECT_EQ(japaneseFontNameAmong({"DejaVu Sans", "Noto Sans CJK JP"}), "Noto Sans CJK JP");
    EXPECT_EQ(japaneseFontNameAmong({"Yu Gothic"}), "Noto Sans CJK JP");
    EXPECT_EQ(japaneseFontNameAmong({}), "Noto Sans CJK JP");
}

// "日本語かなカナ": kanji, hiragana and katakana.
const juce::String
    japaneseText(juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\x8b\xe3\x81\xaa"
                                        "\xe3\x82\xab\xe3\x83\x8a"));

TEST(PlatformJapaneseFont, ChosenFontDrawsJapaneseInBothWeights)
{
    // fonts-noto-cjk is part of the set-up; when JUCE cannot list it, the typeface comes from its collection
    // file.
    for (const auto style : {juce::Font::plain, juce::Font::bold})
    {
        SCOPED_TRACE(style == juce::Font::bold ? "bold" : "regular");
        const juce::Font font(japaneseFontName(), 20.0f, style);
        auto typeface = japaneseTypefaceFor(font);
        if (typeface == nullptr)
            typeface = font.getTypefacePtr();

        ASSERT_NE(typeface, nullptr);
        EXPECT_EQ(typeface->getName(), japaneseFontName());
        EXPECT_EQ(typeface->getStyle(), style == juce::Font::bold ? "Bold" : "Regular");

        // Asked of the typeface itself, so a fallback font cannot stand in for a missing glyph.
        for (auto character : japaneseText)
        {
            juce::Path outline;
            EXPECT_TRUE(typeface->getOutlineForGlyph(static_cast<int>(character), outline)) << (int)character;
            EXPECT_FALSE(outline.isEmpty()) << (int)character;
        }
    }
}

TEST(PlatformJapaneseFont, LeavesOtherFontsToJuce)
{
    EXPECT_EQ(japaneseTypefaceFor(juce::Font("DejaVu Sans", 12.0f, juce::Font::plain)), nullptr);
    EXPECT_EQ(japaneseTypefaceFor(juce::Font(12.0f)), nullptr);
}

TEST(PlatformJapaneseFont, LoadsEachWeightOnce)
{
    const juce::Font font(japaneseFontName(), 12.0f, juce::Font::plain);
    EXPECT_EQ(japaneseTypefaceFor(font), japaneseTypefaceFor(font.withHeight(30.0f)));
}
} // namespace
