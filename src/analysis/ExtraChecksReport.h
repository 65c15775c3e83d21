#pragma once

#include "analysis/ExtraCheckResult.h"
#include "analysis/InfoRow.h"

#include <vector>

/** Appends the "Extra checks" section to Info report rows: a heading, then one row per verdict with "OK",
    "FAILED" or "WARNING", three spaces, the phrase and the detail, coloured by its kind. With `translate` the
    heading, names, verdict words (except "OK") and phrases go through tr; details stay as they are. Message
    thread. */
void appendExtraCheckRows(std::vector<InfoRow>& rows, const std::vector<ExtraCheckResult>& results,
                          bool translate);

/** One verdict as the session log writes it (English): name, ": ", the row's value. */
juce::String extraCheckLogText(const ExtraCheckResult& result);
