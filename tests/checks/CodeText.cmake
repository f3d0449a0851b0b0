# The code of a source file as the checks read it: comments taken out (a
# comment's line breaks kept, so lines still count; with MARK_IGNORED a
# comment starting "// ignored:" and going on with a reason of two words or
# more becomes @IGNORED@), string literals kept
# or, with NO_STRINGS, emptied, and the characters that CMake lists would
# split or join on written as @S@ (;), @LB@ ([) and @RB@ (]).
#   include(CodeText.cmake) then code_text(<file> <out> [NO_STRINGS] [MARK_IGNORED])

function(code_text file out)
  cmake_parse_arguments(ARG "NO_STRINGS;MARK_IGNORED" "" "" ${ARGN})
  file(READ ${file} text)
  string(REPLACE ";" "@S@" text "${text}")
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  # Comments and literals in the order they start, so that neither hides in
  # the other: "/*lc*/" in a string is no comment, a quote in a comment
  # starts no string.
  string(REGEX MATCHALL "//[^\n]*|/\\*([^*]|\\*+[^*/])*\\*+/|\"([^\"\\\\\n]|\\\\.)*\"|'([^'\\\\\n]|\\\\.)*'|[^\"'/]+|."
         tokens "${text}")
  set(code "")
  foreach(token IN LISTS tokens)
    if(ARG_MARK_IGNORED AND token MATCHES "^// ignored:[ \t]*[A-Za-z][^ \t]*[ \t]+[A-Za-z]")
      string(APPEND code " @IGNORED@")
    elseif(token MATCHES "^/[/*]")
      string(REGEX REPLACE "[^\n]" "" token "${token}")
      string(APPEND code " ${token}")
    elseif(ARG_NO_STRINGS AND token MATCHES "^[\"']")
      string(APPEND code "\"\"")
    else()
      string(APPEND code "${token}")
    endif()
  endforeach()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

# The arguments of the call whose "(" ends before text: a list of them, each
# with @C@ for its own commas, up to the closing parenthesis.
function(call_arguments text out)
  string(SUBSTRING "${text}" 0 3000 text)
  string(REGEX MATCHALL "\"([^\"\\\\\n]|\\\\.)*\"|[(){}]|,|[^(){},\"]+|." tokens "${text}")
  set(depth 0)
  set(args)
  set(arg "")
  foreach(token IN LISTS tokens)
    if(token MATCHES "^[({]$")
      math(EXPR depth "${depth} + 1")
    elseif(token MATCHES "^[)}]$")
      if(depth EQUAL 0)
        break()
      endif()
      math(EXPR depth "${depth} - 1")
    elseif(token STREQUAL "," AND depth EQUAL 0)
      list(APPEND args "${arg}")
      set(arg "")
      continue()
    elseif(token STREQUAL ",")
      set(token "@C@")
    endif()
    string(APPEND arg "${token}")
  endforeach()
  list(APPEND args "${arg}")
  set(${out} "${args}" PARENT_SCOPE)
endfunction()
