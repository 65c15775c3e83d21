# The Windows test program: the same tests, less those tests/windows-left-out.txt names, run under Wine by
# CTest (scripts/test-windows), each test in a process of its own as on Linux. Included by tests/CMakeLists.txt.
file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/windows-left-out.txt" left_out_lines REGEX "^(file|test) ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/windows-left-out.txt")
get_target_property(test_sources korvane_tests SOURCES)
set(left_out_tests "")
foreach(line IN LISTS left_out_lines)
    string(REGEX MATCH "^(file|test) +([^ ]+)" matched "${line}")
    if(CMAKE_MATCH_1 STREQUAL "file")
        list(REMOVE_ITEM test_sources "${CMAKE_CURRENT_SOURCE_DIR}/${CMAKE_MATCH_2}")
    else()
        list(APPEND left_out_tests "${CMAKE_MATCH_2}")
    endif()
endforeach()
set_property(TARGET korvane_tests PROPERTY SOURCES ${test_sources})

target_sources(korvane_tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/FatalSignalGuardWindowsTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/SystemFoldersWindowsTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/WindowsCommandLineTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/ForgivingXErrorsWindows.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TemporaryHomeWindows.cpp)
# They include windows.h, whose macros must not reach the files after them in a batch.
set_source_files_properties(
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/FatalSignalGuardWindowsTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/SystemFoldersWindowsTests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/WindowsCommandLineTests.cpp
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The stand-in child runs without MinGW's DLLs beside it, as the program does.
target_link_options(korvane_stand_in_child PRIVATE -static -static-libgcc -static-libstdc++)
# The tests set and clear environment variables with the POSIX calls, which the Windows C runtime lacks.
target_compile_options(korvane_tests PRIVATE -include "${CMAKE_CURRENT_SOURCE_DIR}/support/PosixEnvironmentWindows.h")

# Listed when CTest runs (the list needs Wine), through scripts/wine-run.
set_property(TARGET korvane_tests PROPERTY CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/wine-run")
set(windows_filter "")
if(left_out_tests)
    list(JOIN left_out_tests ":" joined)
    set(windows_filter "-${joined}")
endif()
gtest_discover_tests(korvane_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "${windows_filter}"
    PROPERTIES TIMEOUT 300)

# The program itself under Wine: automation runs of the Windows fixtures, the crash path, Japanese, the folders.
foreach(case gain faulty crash japanese folders)
    add_test(NAME "WindowsEndToEnd.${case}"
             COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/windows/end-to-end.sh" "${case}" "$<TARGET_FILE:Korvane>"
                     "${PROJECT_BINARY_DIR}")
    set_tests_properties("WindowsEndToEnd.${case}" PROPERTIES TIMEOUT 300)
endforeach()
