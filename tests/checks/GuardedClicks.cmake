# Fails on a handler connected straight to a button's clicked (any class's
# clicked or Clicked signal, emitted inside Qt's mouse and key handling):
# Qt's code is built without exceptions, so an error the handler raises
# would unwind through it and leave its guards behind. Connect such handlers
# through ConnectGuarded (platform/GuardedConnect.h), which says the error
# and lets the click finish. Read outside comments and text literals: every
# call to connect (QObject::connect or a member's) whose signal argument
# names clicked: &X::clicked, qOverload<...>(&X::clicked),
# QOverload<...>::of(&X::clicked) or SIGNAL(clicked(...)).
#   cmake -DSOURCE_DIR=<project> -P GuardedClicks.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CodeText.cmake)

set(faults)
foreach(root platform framework app tools ondemand)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.h ${SOURCE_DIR}/${root}/*.cpp)
  foreach(rel IN LISTS files)
    file(READ ${SOURCE_DIR}/${rel} raw)
    if(NOT raw MATCHES "[Cc]licked")
      continue()
    endif()
    code_text(${SOURCE_DIR}/${rel} text NO_STRINGS)
    set(from 0)
    while(TRUE)
      string(SUBSTRING "${text}" ${from} -1 rest)
      string(REGEX MATCH "(^|[^A-Za-z0-9_])connect[ \t\r\n]*\\(" hit "${rest}")
      if(NOT hit)
        break()
      endif()
      string(FIND "${rest}" "${hit}" at)
      string(LENGTH "${hit}" hit_len)
      math(EXPR from "${from} + ${at} + ${hit_len}")
      string(SUBSTRING "${text}" ${from} -1 after)
      call_arguments("${after}" args)
      list(LENGTH args count)
      if(count LESS 2)
        continue()
      endif()
      list(GET args 1 signal)
      # The same signal however it is spelt: its address, its address picked
      # among overloads, or the string-based connection's name.
      set(click "&[ \t\r\n]*([A-Za-z0-9_:]*::)?[Cc]licked")
      set(overload "Q?[Oo]verload[ \t\r\n]*<[^>]*>[ \t\r\n]*(::[ \t\r\n]*of)?[ \t\r\n]*\\([ \t\r\n]*${click}[ \t\r\n]*\\)")
      set(named "SIGNAL[ \t\r\n]*\\([ \t\r\n]*[Cc]licked[ \t\r\n]*\\(")
      if(NOT signal MATCHES "^[ \t\r\n]*(${click}|q?${overload}|${named}[^)]*\\)[ \t\r\n]*\\))[ \t\r\n]*$")
        continue()
      endif()
      string(STRIP "${signal}" signal)
      string(SUBSTRING "${text}" 0 ${from} head)
      string(REGEX MATCHALL "\n" breaks "${head}")
      list(LENGTH breaks line)
      math(EXPR line "${line} + 1")
      list(APPEND faults "${rel}:${line}: a handler connected straight to ${signal}")
    endwhile()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Click handlers outside ConnectGuarded (platform/GuardedConnect.h), whose errors would "
                      "cross Qt's button code:\n  ${text}")
endif()
message(STATUS "Every click handler is connected through ConnectGuarded.")
