# The files the programs read and write: small inputs, outputs through links, files written
# whole or not at all, what a killed run left, and the settings file.
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/input_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_links_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stale_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/whole_file_test.cpp)
