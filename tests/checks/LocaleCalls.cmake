# Fails on a conversion between numbers and text in the program's code that
# follows the desktop's locale: Qt sets the C library's locale from the
# environment at start, and on a Romanian desktop the decimal point is a
# comma. Numbers go through the program's own format settings
# (platform/FormatSettings.h), std::to_chars / std::from_chars or
# QString::number / toDouble (always the C locale) instead. Read line by line
# outside comments: the C library's float conversions (printf and scanf
# families with a float specifier, written in the call or in a variable the
# call names, strtod, atof, std::stod, also called as
# ::strtod; std::to_string, which writes a float as printf does, and whose
# argument's type is not seen here) and its locale (setlocale), streams and
# the C++ global locale, and Qt's system locale (QLocale::system(), a
# default QLocale, "%L" in arg texts, a widget's locale()).
#   cmake -DSOURCE_DIR=<project> -P LocaleCalls.cmake
cmake_minimum_required(VERSION 3.25)

set(id "[A-Za-z0-9_]")
set(call "[ \t]*\\(")
set(before "(^|[^A-Za-z0-9_.>:])")
# A float conversion of printf or scanf inside a text literal.
set(float_spec "\"[^\"]*%[-+ #0']*[0-9*]*(\\.[0-9*]*)?[hlLjzt]*[fFeEgGaA]")
# name|pattern|what: one per line, searched in the line's code.
set(rules
  "strtod|${before}(::|std::)?(strtod|strtof|strtold|wcstod|wcstof|wcstold)${call}|reads by the C library's locale"
  "atof|${before}(::|std::)?atof${call}|reads by the C library's locale"
  "std::to_string|${before}std::to_string${call}|writes a float by the C library's locale"
  "setlocale|${before}(::|std::)?(setlocale|uselocale)${call}|changes the C library's locale"
  "std::stod|${before}(std::)?(stod|stof|stold)${call}|reads by the C library's locale"
  "a stream|std::(i|o)?(string|f)?stream[^a-z_]|converts by its locale"
  "std::locale|std::locale[^a-z_]|imbue${call}|changes how streams convert"
  "QLocale::system()|QLocale::system${call}|is the desktop's locale"
  "QLocale::setDefault|QLocale::setDefault${call}|sets the locale every default QLocale takes"
  "a default QLocale|QLocale[ \t]*\\([ \t]*\\)|QLocale[ \t]+${id}+[ \t]*(<SC>|{[ \t]*})|is the desktop's locale"
  "\"%L\"|\"[^\"]*%L[0-9]|formats by the desktop's locale"
  "a widget's locale()|(^|[^A-Za-z0-9_:])locale\\(\\)[ \t]*\\.|is the desktop's locale")
set(printf_call "${before}(std::)?(printf|sprintf|snprintf|fprintf|dprintf|vprintf|vsprintf|vsnprintf|vfprintf|swprintf)${call}")
set(scanf_call "${before}(std::)?(scanf|sscanf|fscanf|vscanf|vsscanf|vfscanf|swscanf)${call}")

set(faults)
foreach(root platform framework app tools ondemand)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.h ${SOURCE_DIR}/${root}/*.cpp)
  foreach(rel IN LISTS files)
    # The table generator the build runs is no part of the program: it
    # never leaves the C locale it starts in.
    if(rel MATCHES "/kindgen/")
      continue()
    endif()
    file(READ ${SOURCE_DIR}/${rel} text)
    # Most files name none of the calls: only those are read line by line.
    if(NOT text MATCHES "strto|wcsto|atof|sto[dfl]|to_string|printf|scanf|stream|locale|QLocale|%L")
      continue()
    endif()
    # Semicolons and brackets would split the lines as a CMake list.
    string(REPLACE ";" "<SC>" text "${text}")
    string(REPLACE "[" "<LB>" text "${text}")
    string(REPLACE "]" "<RB>" text "${text}")
    # Names given a text with a float conversion: a format kept in a
    # variable converts as the text would in place.
    set(formats)
    string(REGEX MATCHALL "[A-Za-z_]${id}*[ \t]*(<LB>[^<]*<RB>)?[ \t]*(=[ \t]*|\\(|{)[ \t]*(QByteArray\\(|QStringLiteral\\(|QLatin1String\\()?${float_spec}" held "${text}")
    foreach(h IN LISTS held)
      string(REGEX REPLACE "^([A-Za-z_]${id}*).*" "\\1" h "${h}")
      list(APPEND formats ${h})
    endforeach()
    string(REPLACE "\n" ";" lines "${text}")
    list(LENGTH lines count)
    set(n 0)
    set(in_comment FALSE)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      # Comments say nothing: block comments and line ends after "//".
      if(in_comment)
        string(FIND "${line}" "*/" close)
        if(close EQUAL -1)
          continue()
        endif()
        math(EXPR close "${close} + 2")
        string(SUBSTRING "${line}" ${close} -1 line)
        set(in_comment FALSE)
      endif()
      string(REGEX REPLACE "/\\*.*\\*/" "" line "${line}")
      string(FIND "${line}" "/*" open)
      if(NOT open EQUAL -1)
        string(SUBSTRING "${line}" 0 ${open} line)
        set(in_comment TRUE)
      endif()
      string(REGEX REPLACE "//.*$" "" line "${line}")
      if(line MATCHES "^[ \t]*$")
        continue()
      endif()
      foreach(rule IN LISTS rules)
        string(REPLACE "|" ";" parts "${rule}")
        list(GET parts 0 name)
        list(POP_BACK parts what)
        list(REMOVE_AT parts 0)
        list(JOIN parts "|" pattern)
        if(line MATCHES "${pattern}")
          list(APPEND faults "${rel}:${n}: ${name} ${what}")
        endif()
      endforeach()
      # printf and scanf: the statement from the call to its ";", on up to
      # five lines, holds a float conversion.
      foreach(family printf scanf)
        if(family STREQUAL "printf")
          set(pattern "${printf_call}")
          set(what "writes")
        else()
          set(pattern "${scanf_call}")
          set(what "reads")
        endif()
        string(REGEX MATCH "${pattern}" hit "${line}")
        if(NOT hit)
          continue()
        endif()
        string(REGEX MATCH "[a-z]+[ \t]*\\($" fn "${hit}")
        string(REGEX REPLACE "[ \t]*\\($" "" fn "${fn}")
        set(statement "${line}")
        set(k ${n})
        math(EXPR last "${n} + 5")
        while(NOT statement MATCHES "<SC>" AND k LESS count AND k LESS last)
          list(GET lines ${k} next)
          string(APPEND statement " ${next}")
          math(EXPR k "${k} + 1")
        endwhile()
        set(float_format FALSE)
        if(statement MATCHES "${float_spec}")
          set(float_format TRUE)
        endif()
        foreach(f IN LISTS formats)
          if(statement MATCHES "[^A-Za-z0-9_.>]${f}[^A-Za-z0-9_]")
            set(float_format TRUE)
          endif()
        endforeach()
        if(float_format)
          list(APPEND faults "${rel}:${n}: ${fn} with a float conversion ${what} by the C library's locale")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Numbers converted by the desktop's locale (use platform/FormatSettings.h, "
                      "std::to_chars/from_chars or QString::number/toDouble):\n  ${text}")
endif()
