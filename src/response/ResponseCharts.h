#pragma once

#include "response/ResponsePlot.h"
#include "response/ResponseResult.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The Response tab's plots and how a measurement fills them: magnitude, phase and group delay; THD against
    level and the harmonics at -6 dBFS; the static curve and the step response; or, for a plug-in without an
    audio input, one large plot of the test note's spectrum. Axes fit what was measured; a part that could not
    be measured shows why in its plots. Message thread only. */
class ResponseCharts : public juce::Component
{
public:
    ResponseCharts();

    /** Fills the plots with one output channel's curves (counted from 0). */
    void show(const ResponseResult& result, int outputChannel);

    /** Empties every plot and shows `text` in each ("Not measured yet."). */
    void showMessage(const juce::String& text);

    void resized() override;

    ResponsePlot magnitude;
    ResponsePlot phase;
    ResponsePlot groupDelay;
    ResponsePlot distortion;
    ResponsePlot harmonics;
    ResponsePlot staticCurve;
    ResponsePlot stepResponse;
    ResponsePlot spectrum;

private:
    void showLinear(const ResponseResult& result, int channel);
    void showHarmonics(const ResponseResult& result, int channel);
    void showDynamics(const ResponseResult& result, int channel);
    void showSpectrum(const ResponseResult& result, int channel);

    bool instrumentLayout = false;
};
