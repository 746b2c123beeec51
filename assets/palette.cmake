# The scene palette as built in, compiled from palette.txt by tools/pixmaps.
add_custom_command(
  OUTPUT ${ROVURUVA_GENERATED_DIR}/palette_table.cpp
  COMMAND pixmaps palette ${CMAKE_CURRENT_SOURCE_DIR}/palette.txt ${ROVURUVA_GENERATED_DIR}/palette_table.cpp
  DEPENDS pixmaps ${CMAKE_CURRENT_SOURCE_DIR}/palette.txt
  COMMENT "Compiling the scene palette"
  VERBATIM)
list(APPEND ROVURUVA_ASSET_SOURCES ${ROVURUVA_GENERATED_DIR}/palette_table.cpp)
