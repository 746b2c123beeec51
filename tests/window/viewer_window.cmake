# The viewer's controls in the real window under Xvfb (xdotool presses the keys).
add_test(NAME viewer_window_controls COMMAND ${CMAKE_CURRENT_LIST_DIR}/viewer_window.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(viewer_window_controls PROPERTIES TIMEOUT 180)
# Saved runs from the window recorded by the capture tool.
add_test(NAME viewer_window_saved_run COMMAND ${CMAKE_CURRENT_LIST_DIR}/viewer_window_run.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(viewer_window_saved_run PROPERTIES TIMEOUT 120)
