# The credits screen: assets/credits.txt packed into the CreditsScreen stream.
add_custom_command(
  OUTPUT ${ROVURUVA_GENERATED_DIR}/credits_screen.cpp
  COMMAND crunch ${CMAKE_CURRENT_SOURCE_DIR}/credits.txt ${ROVURUVA_GENERATED_DIR}/credits_screen.cpp
  DEPENDS crunch ${CMAKE_CURRENT_SOURCE_DIR}/credits.txt
  COMMENT "Crunching the credits screen"
  VERBATIM)
list(APPEND ROVURUVA_ASSET_SOURCES ${ROVURUVA_GENERATED_DIR}/credits_screen.cpp)
