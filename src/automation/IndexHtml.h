#pragma once
#include "automation/BatchRecord.h"
#include "automation/SummaryJson.h"

/** index.html of a batch: one self-contained page (its style and its sorting script inline, nothing fetched)
    with a table of the examined plug-ins that sorts by any column when its heading is clicked, the verdicts
   in the Info tab's colours, and links to each run's reports and screenshots (relative to the page). With a
   comparison, a column with each run's outcome against its baseline and the plug-ins only the baseline had.
 */
juce::String indexHtmlText(const std::vector<BatchRecord>& records,
                           const std::optional<BaselineSummary>& comparison = std::nullopt);

/** The colour of a verdict as "#rrggbb": green passed, red for what the plug-in did wrong, orange for a run
    that could not judge it. */
juce::String verdictColour(const juce::String& verdict);
