# Run by the test web_site_cache_name (tests/page/web_site.cmake): -DWEB=the web folder -DWORK=a
# folder of its own, emptied first.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/built ${WORK}/icons/32x32/apps ${WORK}/icons/128x128/apps
     ${WORK}/icons/256x256/apps ${WORK}/icons/24x24/apps)
file(WRITE ${WORK}/built/rovuruva.js "the glue")
file(WRITE ${WORK}/built/rovuruva.wasm "the program")
file(WRITE ${WORK}/built/ROVURUVA.EXE "the data")
foreach(size 32 128 256 24)
  file(WRITE ${WORK}/icons/${size}x${size}/apps/rovuruva.png "icon ${size}")
endforeach()

set(failures "")
function(fail text)
  set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()

# Lays the folder out as `site`; sets `name` to the cache's name and `files` to its list.
function(lay_out site)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSITE=${WORK}/${site}
    "-DPAGE_FILES=index.html;page.css;manifest.webmanifest"
    "-DBUILT_FILES=${WORK}/built/rovuruva.js;${WORK}/built/rovuruva.wasm;${WORK}/built/ROVURUVA.EXE"
    -DICONS=${WORK}/icons -DVERSION=9.8.7 -P ${WEB}/site.cmake
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "site.cmake failed: ${errors}")
  endif()
  file(READ ${WORK}/${site}/service-worker.js worker)
  string(REGEX MATCH "const CacheName = '([^']*)'" _ "${worker}")
  set(name ${CMAKE_MATCH_1} PARENT_SCOPE)
  string(REGEX MATCH "const Files = \\[([^]]*)\\]" _ "${worker}")
  set(files "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

lay_out(first)
set(first ${name})
if(NOT first MATCHES "^rovuruva-9\\.8\\.7-[0-9a-f]+$")
  fail("the cache's name is ${first}, not rovuruva-9.8.7-<hash>")
endif()
foreach(file index.html page.css manifest.webmanifest rovuruva.js rovuruva.wasm ROVURUVA.EXE
             icons/32x32/apps/rovuruva.png icons/128x128/apps/rovuruva.png icons/256x256/apps/rovuruva.png)
  string(FIND "${files}" "'${file}'" at)
  if(at EQUAL -1)
    fail("${file} is not kept offline")
  endif()
  if(NOT EXISTS ${WORK}/first/${file})
    fail("${file} is not in the folder")
  endif()
endforeach()
string(FIND "${files}" "24x24" at)
if(NOT at EQUAL -1)
  fail("an icon nothing names is kept offline")
endif()

lay_out(again)
if(NOT name STREQUAL first)
  fail("the same files made another cache: ${name} after ${first}")
endif()

file(WRITE ${WORK}/built/rovuruva.wasm "the program, built anew")
lay_out(next)
if(name STREQUAL first)
  fail("a changed WebAssembly kept the cache's name ${first}")
endif()

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "the page's folder:${failures}")
endif()
