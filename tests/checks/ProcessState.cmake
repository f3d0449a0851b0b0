# Fails when process-wide state lives outside the layers' state structs, or
# one name means two values: a mutable variable at namespace scope in a
# header other than a "*State.h" (a reference into a state struct, a
# constant or a function is fine), and one field name in two layer state
# structs (a "struct T<Name>State" its header declares as
# "extern T<Name>State <Name>State;"), counting the fields of the structs
# a state holds by value (CoreState.Switches: the fields of TCoreSwitches,
# wherever the layers declare it). LAYERS names the folders to look in.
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
    # Where each struct is defined, for the structs a state holds.
    file(STRINGS ${SOURCE_DIR}/${rel} defs REGEX "^struct T[A-Za-z0-9_]+ {")
    foreach(def IN LISTS defs)
      string(REGEX REPLACE "^struct (T[A-Za-z0-9_]+) {.*" "\\1" def "${def}")
      set(struct_header_${def} ${rel})
    endforeach()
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

# The fields of every layer state struct, by name, with the fields of the
# structs it holds (their path: "Switches.InteractiveMode").
set(states)
foreach(rel ${state_headers})
  read_state_fields(${SOURCE_DIR}/${rel})
endforeach()
foreach(state ${states})
  set(paths ${fields_${state}})
  foreach(field ${fields_${state}})
    set(type_of_${field} "${type_${state}_${field}}")
  endforeach()
  while(paths)
    list(POP_FRONT paths path)
    string(REGEX REPLACE "^.*\\." "" field "${path}")
    set(here "T${state}")
    if(NOT path STREQUAL field)
      set(here "T${state} (${path})")
    endif()
    if(DEFINED owner_${field} AND NOT owner_${field} STREQUAL state)
      list(APPEND errors "field ${field} is in ${where_${field}} and in ${here}: one name, one value")
    elseif(NOT DEFINED owner_${field})
      set(owner_${field} ${state})
      set(where_${field} "${here}")
    endif()
    set(type "${type_of_${path}}")
    if(DEFINED struct_header_${type} AND NOT nested_${state}_${type})
      # Each held struct once a state, so a struct holding itself ends.
      set(nested_${state}_${type} TRUE)
      read_struct_text(${SOURCE_DIR}/${struct_header_${type}} held_text)
      read_struct_fields("${held_text}" "struct ${type}" held)
      foreach(sub ${fields_held})
        list(APPEND paths "${path}.${sub}")
        set(type_of_${path}.${sub} "${type_held_${sub}}")
      endforeach()
    endif()
  endwhile()
endforeach()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Process-wide state outside the layers' state structs (docs/architecture.md, \"Process-wide "
                      "state\"):\n  ${text}")
endif()
message(STATUS "Every process-wide value lives once, in a layer's state struct.")
