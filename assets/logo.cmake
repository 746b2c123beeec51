# The five logo frames, compiled from logo.txt by tools/pixmaps.
rovuruva_generate(${ROVURUVA_GENERATED_DIR}/logo_tables.cpp "Compiling the logo frames"
  pixmaps logo ${CMAKE_CURRENT_SOURCE_DIR}/logo.txt)
list(APPEND ROVURUVA_ASSET_SOURCES ${ROVURUVA_GENERATED_DIR}/logo_tables.cpp)
