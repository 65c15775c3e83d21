#pragma once
#include "channels/ChannelFormat.h"
#include "channels/LayoutProbing.h"
#include "channels/LayoutResult.h"

#include <vector>

/** What the analysis found out about the plug-in's channel formats: the answer for every catalogue format and
    the IN x OUT grid. The analysis fills it; the Channels tab only reads it, so the tab needs nothing else of
    the analysis. */
struct ChannelFindings
{
    std::vector<LayoutResult> layoutResults;
    FormatMatrix matrix;
    std::vector<ChannelFormat> matrixFormats; // the rows and columns of `matrix`
};
