// Runs one list-page scan of the folder given as the argument, in a process of its own, so that a test can
// watch a plug-in bring the whole program down. Prints "finished: " and the final status when the scan ends.
#include "platform/FatalSignalGuard.h"
#include "selection/ListPanel.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: korvane_scan_runner FOLDER\n";
        return 2;
    }

    // As in the program, whose crash guard is installed from the start: outside a session a crash ends the
    // process at once.
    FatalSignalGuard::install(juce::File::createTempFile("scan-runner-crash-marker"));
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());

    ListPanel panel(formats, juce::FileSearchPath(juce::String(argv[1])));

    while (panel.isScanning())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    std::cout << "finished: " << panel.getStatusText() << std::endl;
    return 0;
}
