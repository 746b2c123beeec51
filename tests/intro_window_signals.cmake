# The real intro's exit codes after a signal at every stage, the credits screen included.
if(TARGET rovuruva)
  add_test(NAME intro_window_signals COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/intro_window_signals.sh ${ROVURUVA_RUN_DIR})
  set_tests_properties(intro_window_signals PROPERTIES TIMEOUT 300)
endif()
