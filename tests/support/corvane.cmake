# Corvane's FS2004 fixture builder and its in-process runner.
target_sources(fixture_builders PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fs9_builder.cpp)

add_library(corvane_test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/corvane_runner.cpp)
target_link_libraries(corvane_test_support PUBLIC corvane_core fixture_builders)
target_sources(fixture_builders PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fs9_navaid_records.cpp)
target_sources(fixture_builders PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fs9_object_records.cpp)
