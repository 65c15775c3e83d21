# Sanitizers, from the cache variable KORVANE_SANITIZE: "address" (AddressSanitizer with
# UndefinedBehaviorSanitizer) or "thread" (ThreadSanitizer); empty for none. scripts/sanitize sets it, in a
# build folder of its own.
#
# Everything that links korvane_core is instrumented: the library, the program, the tests and their helper
# programs, the allocator wrappers among them (instrumented, they stand aside for the sanitizer's own
# allocator). JUCE is compiled as in the usual build, uninstrumented (the sanitizer's runtime still guards
# every heap block and sees every lock and thread through its interceptors), except its core and events
# modules under ThreadSanitizer: JUCE's threads and events say they have ended through atomics of their own,
# which an uninstrumented library hides from it. The fixture plug-ins stay uninstrumented, as a user's
# plug-ins are.
set(KORVANE_SANITIZE "" CACHE STRING "Sanitizers: address (with undefined behaviour), thread, or empty")
set_property(CACHE KORVANE_SANITIZE PROPERTY STRINGS "" address thread)

add_library(korvane_sanitizers INTERFACE)

if(NOT KORVANE_SANITIZE)
    return()
endif()
if(WIN32)
    message(FATAL_ERROR "KORVANE_SANITIZE: the sanitizers are for the Linux build")
endif()

if(KORVANE_SANITIZE STREQUAL "address")
    set(_korvane_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(KORVANE_SANITIZE STREQUAL "thread")
    set(_korvane_sanitizer_flags -fsanitize=thread)
    # The compiler warns that ThreadSanitizer does not see a fence (the engine's timing ring has two); the
    # warning stays, but not as an error.
    set(_korvane_sanitizer_warnings -Wno-error=tsan)
else()
    message(FATAL_ERROR "KORVANE_SANITIZE is \"${KORVANE_SANITIZE}\"; it takes address, thread or nothing")
endif()

# -O1, a frame pointer and line tables: readable stacks in the reports, and a shorter build.
set(_korvane_instrumented
    ${_korvane_sanitizer_flags} ${_korvane_sanitizer_warnings} -fno-omit-frame-pointer -O1 -g1)
target_compile_options(korvane_sanitizers INTERFACE ${_korvane_instrumented})
target_link_options(korvane_sanitizers INTERFACE ${_korvane_sanitizer_flags})

if(KORVANE_SANITIZE STREQUAL "thread")
    set_source_files_properties(
        "${JUCE_MODULES_DIR}/juce_core/juce_core.cpp" "${JUCE_MODULES_DIR}/juce_events/juce_events.cpp"
        TARGET_DIRECTORY korvane_juce
        PROPERTIES COMPILE_OPTIONS "${_korvane_instrumented}")
endif()
