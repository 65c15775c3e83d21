# korvane_juce for 64-bit Windows, cross-built with MinGW-w64 (included by KorvaneJuce.cmake).
#
# Debian's JUCE leaves out the bundled image and audio codecs, so libpng, libjpeg-turbo, FLAC, Ogg and Vorbis
# come as static libraries cross-built by scripts/windows-deps into KORVANE_WINDOWS_DEPS; zlib is the MinGW
# root's. The sound back ends are WASAPI ("Windows Audio") and, only when the ASIO SDK's folder is given in
# KORVANE_ASIO_SDK_DIR, ASIO: that SDK cannot be shipped with the program.
set(KORVANE_WINDOWS_DEPS "" CACHE PATH "Static Windows libraries made by scripts/windows-deps")
set(KORVANE_ASIO_SDK_DIR "" CACHE PATH "The ASIO SDK folder (the one holding common/iasiodrv.h); empty: no ASIO")
if(NOT EXISTS "${KORVANE_WINDOWS_DEPS}/lib/libpng16.a")
    message(FATAL_ERROR "KORVANE_WINDOWS_DEPS must name the folder scripts/windows-deps filled")
endif()

set(_korvane_deps_lib "${KORVANE_WINDOWS_DEPS}/lib")
target_include_directories(korvane_juce SYSTEM PRIVATE "${KORVANE_WINDOWS_DEPS}/include")
target_link_libraries(korvane_juce PUBLIC
    "${_korvane_deps_lib}/libpng16.a"
    "${_korvane_deps_lib}/libjpeg.a"
    "${_korvane_deps_lib}/libFLAC.a"
    "${_korvane_deps_lib}/libvorbisenc.a"
    "${_korvane_deps_lib}/libvorbisfile.a"
    "${_korvane_deps_lib}/libvorbis.a"
    "${_korvane_deps_lib}/libogg.a"
    z
    # Debian's FLAC build turns on the stack protector, whose checks live in GCC's libssp.
    ssp)
# The libraries were built static: their headers must not ask for DLL imports.
target_compile_definitions(korvane_juce PRIVATE FLAC__NO_DLL)

target_compile_definitions(korvane_juce PUBLIC
    JUCE_WASAPI=1
    JUCE_DIRECTSOUND=1
    JUCE_USE_WINDOWS_MEDIA_FORMAT=1
    # JUCE's headers for Windows are written against the Windows 10 API.
    _WIN32_WINNT=0x0A00
    WINVER=0x0A00)

if(KORVANE_ASIO_SDK_DIR)
    target_compile_definitions(korvane_juce PUBLIC JUCE_ASIO=1)
    target_include_directories(korvane_juce SYSTEM PRIVATE "${KORVANE_ASIO_SDK_DIR}/common")
else()
    target_compile_definitions(korvane_juce PUBLIC JUCE_ASIO=0)
endif()

# libjpeg-turbo's Windows configuration leaves the type `boolean` to the Windows headers, which JUCE has already
# read outside the namespace that its JPEG loader puts libjpeg in; the loader then finds no `boolean` there.
# The same type the library was built with is declared in that namespace first.
set_property(SOURCE "${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp" APPEND PROPERTY COMPILE_OPTIONS
    -include "${CMAKE_CURRENT_LIST_DIR}/windows/JpegBoolean.h")

# A program that runs without the MinGW runtime DLLs beside it.
target_link_options(korvane_juce INTERFACE -static -static-libgcc -static-libstdc++)
