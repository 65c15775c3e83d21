#pragma once

#include "analysis/ExtraCheckResult.h"

/** The English phrases of the extra checks' verdicts; the Info report translates them. */
namespace ExtraCheckTexts
{
inline const char* const invalidOutput = "NaN / Inf / huge value in the output";
inline const char* const validOutput = "output valid";
inline const char* const noInstance = "not run: no new instance of the plug-in could be created";

/** A failed result for invalid output, or a passed one with "output valid"; details follow the phrase. */
inline ExtraCheckResult validityResult(const juce::String& name, bool valid,
                                       const juce::String& invalidDetail, const juce::String& validDetail)
{
    if (valid)
        return {name, CheckKind::passed, validOutput, validDetail};

    return {name, CheckKind::failed, invalidOutput, invalidDetail};
}

inline ExtraCheckResult notRun(const juce::String& name)
{
    return {name, CheckKind::noVerdict, noInstance, {}};
}
} // namespace ExtraCheckTexts
