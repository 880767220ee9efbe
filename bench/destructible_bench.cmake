rubout_bench(destructible_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/destructible_bench.cpp LIBS engine_destructible)
