# The torn-paper strip and the lettering picture, from their indexed PNG sources.
# (tools/drawart drew the first versions; it is run by hand, not here.)
set(ROVURUVA_IMAGE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/strip.png
  ${CMAKE_CURRENT_SOURCE_DIR}/picture.png)
rovuruva_generate(${ROVURUVA_GENERATED_DIR}/image_tables.cpp "Compiling the strip and picture tables"
  images ${ROVURUVA_IMAGE_SOURCES})
list(APPEND ROVURUVA_ASSET_SOURCES ${ROVURUVA_GENERATED_DIR}/image_tables.cpp)

# Contact sheets for judging the art by eye: ninja sheet_images, then look in build/sheets/.
add_custom_target(sheet_images
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sheets
  COMMAND images_sheet ${CMAKE_CURRENT_SOURCE_DIR}/palette.txt ${ROVURUVA_IMAGE_SOURCES}
          ${CMAKE_BINARY_DIR}/sheets
  DEPENDS images_sheet ${ROVURUVA_IMAGE_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/palette.txt
  COMMENT "Writing the strip and picture contact sheets into ${CMAKE_BINARY_DIR}/sheets"
  VERBATIM)
