set(LEVEL_PLAY_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/level_play_components.cpp)
