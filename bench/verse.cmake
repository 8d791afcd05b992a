# Verse lookup benchmarks, on the inputs of bench-anchor's make_fixtures.py
# (NALEMI_ANCHOR_DATA, default /tmp/anchor-data).
if(TARGET nalemi_verse)
  add_executable(bench_verse ${CMAKE_CURRENT_LIST_DIR}/bench_verse.cpp)
  target_link_libraries(bench_verse PRIVATE nalemi_verse_internals benchmark::benchmark)
  add_executable(bench_verse_memory ${CMAKE_CURRENT_LIST_DIR}/bench_verse_memory.cpp)
  target_link_libraries(bench_verse_memory PRIVATE nalemi_verse)
endif()
