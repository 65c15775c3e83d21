// The Audio Test tab: how long a session page takes from the last analysis step (which builds the tab,
// prepares the engine and goes offline) to the first painted frame of the tab, for the Gain fixture; and how
// long the node canvas takes to paint with 64 ports in every column, all patched and all meters lit.
#include "audiotest/NodeCanvas.h"
#include "session/SessionComponent.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

namespace
{
// One message at a time, so that the wait ends with the message that makes `done` true.
void runMessageLoopUntil(const std::function<bool()>& done)
{
    while (!done())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
}

void tabToFirstFrame(benchmark::State& state)
{
    juce::OwnedArray<juce::PluginDescription> found;
    benchFormats().getFormat(0)->findAllTypesForFile(
        found, juce::File(KORVANE_FIXTURE_DIR).getChildFile("FixtureGain.vst3").getFullPathName());

    if (found.isEmpty())
    {
        state.SkipWithError("no Gain fixture");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        auto page = std::make_unique<SessionComponent>(*found[0], benchDevices(), benchFormats());
        page->setSize(1280, 880);
        runMessageLoopUntil([&] { return page->getState() != ExaminationState::loading; });

        // Every step but the last, so that the next turn of the message loop finishes the analysis.
        while (page->getExamination().getProbe()->stepsDone <
               page->getExamination().getProbe()->totalSteps - 1)
            page->getExamination().getProbe()->step();
        state.ResumeTiming();

        runMessageLoopUntil([&] { return page->getState() != ExaminationState::analysing; });
        page->getTabs().setCurrentTabIndex(2);
        juce::Image frame(juce::Image::ARGB, page->getWidth(), page->getHeight(), true);
        juce::Graphics g(frame);
        page->paintEntireComponent(g, true);

        state.PauseTiming();
        if (page->getState() != ExaminationState::ready)
            state.SkipWithError("the analysis did not finish with its last step");
        page.reset();
        state.ResumeTiming();
    }
}

void canvasPaintAt64Ports(benchmark::State& state)
{
    NodePorts ports;
    ports.numSources = ports.numVstIn = ports.numVstOut = ports.numDeviceOut = 64;
    for (int i = 0; i < 64; ++i)
    {
        ports.sourceNames.add("Ch " + juce::String(i + 1));
        ports.vstInNames.add(juce::String(i + 1));
        ports.vstOutNames.add(juce::String(i + 1));
        ports.deviceOutNames.add("Out " + juce::String(i + 1));
    }

    NodeCanvas canvas;
    canvas.getPanelHeight = [](int column) { return column == 1 ? 222 : 194; };
    canvas.getMeter = [](int, int channel) { return 0.02f * static_cast<float>(channel % 50); };
    canvas.setSize(1280, 100);
    canvas.setPorts(ports, nullptr);
    canvas.connectOneToOne();
    canvas.updateMeters();

    juce::Image image(juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g(image);
        canvas.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(300, 300));
    }

    state.counters["height px"] = canvas.getHeight();
}
} // namespace

BENCHMARK(tabToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(canvasPaintAt64Ports)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The settings the tab writes (offline mode, levels) go to the program's throw-away home folder.
    return runBenchmarkProgram(argc, argv);
}
