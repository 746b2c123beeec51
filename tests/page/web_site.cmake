# The page's folder as web/site.cmake lays it out, on small stand-ins for the built files: the
# service worker's cache is named after the version and the files, the same for the same files
# and anew when one changes, and it lists every file the page needs, the icons the page names.
add_test(NAME web_site_cache_name
  COMMAND ${CMAKE_COMMAND} -DWEB=${PROJECT_SOURCE_DIR}/web -DWORK=${CMAKE_CURRENT_BINARY_DIR}/web_site
          -P ${CMAKE_CURRENT_LIST_DIR}/site_check.cmake)
