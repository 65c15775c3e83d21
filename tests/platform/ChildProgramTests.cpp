#include "platform/ChildProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
void ignoreSignal(int) {}

/** SIGALRM every millisecond with a handler that does not restart system calls, for the scope's life: every
    wait and read of the program under test is interrupted again and again. */
struct SignalStorm
{
    SignalStorm()
    {
        struct sigaction action = {};
        action.sa_handler = ignoreSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &previous);
        const itimerval every{{0, 1000}, {0, 1000}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }

    ~SignalStorm()
    {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &previous, nullptr);
    }

    struct sigaction previous = {};
};
} // namespace

TEST(PlatformChildProgram, InterruptingSignalsLoseNoOutput)
{
    juce::String output;
    std::optional<ChildProgram::Ending> ending;
    {
        const SignalStorm storm;
        ChildProgram child(
            {"/bin/sh", "-c", "i=0; while [ $i -lt 40 ]; do echo line $i; i=$((i+1)); sleep 0.01; done"}, 1);
        ASSERT_TRUE(child.hasStarted());
        ending = child.waitForEnd(20000, output);
    }

    ASSERT_TRUE(ending.has_value());
    EXPECT_FALSE(ending->bySignal);
    EXPECT_EQ(ending->code, 0);
    const auto lines = juce::StringArray::fromLines(output.trimEnd());
    ASSERT_EQ(lines.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(lines[i], "line " + juce::String(i));
}

// A process that starts a child and dies at once, before the child has asked to die with its parent: the
// child must end anyway. This process adopts the orphans (a subreaper), so it sees and reaps them; each
// starter runs in a process group of its own, which its child inherits.
TEST(PlatformChildProgram, AChildWhoseParentDiesWhileItStartsEndsToo)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const juce::StringArray command{"/bin/sleep", "30"};
    int survivors = 0;

    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const auto starter = fork();
        ASSERT_GE(starter, 0);
        if (starter == 0)
        {
            setpgid(0, 0);
            const ChildProgram child(command, 1);
            _exit(child.hasStarted() ? 0 : 1); // no destructor: the child is not killed on the way out
        }
        setpgid(starter, starter); // whichever of the two runs first, the group exists before the test looks
        int status = 0;
        ASSERT_EQ(waitpid(starter, &status, 0), starter);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // The orphan comes to this process; it must end within a few seconds, well before its sleep does.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;
        while (kill(-starter, 0) == 0 && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            while (waitpid(-starter, &status, WNOHANG) > 0)
            {
            }
            juce::Thread::sleep(5);
        }
        if (kill(-starter, 0) == 0)
        {
            ++survivors;
            kill(-starter, SIGKILL);
            while (waitpid(-starter, &status, 0) > 0)
            {
            }
        }
    }

    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_EQ(survivors, 0) << "children left running after their parent died";
}
