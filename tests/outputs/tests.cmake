# What the capture tool makes: pictures and their scalers, video, sound, subtitles, text-mode
# shots, the credits on the terminal, the trace it reads, and the tool run end to end.
target_sources(rovuruva_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/capture_tool_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/changed_spans_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crt_scaler_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_rate_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music_capture_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharp_scaler_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subtitle_capture_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_dump_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_shot_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace_watch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upload_capture_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_capture_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_check_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wav_recorder_test.cpp)
foreach(fragment video)
  include(${CMAKE_CURRENT_LIST_DIR}/${fragment}.cmake)
endforeach()
