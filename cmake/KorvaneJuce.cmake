# JUCE is compiled exactly once, into korvane_juce, with one set of JUCE_* definitions shared by the
# core library, the app, the tests and the benchmarks.
add_library(korvane_juce STATIC)

target_link_libraries(korvane_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags)

# The response measurement's FFT is juce::dsp::FFT. Only the module's translation unit is added: linking
# juce::juce_dsp would also add its module definition to the compile line of every other module, and so
# compile all of JUCE again.
target_sources(korvane_juce PRIVATE "${JUCE_MODULES_DIR}/juce_dsp/juce_dsp.cpp")

set(KORVANE_JUCE_DEFINITIONS
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_PLUGINHOST_AU=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_INCLUDE_FLAC_CODE=0
    JUCE_INCLUDE_OGGVORBIS_CODE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_APPLICATION_NAME_STRING="Korvane"
    # The program's one version: the project() version, read by the code through this definition.
    JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

# JUCE's assertions and leak detectors, live in a Release build (scripts/assertions): a firing one is logged
# ("JUCE Assertion failure in FILE:LINE", "*** Leaked objects detected"), not fatal.
option(KORVANE_JUCE_ASSERTIONS "Build JUCE and our code with JUCE's assertions and leak detectors on" OFF)
if(KORVANE_JUCE_ASSERTIONS)
    list(APPEND KORVANE_JUCE_DEFINITIONS JUCE_FORCE_DEBUG=1 JUCE_LOG_ASSERTIONS=1 JUCE_CHECK_MEMORY_LEAKS=1)
endif()

target_compile_definitions(korvane_juce PUBLIC ${KORVANE_JUCE_DEFINITIONS})

# The system libraries and sound back ends differ between Linux and Windows.
if(WIN32)
    include("${CMAKE_CURRENT_LIST_DIR}/KorvaneJuceWindows.cmake")
else()
    pkg_check_modules(KORVANE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
        alsa freetype2 fontconfig libpng libjpeg flac vorbis vorbisfile vorbisenc ogg zlib)
    target_link_libraries(korvane_juce PUBLIC PkgConfig::KORVANE_SYSTEM_LIBS ${CMAKE_DL_LIBS} pthread)
    target_compile_definitions(korvane_juce PUBLIC
        JUCE_ALSA=1
        JUCE_JACK=1
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=1)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/KorvaneJucePatches.cmake")

# The module headers are needed by everything that links korvane_juce.
get_target_property(_korvane_juce_includes juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(korvane_juce SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
target_include_directories(korvane_juce SYSTEM PUBLIC
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")

# JUCE's own sources are third-party code: their warnings are not ours to fix.
target_compile_options(korvane_juce PRIVATE -w)

# Our own targets use this for warnings: JUCE's recommended set and equality of floating-point values, as
# errors when KORVANE_WARNINGS_AS_ERRORS is on.
add_library(korvane_warnings INTERFACE)
target_link_libraries(korvane_warnings INTERFACE juce::juce_recommended_warning_flags)
target_compile_options(korvane_warnings INTERFACE -Wfloat-equal $<$<BOOL:${KORVANE_WARNINGS_AS_ERRORS}>:-Werror>)
