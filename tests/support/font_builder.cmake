# The hand-built font images of tests/support/font_builder.h as a library of
# its own, with SDL and no test framework: the tests, the benchmarks and the
# fuzz targets all link it, so the top-level list includes this file whichever
# of them is built.
add_library(vexalon_font_builder STATIC ${CMAKE_CURRENT_LIST_DIR}/font_builder.cpp)
target_include_directories(vexalon_font_builder PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vexalon_font_builder PUBLIC PkgConfig::SDL)
