rubout_bench(template_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/template_bench.cpp LIBS engine_core engine_content)
