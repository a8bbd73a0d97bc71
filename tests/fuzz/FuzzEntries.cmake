# What both the fuzz targets (tests/fuzz) and the test suite's replay of the
# inputs they found a fault with (test_app) build: the entries' sources, and
# the targets' names as targets.txt lists them (tools/fuzz.sh reads it too).
set(VARSEN_FUZZ_ENTRY_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FuzzSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzEntries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzFileEntries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzCopyEntries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzSharedFolderEntries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzRequestEntries.cpp)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/targets.txt)
function(varsen_fuzz_targets out)
    file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.txt lines REGEX "^[a-z_]+$")
    set(${out} ${lines} PARENT_SCOPE)
endfunction()
