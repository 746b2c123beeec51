# The real intro's full screen under Xvfb, with a window manager and on a bare server: F11 and
# Alt+Enter fill the screen and go back to the same window size, which the settings keep.
foreach(mode wm bare)
  add_test(NAME window_fullscreen_round_trip_${mode}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_fullscreen.sh ${ROVURUVA_RUN_DIR} ${mode})
  set_tests_properties(window_fullscreen_round_trip_${mode} PROPERTIES TIMEOUT 180)
endforeach()
