# The PC the intro runs on: the VGA and its DAC, the keyboard, DOS's folder and environment,
# the sound cards and the music engine, the song's tape, the trace, the stop requests, and the
# faults of the intro's own file.
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dac_colours_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_environment_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_folder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_status_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music_engine_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pc_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_area_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/song_tape_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_selection_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_requests_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tape_coding_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace_json_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_test.cpp)
foreach(fragment faults music)
  include(${CMAKE_CURRENT_LIST_DIR}/${fragment}.cmake)
endforeach()
