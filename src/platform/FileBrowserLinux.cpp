#include "platform/FileBrowser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

void showFolderInFileBrowser(const juce::File& folder)
{
    startDetachedProcess({"xdg-open", folder.getFullPathName()});
}

bool startDetachedProcess(const juce::StringArray& commandAndArguments)
{
    if (commandAndArguments.isEmpty())
        return false;

    std::vector<std::string> arguments;
    for (const auto& argument : commandAndArguments)
        arguments.push_back(argument.toStdString());

    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: closing the program's terminal does not take the file browser with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    const auto result = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);

    if (result != 0)
        return false;

    // The opener may keep running as long as the browser window stays open, so it is reaped off this thread.
    std::thread(
        [pid]
        {
            int status = 0;
            waitpid(pid, &status, 0);
        })
        .detach();
    return true;
}
