# Host tools in cross builds.
#
# A cross build (the Windows build) cannot run the programs it compiles, so it
# runs the tools of a host build of the same sources instead: the host build
# lists its tools in <host build>/intro-host-tools.cmake, and the cross build,
# given INTRO_HOST_BUILD_DIR, declares each as an imported program of the same
# name. Custom commands name a tool by its target name and work unchanged in
# both builds. The host build's tools must be built before the cross build.

# Executables defined in `dir` and the directories below it.
function(_intro_executables_below dir result)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    set(found)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _intro_executables_below(${subdirectory} below)
        list(APPEND found ${below})
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# Host build: lists every executable under the current directory.
function(intro_export_host_tools)
    _intro_executables_below(${CMAKE_CURRENT_SOURCE_DIR} tools)
    set(content "# Generated: the tools of this host build, for cross builds to run.\n")
    foreach(tool IN LISTS tools)
        string(APPEND content "add_executable(${tool} IMPORTED GLOBAL)\n")
        string(APPEND content "set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION \"$<TARGET_FILE:${tool}>\")\n")
    endforeach()
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/intro-host-tools.cmake CONTENT "${content}")
endfunction()

# Cross build: declares the host build's tools.
function(intro_import_host_tools)
    set(INTRO_HOST_BUILD_DIR "" CACHE PATH "Host build whose tools generate the content of this cross build")
    set(list_file ${INTRO_HOST_BUILD_DIR}/intro-host-tools.cmake)
    if(NOT INTRO_HOST_BUILD_DIR OR NOT EXISTS ${list_file})
        message(FATAL_ERROR "A cross build runs the tools of a host build: set INTRO_HOST_BUILD_DIR to a "
                            "generated host build of these sources (no ${list_file})")
    endif()
    include(${list_file})
endfunction()
