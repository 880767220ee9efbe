rubout_bench(render_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp LIBS engine_render)
