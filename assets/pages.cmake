# The page table, the 76 page lines and the start-up notice, from pages.txt measured with the
# font's advances.
set(pages_generated ${ROVURUVA_GENERATED_DIR}/page_tables.cpp)
rovuruva_generate(${pages_generated} "Compiling the page texts"
  pages_tool ${CMAKE_CURRENT_SOURCE_DIR}/pages.txt ${CMAKE_CURRENT_SOURCE_DIR}/font_metrics.txt)
list(APPEND ROVURUVA_ASSET_SOURCES ${pages_generated})
