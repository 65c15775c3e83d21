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
} // namespace
