# Lays out the page's folder: the page's own files, the built program, ROVURUVA.EXE and the
# icons the native build drew, and the service worker with the cache's name and file list
# written in. Run by web/CMakeLists.txt as
#   cmake -DSITE=folder -DPAGE_FILES=a;b -DBUILT_FILES=x;y -DICONS=folder -DVERSION=1.0.0 -P site.cmake
# (PAGE_FILES from this folder, BUILT_FILES anywhere; each lands at the folder's top).
foreach(name SITE PAGE_FILES BUILT_FILES ICONS VERSION)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "site.cmake: ${name} is not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
set(cached "")
foreach(file ${PAGE_FILES})
  file(COPY ${CMAKE_CURRENT_LIST_DIR}/${file} DESTINATION ${SITE})
  list(APPEND cached ${file})
endforeach()
foreach(file ${BUILT_FILES})
  file(COPY ${file} DESTINATION ${SITE})
  get_filename_component(name ${file} NAME)
  list(APPEND cached ${name})
endforeach()
# The icons keep the names the native build gives them (<size>x<size>/apps/rovuruva.png).
if(NOT EXISTS ${ICONS})
  message(FATAL_ERROR "site.cmake: no icons in ${ICONS}")
endif()
file(COPY ${ICONS}/ DESTINATION ${SITE}/icons FILES_MATCHING PATTERN "*.png")
# Kept offline: those the page and its manifest name.
file(READ ${SITE}/index.html page)
file(READ ${SITE}/manifest.webmanifest manifest)
file(GLOB_RECURSE icons RELATIVE ${SITE} ${SITE}/icons/*.png)
list(SORT icons)
foreach(icon ${icons})
  string(FIND "${page}${manifest}" "\"${icon}\"" at)
  if(at GREATER -1)
    list(APPEND cached ${icon})
  endif()
endforeach()

# The cache's name: the version and a hash of every file in it, so any change is a new cache.
set(contents "")
foreach(file ${cached})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
endforeach()
string(SHA256 site_hash "${contents}")
string(SUBSTRING ${site_hash} 0 16 site_hash)
set(ROVURUVA_SITE_VERSION "${VERSION}-${site_hash}")
list(TRANSFORM cached PREPEND "'")
list(TRANSFORM cached APPEND "'")
list(JOIN cached ", " ROVURUVA_SITE_FILES)
configure_file(${CMAKE_CURRENT_LIST_DIR}/service-worker.js ${SITE}/service-worker.js @ONLY)
