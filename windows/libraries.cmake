# The libraries on Windows: SDL2, libopenmpt and libpng (with zlib) built as static libraries
# for mingw-w64 under ROVURUVA_WINDOWS_DEPS (scripts/build-windows.sh builds them), found
# through their pkg-config files as the same targets the native build links.
set(ROVURUVA_WINDOWS_DEPS "" CACHE PATH "Where the libraries built for Windows are installed")
if(NOT EXISTS ${ROVURUVA_WINDOWS_DEPS}/lib/pkgconfig)
  message(FATAL_ERROR "No libraries for Windows under ROVURUVA_WINDOWS_DEPS (${ROVURUVA_WINDOWS_DEPS}): scripts/build-windows.sh builds them")
endif()
find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} ${ROVURUVA_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# rovuruva_static_package(TARGET MODULE [EXCLUDE regex]): the module's static link line as
# TARGET; EXCLUDE leaves out the libraries whose names match.
function(rovuruva_static_package target module)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCLUDE" "")
  string(MAKE_C_IDENTIFIER ${module} prefix)
  pkg_check_modules(${prefix} REQUIRED ${module})
  set(libraries ${${prefix}_STATIC_LIBRARIES})
  if(arg_EXCLUDE)
    list(FILTER libraries EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE ${${prefix}_STATIC_INCLUDE_DIRS})
  target_link_directories(${target} INTERFACE ${${prefix}_STATIC_LIBRARY_DIRS})
  target_link_libraries(${target} INTERFACE ${libraries})
endfunction()
# SDL's own main wrapper is not used, nor the switch that would make the capture tool a
# window program too: the libraries only.
rovuruva_static_package(PkgConfig::SDL2 sdl2 EXCLUDE "^(SDL2main|mingw32)$")
rovuruva_static_package(PkgConfig::OPENMPT libopenmpt)
rovuruva_static_package(PNG::PNG libpng16)
find_package(Threads REQUIRED)
