# The music and the resource area: the theme is written as a GDM module from its tracker
# source, then appended with the two driver images behind the load image of ROVURUVA.EXE,
# which the intro reads from its run folder.
set(ROVURUVA_MODULE_FILE ${ROVURUVA_GENERATED_DIR}/rovuruva.gdm)
set(ROVURUVA_EXE_FILE ${ROVURUVA_RUN_DIR}/ROVURUVA.EXE)
add_custom_command(
  OUTPUT ${ROVURUVA_MODULE_FILE}
  COMMAND rovuruva-gdm ${CMAKE_CURRENT_SOURCE_DIR}/music/song.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/music/samples.txt ${ROVURUVA_MODULE_FILE}
  DEPENDS rovuruva-gdm ${CMAKE_CURRENT_SOURCE_DIR}/music/song.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/music/samples.txt
  COMMENT "Writing the theme as a GDM module"
  VERBATIM)
add_custom_command(
  OUTPUT ${ROVURUVA_EXE_FILE}
  COMMAND rovuruva-resources ${ROVURUVA_MODULE_FILE} ${ROVURUVA_EXE_FILE}
  DEPENDS rovuruva-resources ${ROVURUVA_MODULE_FILE}
  COMMENT "Building ROVURUVA.EXE with its resource area"
  VERBATIM)
add_custom_target(resource_file ALL DEPENDS ${ROVURUVA_EXE_FILE} ${ROVURUVA_MODULE_FILE})
