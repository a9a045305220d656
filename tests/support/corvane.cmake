# Corvane's FS2004 fixture builders and its in-process runner.
file(GLOB FS9_RECORD_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fs9_*.cpp)
target_sources(fixture_builders PRIVATE ${FS9_RECORD_SOURCES})

add_library(corvane_test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/corvane_runner.cpp)
target_link_libraries(corvane_test_support PUBLIC corvane_core fixture_builders)
