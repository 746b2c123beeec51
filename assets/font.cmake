# The font, the logo frames and the scene palette: text sources compiled by tools/pixmaps.
set(PIXMAPS_FONT_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/font.txt ${CMAKE_CURRENT_SOURCE_DIR}/font_metrics.txt)
rovuruva_generate(${ROVURUVA_GENERATED_DIR}/font_tables.cpp "Compiling the font"
  pixmaps font ${PIXMAPS_FONT_SOURCES})
list(APPEND ROVURUVA_ASSET_SOURCES ${ROVURUVA_GENERATED_DIR}/font_tables.cpp)

# Contact sheets of the font and the logo frames, for looking at the art.
add_custom_target(sheet_font_logo
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sheets
  COMMAND pixmaps sheets ${PIXMAPS_FONT_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/logo.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/palette.txt ${CMAKE_BINARY_DIR}/sheets
  DEPENDS pixmaps ${PIXMAPS_FONT_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/logo.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/palette.txt
  COMMENT "Drawing sheets/font_sheet.png and sheets/logo_sheet.png"
  VERBATIM)
