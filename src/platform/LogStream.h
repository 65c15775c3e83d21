#pragma once
#include <juce_core/juce_core.h>

#include <memory>

/** Creates (or empties) `file` and returns an unbuffered stream that writes to it, or nullptr when the file
    cannot be opened. While the stream is open, other writers in this process may open the file and append to
    it: the crash handler appends the CRASH line to the open session log. Linux files take no locks, so that
   is JUCE's FileOutputStream there; Windows opens the file with write sharing, which JUCE's stream does not
    allow. flush() also syncs the file to the disk. */
std::unique_ptr<juce::OutputStream> openLogStream(const juce::File& file);
