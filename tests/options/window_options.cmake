# The window's parts that are plain C++ without SDL (its command line, its settings file, the
# files it writes by name, the credits in the terminal) are tested with the rest.
set(window_plain_sources ${PROJECT_SOURCE_DIR}/host/sdl/window_options.cpp
    ${PROJECT_SOURCE_DIR}/host/sdl/fullscreen_mode.cpp ${PROJECT_SOURCE_DIR}/host/sdl/renderer_choice.cpp
    ${PROJECT_SOURCE_DIR}/host/sdl/settings_file.cpp
    ${PROJECT_SOURCE_DIR}/host/sdl/terminal_dump.cpp ${PROJECT_SOURCE_DIR}/host/sdl/whole_file.cpp
    ${PROJECT_SOURCE_DIR}/host/sdl/whole_file_posix.cpp)
target_sources(rovuruva_tests PRIVATE ${window_plain_sources})
