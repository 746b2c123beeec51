# The window's plain path against the capture's frames, on SDL's stand-in display and on an X
# server of the test's own (Xvfb). Its own binary: it links SDL and Xlib.
find_package(PkgConfig REQUIRED)
pkg_check_modules(X11_FOR_TESTS IMPORTED_TARGET x11)
if(X11_FOR_TESTS_FOUND)
  add_executable(rovuruva_window_pixel_tests ${CMAKE_CURRENT_LIST_DIR}/sdl_window_pixels.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/machine_runner.cpp)
  target_link_libraries(rovuruva_window_pixel_tests PRIVATE rovuruva_intro rovuruva_host_sdl
                        rovuruva_host_headless PkgConfig::X11_FOR_TESTS GTest::gtest_main)
  target_compile_definitions(rovuruva_window_pixel_tests PRIVATE ROVURUVA_RUN_DIR="${ROVURUVA_RUN_DIR}")
  add_dependencies(rovuruva_window_pixel_tests resource_file)
  # The accelerated path's OpenGL (on the CPU here) would keep a shader cache in the home
  # folder: a test leaves nothing there.
  gtest_discover_tests(rovuruva_window_pixel_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                       ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true")
endif()
