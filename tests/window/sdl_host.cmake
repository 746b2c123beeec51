# The window host's own tests need SDL (but no display); the main test binary does not link it.
add_executable(rovuruva_sdl_tests ${CMAKE_CURRENT_LIST_DIR}/sdl_scan_codes.cpp
               ${CMAKE_CURRENT_LIST_DIR}/sdl_renderer_choice.cpp ${CMAKE_CURRENT_LIST_DIR}/sdl_pictures_folder.cpp
               ${CMAKE_CURRENT_LIST_DIR}/sdl_saved_run.cpp ${CMAKE_CURRENT_LIST_DIR}/sdl_wall_sleep.cpp
               ${CMAKE_CURRENT_LIST_DIR}/sdl_on_screen_images.cpp ${CMAKE_CURRENT_LIST_DIR}/sdl_display_modes.cpp)
target_link_libraries(rovuruva_sdl_tests PRIVATE rovuruva_host_sdl rovuruva_host_headless GTest::gtest_main)
gtest_discover_tests(rovuruva_sdl_tests DISCOVERY_TIMEOUT 60)
