#pragma once

/** How long one rendered block took, in microseconds: the plug-in's processBlock and the whole callback. */
struct TimingSample
{
    float processBlockMicros = 0.0f;
    float callbackMicros = 0.0f;
};
