rubout_bench(reachability_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reachability_bench.cpp LIBS rubout_platform)
