# Installing under a prefix: the programs in bin/, everything they read in
# share/nalemi/ (the same files as the bundle), and what the desktop needs to
# list the program: desktop entry, AppStream metadata, icons, manual pages.
# Included by the top level after the bundle, whose products it installs.

include(GNUInstallDirs)

set(NALEMI_DATA_DIR ${CMAKE_INSTALL_DATADIR}/nalemi)
set(_resources ${CMAKE_SOURCE_DIR}/resources)

# The programs look for their data at this one place beside their own directory.
file(RELATIVE_PATH _data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/nalemi)
if(NOT _data_from_bin STREQUAL "../share/nalemi")
  message(FATAL_ERROR "The programs find their data in ../share/nalemi beside bin/; "
                      "this layout puts it at ${_data_from_bin}.")
endif()

# Build products the rules below copy, checked before anything is copied: a
# tree built only in part gives one message and leaves the prefix alone.
set(_man_page_names nalemi edit_json_messages nalemi-lookup nalemi-import)
set(_changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
set(_install_inputs ${NALEMI_SETTINGS_PRESET} ${_translation_outputs} ${NALEMI_QM_FILES} ${_changelog})
foreach(_program ${NALEMI_PROGRAMS})
  list(APPEND _install_inputs $<TARGET_FILE:${_program}>)
endforeach()
foreach(_entry ${NALEMI_BACKGROUNDS})
  string(REPLACE "|" ";" _pair "${_entry}")
  list(GET _pair 0 _name)
  list(APPEND _install_inputs ${NALEMI_BUNDLE_DIR}/${_name}.jpeg)
endforeach()
foreach(_page ${_man_page_names})
  list(APPEND _install_inputs ${CMAKE_CURRENT_BINARY_DIR}/man/${_page}.1.gz)
endforeach()
list(JOIN _install_inputs "\" \"" _quoted_inputs)
install(CODE "
  set(_missing)
  foreach(_file IN ITEMS \"${_quoted_inputs}\")
    if(NOT EXISTS \"\${_file}\")
      list(APPEND _missing \"\${_file}\")
    endif()
  endforeach()
  if(_missing)
    list(JOIN _missing \"\n  \" _list)
    message(FATAL_ERROR \"Nothing installed: these files are not built yet (cmake --build ${CMAKE_BINARY_DIR} --target bundle builds them):\n  \${_list}\")
  endif()")

install(TARGETS ${NALEMI_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Data. The user's own bundle files (settings.json, an edited verse list) are
# never installed: the verse list and first settings come from the sources.
set(_data)
foreach(_name ${NALEMI_SHIPPED_RESOURCES})
  list(APPEND _data ${_resources}/${_name})
endforeach()
install(FILES ${_data} DESTINATION ${NALEMI_DATA_DIR})
install(FILES ${NALEMI_SETTINGS_PRESET} DESTINATION ${NALEMI_DATA_DIR} RENAME settings.json)
install(FILES ${_translation_outputs} DESTINATION ${NALEMI_DATA_DIR})
install(FILES ${NALEMI_QM_FILES} DESTINATION ${NALEMI_DATA_DIR}/translations)
foreach(_entry ${NALEMI_BACKGROUNDS})
  string(REPLACE "|" ";" _pair "${_entry}")
  list(GET _pair 0 _name)
  install(FILES ${NALEMI_BUNDLE_DIR}/${_name}.jpeg DESTINATION ${NALEMI_DATA_DIR})
endforeach()
foreach(_name ${NALEMI_MANUAL_SCREENSHOTS})
  install(FILES ${CMAKE_SOURCE_DIR}/docs/${_name} DESTINATION ${NALEMI_DATA_DIR}/manual)
endforeach()

# The desktop's view of the program.
install(FILES ${_resources}/${NALEMI_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_resources}/${NALEMI_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${_resources}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages, with the version filled in, compressed the way Debian wants them.
find_program(NALEMI_GZIP_EXECUTABLE gzip REQUIRED)
set(_man_pages)
foreach(_page ${_man_page_names})
  set(_page_source ${CMAKE_SOURCE_DIR}/docs/man/${_page}.1.in)
  set(_page_out ${CMAKE_CURRENT_BINARY_DIR}/man/${_page}.1)
  configure_file(${_page_source} ${_page_out} @ONLY)
  add_custom_command(OUTPUT ${_page_out}.gz
    COMMAND ${NALEMI_GZIP_EXECUTABLE} -9nf -k ${_page_out}
    DEPENDS ${_page_out}
    COMMENT "Manual page ${_page}(1)"
    VERBATIM)
  list(APPEND _man_pages ${_page_out}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${_man_pages})
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)

# Whatever builds the bundle (scripts/run builds only that target) builds all
# that the rules above copy, so that cmake --install works right after it.
add_dependencies(bundle man_pages package_changelog)
