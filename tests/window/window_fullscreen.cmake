# The real intro's full screen under Xvfb and a window manager: F11 and Alt+Enter there and
# back to the same window size.
add_test(NAME window_fullscreen_round_trip
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_fullscreen.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(window_fullscreen_round_trip PROPERTIES TIMEOUT 120)
