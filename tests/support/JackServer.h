#pragma once
#include "support/ScopedEnvironment.h"

#include <juce_core/juce_core.h>

/** A private JACK server on the dummy back end for one test: starts `jackd -n NAME --no-realtime -d dummy -r
   RATE -p PERIOD` under a name of its own, waits until it accepts clients and lists its own (system) ports,
   and points JACK_DEFAULT_SERVER at it for this process and its children (JACK_NO_START_SERVER too, so that
   no client starts a server of its own). The destructor stops the server (SIGTERM, then SIGKILL after 5 s),
   reaps it and restores both variables. The server also dies with the test process. Message thread (or the
   test's main thread).

        JackServer jack;                   // 48000 Hz, 256 samples
        ASSERT_TRUE(jack.isRunning()) << jack.error();
        deviceManager.setCurrentAudioDeviceType("JACK", true);
*/
class JackServer
{
public:
    explicit JackServer(int sampleRate = 48000, int period = 256, int startTimeoutMs = 20000);
    ~JackServer();

    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    /** True once the server offered its ports to a client and until stop(). */
    bool isRunning() const { return pid > 0 && accepting; }
    /** Why the server is not running ("" when it is). */
    const juce::String& error() const { return failure; }
    const juce::String& name() const { return serverName; }

    /** Stops and reaps the server now (the destructor does it otherwise); clients see their server vanish. */
    void stop();

private:
    bool offersItsDevice() const;

    juce::String serverName;
    juce::String failure;
    int pid = -1;
    bool accepting = false;
    ScopedEnvironment environment;
};
