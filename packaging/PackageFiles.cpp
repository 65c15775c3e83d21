// Writes the files of the package that come from the program's own tables, so that they never drift from it:
//   korvane_package_files LANGUAGE_CSV MANUAL_TEMPLATE MANUAL_PAGE
// LANGUAGE_CSV gets every built-in text, as the program writes its language file on a first start;
// MANUAL_PAGE is MANUAL_TEMPLATE with its marker lines replaced by the option table and the exit codes.
#include "app/HelpText.h"
#include "look/LanguageTable.h"

#include <iostream>

namespace
{
bool writeLanguageFile(const juce::File& csv)
{
    csv.deleteFile();
    const auto error = LanguageTable().loadCsv(csv);
    if (error.isNotEmpty())
        std::cerr << "korvane_package_files: " << error << "\n";
    return error.isEmpty();
}

bool writeManualPage(const juce::File& templateFile, const juce::File& page)
{
    const auto text = templateFile.loadFileAsString();
    const auto filled = text.replace(".\\\" KORVANE-OPTIONS\n", manualOptions())
                            .replace(".\\\" KORVANE-EXIT-STATUS\n", manualExitStatus());
    if (text.isEmpty() || filled == text)
    {
        std::cerr << "korvane_package_files: no markers in " << templateFile.getFullPathName() << "\n";
        return false;
    }
    return page.replaceWithText(filled, false, false, "\n");
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: korvane_package_files LANGUAGE_CSV MANUAL_TEMPLATE MANUAL_PAGE\n";
        return 2;
    }
    const bool written =
        writeLanguageFile(juce::File(argv[1])) && writeManualPage(juce::File(argv[2]), juce::File(argv[3]));
    return written ? 0 : 1;
}
