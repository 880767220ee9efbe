rubout_bench(store_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/store_bench.cpp LIBS engine_store nlohmann_json::nlohmann_json)
