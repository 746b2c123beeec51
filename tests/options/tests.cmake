# The two programs' command lines: the one walk over them, the numbers and sizes they take,
# and each option's refusal in its own words.
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/capture_options_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_options_test.cpp)
foreach(fragment capture_cli window_options)
  include(${CMAKE_CURRENT_LIST_DIR}/${fragment}.cmake)
endforeach()
