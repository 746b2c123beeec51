# The scene palette as built in, compiled from palette.txt by tools/pixmaps.
rovuruva_generate(${ROVURUVA_GENERATED_DIR}/palette_table.cpp "Compiling the scene palette"
  pixmaps palette ${CMAKE_CURRENT_SOURCE_DIR}/palette.txt)
list(APPEND ROVURUVA_ASSET_SOURCES ${ROVURUVA_GENERATED_DIR}/palette_table.cpp)
