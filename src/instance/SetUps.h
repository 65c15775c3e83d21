#pragma once

/** A sample rate and a block size an instance is prepared for. */
struct SetUp
{
    double sampleRate;
    int blockSize;
};

/** The reference set-up: the analysis' sample-rate cases run at its block size and its block-size cases at
   its rate; the extra checks, the 64-bit test, the response measurement and the engine until a device or
   offline mode prepares it use it whole. */
constexpr SetUp referenceSetUp{48000.0, 256};

/** Every instance the program creates starts at this set-up; a test's own prepare then sets its own. */
constexpr SetUp loadingSetUp{48000.0, 512};
