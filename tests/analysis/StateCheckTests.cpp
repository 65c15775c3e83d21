#include "analysis/DroppedDefaults.h"
#include "analysis/ExtraChecksReport.h"
#include "analysis/PluginParameters.h"
#include "analysis/StateCheck.h"
#include "analysis/StateVerdict.h"

#include "support/FixtureHost.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Runs `check` on instances of each of Debian's 17 zam plug-ins.
void forEveryZamPlugin(const std::function<void(const juce::File&, const CheckInstances&)>& check)
{
    FixtureHost host;
    const auto files =
        juce::File("/usr/lib/vst3").findChildFiles(juce::File::findDirectories, false, "Za*.vst3");
    ASSERT_EQ(files.size(), 17);

    for (const auto& file : files)
    {
        const auto found = host.describeFile(file);
        ASSERT_FALSE(found.empty()) << file.getFullPathName();
        const CheckInstances instances{[&]
                                       {
                                           juce::String error;
                                           return host.formats().createPluginInstance(found[0], 48000.0, 512,
                                                                                      error);
                                       },
                                       {},
                                       {}};
        check(file, instances);
    }
}

// Debian's zam plug-ins keep their state: none may be blamed. ZamDynamicEQ's 'Peak' starts at 1 though its
// declared default is 0 and drops the host's first change to 0; the restore itself is faithful.
TEST(StateCheck, PassEveryZamPlugin)
{
    forEveryZamPlugin(
        [](const juce::File&, const CheckInstances& instances)
        {
            StateCheckRun state(instances);

            for (int step = 0; step < StateCheckRun::steps; ++step)
                state.runStep();

            EXPECT_EQ(state.result().kind, CheckKind::passed) << extraCheckLogText(state.result());
        });
}

// Two zam plug-ins start a parameter elsewhere than at its declared default, and their framework drops the
// host's first change to that default: ZamDynamicEQ's 'Peak' (declared 0, starts at 1) and ZamGrains' 'Loop
// time' (declared 160 ms, starts at 1000 ms). Their edit controllers show the host's value; only what they
// save tells. No other zam plug-in may be named.
TEST(DroppedDefaults, NameTheTwoZamPluginsThatKeepTheirStartValueAndNoOther)
{
    const std::map<juce::String, juce::String> dropping{
        {"ZamDynamicEQ.vst3", "'Peak' set to 0"},
        {"ZamGrains.vst3", "'Loop time' set to 160"},
    };

    forEveryZamPlugin(
        [&](const juce::File& file, const CheckInstances& instances)
        {
            DroppedDefaultsSearch search(instances);

            for (int step = 0; step < DroppedDefaultsSearch::steps; ++step)
                search.runStep();

            const auto& found = search.result();
            const auto name = file.getFileName();
            EXPECT_EQ(found.compared == 0, name == "ZamAutoSat.vst3")
                << name << ": it alone has no parameter";

            if (const auto expected = dropping.find(name); expected != dropping.end())
            {
                EXPECT_EQ(found.dropped, 1) << name;
                EXPECT_TRUE(found.first.startsWith(expected->second)) << found.first;
            }
            else
            {
                EXPECT_EQ(found.dropped, 0) << name << ": " << found.first;
            }
        });
}

// How the plug-in itself declares and compares its parameters, on fixtures whose controller answers for them.
TEST(PluginParameters, KeepOnlyValueParametersAndCompareThemAsTheUserSeesThem)
{
    FixtureHost host;
    const auto program = host.load("ProgramChange");
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->getParameters().size(), 1);
    EXPECT_TRUE(program->getParameters()[0]->isAutomatable());
    EXPECT_TRUE(PluginParameters(*program).kept().empty()) << "a program change holds no value of its own";

    struct Case
    {
        const char* fixture;
        double a, b;
        bool same;
        const char* textOfA;
    };

    for (const auto& c : {Case{"MisreadMode", 0.5, 0.52, true, "Slow"}, // one entry of three, by its step
                          Case{"MisreadMode", 0.5, 0.0, false, "Slow"},
                          Case{"DroppedChange", 0.7, 1.0, true, "1"}, // stepped: 0 or 1
                          Case{"InertParameter", 0.5, 0.500001, true, "0.50"},
                          Case{"InertParameter", 0.5, 0.6, false, "0.50"}})
    {
        const auto instance = host.load(c.fixture);
        ASSERT_NE(instance, nullptr) << c.fixture;
        const PluginParameters parameters(*instance);
        ASSERT_FALSE(parameters.kept().empty()) << c.fixture;
        const auto& parameter = parameters.kept().back(); // the fixture's own parameter comes after Level

        EXPECT_EQ(parameters.same(parameter, c.a, c.b), c.same) << c.fixture << " " << c.a << " " << c.b;
        EXPECT_EQ(parameters.textOf(parameter, c.a), c.textOfA) << c.fixture;
    }
}

