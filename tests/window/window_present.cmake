# The window's presentation modes in the real window under Xvfb: each starts, says what it
# chose, and shows the capture's frame.
add_test(NAME window_present_modes COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_present.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(window_present_modes PROPERTIES TIMEOUT 240)
