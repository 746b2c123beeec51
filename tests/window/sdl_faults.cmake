# The window host's ways out and sound-device faults, with the whole intro in a window of
# SDL's dummy video driver (no display needed). Its own binary: it links SDL.
add_executable(rovuruva_sdl_fault_tests ${CMAKE_CURRENT_LIST_DIR}/sdl_faults.cpp)
target_link_libraries(rovuruva_sdl_fault_tests PRIVATE rovuruva_intro rovuruva_host_sdl
                      GTest::gtest_main)
target_compile_definitions(rovuruva_sdl_fault_tests PRIVATE ROVURUVA_RUN_DIR="${ROVURUVA_RUN_DIR}")
add_dependencies(rovuruva_sdl_fault_tests resource_file)
gtest_discover_tests(rovuruva_sdl_fault_tests DISCOVERY_TIMEOUT 60)
