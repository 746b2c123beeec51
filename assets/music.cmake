# The music and the resource area: the theme is written as a GDM module from its tracker
# source, then appended with the two driver images behind the load image of ROVURUVA.EXE,
# which the intro reads from its run folder.
set(ROVURUVA_MODULE_FILE ${ROVURUVA_GENERATED_DIR}/rovuruva.gdm)
set(ROVURUVA_EXE_FILE ${ROVURUVA_RUN_DIR}/ROVURUVA.EXE)
rovuruva_generate(${ROVURUVA_MODULE_FILE} "Writing the theme as a GDM module"
  rovuruva-gdm ${CMAKE_CURRENT_SOURCE_DIR}/music/song.txt ${CMAKE_CURRENT_SOURCE_DIR}/music/samples.txt)
rovuruva_generate(${ROVURUVA_EXE_FILE} "Building ROVURUVA.EXE with its resource area"
  rovuruva-resources ${ROVURUVA_MODULE_FILE})
add_custom_target(resource_file ALL DEPENDS ${ROVURUVA_EXE_FILE} ${ROVURUVA_MODULE_FILE})
