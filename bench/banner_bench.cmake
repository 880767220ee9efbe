rubout_bench(banner_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/banner_bench.cpp LIBS rubout_app)
