/*
 * Replaces Xlib's error handler with one that ignores every error, until destruction restores the
 * previous one.
 */
#include "support/ForgivingXErrors.h"

#include <X11/Xlib.h>

ForgivingXErrors::ForgivingXErrors()
    : previous(reinterpret_cast<void*>(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })))
{
}

ForgivingXErrors::~ForgivingXErrors()
{
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous));
}
