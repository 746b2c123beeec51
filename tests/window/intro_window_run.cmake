# The real intro's exit codes after a signal at every stage, the credits screen included,
# and no library chatter on the terminal.
add_test(NAME intro_window_run COMMAND ${CMAKE_CURRENT_LIST_DIR}/intro_window_run.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(intro_window_run PROPERTIES TIMEOUT 300)
