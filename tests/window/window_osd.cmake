# The on-screen display in the real window under Xvfb, with and without a window manager.
add_test(NAME window_osd COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_osd.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(window_osd PROPERTIES TIMEOUT 240)
