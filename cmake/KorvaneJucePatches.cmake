# Changes to JUCE that this program needs and the JUCE package lacks, carried as patches and applied at configure
# time, in the order listed, to a copy of their module inside the build folder. Only the translation unit of a
# patched module is compiled from its copy; every other JUCE file and every include path stay those of the
# package, so the rest of korvane_juce is built exactly as without the patches. Linux and Windows builds compile
# the same copies, whether or not a patch touches code of their system.
#
# juce_audio_processors:
# - vst3-class-info.patch: classes that a VST3 factory describes only through getClassInfoUnicode or
#   getClassInfo2 are listed and loaded; names come from the richest description the factory gives.
# - vst3-missing-controller.patch: a plug-in whose edit controller cannot be made fails to load instead of
#   crashing the program.
# - vst3-read-only-parameters.patch: a read-only parameter (one the plug-in only reports, like a meter) gives
#   a meter category, so the checks can leave it out.
# - vst3-edit-controller.patch: the checks reach a hosted instance's edit controller (korvaneEditControllerOf,
#   declared in src/analysis/Vst3EditController.h) to read the plug-in's own parameter flags and values rather
#   than the host's copies.
# juce_gui_basics:
# - x11-configure-keeps-menus.patch: an X11 window's ConfigureNotify closes an open pop-up menu only when the
#   window really moved or changed size; the one that follows a paint without a paint buffer (the first, and
#   the first after three idle seconds) closed a menu that had just opened.
#
# A source property meant for a patched module's translation unit must be set on the copy's (the package's is
# not compiled). To drop a patch once JUCE has the change: delete its file and its line here and below; a module
# left without patches leaves the list. With the last one gone, delete this file and its include() in
# KorvaneJuce.cmake.
set(_korvane_juce_patches "${CMAKE_CURRENT_LIST_DIR}/juce-patches")
set(_korvane_patched_parent "${PROJECT_BINARY_DIR}/juce-patched")

# Copies MODULE to the build folder with the patches given after it applied (again only when the package's
# folder or a patch changed since the last copy) and compiles its translation unit from the copy.
function(korvane_patch_juce_module module)
    set(patches ${ARGN})
    set(copy "${_korvane_patched_parent}/${module}")
    set(stamp "${_korvane_patched_parent}/${module}.stamp")

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})
    set(patch_id "${JUCE_MODULES_DIR}")
    foreach(patch IN LISTS patches)
        file(SHA256 "${patch}" patch_hash)
        string(APPEND patch_id " ${patch_hash}")
    endforeach()

    set(applied_id "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied_id)
    endif()

    if(NOT applied_id STREQUAL patch_id)
        find_program(KORVANE_PATCH_PROGRAM patch REQUIRED)
        file(REMOVE_RECURSE "${copy}")
        # The copy keeps the package's time stamps, so only the patched files look new.
        file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${_korvane_patched_parent}")
        foreach(patch IN LISTS patches)
            execute_process(
                COMMAND "${KORVANE_PATCH_PROGRAM}" --batch --forward --quiet -p1 -i "${patch}"
                WORKING_DIRECTORY "${copy}"
                RESULT_VARIABLE patch_result
                OUTPUT_VARIABLE patch_output
                ERROR_VARIABLE patch_output)
            if(NOT patch_result EQUAL 0)
                message(FATAL_ERROR "The JUCE patch ${patch} does not apply to ${JUCE_MODULES_DIR}/${module}:\n"
                                    "${patch_output}")
            endif()
        endforeach()
        file(WRITE "${stamp}" "${patch_id}")
    endif()

    # The package's translation unit is left out and the patched copy's compiled in its place.
    set_source_files_properties("${JUCE_MODULES_DIR}/${module}/${module}.cpp" PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(korvane_juce PRIVATE "${copy}/${module}.cpp")
endfunction()

korvane_patch_juce_module(juce_audio_processors
    "${_korvane_juce_patches}/vst3-class-info.patch"
    "${_korvane_juce_patches}/vst3-missing-controller.patch"
    "${_korvane_juce_patches}/vst3-read-only-parameters.patch"
    "${_korvane_juce_patches}/vst3-edit-controller.patch")
korvane_patch_juce_module(juce_gui_basics
    "${_korvane_juce_patches}/x11-configure-keeps-menus.patch")
