# The reference record of whole runs: a library that records a run frame by frame, the replay
# test in the test binary (one test per run), and the tool that writes the records anew
# (ninja -C build update-reference-record; see docs/reference-record.md).
add_library(rovuruva_frame_record STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/record/frame_record.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/record/reference_runs.cpp)
target_link_libraries(rovuruva_frame_record PUBLIC rovuruva_intro rovuruva_host_headless ZLIB::ZLIB)
target_include_directories(rovuruva_frame_record PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(rovuruva_frame_record PRIVATE
  ROVURUVA_RUN_DIR="${ROVURUVA_RUN_DIR}" ROVURUVA_BUILD_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(rovuruva_tests PRIVATE rovuruva_frame_record)

add_executable(reference-record ${CMAKE_CURRENT_SOURCE_DIR}/record/reference_record_tool.cpp)
target_link_libraries(reference-record PRIVATE rovuruva_frame_record)
target_compile_definitions(reference-record PRIVATE ROVURUVA_VERSION="${PROJECT_VERSION}")
add_dependencies(rovuruva_tests resource_file)
add_custom_target(update-reference-record
  COMMAND reference-record ${PROJECT_SOURCE_DIR} ${ROVURUVA_RUN_DIR} ${CMAKE_BINARY_DIR}/reference-record
  DEPENDS reference-record resource_file
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Recording the reference runs anew into tests/reference/"
  USES_TERMINAL
  VERBATIM)
