# The layers of src/ as libraries. tools/layers.txt gives the folders in
# layer order; each folder with sources becomes one static library linked
# only with the library of the folder before it (and so with every folder
# below), and the link check of each library is a program that takes in all
# of its objects (whole archive) and nothing above it: a call that runs up
# the order is left undefined there and fails the build.

# The folders of a layer file, lowest first, without main.cpp.
function(varsen_read_layers out file)
    file(STRINGS ${file} lines)
    set(folders)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line AND NOT line MATCHES "^#" AND NOT line MATCHES "\\.cpp$")
            list(APPEND folders ${line})
        endif()
    endforeach()
    set(${out} ${folders} PARENT_SCOPE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()

# The library name of a folder: varsen_<folder, "/" as "_"><suffix>.
function(varsen_layer_library out folder suffix)
    string(REPLACE "/" "_" name "${folder}")
    set(${out} varsen_${name}${suffix} PARENT_SCOPE)
endfunction()

# varsen_add_layers(SOURCE_DIR <dir> FOLDERS <folder>... CHECK_MAIN <object library>
#                   [SUBDIR <gui>] [SUFFIX <_gui>] [BELOW <library>] [LINK <library>...]
#                   [PCH <header>...] TOP <var>)
# Makes the libraries of FOLDERS in order (the files of <dir>/<folder>, or of
# <dir>/<folder>/<SUBDIR>; a folder without a .cpp file makes none), the
# first one linked with BELOW and each with LINK. Sets TOP to the highest
# library made (BELOW when none).
function(varsen_add_layers)
    cmake_parse_arguments(ARG "" "SOURCE_DIR;SUBDIR;SUFFIX;BELOW;CHECK_MAIN;TOP" "FOLDERS;LINK;PCH" ${ARGN})
    set(below ${ARG_BELOW})
    set(pch_from "")
    foreach(folder IN LISTS ARG_FOLDERS)
        set(dir ${ARG_SOURCE_DIR}/${folder})
        if(ARG_SUBDIR)
            set(dir ${dir}/${ARG_SUBDIR})
        endif()
        file(GLOB cpp CONFIGURE_DEPENDS ${dir}/*.cpp)
        if(NOT cpp)
            continue()
        endif()
        file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
        varsen_layer_library(library ${folder} "${ARG_SUFFIX}")
        add_library(${library} STATIC ${cpp} ${headers})
        target_link_libraries(${library} PUBLIC ${below} ${ARG_LINK})
        if(ARG_PCH)
            # One precompiled header for the whole stack, not one per library.
            if(pch_from)
                target_precompile_headers(${library} REUSE_FROM ${pch_from})
            else()
                target_precompile_headers(${library} PRIVATE ${ARG_PCH})
                set(pch_from ${library})
            endif()
        endif()
        add_executable(${library}_links)
        set_target_properties(${library}_links PROPERTIES AUTOMOC OFF)
        target_link_libraries(${library}_links PRIVATE ${ARG_CHECK_MAIN} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
        if(TARGET ${below}_links)
            add_dependencies(${library}_links ${below}_links)
        endif()
        set(below ${library})
    endforeach()
    set(${ARG_TOP} ${below} PARENT_SCOPE)
endfunction()

# The highest library of FOLDERS that is <folder> or lies under it (store:
# store/changes); empty when none.
function(varsen_top_library_of out folder)
    cmake_parse_arguments(ARG "" "SUFFIX" "FOLDERS" ${ARGN})
    set(found "")
    foreach(f IN LISTS ARG_FOLDERS)
        varsen_layer_library(library ${f} "${ARG_SUFFIX}")
        if((f STREQUAL folder OR f MATCHES "^${folder}/") AND TARGET ${library})
            set(found ${library})
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
