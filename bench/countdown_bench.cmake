rubout_bench(countdown_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/countdown_bench.cpp LIBS rubout_app box2d::box2d nlohmann_json::nlohmann_json)
