# The window: its SDL host's own tests (no display), its inputs at the start, and the real
# program under an X server of the test's own (x_server.sh, window_driver.sh).
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window_inputs_test.cpp)
foreach(fragment sdl_faults sdl_host sdl_window_pixels intro_window intro_window_run viewer_window window_crt window_fullscreen window_osd window_present window_settings)
  include(${CMAKE_CURRENT_LIST_DIR}/${fragment}.cmake)
endforeach()
