/*
 * Turns extra-check verdicts into Info report rows and log lines, both built through valueText so
 * the two read alike.
 */
#include "analysis/ExtraChecksReport.h"

#include "look/LanguageTable.h"

namespace
{
// The verdict word is followed by three spaces, and "OK" is never translated. A check without a
// verdict shows the phrase alone. For example, a warning with phrase "x" and detail " (y)" gives
// "WARNING   x (y)".
juce::String valueText(const ExtraCheckResult& result, bool translate)
{
    const auto text = [translate](const juce::String& english) { return translate ? tr(english) : english; };
    const auto phrase = text(result.phrase) + result.detail;

    switch (result.kind)
    {
    case CheckKind::passed:
        return "OK   " + phrase;
    case CheckKind::failed:
        return text("FAILED") + "   " + phrase;
    case CheckKind::warning:
        return text("WARNING") + "   " + phrase;
    case CheckKind::noVerdict:
        break;
    }

    return phrase;
}
} // namespace

void appendExtraCheckRows(std::vector<InfoRow>& rows, const std::vector<ExtraCheckResult>& results,
                          bool translate)
{
    rows.push_back({translate ? tr("Extra checks") : juce::String("Extra checks"), {}, InfoRow::heading});

    for (const auto& result : results)
        rows.push_back({translate ? tr(result.name) : result.name, valueText(result, translate),
                        infoRowKind(result.kind)});
}

juce::String extraCheckLogText(const ExtraCheckResult& result)
{
    // Always untranslated, so the log stays English.
    return result.name + ": " + valueText(result, false);
}
