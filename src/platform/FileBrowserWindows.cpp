#include "platform/FileBrowser.h"

#include "platform/WindowsCommandLine.h"

#include <windows.h>

#include <shellapi.h>

void showFolderInFileBrowser(const juce::File& folder)
{
    // The shell's "explore" verb opens the folder in Explorer and returns without waiting for it.
    ShellExecuteW(nullptr, L"explore", toWide(folder.getFullPathName()).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

bool startDetachedProcess(const juce::StringArray& commandAndArguments)
{
    if (commandAndArguments.isEmpty())
        return false;

    // No application name: Windows then looks the program up on PATH, as a shell would, without a shell.
    auto commandLine = windowsCommandLine(commandAndArguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};

    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &started))
        return false;

    // Windows keeps no zombie: closing the handles is all that is left to do.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}
