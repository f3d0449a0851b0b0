# Fails on a handler connected straight to a signal Qt emits inside its own
# mouse and key handling: a button's clicked (any class's clicked or
# Clicked) and toggled, a button group's idClicked and idToggled, a list's
# or tree's itemClicked and itemDoubleClicked, an action's or menu's
# triggered and hovered, the activated of a combo box, a calendar, a shortcut
# (and a socket notifier, emitted from the event dispatcher), a line edit's
# textEdited, returnPressed and editingFinished; the changes a pick, a key
# or the wheel makes (a combo's or list's current item, a selection, a text,
# a value, a date, a scroll), a right click's customContextMenuRequested, a
# menu's aboutToShow; and a timer's timeout, delivered through the same
# event handling. Qt's code is built without
# exceptions, so an error the handler raises would unwind through it and
# leave its guards behind. Connect such handlers through ConnectGuarded
# (platform/GuardedConnect.h), which says the error and lets the click or
# key finish. Read outside comments and text literals: every call to connect
# (QObject::connect or a member's) whose signal argument names one of them:
# &X::clicked, qOverload<...>(&X::clicked), QOverload<...>::of(&X::clicked)
# or SIGNAL(clicked(...)); and every addAction given a handler (a lambda, a
# member's address or SLOT(...)), which Qt connects to the action's
# triggered itself.
#   cmake -DSOURCE_DIR=<project> -P GuardedClicks.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CodeText.cmake)

# The signals emitted inside Qt's mouse and key handling, however spelt:
# their address, their address picked among overloads, or the string-based
# connection's name.
set(signal_name
    "([Cc]licked|toggled|idClicked|idToggled|itemClicked|itemDoubleClicked|triggered|hovered|activated|textEdited|returnPressed|editingFinished|\
currentIndexChanged|currentRowChanged|currentItemChanged|currentCellChanged|currentChanged|currentTextChanged|\
itemSelectionChanged|selectionChanged|itemChanged|cellChanged|stateChanged|checkStateChanged|textChanged|\
editTextChanged|cursorPositionChanged|valueChanged|sliderMoved|actionTriggered|dateChanged|timeChanged|\
dateTimeChanged|customContextMenuRequested|aboutToShow|timeout)")
set(click "&[ \t\r\n]*([A-Za-z0-9_:]*::)?${signal_name}")
set(overload "Q?[Oo]verload[ \t\r\n]*<[^>]*>[ \t\r\n]*(::[ \t\r\n]*of)?[ \t\r\n]*\\([ \t\r\n]*${click}[ \t\r\n]*\\)")
set(named "SIGNAL[ \t\r\n]*\\([ \t\r\n]*${signal_name}[ \t\r\n]*\\([^)]*\\)[ \t\r\n]*\\)")
set(click_signal "^[ \t\r\n]*(${click}|q?${overload}|${named})[ \t\r\n]*$")
# A handler given to addAction: a lambda, a member's address or SLOT(...).
set(handler "^[ \t\r\n]*(@LB@|&[ \t\r\n]*[A-Za-z0-9_:]*::[A-Za-z0-9_]+[ \t\r\n]*$|SLOT[ \t\r\n]*\\()")

# Appends to faults one line per call of Call in text (the code of rel) that
# hands a handler straight to a click-like signal.
function(check_calls rel text call)
  set(found)
  set(from 0)
  while(TRUE)
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(REGEX MATCH "(^|[^A-Za-z0-9_])${call}[ \t\r\n]*\\(" hit "${rest}")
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
    set(what)
    if(call STREQUAL "connect")
      list(GET args 1 signal)
      if(signal MATCHES "${click_signal}")
        string(STRIP "${signal}" signal)
        set(what "a handler connected straight to ${signal}")
      endif()
    else()
      list(SUBLIST args 1 -1 given)
      foreach(arg IN LISTS given)
        if(arg MATCHES "${handler}")
          set(what "a handler given straight to addAction")
        endif()
      endforeach()
    endif()
    if(NOT what)
      continue()
    endif()
    string(SUBSTRING "${text}" 0 ${from} head)
    string(REGEX MATCHALL "\n" breaks "${head}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
    list(APPEND found "${rel}:${line}: ${what}")
  endwhile()
  set(faults ${faults} ${found} PARENT_SCOPE)
endfunction()

set(faults)
foreach(root platform framework app tools ondemand)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.h ${SOURCE_DIR}/${root}/*.cpp)
  foreach(rel IN LISTS files)
    file(READ ${SOURCE_DIR}/${rel} raw)
    if(NOT raw MATCHES "${signal_name}|addAction")
      continue()
    endif()
    code_text(${SOURCE_DIR}/${rel} text NO_STRINGS)
    check_calls(${rel} "${text}" connect)
    check_calls(${rel} "${text}" addAction)
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Click and key handlers outside ConnectGuarded (platform/GuardedConnect.h), whose errors would "
                      "cross Qt's own code:\n  ${text}")
endif()
message(STATUS "Every click and key handler is connected through ConnectGuarded.")
