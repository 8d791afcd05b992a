# Picture pipeline on the anchor fixtures: NALEMI_ANCHOR_DATA=/tmp/anchor-data bench_image
add_executable(bench_image ${CMAKE_CURRENT_LIST_DIR}/bench_image.cpp)
target_link_libraries(bench_image PRIVATE nalemi_base benchmark::benchmark Qt6::Gui PkgConfig::VIPS
                      PkgConfig::GLIB nalemi_warnings)
