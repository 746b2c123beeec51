# The rules of watching, without a screen: the Viewer's keys and pages, seeks replayed to the
# frame, saved runs as text, the card chosen, times as the user writes them.
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/card_choice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/on_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_session_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_presentation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_test.cpp)
