#pragma once
// Read before JUCE's graphics module on Windows: see KorvaneJuceWindows.cmake.
namespace juce
{
namespace jpeglibNamespace
{
typedef unsigned char boolean;
}
} // namespace juce
