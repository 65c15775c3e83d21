#include "support/JackServer.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// Starts the program with its output and input on /dev/null; -1 when it cannot be started. It gets SIGTERM
// when the test process ends, however it ends.
pid_t startDyingWithTest(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

juce::String uniqueName()
{
    static std::atomic<int> counter{0};
    return "korvane-test-" + juce::String(getpid()) + "-" + juce::String(++counter) + "-" +
           juce::String::toHexString(juce::Random::getSystemRandom().nextInt());
}
} // namespace

JackServer::JackServer(int sampleRate, int period, int startTimeoutMs) : serverName(uniqueName())
{
    environment.set("JACK_DEFAULT_SERVER", serverName);
    environment.set("JACK_NO_START_SERVER", "1");

    std::vector<std::string> arguments{"jackd",
                                       "-n",
                                       serverName.toStdString(),
                                       "--no-realtime",
                                       "-d",
                                       "dummy",
                                       "-r",
                                       std::to_string(sampleRate),
                                       "-p",
                                       std::to_string(period)};
    // The server dies with the test and keeps its chatter off the test runner's pipes.
    const pid_t child = startDyingWithTest(std::move(arguments));
    if (child < 0)
    {
        failure = "fork failed";
        return;
    }
    pid = child;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + startTimeoutMs;
    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            failure = "jackd ended at start (exit " +
                      juce::String(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
            return;
        }
        if (offersItsDevice())
        {
            accepting = true;
            return;
        }
        juce::Thread::sleep(50);
    }
    failure = "jackd did not offer its ports within " + juce::String(startTimeoutMs) + " ms";
    stop();
}

JackServer::~JackServer()
{
    stop();
}

bool JackServer::offersItsDevice() const
{
    // jackd accepts clients before its back end has registered the system ports; a program that looks for a
    // device in that moment finds none. jack_lsp fails while it cannot connect (JACK_NO_START_SERVER keeps it
    // from starting a server itself).
    juce::ChildProcess lsp;
    if (!lsp.start(juce::StringArray{"jack_lsp", "-s", serverName}, juce::ChildProcess::wantStdOut))
        return false;
    const auto ports = lsp.readAllProcessOutput();
    return lsp.getExitCode() == 0 && ports.contains("system:capture_") && ports.contains("system:playback_");
}

void JackServer::stop()
{
    accepting = false;
    if (pid <= 0)
        return;

    kill(pid, SIGTERM);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;
    for (;;)
    {
        int status = 0;
        const auto result = waitpid(pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno != EINTR))
            break;
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        juce::Thread::sleep(10);
    }
    pid = -1;
}
