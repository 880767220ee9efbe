rubout_bench(erase_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/erase_bench.cpp LIBS rubout_game_scene engine_render)
target_compile_definitions(erase_bench PRIVATE RUBOUT_SOURCE_CONTENT="${CMAKE_SOURCE_DIR}/content")
