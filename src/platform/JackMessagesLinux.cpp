#include "platform/JackMessages.h"

#include <dlfcn.h>
#include <initializer_list>

namespace
{
void ignoreMessage(const char*) {}
} // namespace

void silenceJackLibraryMessages()
{
    // The library JUCE opens later by the same names: a loaded library is loaded once per process, so the
    // message functions set here are the ones its JACK device type meets. It stays loaded, as JUCE keeps it.
    void* library = dlopen("libjack.so.0", RTLD_LAZY);
    if (library == nullptr)
        library = dlopen("libjack.so", RTLD_LAZY);
    if (library == nullptr)
        return;

    using SetMessageFunction = void (*)(void (*)(const char*));
    for (const char* setter : {"jack_set_error_function", "jack_set_info_function"})
        if (auto* set = reinterpret_cast<SetMessageFunction>(dlsym(library, setter)))
            set(ignoreMessage);
}
