# The machine, the intro's own code and what all hosts share, for the builds for another
# system (the browser, Windows). Their tables come ready-made from a native build, since the
# tools that make them run on the build machine.
include(${CMAKE_CURRENT_LIST_DIR}/platform_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../host/sources.cmake)

# rovuruva_intro_sources(list SOURCE NATIVE_BUILD): the files, the generated ones included.
function(rovuruva_intro_sources list source native_build)
  file(GLOB sources CONFIGURE_DEPENDS
    ${source}/pc/*.cpp
    ${source}/control/*.cpp ${source}/video/*.cpp ${source}/effects/*.cpp ${source}/music/*.cpp
    ${source}/assets/*.cpp)
  # The file formats without the PNG files (which need libpng, and the page has none).
  list(APPEND sources ${source}/formats/gdm_layout.cpp ${ROVURUVA_HOST_COMMON_SOURCES})
  rovuruva_platform_sources(sources)
  file(GLOB tables CONFIGURE_DEPENDS ${native_build}/generated/*.cpp)
  if(NOT tables)
    message(FATAL_ERROR "No generated tables in ${native_build}/generated: build natively first")
  endif()
  set(${list} ${sources} ${tables} PARENT_SCOPE)
endfunction()
