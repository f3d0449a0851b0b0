# Fails when process-wide state lives outside the layers' state structs, or
# one name means two values: a mutable variable at namespace scope in a
# header other than a "*State.h" (a reference into a state struct, a
# constant or a function is fine), and one field name in two layer state
# structs (a "struct T<Name>State" its header declares as
# "extern T<Name>State <Name>State;"). LAYERS names the folders to look in.
#   cmake -DSOURCE_DIR=<project> -DLAYERS=<file> -P ProcessState.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${LAYERS} rows)

include(${CMAKE_CURRENT_LIST_DIR}/StateFields.cmake)

set(errors)
set(state_headers)
foreach(row ${rows})
  string(REPLACE "|" ";" f "${row}")
  list(GET f 1 root)
  file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.h)
  foreach(rel ${headers})
    get_filename_component(name ${rel} NAME)
    if(name MATCHES "State\\.h$")
      list(APPEND state_headers ${rel})
      continue()
    endif()
    file(READ ${SOURCE_DIR}/${rel} text)
    # Semicolons and brackets would split or join the list made below.
    string(REPLACE ";" "@SEMI@" text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REGEX MATCHALL "(^|\n)(inline|extern|static|thread_local)[ \t][^\n]*" lines "${text}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      # Shown without its semicolons, which would split the list of errors.
      string(REGEX REPLACE "(@SEMI@)+$" "" line "${line}")
      string(REPLACE "@SEMI@" " " line "${line}")
      if(line MATCHES "^extern \"C\"|^static_assert|^inline namespace|(^|[ \t])(const|constexpr|consteval)[ \t]")
        continue()
      endif()
      # The declaration before its initialiser, templates taken out.
      string(REGEX REPLACE "[ \t]*(=|{).*$" "" decl "${line}")
      flatten("${decl}" "<" ">" decl)
      # A function, or a reference bound into a state struct.
      if(decl MATCHES "\\(" OR decl MATCHES "&[ \t]*[A-Za-z_][A-Za-z0-9_]*$")
        continue()
      endif()
      list(APPEND errors "${rel}: \"${line}\" is process-wide state outside a state struct")
    endforeach()
  endforeach()
endforeach()

# The fields of every layer state struct, by name.
set(states)
foreach(rel ${state_headers})
  read_state_fields(${SOURCE_DIR}/${rel})
endforeach()
foreach(state ${states})
  foreach(field ${fields_${state}})
    if(DEFINED owner_${field} AND NOT owner_${field} STREQUAL state)
      list(APPEND errors "field ${field} is in T${owner_${field}} and in T${state}: one name, one value")
    else()
      set(owner_${field} ${state})
    endif()
  endforeach()
endforeach()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Process-wide state outside the layers' state structs (docs/architecture.md, \"Process-wide "
                      "state\"):\n  ${text}")
endif()
message(STATUS "Every process-wide value lives once, in a layer's state struct.")
