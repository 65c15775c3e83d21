# Changes to JUCE that this program needs and the JUCE package lacks, carried as patches and applied at configure
# time, in this order, to a copy of the module inside the build folder. Only the translation unit of the patched
# module is compiled from the copy; every other JUCE file and every include path stay those of the package, so
# the rest of korvane_juce is built exactly as without the patches.
#
# - vst3-class-info.patch: classes that a VST3 factory describes only through getClassInfoUnicode or
#   getClassInfo2 are listed and loaded; names come from the richest description the factory gives.
# - vst3-missing-controller.patch: a plug-in whose edit controller cannot be made fails to load instead of
#   crashing the program.
# - vst3-read-only-parameters.patch: a read-only parameter (one the plug-in only reports, like a meter) gives
#   a meter category, so the checks can leave it out.
# - vst3-edit-controller.patch: the checks reach a hosted instance's edit controller (korvaneEditControllerOf,
#   declared in src/analysis/Vst3EditController.h) to read the plug-in's own parameter flags and values rather
#   than the host's copies.
#
# To drop a patch once JUCE has the change: delete its file and its line below. With the last one gone, delete
# this file and its include() in KorvaneJuce.cmake.
set(_korvane_patches
    "${CMAKE_CURRENT_LIST_DIR}/juce-patches/vst3-class-info.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-patches/vst3-missing-controller.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-patches/vst3-read-only-parameters.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-patches/vst3-edit-controller.patch")
set(_korvane_patched_parent "${PROJECT_BINARY_DIR}/juce-patched")
set(_korvane_patched_module "${_korvane_patched_parent}/juce_audio_processors")
set(_korvane_patch_stamp "${_korvane_patched_parent}/juce_audio_processors.stamp")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_korvane_patches})
set(_korvane_patch_id "${JUCE_MODULES_DIR}")
foreach(_korvane_patch IN LISTS _korvane_patches)
    file(SHA256 "${_korvane_patch}" _korvane_patch_hash)
    string(APPEND _korvane_patch_id " ${_korvane_patch_hash}")
endforeach()

set(_korvane_applied_id "")
if(EXISTS "${_korvane_patch_stamp}")
    file(READ "${_korvane_patch_stamp}" _korvane_applied_id)
endif()

if(NOT _korvane_applied_id STREQUAL _korvane_patch_id)
    find_program(KORVANE_PATCH_PROGRAM patch REQUIRED)
    file(REMOVE_RECURSE "${_korvane_patched_module}")
    # The copy keeps the package's time stamps, so only the patched file looks new.
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_processors" DESTINATION "${_korvane_patched_parent}")
    foreach(_korvane_patch IN LISTS _korvane_patches)
        execute_process(
            COMMAND "${KORVANE_PATCH_PROGRAM}" --batch --forward --quiet -p1 -i "${_korvane_patch}"
            WORKING_DIRECTORY "${_korvane_patched_module}"
            RESULT_VARIABLE _korvane_patch_result
            OUTPUT_VARIABLE _korvane_patch_output
            ERROR_VARIABLE _korvane_patch_output)
        if(NOT _korvane_patch_result EQUAL 0)
            message(FATAL_ERROR "The JUCE patch ${_korvane_patch} does not apply to ${JUCE_MODULES_DIR}:\n"
                                "${_korvane_patch_output}")
        endif()
    endforeach()
    file(WRITE "${_korvane_patch_stamp}" "${_korvane_patch_id}")
endif()

# The package's translation unit is left out and the patched copy's compiled in its place.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
    PROPERTIES HEADER_FILE_ONLY ON)
target_sources(korvane_juce PRIVATE "${_korvane_patched_module}/juce_audio_processors.cpp")
