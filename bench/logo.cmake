# Stamping a 9000x9000 logo: bench_logo --make DIR, then bench_logo DIR
add_executable(bench_logo ${CMAKE_CURRENT_LIST_DIR}/bench_logo.cpp)
target_link_libraries(bench_logo PRIVATE nalemi_base benchmark::benchmark PkgConfig::VIPS nalemi_warnings)
