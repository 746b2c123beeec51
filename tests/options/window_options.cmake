# The window's command line is plain C++ without SDL: its parser is tested with the rest.
target_sources(rovuruva_tests PRIVATE ${PROJECT_SOURCE_DIR}/host/sdl/window_options.cpp
               ${PROJECT_SOURCE_DIR}/host/sdl/renderer_choice.cpp)
