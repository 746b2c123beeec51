# The build's own tools: what they make of the sources, and every damaged source they turn away
# with its place (the damaged files are in tests/fixtures).
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/credits_source_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crunch_encoder_test.cpp)
foreach(fragment credits icons images pixmaps textfont tools_damage)
  include(${CMAKE_CURRENT_LIST_DIR}/${fragment}.cmake)
endforeach()
