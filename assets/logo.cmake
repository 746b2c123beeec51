# The five logo frames, compiled from logo.txt by tools/pixmaps.
add_custom_command(
  OUTPUT ${ROVURUVA_GENERATED_DIR}/logo_tables.cpp
  COMMAND pixmaps logo ${CMAKE_CURRENT_SOURCE_DIR}/logo.txt ${ROVURUVA_GENERATED_DIR}/logo_tables.cpp
  DEPENDS pixmaps ${CMAKE_CURRENT_SOURCE_DIR}/logo.txt
  COMMENT "Compiling the logo frames"
  VERBATIM)
list(APPEND ROVURUVA_ASSET_SOURCES ${ROVURUVA_GENERATED_DIR}/logo_tables.cpp)
