/*
 * Builds the four TimeSeriesGraph objects of the Performance tab with translated titles, units and
 * series. setWindow and clear reach every graph through all(). The addSeries calls must stay in
 * the order of the header's enums, because those enums are the series indices: for example,
 * memory's second call is workingSet.
 */
#include "performance/PerformanceGraphs.h"

#include "look/LanguageTable.h"
#include "look/Palette.h"

PerformanceGraphs::PerformanceGraphs()
    : memory(tr("Memory"), "MB"), cpu(tr("CPU load of the plug-in"), tr("% of the block time")),
      response(tr("Response time (processBlock)"), tr("microseconds")), latency(tr("Latency"), "ms")
{
    memory.addSeries(tr("private"), Palette::blue, false, true);
    memory.addSeries(tr("working set"), Palette::cyan, false, false);
    memory.addSeries(tr("increase since before loading"), Palette::orange, false, false);
    memory.minimumTop = 10.0f;
    memory.axisDecimals = 0;

    cpu.addSeries(tr("average"), Palette::blue, false, true);
    cpu.addSeries(tr("max"), Palette::orange, false, false);
    cpu.addSeries(tr("device (callback)"), Palette::purple, false, false);
    cpu.minimumTop = 10.0f;
    // In CPU load, 100 marks processing that takes the whole block time.
    cpu.referenceValue = 100.0f;
    cpu.referenceLabel = tr("100 % = the block time");
    cpu.showReference = true;
    cpu.axisDecimals = 1;

    response.addSeries(tr("average"), Palette::blue, false, true);
    response.addSeries(tr("99 %"), Palette::purple, false, false);
    response.addSeries(tr("max"), Palette::orange, false, false);
    response.minimumTop = 100.0f;
    // The reference is fixed here at 1000 microseconds. That equals the block time for, e.g., 48
    // samples at 48 kHz.
    response.referenceValue = 1000.0f;
    response.referenceLabel = tr("block time");
    response.showReference = true;
    response.axisDecimals = 0;

    latency.addSeries(tr("reported (getLatencySamples)"), Palette::green, false, false);
    latency.addSeries(tr("measured (impulse)"), Palette::orange, true, false);
    latency.minimumTop = 1.0f;
    latency.axisDecimals = 2;
}

void PerformanceGraphs::setWindow(double seconds)
{
    for (auto* graph : all())
    {
        // Each graph is repainted straight after its window is set, so the new span shows at once.
        graph->window = seconds;
        graph->repaint();
    }
}

void PerformanceGraphs::clear()
{
    for (auto* graph : all())
        graph->clear();
}
