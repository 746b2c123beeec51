# The page table, the 76 page lines and the start-up notice, from pages.txt measured with the
# font's advances.
set(pages_generated ${ROVURUVA_GENERATED_DIR}/page_tables.cpp)
add_custom_command(
  OUTPUT ${pages_generated}
  COMMAND pages_tool ${CMAKE_CURRENT_SOURCE_DIR}/pages.txt ${CMAKE_CURRENT_SOURCE_DIR}/font_metrics.txt
          ${pages_generated}
  DEPENDS pages_tool ${CMAKE_CURRENT_SOURCE_DIR}/pages.txt ${CMAKE_CURRENT_SOURCE_DIR}/font_metrics.txt
  COMMENT "Compiling the page texts"
  VERBATIM)
list(APPEND ROVURUVA_ASSET_SOURCES ${pages_generated})
