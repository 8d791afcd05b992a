# Each shipped .ts against what lupdate makes of it from today's sources, in a
# scratch copy: any difference means a text was added, changed or removed
# since the file was last updated. A language that must be complete may not
# have an unfinished text either.
#   cmake -DLUPDATE=... -DTS_FILES=a|b -DOPTIONS=... -DSOURCES=... -DCOMPLETE=es
#         -DWORK_DIR=... -P check_translations.cmake
cmake_minimum_required(VERSION 3.21)

foreach(_var TS_FILES OPTIONS SOURCES COMPLETE)
  string(REPLACE "|" ";" ${_var} "${${_var}}")
endforeach()

# The <source> texts of a .ts, one list entry each.
function(sources_of ts out)
  file(STRINGS ${ts} _lines REGEX "<source>")
  set(${out} ${_lines} PARENT_SCOPE)
endfunction()

set(_problems 0)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(_ts ${TS_FILES})
  get_filename_component(_name ${_ts} NAME)
  set(_copy ${WORK_DIR}/${_name})
  file(COPY_FILE ${_ts} ${_copy})
  execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${SOURCES} -ts ${_copy}
                  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(SEND_ERROR "lupdate failed on ${_name}: ${_err}")
    math(EXPR _problems "${_problems} + 1")
    continue()
  endif()
  file(READ ${_ts} _shipped)
  file(READ ${_copy} _updated)
  if(NOT _shipped STREQUAL _updated)
    sources_of(${_ts} _old)
    sources_of(${_copy} _new)
    set(_added ${_new})
    set(_gone ${_old})
    list(REMOVE_ITEM _added ${_old})
    list(REMOVE_ITEM _gone ${_new})
    list(JOIN _added "\n  " _added_text)
    list(JOIN _gone "\n  " _gone_text)
    message(SEND_ERROR "${_name} is out of date with the sources; run "
                       "cmake --build build --target update_translations and translate what it adds.\n"
                       "New texts:\n  ${_added_text}\nTexts no longer in the sources:\n  ${_gone_text}")
    math(EXPR _problems "${_problems} + 1")
  endif()
  string(REGEX MATCH "nalemi_(.+)\\.ts$" _ ${_name})
  if(CMAKE_MATCH_1 IN_LIST COMPLETE)
    string(REGEX MATCHALL "type=\"unfinished\"" _unfinished "${_shipped}")
    list(LENGTH _unfinished _count)
    if(_count GREATER 0)
      message(SEND_ERROR "${_name} has ${_count} unfinished texts; this language must be complete.")
      math(EXPR _problems "${_problems} + 1")
    endif()
  endif()
endforeach()
if(_problems EQUAL 0)
  list(LENGTH TS_FILES _files)
  message(STATUS "${_files} translation files up to date with the sources")
endif()
