#include "platform/Display.h"

#include <cstdlib>
#include <dlfcn.h>

bool displayAvailable()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return false;

    // Xlib is loaded only to ask, as the window system loads it: the program does not link it.
    auto* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return false;

    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay"));
    bool answers = false;

    if (open != nullptr && close != nullptr)
        if (auto* display = open(name))
        {
            answers = true;
            close(display);
        }

    dlclose(library);
    return answers;
}
