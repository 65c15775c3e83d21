/*
 * Drives the IN and OUT channel-format choosers of a rig's tab as a user would. It checks both the
 * lists they show and what a choice does: the engine's current layouts, the canvas ports, the
 * status label and the session log's FORMAT lines. Each test starts its own rig with restore off,
 * so no saved device is reopened. The last test pairs a plug-in that accepts only stereo on both
 * sides with overstated format lists, to reach the refused path.
 */
#include "audiotest/AudioTestRig.h"

#include "analysis/ScriptedPlugin.h"
#include "support/ComboBoxItems.h"

#include <gtest/gtest.h>

// The IN / OUT channel-format choosers of the Audio Test tab: their lists from the analysis, switching the
// running plug-in, the same-format fallback and a refused change.

namespace
{
/** Selects the item with that text as a user does (with notification). */
void choose(juce::ComboBox& chooser, const juce::String& text)
{
    for (int i = 0; i < chooser.getNumItems(); ++i)
    {
        if (chooser.getItemText(i) == text)
        {
            // Synchronous notification runs the chooser's change handler before choose returns, so
            // the test can check the results on the next line.
            chooser.setSelectedItemIndex(i, juce::sendNotificationSync);
            return;
        }
    }

    // A missing item fails the test without aborting it and lists the items the chooser has.
    ADD_FAILURE() << "no item " << text << " in " << itemTexts(chooser).joinIntoString(", ");
}

/** A stereo effect that keeps its layout whatever it is asked. */
class StubbornPlugin : public ScriptedPlugin
{
public:
    bool isBusesLayoutSupported(const BusesLayout& layout) const override
    {
        // Every layout other than stereo in and stereo out is refused, so any switch away from
        // stereo fails.
        return layout.getMainInputChannelSet() == juce::AudioChannelSet::stereo() &&
               layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }
};
} // namespace

