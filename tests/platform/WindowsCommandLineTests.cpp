#include "platform/WindowsCommandLine.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

namespace
{
// Each argument through the command line and back the way a Windows program reads it (CommandLineToArgvW,
// the rules the C runtime follows too): it must arrive unchanged, alone.
TEST(WindowsCommandLine, EveryArgumentComesBackUnchangedAsOne)
{
    const char* const cases[] = {
        "plain",
        "",
        "two words",
        "tab\there",
        "line\nend",
        "\"",
        "\"quoted\"",
        "say \"hi\" twice",
        "ends with a backslash\\",
        "ends with two\\\\",
        "C:\\Program Files\\Common Files\\VST3\\",
        "C:\\no\\spaces\\",
        "a\\\"b",
        "a\\\\\"b",
        "\\\\server\\share\\",
        "100% & ^| <>",
    };
    const juce::String nonAscii(juce::CharPointer_UTF8("\xe3\x83\x97\xe3\x83\xa9\xe3\x82\xb0 \xc3\xa9\\"));

    juce::StringArray arguments;
    for (const auto* text : cases)
        arguments.add(text);
    arguments.add(nonAscii);

    for (const auto& argument : arguments)
    {
        SCOPED_TRACE(argument.quoted().toStdString());
        // The program's name is read by a rule of its own (no escapes), so the argument goes second.
        const auto line = windowsCommandLine({"C:\\Program Files\\Korvane\\Korvane.exe", argument});
        int count = 0;
        auto** read = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(juce::String(read[0]), "C:\\Program Files\\Korvane\\Korvane.exe");
        EXPECT_EQ(juce::String(read[1]), argument);
        LocalFree(read);
    }
}
} // namespace
