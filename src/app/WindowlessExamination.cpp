/*
 * Keeps one started examination at a time on its own VST3-only format manager and device manager,
 * dropping the previous one first.
 */
#include "app/WindowlessExamination.h"

WindowlessExamination::WindowlessExamination()
{
    formatManager.addFormat(new juce::VST3PluginFormat());
}

WindowlessExamination::~WindowlessExamination()
{
    examination.reset();
}

void WindowlessExamination::open(const juce::PluginDescription& description)
{
    examination.reset();
    examination = std::make_unique<Examination>(description, deviceManager, formatManager);
    examination->start();
}
