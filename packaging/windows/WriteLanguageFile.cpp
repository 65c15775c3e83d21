// Writes the language file the program would create on its first start, for the Windows zip:
//     korvane_write_language_file PATH
#include "look/LanguageTable.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: korvane_write_language_file PATH\n";
        return 2;
    }

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[1]));
    file.deleteFile();
    const auto error = LanguageTable().loadCsv(file);
    if (error.isNotEmpty() || !file.existsAsFile())
    {
        std::cerr << "could not write " << file.getFullPathName() << ": " << error << "\n";
        return 1;
    }
    return 0;
}
