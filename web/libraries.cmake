# The browser's libraries: libopenmpt, built with em++ (scripts/build-web.sh) and installed
# under ROVURUVA_OPENMPT_PREFIX, as the PkgConfig::OPENMPT the native build finds; no thread
# library (the page runs on one thread).
set(ROVURUVA_OPENMPT_PREFIX "" CACHE PATH "Where libopenmpt built with em++ is installed")
if(NOT EXISTS ${ROVURUVA_OPENMPT_PREFIX}/lib/libopenmpt.a)
  message(FATAL_ERROR "No libopenmpt.a under ROVURUVA_OPENMPT_PREFIX (${ROVURUVA_OPENMPT_PREFIX}): scripts/build-web.sh builds it")
endif()
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_include_directories(PkgConfig::OPENMPT INTERFACE ${ROVURUVA_OPENMPT_PREFIX}/include)
target_link_libraries(PkgConfig::OPENMPT INTERFACE ${ROVURUVA_OPENMPT_PREFIX}/lib/libopenmpt.a)
add_library(Threads::Threads INTERFACE IMPORTED)
