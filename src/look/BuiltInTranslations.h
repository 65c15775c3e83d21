#pragma once
#include <vector>

/** One English text of the interface and its Japanese text, both UTF-8. */
struct TranslationPair
{
    const char* english;
    const char* japanese;
};

/** Every text the program shows, with the Japanese text it ships with, grouped by the page that shows it.
    Texts shown right after a number ("scanned", "VST3 plug-ins.") are Japanese fragments that read on from
    the number. "{n}" stands for a number filled in after the lookup. */
const std::vector<TranslationPair>& builtInTranslations();
