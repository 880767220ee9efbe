rubout_bench(ads_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ads_bench.cpp LIBS rubout_app)
