#pragma once

/** Keeps the JACK client library's own messages ("Cannot connect to server socket err = ...", about ten
    lines) off the terminal: every start looks for a JACK server, and finding none is no news to print. The
    program says itself what it needs to (an automation run that wanted JACK and played offline says so).
    Call once at start-up, before a JACK device type looks for servers; harmless without the library. */
void silenceJackLibraryMessages();
