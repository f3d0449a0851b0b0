# Fails when a library includes a header of a library that is not below it.
# LAYERS names a file of lines "<target>|<folder>|<dep target>,..." (the
# DEPS of each zq_module); what a library may include is itself and,
# followed to the bottom, what it builds on. Headers are included by their
# path from the project root: a relative one ("../x.h") is a fault too.
#   cmake -DSOURCE_DIR=<project> -DLAYERS=<file> -P Layering.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
read_layers()

set(errors)
foreach(t ${layer_targets})
  set(allowed ${below_${t}})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder_${t}}/*.h ${SOURCE_DIR}/${folder_${t}}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
      # A relative path names no folder this check could follow.
      if(path MATCHES "(^|/)\\.\\.?/")
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        list(APPEND errors "${rel} includes ${path}: a relative path, not one from the project root")
        continue()
      endif()
      layer_of("${path}" o)
      if(o AND NOT o STREQUAL t AND NOT o IN_LIST allowed)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        list(APPEND errors "${rel} includes ${path}: ${folder_${o}} is not below ${folder_${t}}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "A library includes a layer above it (see the DEPS in each CMakeLists.txt), or by a "
                      "relative path:\n  ${text}")
endif()
message(STATUS "Every library includes only itself and the layers below it.")
