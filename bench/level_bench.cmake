rubout_bench(level_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/level_bench.cpp LIBS rubout_app)