TEST(PluginParameters, ReadThePluginsOwnValueNotTheHostsCopy)
{
    // Peak starts at 1 and drops the host's first change to its declared default 0.
    FixtureHost host;
    const auto instance = host.load("DroppedChange");
    ASSERT_NE(instance, nullptr);
    const PluginParameters parameters(*instance);
    ASSERT_EQ(parameters.kept().size(), 1u);
    const auto& peak = parameters.kept()[0];

    peak.parameter->setValue(0.0f);
    EXPECT_EQ(peak.parameter->getValue(), 0.0f) << "the host caches what it set";
    EXPECT_EQ(parameters.valueOf(peak), 1.0);
}

struct VerdictCase
{
    const char* what;
    bool mismatched; // 'Mode' shows Off after reopening, Slow before
    bool processorStateKept;
    bool repeats;
    bool outputsDiffer;
    // Moved alone or not, and what that changed.
    bool probed;
    bool changesProcessorState;
    bool changesOutput;
    CheckKind kind;
    const char* verdict;
    bool newInstancesAgree = true; // two new instances given the same values, without a state between them
};

std::ostream& operator<<(std::ostream& stream, const VerdictCase& c)
{
    return stream << c.what;
}

class StateVerdicts : public testing::TestWithParam<VerdictCase>
{
};

TEST_P(StateVerdicts, NameWhereAValueWasLostAndNeverBlameWhatCouldNotBeTold)
{
    const auto& c = GetParam();
    StateEvidence evidence;
    evidence.parameters = evidence.restoredParameters = 4;
    evidence.processorStateKept = c.processorStateKept;
    evidence.repeats = evidence.deterministic = c.repeats;
    evidence.outputsDiffer = c.outputsDiffer;
    evidence.outputDifferenceText = " (first at block 0, channel 1, sample 0: 0.5 vs 1)";
    evidence.newInstancesAgree = c.newInstancesAgree;
    evidence.newInstancesDifferenceText = " (first at block 0, channel 1, sample 0: 0.5 vs 0.25)";

    if (c.mismatched)
        evidence.mismatches.push_back(
            {"Mode", "Slow", "Off", c.probed, c.changesProcessorState, false, c.changesOutput});

    const auto verdict = stateVerdict(evidence);
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_EQ(extraCheckLogText(verdict), juce::String("State save and restore: ") + c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StateVerdicts,
    testing::Values(
        VerdictCase{
            "processor lost it", true, false, true, true, true, true, true, CheckKind::failed,
            "FAILED   a parameter value was not restored ('Mode' is Off, was Slow; 1 of 4 parameters; the "
            "reloaded processor state differs from the saved one)"},
        VerdictCase{
            "controller shows another value", true, true, true, false, true, true, true, CheckKind::failed,
            "FAILED   the edit controller does not show the reloaded processor state: 'Mode' shows Off, the "
            "processor holds Slow (1 of 4 parameters)"},
        VerdictCase{
            "has no effect", true, true, true, false, true, false, false, CheckKind::warning,
            "WARNING   value not saved; the parameter has no effect ('Mode' comes back as Off, was Slow; 1 "
            "of 4 parameters; moving it alone changes neither the state nor the output)"},
        VerdictCase{
            "saved nowhere but audible", true, true, true, false, true, false, true, CheckKind::failed,
            "FAILED   a parameter value was not restored ('Mode' is Off, was Slow; 1 of 4 parameters)"},
        // A plug-in that does not repeat its own output cannot show whether a parameter is heard.
        VerdictCase{
            "not repeatable", true, true, false, true, true, false, false, CheckKind::warning,
            "WARNING   a parameter value was not restored ('Mode' is Off, was Slow; 1 of 4 parameters; "
            "its processor state came back whole, and whether the value is heard could not be told)"},
        VerdictCase{
            "not moved", true, true, true, false, false, false, false, CheckKind::warning,
            "WARNING   a parameter value was not restored ('Mode' is Off, was Slow; 1 of 4 parameters; "
            "its processor state came back whole, and whether the value is heard could not be told)"},
        VerdictCase{
            "output alone differs", false, true, true, true, false, false, false, CheckKind::failed,
            "FAILED   the output differs after restoring the state (first at block 0, channel 1, sample "
            "0: 0.5 vs 1)"},
        // A plug-in whose new instances differ from each other (it keeps what it found at its creation, say)
        // is not blamed for the restore.
        VerdictCase{
            "new instances differ as well", false, true, true, true, false, false, false, CheckKind::passed,
            "OK   parameter values match; output not compared (new instances do not repeat each other) "
            "(4 parameters; two new instances created in the same order and given the same values "
            "differ as well (first at block 0, channel 1, sample 0: 0.5 vs 0.25))",
            false}),
    [](const testing::TestParamInfo<VerdictCase>& paramInfo)
    { return juce::String(paramInfo.param.what).removeCharacters(" ").toStdString(); });
} // namespace
