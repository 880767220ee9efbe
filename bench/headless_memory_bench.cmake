rubout_bench(headless_memory_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/headless_memory_bench.cpp LIBS rubout_app)
