# The intro's rules and tables as the screen shows them: the opening, the pages and their fades,
# the swarm, the logo, the closing and the credits, the built-in font, palette and pages; and
# every scripted run against the reference record (tests/reference).
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/closing_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/credits_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fade_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/logo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/opening_closing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/opening_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_cycle_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reference_record_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subtitles_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/swarm_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_raster_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uncrunch_decoder_test.cpp)
foreach(fragment reference_record)
  include(${CMAKE_CURRENT_LIST_DIR}/${fragment}.cmake)
endforeach()
