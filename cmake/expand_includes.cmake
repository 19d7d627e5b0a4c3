# Writes INPUT to OUTPUT with every line of the form
#   //#include "name"
# replaced by the file INCLUDE_DIR/name, else SHARED_DIR/name (what every
# content shares), so that declarations shared by many shaders (the camera
# block, the sky) are written once.
#   cmake -DINPUT=... -DOUTPUT=... -DINCLUDE_DIR=... -DSHARED_DIR=... -P expand_includes.cmake
file(READ "${INPUT}" text)
string(REGEX MATCHALL "//#include \"[^\"]+\"" includes "${text}")
foreach(line IN LISTS includes)
    string(REGEX REPLACE "//#include \"([^\"]+)\"" "\\1" name "${line}")
    set(path "${INCLUDE_DIR}/${name}")
    if(NOT EXISTS "${path}")
        set(path "${SHARED_DIR}/${name}")
    endif()
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${INPUT}: included file ${name} not found in ${INCLUDE_DIR} or ${SHARED_DIR}")
    endif()
    file(READ "${path}" body)
    string(REPLACE "${line}\n" "${body}" text "${text}")
endforeach()
# Rewritten only when it changes, so that an unchanged source builds nothing again.
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
    if(old STREQUAL text)
        file(TOUCH_NOCREATE "${OUTPUT}")
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
