# The monitor's look in the real window under Xvfb, read back from the screen.
add_test(NAME window_crt_lines COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_crt.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(window_crt_lines PROPERTIES TIMEOUT 180)
