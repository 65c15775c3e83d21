#include "platform/WindowsCommandLine.h"

namespace
{
// One argument as the C runtime parses it back: quotes around it when it holds a space, a tab or a quote or
// is empty; a quote gets a backslash, and the backslashes before a quote (or before the closing one) are
// doubled.
std::wstring quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;

    std::wstring result = L"\"";
    size_t backslashes = 0;

    for (const auto character : argument)
    {
        if (character == L'\\')
        {
            ++backslashes;
            continue;
        }

        result.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += character;
    }

    result.append(backslashes * 2, L'\\');
    result += L'"';
    return result;
}
} // namespace

std::wstring toWide(const juce::String& text)
{
    return std::wstring(text.toWideCharPointer());
}

std::wstring windowsCommandLine(const juce::StringArray& commandAndArguments)
{
    std::wstring line;

    for (const auto& item : commandAndArguments)
    {
        if (!line.empty())
            line += L' ';
        line += quoted(toWide(item));
    }

    return line;
}
