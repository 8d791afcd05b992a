add_executable(bench_startup ${CMAKE_CURRENT_SOURCE_DIR}/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE nalemi_window Qt6::Test benchmark::benchmark nalemi_warnings)
target_compile_definitions(bench_startup PRIVATE NALEMI_BUNDLE_DIR="${NALEMI_BUNDLE_DIR}")
