rubout_bench(loading_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/loading_bench.cpp LIBS rubout_app)
target_compile_definitions(loading_bench PRIVATE RUBOUT_EXE="$<TARGET_FILE:rubout>")
add_dependencies(loading_bench rubout)
# The named one-offs of the start are the allocation test's, read the same way.
rubout_share_headers(loading_bench tests/perf/loading_one_offs.h)
