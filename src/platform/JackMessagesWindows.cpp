#include "platform/JackMessages.h"

// The Windows build offers no JACK device type, so there is no JACK library to quiet.
void silenceJackLibraryMessages() {}
