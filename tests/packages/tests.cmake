# What an install ships: the icons, the manual pages and --help, and cmake --install into a
# prefix of the test's own.
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/install_files_test.cpp)
foreach(fragment install_files)
  include(${CMAKE_CURRENT_LIST_DIR}/${fragment}.cmake)
endforeach()
