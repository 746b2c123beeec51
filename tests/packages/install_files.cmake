# The installed files' tests read the icons and manual pages the build makes and ask both
# programs for their --help; they compare the window's icon table with the icon files.
add_dependencies(rovuruva_tests install_files rovuruva-capture)
add_dependencies(rovuruva_tests rovuruva)
target_sources(rovuruva_tests PRIVATE ${CMAKE_BINARY_DIR}/icons/window_icon.cpp)
# cmake --install into a temporary prefix, without root.
add_test(NAME install_into_prefix COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_prefix.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_into_prefix PROPERTIES TIMEOUT 120)
