# One verse entry of 2 MB against a translation-sized file built in memory.
if(TARGET nalemi_verse)
  add_executable(bench_long_entry ${CMAKE_CURRENT_LIST_DIR}/bench_long_entry.cpp)
  target_link_libraries(bench_long_entry PRIVATE nalemi_verse benchmark::benchmark)
endif()
