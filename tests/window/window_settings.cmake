# The settings file with the real window under Xvfb: kept over a restart, the command line
# over it, a damaged file, --no-config.
add_test(NAME window_settings_stay COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_settings.sh ${ROVURUVA_RUN_DIR})
set_tests_properties(window_settings_stay PROPERTIES TIMEOUT 180)
