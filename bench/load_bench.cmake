rubout_bench(load_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/load_bench.cpp LIBS rubout_app)
