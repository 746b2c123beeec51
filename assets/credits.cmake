# The credits screen: assets/credits.txt packed into the CreditsScreen stream.
rovuruva_generate(${ROVURUVA_GENERATED_DIR}/credits_screen.cpp "Crunching the credits screen"
  crunch ${CMAKE_CURRENT_SOURCE_DIR}/credits.txt)
list(APPEND ROVURUVA_ASSET_SOURCES ${ROVURUVA_GENERATED_DIR}/credits_screen.cpp)
