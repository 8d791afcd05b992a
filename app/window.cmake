# The main window as a library, so the GUI tests drive the very code the
# program runs; the program itself is only the entry point.
add_library(nalemi_window STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/main_window.h
  ${CMAKE_CURRENT_SOURCE_DIR}/main_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display_cycle.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/wallpaper.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/settings_store.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/menu_tray.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/outputs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/background_output.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/full_screen.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/companions.cpp)
target_include_directories(nalemi_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(nalemi_window PUBLIC nalemi_base nalemi_verse nalemi_dialogs nalemi_app_directory Qt6::Widgets
                      PRIVATE nalemi_autostart nalemi_capture nalemi_desktop_background nalemi_warnings)

# What only the program adds to the window: one running program per user, and
# a close that ends it. A library too, so the tests drive the same code.
add_library(nalemi_program STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/single_instance.h
  ${CMAKE_CURRENT_SOURCE_DIR}/single_instance.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program_window.h
  ${CMAKE_CURRENT_SOURCE_DIR}/program_window.cpp)
target_include_directories(nalemi_program PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(nalemi_program PUBLIC nalemi_window Qt6::Network PRIVATE nalemi_warnings)

add_executable(nalemi ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(nalemi PRIVATE nalemi_program nalemi_app_directory nalemi_autostart
                      nalemi_warnings)
