#include "automation/AutomationRun.h"
#include "support/JackServer.h"
#include "support/LogLines.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

// The audio test of whole automation runs: what the engine played, the latency it measured, the editor it
// opened and the driver it chose, as both reports tell.
namespace
{
// The number after `word` in `line` ("blocks processed 12, ..." gives 12 for "blocks processed "); -1 when
// the word is missing.
juce::int64 numberAfter(const juce::String& line, const juce::String& word)
{
    const auto at = line.indexOf(word);
    return at < 0 ? -1 : line.substring(at + word.length()).getLargeIntValue();
}
} // namespace

TEST(AutomationAudioTest, ReportsTheLatencyItMeasuredAndThePlaying)
{
    struct Case
    {
        const char* fixture;
        const char* seconds;
        const char* latencyLine;
        int measured;
    };
    const Case cases[] = {
        {"Delay", "2", "reported latency 1000 smp; measured 1000 smp (peak at 1000)", 1000},
        {"Gain", "1", "reported latency 0 smp; measured 0 smp (peak at 0)", 0},
    };
    for (const auto& c : cases)
    {
        AutomationRun run({"--auto", AutomationRun::fixture(c.fixture), "--seconds", c.seconds});
        ASSERT_EQ(run.exitCode(), 0) << c.fixture << run.errorText();

        const auto lines = run.reportLines();
        const int engine = lines.indexOf("== Engine ==");
        ASSERT_GT(engine, 0) << c.fixture;
        const auto& figures = lines[engine + 1];
        EXPECT_TRUE(figures.startsWith("sample rate 48000, block 256, blocks processed ")) << figures;
        EXPECT_GT(numberAfter(figures, "blocks processed "), 0) << figures;
        EXPECT_EQ(lines[engine + 2], c.latencyLine) << c.fixture;
        EXPECT_EQ(lineStartingWith(lines, "ports: "),
                  "ports: source 2, vst in 2, vst out 2, device out 2, device in 0")
            << c.fixture;

        const auto json = run.reportJson();
        EXPECT_EQ((int)json["latency"]["measured"]["samples"], c.measured) << c.fixture;
        EXPECT_TRUE((bool)json["latency"]["measured"]["ok"]) << c.fixture;
        EXPECT_EQ(json["engine"]["blocksProcessed"].toString(),
                  juce::String(numberAfter(figures, "blocks processed ")));

        // The statistics of the last update saw the plug-in process blocks.
        const auto performance = json["performance"];
        ASSERT_TRUE(performance.isObject()) << c.fixture;
        EXPECT_GT((double)performance["processAvgMicros"], 0.0) << c.fixture;
        EXPECT_GT((double)performance["callbackMaxPercent"], 0.0) << c.fixture;
    }
}

TEST(AutomationAudioTest, OpenVstOpensTheEditorWindow)
{
    struct Case
    {
        const char* fixture;
        bool editorOpen;
    };
    // A plug-in without an editor gets the message box that says so: two windows as well, but no editor.
    for (const auto c : {Case{"Editor", true}, Case{"Gain", false}})
    {
        AutomationRun run({"--auto", AutomationRun::fixture(c.fixture), "--seconds", "1", "--openvst"});
        ASSERT_EQ(run.exitCode(), 0) << c.fixture << run.errorText();

        const auto lines = run.reportLines();
        EXPECT_TRUE(lines.contains("top level windows after Open VST: 2")) << c.fixture << run.reportText();
        const auto json = run.reportJson();
        EXPECT_EQ((int)json["topLevelWindowsAfterOpenVst"], 2) << c.fixture;
        EXPECT_EQ((bool)json["editorOpen"], c.editorOpen) << c.fixture;
    }
}

TEST(AutomationAudioTest, DriverChoiceWithAndWithoutAServer)
{
    struct Case
    {
        const char* name;
        bool server;            // a private JACK server at 44100 Hz / 512 samples runs
        const char* driver;     // "--driver"
        const char* note;       // the report's driver line
        bool deviceOpen;        // the engine played on the device
        const char* stderrText; // what the run says on stderr, or nullptr
    };
    const Case cases[] = {
        {"server", true, "JaCk", "driver JaCk: selected", true, nullptr},
        {"no server", false, "jack", "driver jack: selected", false,
         "driver jack: no device could be opened; the audio test runs offline"},
        {"no such type", false, "nosuch", "driver nosuch: not found", false, nullptr},
    };
    for (const auto& c : cases)
    {
        std::optional<JackServer> jack;
        ScopedEnvironment noServer;
        if (c.server)
        {
            jack.emplace(44100, 512);
            ASSERT_TRUE(jack->isRunning()) << jack->error();
        }
        else
        {
            // A server name nobody runs, so that no server of this machine answers.
            noServer.set("JACK_DEFAULT_SERVER", "korvane_none_" + juce::Uuid().toDashedString());
            noServer.set("JACK_NO_START_SERVER", "1");
        }

        AutomationRun run({"--auto", AutomationRun::fixture("Gain"), "--seconds", "1", "--driver", c.driver});
        ASSERT_EQ(run.exitCode(), 0) << c.name << run.errorText();

        const auto lines = run.reportLines();
        EXPECT_TRUE(lines.contains(c.note)) << c.name << run.reportText();
        const int engine = lines.indexOf("== Engine ==");
        ASSERT_GT(engine, 0) << c.name;
        const auto& figures = lines[engine + 1];
        // The device's rate and block size, or the offline runner's: either way blocks were processed after
        // the choice (at least one second of them).
        EXPECT_TRUE(figures.startsWith(c.deviceOpen ? "sample rate 44100, block 512, "
                                                    : "sample rate 48000, block 256, "))
            << c.name << ": " << figures;
        EXPECT_GT(numberAfter(figures, "blocks processed "), c.deviceOpen ? 86 : 187)
            << c.name << ": " << figures;
        if (c.stderrText != nullptr)
        {
            EXPECT_TRUE(run.errorText().contains(c.stderrText)) << c.name << run.errorText();
        }

        const auto driver = run.reportJson()["driver"];
        EXPECT_EQ(driver["requested"].toString(), c.driver) << c.name;
        EXPECT_EQ((bool)driver["selected"], juce::String(c.note).endsWith("selected")) << c.name;
        EXPECT_EQ((bool)driver["deviceOpen"], c.deviceOpen) << c.name;
    }
}
