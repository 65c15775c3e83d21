#pragma once
#include <juce_core/juce_core.h>

/** "Korvane " + the program's version. */
juce::String versionText();

/** The usage printed by --help: both kinds of run, every option but the internal ones, and the exit codes,
    read from the option table. `programName` is the command the usage lines show. Lines end in "\n" and
    stay within 100 columns. */
juce::String helpText(const juce::String& programName);

/** The OPTIONS section's body of the manual page (troff), from the same table. */
juce::String manualOptions();

/** The EXIT STATUS section's list of the manual page (troff). */
juce::String manualExitStatus();
