/*
 * Tests the extra checks that follow the analysis on the session page, using the LoudFault
 * fixture. The checks start when the page reaches the ready state and run on turns of the message
 * loop. Their progress bar is visible only while they run. When they finish, they append a heading
 * and twelve verdict rows to the info tab. The test then compares the CHECK log lines and confirms
 * that the analysis's PROBE lines still end normally.
 */
#include "analysis/KeyValueList.h"
#include "session/ExtraChecksPhase.h"
#include "session/ProbeDrive.h"

#include "SessionPageFixture.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Runs the message loop until the extra checks are done; false when they never finish.
bool runUntilChecksDone(SessionComponent& page)
{
    // Waits through the examination's extraChecksFinished flag, with the limit passed to
    // pumpUntil.
    return pumpUntil([&] { return page.getExamination().extraChecksFinished(); }, 120000);
}

// Returns the first row with the key, or nullptr when there is none. The pointer is valid only
// while the vector is unchanged.
const InfoRow* rowWithKey(const std::vector<InfoRow>& rows, const juce::String& key)
{
    for (const auto& row : rows)
        if (row.key == key)
            return &row;

    return nullptr;
}

TEST(SessionExtraChecks, RunAfterTheReadyStateAndEndTheInfoReportWithTheirSection)
{
    SessionPageFixture session;
    session.open(session.fixture("LoudFault"));
    auto& page = *session.page;
    ASSERT_TRUE(session.waitForInstance());

    // The analysis and then the checks run on turns of the message loop.
    ASSERT_TRUE(pumpUntil([&] { return page.getState() != ExaminationState::analysing; }, 120000));

    // Only a ready page gets the extra checks, so anything else ends the test here.
    ASSERT_EQ(page.getState(), ExaminationState::ready);
    ASSERT_NE(page.getExamination().getExtraChecks(), nullptr) << "the checks start with the ready state";
    EXPECT_FALSE(page.getExamination().getExtraChecks()->finished())
        << "the page is ready before the checks have run";
    EXPECT_EQ(page.getStatusLabel().getText(), readyStatusText());
    EXPECT_TRUE(page.getExtraChecksBar().isVisible());

    // Tab 0 holds the info list. dynamic_cast yields nullptr if it is some other component.
    auto* info = dynamic_cast<KeyValueList*>(page.getTabs().getTabContentComponent(0));
    ASSERT_NE(info, nullptr);
    // The row count at ready is the baseline, and the checks' rows must all come after it.
    const auto rowsAtReady = info->getRows().size();
    EXPECT_EQ(rowWithKey(info->getRows(), "Extra checks"), nullptr);

    ASSERT_TRUE(runUntilChecksDone(page));
    EXPECT_FALSE(page.getExtraChecksBar().isVisible());

    const auto& rows = info->getRows();
    // The first appended row, at index rowsAtReady, is the section heading.
    ASSERT_EQ(rows.size(), rowsAtReady + 13) << "the heading and twelve verdicts follow the analysis rows";
    EXPECT_EQ(rows[rowsAtReady].key, "Extra checks");
    EXPECT_EQ(rows[rowsAtReady].kind, InfoRow::heading);

    const auto* loud = rowWithKey(rows, "Full-scale noise (1.0)");
    ASSERT_NE(loud, nullptr);
    EXPECT_EQ(loud->kind, InfoRow::failed);
    EXPECT_EQ(KeyValueList::colourOfKind(loud->kind), 0xffff4d4du) << "a failed check is red";

    // The step total comes from the checks themselves, so the log expectations do not fix the
    // number of steps.
    const auto total = juce::String(page.getExamination().getExtraChecks()->getChecks().totalSteps);
    const auto checkLines = taggedTexts(session.logFile(), "CHECK");
    ASSERT_FALSE(checkLines.isEmpty());
    EXPECT_TRUE(checkLines.contains("1/" + total + " destroyed, then a new instance"))
        << checkLines.joinIntoString("\n");
    EXPECT_TRUE(checkLines.contains(total + "/" + total + " done"));
    // Two failures are expected: full-scale noise and full-scale impulse, both checked below.
    EXPECT_TRUE(checkLines.contains("extra checks done: 2 failed"));
    EXPECT_TRUE(
        checkLines.joinIntoString("\n").contains("Full-scale impulse: FAILED   NaN / Inf / huge value in the "
                                                 "output (first at block 0, channel 1, sample 0: "
                                                 "2000000.0)"));

    // The analysis's own lines are untouched by the phase after it.
    const auto probeLines = taggedTexts(session.logFile(), "PROBE");
    // The analysis still logs its full 106 steps to the end.
    EXPECT_TRUE(probeLines.contains("106/106 done"));
}
} // namespace
