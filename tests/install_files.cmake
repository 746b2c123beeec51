# The installed files' tests read the icons and manual pages the build makes and ask both
# programs for their --help; they compare the window's icon table with the icon files.
add_dependencies(rovuruva_tests install_files rovuruva-capture)
if(TARGET rovuruva)
  add_dependencies(rovuruva_tests rovuruva)
  target_sources(rovuruva_tests PRIVATE ${CMAKE_BINARY_DIR}/icons/window_icon.cpp)
endif()
