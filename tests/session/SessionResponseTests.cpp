#include "SessionPageFixture.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
double magnitudeAt1kHz(const ResponseResult& result)
{
    const auto& frequencies = result.linear.frequencies;
    const auto at = std::find(frequencies.begin(), frequencies.end(), 1000.0) - frequencies.begin();
    return result.linear.channels[0].analysis.curve.magnitudeDb[(size_t)at];
}
} // namespace

// The tab measures by itself once the analysis is finished, on an instance that takes the main instance's
// state: a Level set on the main instance is what the next measurement hears.
TEST(SessionResponse, MeasuresAfterTheAnalysisAndTakesTheMainInstancesState)
{
    SessionPageFixture session;
    session.open(session.fixture("Editor"));
    auto& page = *session.page;
    ASSERT_TRUE(session.waitForInstance());
    ASSERT_TRUE(pumpUntil([&] { return page.getState() == ExaminationState::ready; }, 120000));

    auto& examination = page.getExamination();
    ASSERT_TRUE(pumpUntil(
        [&] { return examination.getResponse() != nullptr && !examination.isMeasuringResponse(); }, 120000));
    EXPECT_NEAR(magnitudeAt1kHz(*examination.getResponse()), 0.0, 0.05);
    ASSERT_NE(page.getResponsePanel().getShownResult(), nullptr) << "the tab shows the result";
    EXPECT_EQ(page.getTabs().getTabNames()[4], "Response");

    auto main = page.getExamination().getEngine().plugin();
    ASSERT_NE(main, nullptr);
    main->getParameters()[0]->setValueNotifyingHost(0.25f);
    pumpFor(300); // the engine's blocks carry the change to the processor

    examination.measureResponse();
    ASSERT_TRUE(examination.isMeasuringResponse());
    ASSERT_TRUE(pumpUntil([&] { return !examination.isMeasuringResponse(); }, 120000));
    EXPECT_NEAR(magnitudeAt1kHz(*examination.getResponse()), 20.0 * std::log10(0.25), 0.05);
    EXPECT_NEAR(magnitudeAt1kHz(*page.getResponsePanel().getShownResult()), 20.0 * std::log10(0.25), 0.05);

    const auto lines = taggedTexts(SessionPageFixture::logFile(), "RESPONSE");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("measured at 48000 Hz in ")) << lines[0];
    EXPECT_TRUE(lines[0].contains("frequency response: latency 0 samples")) << lines[0];
}
