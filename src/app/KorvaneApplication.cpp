#include "app/KorvaneApplication.h"

void KorvaneApplication::initialise(const juce::String&) {}
void KorvaneApplication::shutdown() {}
