#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The picture of the window's content that the report's screenshots keep: the pages as they are drawn,
   without a tooltip. A tooltip belongs to wherever the pointer happens to rest (on a CI display, the middle
   of the screen), not to the page; it would cover a row, and right after the rows change it still shows the
   text of the row that was there before. Message thread. */
juce::Image windowPicture(juce::Component& content);
