set(LEVEL_ERASE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/erase_components.cpp)
