# The real intro at its ways out (no display; Ctrl+C and SIGTERM under Xvfb, on a display of
# its own, so it may run beside other tests).
add_test(NAME intro_window_ways_out COMMAND ${CMAKE_CURRENT_LIST_DIR}/intro_window.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(intro_window_ways_out PROPERTIES TIMEOUT 120)
