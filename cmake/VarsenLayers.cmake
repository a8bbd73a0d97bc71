# The layers of src/ as libraries. tools/layers.txt gives the layers in
# order, one a line: one folder, or several separated by blanks that call
# each other. Each layer with sources becomes one static library (of all its
# folders, named for the first) linked only with the library of the layer
# before it (and so with every layer below), and the link check of each
# library is a program that takes in all of its objects (whole archive) and
# nothing above it: a call that runs up the order is left undefined there and
# fails the build.

# The layers of a layer file, lowest first, without main.cpp: each one list
# element, its folders separated by one blank ("sharing sharing/requests").
function(varsen_read_layers out file)
    file(STRINGS ${file} lines)
    set(layers)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line AND NOT line MATCHES "^#" AND NOT line MATCHES "\\.cpp$")
            string(REGEX REPLACE "[ \t]+" " " line "${line}")
            list(APPEND layers "${line}")
        endif()
    endforeach()
    set(${out} "${layers}" PARENT_SCOPE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()

# The folders of one layer, as a list.
function(varsen_layer_folders out layer)
    string(REPLACE " " ";" folders "${layer}")
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The library name of a layer: varsen_<its first folder, "/" as "_"><suffix>.
function(varsen_layer_library out layer suffix)
    varsen_layer_folders(folders "${layer}")
    list(GET folders 0 first)
    string(REPLACE "/" "_" name "${first}")
    set(${out} varsen_${name}${suffix} PARENT_SCOPE)
endfunction()

# varsen_add_layers(SOURCE_DIR <dir> FOLDERS <layer>... CHECK_MAIN <object library>
#                   [SUBDIR <gui>] [SUFFIX <_gui>] [BELOW <library>] [LINK <library>...]
#                   [PCH <header>...] TOP <var>)
# Makes the libraries of the layers FOLDERS in order (the files of
# <dir>/<folder>, or of <dir>/<folder>/<SUBDIR>, of each folder of the layer;
# a layer without a .cpp file makes none), the first one linked with BELOW
# and each with LINK. Sets TOP to the highest library made (BELOW when none).
function(varsen_add_layers)
    cmake_parse_arguments(ARG "" "SOURCE_DIR;SUBDIR;SUFFIX;BELOW;CHECK_MAIN;TOP" "FOLDERS;LINK;PCH" ${ARGN})
    set(below ${ARG_BELOW})
    set(pch_from "")
    foreach(layer IN LISTS ARG_FOLDERS)
        varsen_layer_folders(folders "${layer}")
        set(cpp)
        set(headers)
        foreach(folder IN LISTS folders)
            set(dir ${ARG_SOURCE_DIR}/${folder})
            if(ARG_SUBDIR)
                set(dir ${dir}/${ARG_SUBDIR})
            endif()
            file(GLOB folder_cpp CONFIGURE_DEPENDS ${dir}/*.cpp)
            file(GLOB folder_headers CONFIGURE_DEPENDS ${dir}/*.h)
            list(APPEND cpp ${folder_cpp})
            list(APPEND headers ${folder_headers})
        endforeach()
        if(NOT cpp)
            continue()
        endif()
        varsen_layer_library(library "${layer}" "${ARG_SUFFIX}")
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

# The highest library of the layers FOLDERS that holds <folder> or a folder
# under it (store: store/changes; sharing: the one of sharing and
# sharing/requests); empty when none.
function(varsen_top_library_of out folder)
    cmake_parse_arguments(ARG "" "SUFFIX" "FOLDERS" ${ARGN})
    set(found "")
    foreach(layer IN LISTS ARG_FOLDERS)
        varsen_layer_library(library "${layer}" "${ARG_SUFFIX}")
        varsen_layer_folders(folders "${layer}")
        foreach(f IN LISTS folders)
            if((f STREQUAL folder OR f MATCHES "^${folder}/") AND TARGET ${library})
                set(found ${library})
            endif()
        endforeach()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
