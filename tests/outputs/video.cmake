# rovuruva-capture --video: a clear word when ffmpeg is missing, and sizes it refuses.
foreach(case
    "no_ffmpeg|PATH=${CMAKE_CURRENT_BINARY_DIR}/no-such-dir|--video,run.mp4|--video needs ffmpeg, and there is none on PATH"
    "size_not_4_3|PATH=/usr/bin:/bin|--video,run.mp4,--size,1280x720|--size takes a 4:3 size"
    "size_odd|PATH=/usr/bin:/bin|--video,run.mp4,--size,324x243|--size takes a 4:3 size"
    "size_small|PATH=/usr/bin:/bin|--video,run.mp4,--size,160x120|--size takes a 4:3 size"
    "lossless_alone|PATH=/usr/bin:/bin|--lossless|--lossless goes with --video FILE")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  list(GET parts 2 arguments)
  list(GET parts 3 expected)
  string(REPLACE "," ";" arguments "${arguments}")
  add_test(NAME capture_video_${name}
    COMMAND ${CMAKE_COMMAND} -E env ${path} $<TARGET_FILE:rovuruva-capture> --press esc@0 ${arguments}
    WORKING_DIRECTORY ${ROVURUVA_RUN_DIR})
  set_tests_properties(capture_video_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
