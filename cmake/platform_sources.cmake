# Code that differs between systems sits in pairs, name_posix.cpp and name_windows.cpp, beside
# each other; rovuruva_platform_sources(list) keeps the ones of the system being built for.
function(rovuruva_platform_sources list)
  if(WIN32)
    list(FILTER ${list} EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER ${list} EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${list} ${${list}} PARENT_SCOPE)
endfunction()
