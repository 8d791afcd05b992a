# export_all_1000: look up every verse-list entry and write the workbook.
add_executable(bench_export ${CMAKE_CURRENT_SOURCE_DIR}/bench_export.cpp)
target_link_libraries(bench_export PRIVATE nalemi_base nalemi_verse benchmark::benchmark nalemi_warnings)
