#pragma once

#include <juce_core/juce_core.h>

/** Where the end-to-end tests leave what a person may want to look at (screenshots, reports). */
inline const juce::File artefacts{KORVANE_ARTEFACT_DIR};

/** The fixture plug-ins that crash or hang on purpose, built apart from the others. */
inline const juce::File crashFixtures{KORVANE_CRASH_FIXTURE_DIR};
