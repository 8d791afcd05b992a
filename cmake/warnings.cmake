# The compiler warnings every target of the project is built with. A target
# takes them by linking nalemi_warnings PRIVATE, so they never leak to a
# consumer's flags; nalemi_check_warnings() at the end of the top level
# refuses a target that forgot.

option(NALEMI_WERROR "Treat compiler warnings as errors (scripts/test turns it on)" OFF)

add_library(nalemi_warnings INTERFACE)
target_compile_options(nalemi_warnings INTERFACE
  -Wall -Wextra -Wshadow
  $<$<BOOL:${NALEMI_WERROR}>:-Werror>)
# Qt's strictness: no silent conversion between bytes and text or text and
# URLs, no narrowing in connections, and concatenations built in one go.
target_compile_definitions(nalemi_warnings INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)

function(nalemi_check_warnings dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(_libs ${_target} LINK_LIBRARIES)
      if(NOT "nalemi_warnings" IN_LIST _libs)
        message(FATAL_ERROR "${_target} (in ${dir}) must link nalemi_warnings PRIVATE")
      endif()
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir ${_subdirs})
    nalemi_check_warnings(${_subdir})
  endforeach()
endfunction()
