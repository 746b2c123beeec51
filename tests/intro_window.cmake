# The real intro at its ways out (no display; Ctrl+C and SIGTERM under Xvfb). It measures
# the time to exit against a limit, so it runs alone.
if(TARGET rovuruva)
  add_test(NAME intro_window_ways_out COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/intro_window.sh ${ROVURUVA_RUN_DIR})
  set_tests_properties(intro_window_ways_out PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
endif()
