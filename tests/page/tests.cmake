# The page: the browser host's logic natively, the page's folder, and (run by scripts/ci-web.sh,
# not by ctest) the page itself in three browsers (*_test.mjs).
# site_check.cmake is no fragment: the script web_site_cache_name runs (cmake -P).
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/web_host_test.cpp)
foreach(fragment web_host web_site)
  include(${CMAKE_CURRENT_LIST_DIR}/${fragment}.cmake)
endforeach()
