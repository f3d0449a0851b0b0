# Shared build settings and the helper that turns one folder into one library.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

option(ZQ_WERROR "Warnings in library code are errors" ON)

# The debug build keeps line tables only (-g1): backtraces and sanitizer
# reports still name file and line, and it compiles 20-40 % faster than with
# full debug information. Configure with -DZQ_FULL_DEBUG_INFO=ON to inspect
# variables in a debugger.
option(ZQ_FULL_DEBUG_INFO "Full debug information in the debug build" OFF)
if(NOT ZQ_FULL_DEBUG_INFO)
  add_compile_options($<$<CONFIG:Debug>:-g1>)
endif()

# lld links the large debug test programs several times faster than ld.bfd.
# lld 16, where installed beside the system's older one, is taken first: it
# can pack relative relocations (below). gcc runs the ld.lld it finds in the
# folder given with -B before the one on the PATH.
find_program(ZQ_LLD_PROGRAM ld.lld)
find_program(ZQ_LLD16_PROGRAM ld.lld PATHS /usr/lib/llvm-16/bin NO_DEFAULT_PATH)
option(ZQ_LLD "Link with lld when it is installed" ON)
set(zq_linker_options)
if(ZQ_LLD AND ZQ_LLD16_PROGRAM)
  get_filename_component(zq_lld_dir ${ZQ_LLD16_PROGRAM} DIRECTORY)
  set(zq_linker_options -fuse-ld=lld -B${zq_lld_dir}/)
elseif(ZQ_LLD AND ZQ_LLD_PROGRAM)
  set(zq_linker_options -fuse-ld=lld)
endif()

# Release programs start in less memory with packed relative relocations
# (DT_RELR): a position-independent program's pointers to its own code and
# data otherwise take 24 bytes of relocation each, all read at start; packed,
# the editor's take a few KB instead of nearly 300. glibc loads such a program
# only when the linker also records the GLIBC_ABI_DT_RELR dependency, which
# -z pack-relative-relocs does and lld before 16 cannot; an older lld merely
# warns at the option, hence the fatal warnings in the check. The check runs
# with the linker chosen above (it replaces CMAKE_REQUIRED_LINK_OPTIONS, so
# the choice goes in with the flag).
include(CheckLinkerFlag)
check_linker_flag(CXX "${zq_linker_options};LINKER:--fatal-warnings,-z,pack-relative-relocs"
                  ZQ_PACK_RELATIVE_RELOCS)

