#pragma once

/** Every instance the program creates starts at this sample rate and block size. */
constexpr double loadSampleRate = 48000.0;
constexpr int loadBlockSize = 512;
