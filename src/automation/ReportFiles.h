#pragma once
#include <juce_core/juce_core.h>

/** Writing the automation's report files. Text is UTF-8 without a byte-order mark and every "\n" is written
   as
    "\r\n". Each operation returns "" on success, else what went wrong. Message thread. */

/** Replaces `file` with `text` through a temporary file beside it, so that a reader never sees half a report
    and a failed write leaves the old file as it was. */
juce::String replaceFileWithText(const juce::File& file, const juce::String& text);

/** Appends `line` and a line end to `file`, creating it when needed. */
juce::String appendLineToFile(const juce::File& file, const juce::String& line);
