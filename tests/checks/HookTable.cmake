# Fails when the hooks table of docs/architecture.md ("## Hooks") is out of
# date: a hook of a layer state struct without its row, a row that names no
# hook, or a row with an empty cell. A hook is a field through which a layer
# calls what another installs: a std::function, an alias of one
# ("using TX = std::function<...>", or a typedef), a pointer to a function
# (or an alias of one), a struct of them (named, or defined in the field's
# declaration), or a container of them (a map of makers); a class named by
# its meta-object (a
# const QMetaObject*, or an alias of one); an object held by a pointer whose
# class is a struct of functions or an interface (a pure virtual function).
# Rows read "| `<Name>State.<field>` | who calls | who installs | when unset |".
#   cmake -DSOURCE_DIR=<project> -DLAYERS=<file> -P HookTable.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/StateFields.cmake)
file(STRINGS ${LAYERS} rows)

# Appends to the list Out the names in Text: each match of Find, reduced to
# the first group of Name.
function(collect_names text find name out)
  string(REGEX MATCHALL "${find}" found "${text}")
  set(names ${${out}})
  foreach(a ${found})
    string(REGEX REPLACE "${name}" "\\1" a "${a}")
    list(APPEND names ${a})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

set(hook_types "std::function")
set(class_types)
set(structs)
set(state_headers)
foreach(row ${rows})
  string(REPLACE "|" ";" f "${row}")
  list(GET f 1 root)
  file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.h)
  foreach(rel ${headers})
    file(READ ${SOURCE_DIR}/${rel} text)
    # Aliases of a function ("using" or typedef), of a pointer to a
    # function (typedef or "using"), and of a class's meta-object.
    collect_names("${text}" "using (T[A-Za-z0-9_]+) =[ \t\r\n]*std::function<" "using (T[A-Za-z0-9_]+) =.*"
                  hook_types)
    collect_names("${text}" "typedef[ \t\r\n]+std::function<[^;]*>[ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*[ \t]*;"
                  ".*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[ \t]*$" hook_types)
    collect_names("${text}" "typedef[^;(]*\\([ \t]*\\*[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\\)[ \t]*\\("
                  "^typedef[^(]*\\([ \t]*\\*[ \t]*([A-Za-z_][A-Za-z0-9_]*).*" hook_types)
    collect_names("${text}" "using [A-Za-z_][A-Za-z0-9_]* =[^;(]*\\([ \t]*\\*[ \t]*\\)"
                  "^using ([A-Za-z_][A-Za-z0-9_]*) =.*" hook_types)
    collect_names("${text}" "using (T[A-Za-z0-9_]+) =[ \t\r\n]*const QMetaObject[ \t]*\\*"
                  "using (T[A-Za-z0-9_]+) =.*" class_types)
    if(rel MATCHES "State\\.h$")
      list(APPEND state_headers ${rel})
    endif()
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    # The structs, to see below which hold functions; interfaces.
    string(REGEX MATCHALL "\n[ \t]*struct T[A-Za-z0-9_]+ {[^}]*" found "${text}")
    list(APPEND structs ${found})
    # Interfaces by any name (ITavrMainForm as well as TLeftClock), with
    # or without a base.
    string(REGEX MATCHALL "\n(class|struct) ([A-Za-z_][A-Za-z0-9_]*)[^{,]*{[^}]*\\)[ \t]*(const[ \t]*)?=[ \t]*0[ \t]*," groups "${text}")
    foreach(g ${groups})
      string(REGEX REPLACE "\n(class|struct) ([A-Za-z_][A-Za-z0-9_]*).*" "\\2" g "${g}")
      list(APPEND hook_types ${g})
    endforeach()
  endforeach()
endforeach()

# Structs of functions, once every alias of a function type is known.
foreach(body IN LISTS structs)
  string(REGEX REPLACE "^\n[ \t]*struct (T[A-Za-z0-9_]+) .*" "\\1" name "${body}")
  string(REGEX REPLACE "^[^{]*{" "" body "${body}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_:]*" words "${body}")
  foreach(word IN LISTS words)
    if(word IN_LIST hook_types)
      list(APPEND hook_types ${name})
      break()
    endif()
  endforeach()
endforeach()

set(states)
foreach(rel ${state_headers})
  read_state_fields(${SOURCE_DIR}/${rel})
endforeach()
set(hooks)
foreach(state ${states})
  foreach(field ${fields_${state}})
    set(type "${type_${state}_${field}}")
    set(full "${full_type_${state}_${field}}")
    set(hook FALSE)
    if(type IN_LIST hook_types OR type IN_LIST class_types OR full MATCHES "std::function<|QMetaObject[ \t]*\\*|^\\(\\*\\)$")
      set(hook TRUE)
    elseif(DEFINED inline_struct_text_${type})
      # A struct defined in the field's declaration, named or not, that
      # holds functions.
      string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_:]*" words "${inline_struct_text_${type}}")
      foreach(word IN LISTS words)
        if(word IN_LIST hook_types OR word STREQUAL "std::function")
          set(hook TRUE)
        endif()
      endforeach()
      if(inline_struct_text_${type} MATCHES "\\([ \t]*\\*[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\\)[ \t]*\\(")
        set(hook TRUE)
      endif()
    endif()
    if(hook)
      list(APPEND hooks "${state}.${field}")
    endif()
  endforeach()
endforeach()

file(READ ${SOURCE_DIR}/docs/architecture.md doc)
# Semicolons and brackets would split or join the list of lines.
string(REPLACE ";" "," doc "${doc}")
string(REPLACE "[" "(" doc "${doc}")
string(REPLACE "]" ")" doc "${doc}")
string(REPLACE "\n" ";" doc "${doc}")
set(in_table FALSE)
set(rows_seen)
set(errors)
foreach(line IN LISTS doc)
  if(line MATCHES "^## ")
    set(in_table FALSE)
    if(line STREQUAL "## Hooks")
      set(in_table TRUE)
    endif()
  elseif(in_table AND line MATCHES "^\\| `([A-Za-z0-9_]+\\.[A-Za-z0-9_]+)` \\|(.*)\\|[ \t]*$")
    set(hook "${CMAKE_MATCH_1}")
    set(cells "${CMAKE_MATCH_2}")
    list(APPEND rows_seen "${hook}")
    if(NOT hook IN_LIST hooks)
      list(APPEND errors "row ${hook} names no hook of a state struct")
    endif()
    string(REPLACE "|" ";" cells "${cells}")
    list(LENGTH cells n)
    set(empty FALSE)
    foreach(cell IN LISTS cells)
      string(STRIP "${cell}" cell)
      if(cell STREQUAL "")
        set(empty TRUE)
      endif()
    endforeach()
    if(NOT n EQUAL 3 OR empty)
      list(APPEND errors "row ${hook} needs who calls, who installs and what happens when unset")
    endif()
  endif()
endforeach()
foreach(hook ${hooks})
  if(NOT hook IN_LIST rows_seen)
    list(APPEND errors "hook ${hook} has no row: add \"| `${hook}` | who calls | who installs | when unset |\" under \"## Hooks\"")
  endif()
endforeach()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "The hooks table of docs/architecture.md is out of date:\n  ${text}")
endif()
message(STATUS "Every hook has its row in the hooks table.")