add_library(zq_options INTERFACE)
target_compile_options(zq_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# An override without the keyword hides a signature mismatch; clang warns at
# some of them on its own, so GCC is told to catch the same everywhere.
target_compile_options(zq_options INTERFACE -Wsuggest-override)
if(ZQ_WERROR)
  target_compile_options(zq_options INTERFACE -Werror=suggest-override)
endif()
target_compile_definitions(zq_options INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
target_link_options(zq_options INTERFACE ${zq_linker_options})
if(ZQ_PACK_RELATIVE_RELOCS)
  target_link_options(zq_options INTERFACE $<$<CONFIG:Release>:LINKER:-z,pack-relative-relocs>)
endif()
set(ZQ_STARTUP_ORDER ${PROJECT_SOURCE_DIR}/cmake/startup-order.txt)
if(zq_linker_options)
  # Release programs start in less memory. The kernel maps a program's code
  # in runs of pages around each first touch, so start-up code spread over the
  # whole binary makes nearly all of it resident. Each function gets its own
  # section, the functions the editor runs up to its first painted window
  # (cmake/startup-order.txt, written by scripts/startup_order.sh) go first,
  # and the code GCC marks as cold, start-up or exit only is grouped apart.
  # A name the list has and the program lacks is skipped: a stale list costs
  # memory, never correctness. The programs whose start-up the list is made
  # for name it as a link dependency (ZQ_STARTUP_ORDER): a new list relinks them.
  target_compile_options(zq_options INTERFACE $<$<CONFIG:Release>:-ffunction-sections>)
  target_link_options(zq_options INTERFACE
    $<$<CONFIG:Release>:LINKER:-z,keep-text-section-prefix,--no-warn-symbol-ordering,--symbol-ordering-file=${ZQ_STARTUP_ORDER}>)
endif()
if(ZQ_SANITIZE STREQUAL "thread")
  target_compile_options(zq_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zq_options INTERFACE -fsanitize=thread)
elseif(ZQ_SANITIZE)
  target_compile_options(zq_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zq_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZQ_FUZZ)
  # Every library is instrumented so the fuzzer sees coverage inside it.
  target_compile_options(zq_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(zq_options INTERFACE -fsanitize=address,undefined)
endif()

include_directories(${PROJECT_SOURCE_DIR})

# The program's own on-demand modules go to the build's lib folder, which
# every program's run path names: relative to the program first (app/,
# tests/, bench/ sit beside lib/, so a moved build tree still finds them),
# then as built.
set(ZQ_MODULE_DIR ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "\$ORIGIN/../lib;${ZQ_MODULE_DIR}")

# Every static library uses one precompiled header, built once by a target of
# its own. A precompiled header serves a file only when compiled with the
# same options and with no macro it uses defined differently: the host has
# the options of every library and the definitions they all share (a library
# may add Qt modules, whose definitions the header does not use; GCC and
# clang both accept that).
function(zq_use_library_pch target)
  if(NOT TARGET zq_library_pch)
    add_library(zq_library_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
    target_link_libraries(zq_library_pch PRIVATE Qt6::Widgets Qt6::PrintSupport zq_options)
    if(ZQ_WERROR)
      target_compile_options(zq_library_pch PRIVATE -Werror)
    endif()
    set_target_properties(zq_library_pch PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_precompile_headers(zq_library_pch PRIVATE <QtCore/QString> <QtCore/QVariant> <QtCore/QList>
                              <QtCore/QObject>)
    # clang reads a precompiled header lazily, so the widgets most library
    # files reach through their own headers cost a file that does not use
    # them next to nothing: a quarter off each library file. GCC loads the
    # whole header into every file, so it keeps the small one.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_precompile_headers(zq_library_pch PRIVATE <QtCore/QPointer> <QtWidgets/QWidget> <QtWidgets/QApplication>
                                <QtGui/QPainter> <QtGui/QKeyEvent> <functional> <memory> <vector> <algorithm>)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM zq_library_pch)
endfunction()

# zq_module(<target> [ONDEMAND] DEPS <targets...>)
# Builds every source below the current folder into one static library.
# A folder without sources yet is an interface library, so dependents link alike.
# ONDEMAND: a shared module the program loads on its first use
# (platform/OnDemandLibrary.h) instead of at start; it builds on Qt and
# outside libraries only, never on the static libraries (their state would
# exist twice). A library naming such a module in its DEPS may include its
# headers and gets it built, without linking it.
function(zq_module target)
  cmake_parse_arguments(ARG "ONDEMAND" "" "DEPS" ${ARGN})
  # Recorded for the layering and unit-index checks (tests/checks).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ZQ_MODULES ${target})
  set_property(GLOBAL PROPERTY ZQ_MODULE_FOLDER_${target} ${folder})
  set_property(GLOBAL PROPERTY ZQ_MODULE_DEPS_${target} ${ARG_DEPS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(ARG_ONDEMAND)
    set_property(GLOBAL APPEND PROPERTY ZQ_ONDEMAND_MODULES ${target})
    add_library(${target} MODULE ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} zq_options)
    # Only the entry points the program looks up are visible.
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ZQ_MODULE_DIR}
                          CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    if(ZQ_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
    return()
  endif()
  get_property(ondemand GLOBAL PROPERTY ZQ_ONDEMAND_MODULES)
  set(link_deps)
  set(built_deps)
  foreach(d ${ARG_DEPS})
    if(d IN_LIST ondemand)
      list(APPEND built_deps ${d})
    else()
      list(APPEND link_deps ${d})
    endif()
  endforeach()
  set(has_cpp FALSE)
  foreach(s ${sources})
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${link_deps} PRIVATE zq_options)
    if(ZQ_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
    zq_use_library_pch(${target})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${link_deps})
  endif()
  if(built_deps)
    add_dependencies(${target} ${built_deps})
  endif()
endfunction()

# moc reads the headers a header includes, for the macros they define. CMake
# hands it the compiler's own include folders as well, so each moc run read
# the whole C++ standard library (and nlohmann/json) through Qt's headers:
# about 1.2 s a header, the better part of every library's automoc step.
# What moc writes depends on Qt's headers and the project's, never on those
# folders, so moc runs through a script that leaves them out (0.45 s a
# header, the same output). Call after find_package(Qt6) and every
# add_subdirectory: it sets every AUTOMOC target below the top folder.
function(zq_lean_moc)
  get_target_property(moc Qt6::moc LOCATION)
  set(cases "")
  foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    string(APPEND cases "    \"-I${dir}\") ;;\n")
  endforeach()
  set(script ${CMAKE_BINARY_DIR}/zq-moc)
  file(WRITE ${script}.tmp "#!/usr/bin/env bash\n# Written by cmake/Project.cmake (zq_lean_moc): moc without the compiler's own include folders.\nargs=()\nfor a in \"$@\"; do\n  case \"$a\" in\n${cases}    *) args+=(\"$a\") ;;\n  esac\ndone\nexec \"${moc}\" \"\${args[@]}\"\n")
  file(CHMOD ${script}.tmp PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(COPY_FILE ${script}.tmp ${script} ONLY_IF_DIFFERENT)
  file(REMOVE ${script}.tmp)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(automoc ${t} AUTOMOC)
      if(automoc)
        set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${script})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
endfunction()