TEST(FormatChoosers, ListWhatTheAnalysisFoundForEachSide)
{
    struct Side
    {
        juce::StringArray counts;
        juce::String count;
        juce::StringArray formats;
        juce::String format;
    };

    struct Case
    {
        const char* fixture;
        Side in, out;
    };

    // An empty side, for the synth without input: both of its choosers must be disabled.
    const Side none{{}, {}, {}, {}};
    // Per side: the count items, the selected count, the format items for that count and the
    // selected format. For example, MonoToStereo IN offers 1 ch and 2 ch with 1 ch selected, and
    // lists Mono and Discrete 1ch for it.
    const Case cases[] = {
        {"Gain",
         {{"1 ch", "2 ch", "4 ch", "6 ch", "8 ch", "12 ch"}, "2 ch", {"Stereo"}, "Stereo"},
         {{"1 ch", "2 ch", "4 ch", "6 ch", "8 ch", "12 ch"}, "2 ch", {"Stereo"}, "Stereo"}},
        {"StereoOnly", {{"2 ch"}, "2 ch", {"Stereo"}, "Stereo"}, {{"2 ch"}, "2 ch", {"Stereo"}, "Stereo"}},
        {"MonoToStereo",
         {{"1 ch", "2 ch"}, "1 ch", {"Mono", "Discrete 1ch"}, "Mono"},
         {{"2 ch"}, "2 ch", {"Stereo"}, "Stereo"}},
        {"Sidechain",
         {{"1 ch", "2 ch"}, "2 ch", {"Stereo"}, "Stereo"},
         {{"1 ch", "2 ch"}, "2 ch", {"Stereo"}, "Stereo"}},
        {"Synth", none, {{"1 ch", "2 ch"}, "2 ch", {"Stereo"}, "Stereo"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        AudioTestRig rig;
        // false skips restoreSavedDevice, so the lists are checked as start leaves them.
        rig.start(rig.loadFixture(c.fixture), false);
        auto& controls = rig.panel->getControls();

        for (const auto isIn : {true, false})
        {
            SCOPED_TRACE(isIn ? "IN" : "OUT");
            const auto& side = isIn ? c.in : c.out;
            const auto& choosers = isIn ? controls.inFormats : controls.outFormats;
            EXPECT_EQ(itemTexts(choosers.countChooser).joinIntoString("|"), side.counts.joinIntoString("|"));
            EXPECT_EQ(choosers.countChooser.getText(), side.count);
            EXPECT_EQ(itemTexts(choosers.formatChooser).joinIntoString("|"),
                      side.formats.joinIntoString("|"));
            EXPECT_EQ(choosers.formatChooser.getText(), side.format);
            // A chooser is enabled exactly when the analysis found something for its side.
            EXPECT_EQ(choosers.countChooser.isEnabled(), !side.counts.isEmpty());
            EXPECT_EQ(choosers.formatChooser.isEnabled(), !side.formats.isEmpty());
        }

        // A side with nothing found shows "(none)" as its no-selection text.
        if (c.in.counts.isEmpty())
        {
            EXPECT_EQ(controls.inFormats.countChooser.getTextWhenNothingSelected(), "(none)");
        }
    }
}

TEST(FormatChoosers, ChoosingACountOrFormatPreparesThePluginInIt)
{
    AudioTestRig rig;
    rig.start(rig.loadFixture("MonoToStereo"), false);
    auto& controls = rig.panel->getControls();

    // MonoToStereo starts with IN at 1 ch. Choosing 2 ch must prepare stereo input and move the
    // format chooser to its one entry, Stereo.
    choose(controls.inFormats.countChooser, "2 ch");

    EXPECT_EQ(rig.engine.currentIn(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(controls.inFormats.formatChooser.getText(), "Stereo");
    EXPECT_FALSE(rig.panel->isFormatRejected());
    EXPECT_EQ(rig.panel->getCanvas().getPorts().numVstIn, 2);
    // Only the start of the status is compared. The text after "prepareToPlay " is not fixed by
    // the test.
    EXPECT_TRUE(controls.formatStatus.getText().startsWith("Now: IN 2 ch / OUT 2 ch    prepareToPlay "));

    const auto lines = rig.logLines("FORMAT");
    // A single FORMAT line, without the same-format notice the Gain test expects, as OUT is
    // already stereo here.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("IN Stereo / OUT Stereo | accepted | prepare ")) << lines[0];
}

TEST(FormatChoosers, APluginThatNeedsTheSameFormatGetsBothSidesSwitched)
{
    AudioTestRig rig;
    rig.start(rig.loadFixture("Gain"), false);
    auto& controls = rig.panel->getControls();

    // Gain needs the same format on both sides, so 6 ch on OUT must also move IN to 6 ch. The
    // engine ends at 5.1 both ways.
    choose(controls.outFormats.countChooser, "6 ch");

    EXPECT_EQ(rig.engine.currentIn(), juce::AudioChannelSet::create5point1());
    EXPECT_EQ(rig.engine.currentOut(), juce::AudioChannelSet::create5point1());
    EXPECT_EQ(controls.inFormats.countChooser.getText(), "6 ch");
    EXPECT_EQ(controls.inFormats.formatChooser.getText(), controls.outFormats.formatChooser.getText());
    EXPECT_FALSE(rig.panel->isFormatRejected());

    // The format name is read from the chooser, so the test does not fix which name the 6 ch entry
    // has.
    const auto name = controls.outFormats.formatChooser.getText();
    const auto lines = rig.logLines("FORMAT");
    ASSERT_EQ(lines.size(), 2);
    // The notice is logged first, then the accepted change under the format both sides got.
    EXPECT_EQ(lines[0], "IN and OUT must be the same format for this plug-in: set both to " + name);
    EXPECT_TRUE(lines[1].startsWith("IN " + name + " / OUT " + name + " | accepted | prepare ")) << lines[1];

    // The plug-in node follows: six ports a side, patched 1 : 1 again.
    const auto& canvas = rig.panel->getCanvas();
    EXPECT_EQ(canvas.getPorts().numVstIn, 6);
    EXPECT_EQ(canvas.getPorts().numVstOut, 6);
    // Each of the six plug-in inputs has its own source list again.
    EXPECT_EQ(canvas.getRouting().vstInSources.size(), 6u);
}

TEST(FormatChoosers, ARefusedChoicePutsTheChoosersBackAndSaysSo)
{
    AudioTestRig rig;
    // The stub is probed like any fixture, so its own analysis would offer only stereo. The
    // claimed lists replace that.
    rig.start(std::make_shared<StubbornPlugin>(), false);

    // The analysis is made to claim more than the plug-in will do.
    const std::vector<FormatChoice> claimed{{"Mono", juce::AudioChannelSet::mono(), 1},
                                            {"Stereo", juce::AudioChannelSet::stereo(), 2},
                                            {"5.1", juce::AudioChannelSet::create5point1(), 6}};
    rig.setup.setFormatChoices(claimed, claimed);
    // The choosers are refilled so they show the claimed lists.
    rig.panel->fillFormatChoosers();

    auto& controls = rig.panel->getControls();
    // 6 ch on OUT sets both sides to 5.1 by the same-format rule, which the stub refuses. Both
    // choosers must then fall back to 2 ch Stereo.
    choose(controls.outFormats.countChooser, "6 ch");

    EXPECT_TRUE(rig.panel->isFormatRejected());
    EXPECT_EQ(controls.inFormats.countChooser.getText(), "2 ch");
    EXPECT_EQ(controls.outFormats.countChooser.getText(), "2 ch");
    EXPECT_EQ(controls.outFormats.formatChooser.getText(), "Stereo");
    EXPECT_EQ(
        controls.formatStatus.getText(),
        "The plug-in did not accept this combination of IN and OUT formats. It keeps its current format.");
    EXPECT_EQ(controls.formatStatus.findColour(juce::Label::textColourId), juce::Colour(0xffe0883a));

    const auto lines = rig.logLines("FORMAT");
    ASSERT_EQ(lines.size(), 2);
    // The notice still names 5.1, and the refusal is logged under the layout that was kept, Stereo
    // on both sides.
    EXPECT_EQ(lines[0], "IN and OUT must be the same format for this plug-in: set both to 5.1");
    EXPECT_TRUE(
        lines[1].startsWith("IN Stereo / OUT Stereo | The plug-in did not accept this channel format"))
        << lines[1];

    // An accepted format afterwards clears the warning.
    rig.panel->applyChannelFormat(2);
    EXPECT_FALSE(rig.panel->isFormatRejected());
    EXPECT_TRUE(controls.formatStatus.getText().startsWith("Now: IN 2 ch / OUT 2 ch"));
}
