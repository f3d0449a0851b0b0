# Reads the layer state structs of a header: a "struct T<Name>State" the
# header declares as "extern T<Name>State <Name>State;". For each it adds
# <Name>State to the list "states" and sets fields_<Name>State (its field
# names, in order) and type_<Name>State_<field> (the first name of the
# field's type: "bool", "std::function", "TShowPictureViewer", ...; what a
# pointer points to: "TTraceReceiver" for std::unique_ptr<TTraceReceiver>;
# the struct a field's declaration defines inline, named or not, whose text
# inline_struct_text_<type> holds). full_type_<...> holds the whole type;
# "(*)" for a pointer to a function.
#   include(StateFields.cmake) then read_state_fields(<file>)

# Text with every innermost <...>, (...) or {...} pair taken out until none is
# left, so that what remains is the declaration's own shape.
function(flatten text open close out)
  while(TRUE)
    string(REGEX REPLACE "\\${open}[^${open}${close}]*\\${close}" "" next "${text}")
    if(next STREQUAL text)
      break()
    endif()
    set(text "${next}")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The fields of the struct "<decl> {" in text (semicolons written @SEMI@,
# brackets as parentheses): sets fields_<key> (its field names, in order)
# and type_<key>_<field> (the first name of the field's type). Nothing when
# text does not define it.
macro(read_struct_fields _stext _decl _key)
  set(fields_${_key})
  set(_at -1)
  string(REGEX MATCH "\n[ \t]*${_decl} {" _start "${_stext}")
  if(_start)
    string(FIND "${_stext}" "${_start}" _at)
  endif()
  if(NOT _at EQUAL -1)
    string(SUBSTRING "${_stext}" ${_at} -1 _body)
    # Up to the struct's own end: the first "};" that starts a line.
    string(FIND "${_body}" "\n}@SEMI@" _end)
    if(NOT _end EQUAL -1)
      string(SUBSTRING "${_body}" 0 ${_end} _body)
    endif()
    string(REPLACE "\n" ";" _lines "${_body}")
    set(_depth 0)
    set(_stmt "")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "//.*$" "" _code "${_line}")
      string(REGEX MATCHALL "{" _opens "${_code}")
      string(REGEX MATCHALL "}" _closes "${_code}")
      list(LENGTH _opens _o)
      list(LENGTH _closes _c)
      set(_was ${_depth})
      math(EXPR _depth "${_depth} + ${_o} - ${_c}")
      # The struct's own closing brace.
      if(_depth LESS_EQUAL 0 AND _was GREATER 0)
        break()
      endif()
      # A statement at the struct's own level, over one line or several.
      if(NOT _was EQUAL 1 AND _stmt STREQUAL "")
        continue()
      endif()
      string(APPEND _stmt " ${_code}")
      if(NOT _depth EQUAL 1)
        continue()
      endif()
      set(_code "${_stmt}")
      set(_stmt "")
      # A field whose struct is defined in its declaration.
      set(_inline "")
      if(_code MATCHES "^[ \t]*(struct|class)[ \t]*([A-Za-z_][A-Za-z0-9_]*)?[^{]*{(.*)}[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*@SEMI@[ \t]*$")
        set(_inline "${CMAKE_MATCH_2}")
        if(_inline STREQUAL "")
          set(_inline "TInline_${_key}_${CMAKE_MATCH_4}")
        endif()
        string(REPLACE "@SEMI@" "@SEMI@\n" _body "${CMAKE_MATCH_3}")
        set(inline_struct_text_${_inline} "\nstruct ${_inline} {\n${_body}\n}@SEMI@")
        set(_code "${_inline} ${CMAKE_MATCH_4}@SEMI@")
      endif()
      if(NOT _code MATCHES "@SEMI@[ \t]*$" OR _code MATCHES "^[ \t]*(using|friend|typedef|static|enum|struct|class)[ \t]")
        continue()
      endif()
      string(REPLACE "@SEMI@" "" _code "${_code}")
      string(REGEX MATCH "^[ \t]*([A-Za-z_:][A-Za-z0-9_:]*)" _type "${_code}")
      string(STRIP "${_type}" _type)
      # A pointer's type is what it points to.
      if(_type MATCHES "^(std::unique_ptr|std::shared_ptr|QPointer|QScopedPointer)$"
         AND _code MATCHES "^[ \t]*${_type}<[ \t]*(const[ \t]+)?([A-Za-z_:][A-Za-z0-9_:]*)")
        set(_type "${CMAKE_MATCH_2}")
      endif()
      string(REGEX REPLACE "[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*(=.*|{.*)?$" "" _full "${_code}")
      string(STRIP "${_full}" _full)
      # A pointer to a function: "void (*OnX)(int) = nullptr".
      if(_code MATCHES "\\([ \t]*\\*[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\)[ \t]*\\(")
        list(APPEND fields_${_key} ${CMAKE_MATCH_1})
        set(type_${_key}_${CMAKE_MATCH_1} "${_type}")
        set(full_type_${_key}_${CMAKE_MATCH_1} "(*)")
        continue()
      endif()
      flatten("${_code}" "<" ">" _code)
      flatten("${_code}" "{" "}" _code)
      string(REGEX REPLACE "=[^,]*" "" _code "${_code}")
      flatten("${_code}" "(" ")" _flat)
      # A member function: a name followed by its parameters.
      if(NOT _flat STREQUAL _code AND _code MATCHES "[A-Za-z0-9_~][ \t]*\\(")
        continue()
      endif()
      string(REPLACE "," ";" _declarators "${_flat}")
      foreach(_d IN LISTS _declarators)
        if(_d MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
          list(APPEND fields_${_key} ${CMAKE_MATCH_1})
          set(type_${_key}_${CMAKE_MATCH_1} "${_type}")
          set(full_type_${_key}_${CMAKE_MATCH_1} "${_full}")
        endif()
      endforeach()
    endforeach()
  endif()
endmacro()

# A header's text as read_struct_fields takes it.
macro(read_struct_text _file _out)
  file(READ ${_file} ${_out})
  string(REPLACE ";" "@SEMI@" ${_out} "${${_out}}")
  string(REPLACE "[" "(" ${_out} "${${_out}}")
  string(REPLACE "]" ")" ${_out} "${${_out}}")
endmacro()

macro(read_state_fields file)
  read_struct_text(${file} _text)
  string(REGEX MATCHALL "extern T([A-Za-z0-9_]+State) ([A-Za-z0-9_]+)@SEMI@" _externs "${_text}")
  foreach(_ext ${_externs})
    string(REGEX REPLACE "extern T([A-Za-z0-9_]+State) .*" "\\1" _state "${_ext}")
    string(FIND "${_text}" "\nstruct T${_state} {" _at)
    if(_at EQUAL -1)
      continue()
    endif()
    list(APPEND states ${_state})
    read_struct_fields("${_text}" "struct T${_state}" ${_state})
  endforeach()
endmacro()
