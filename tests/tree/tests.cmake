# The source tree's own rules: the layers of the intro and the hosts, every file in a list,
# and the trace read as data everywhere.
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/host_layers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/intro_layers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_lists_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace_readers_test.cpp)
