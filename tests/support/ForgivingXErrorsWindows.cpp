#include "support/ForgivingXErrors.h"

// Windows has no X error handler to replace: windows without a window manager raise no errors there.
ForgivingXErrors::ForgivingXErrors() : previous(nullptr) {}

ForgivingXErrors::~ForgivingXErrors() = default;
