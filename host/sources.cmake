# The hosts' source files, named once for every build of them: the native one (host/), the
# one for Windows (windows/) and the one for the browser (web/). A pair name_posix.cpp and
# name_windows.cpp is named whole; rovuruva_platform_sources keeps the half for the system.
set(host ${CMAKE_CURRENT_LIST_DIR})

# What every host shares: the viewer, the pictures' scaling and colours, the sound clock,
# the key script, the run files, the output files and the stop requests.
set(ROVURUVA_HOST_COMMON_SOURCES
  ${host}/common/card_choice.cpp
  ${host}/common/command_line.cpp
  ${host}/common/crt_scaler.cpp
  ${host}/common/dac_colours.cpp
  ${host}/common/dos_folder.cpp
  ${host}/common/input_file.cpp
  ${host}/common/input_file_posix.cpp
  ${host}/common/input_file_windows.cpp
  ${host}/common/key_script.cpp
  ${host}/common/legibility.cpp
  ${host}/common/option_text.cpp
  ${host}/common/output_file.cpp
  ${host}/common/output_file_posix.cpp
  ${host}/common/output_file_windows.cpp
  ${host}/common/output_guard.cpp
  ${host}/common/output_guard_posix.cpp
  ${host}/common/output_guard_windows.cpp
  ${host}/common/pc_keys.cpp
  ${host}/common/picture_scaler.cpp
  ${host}/common/readable_lines.cpp
  ${host}/common/replay_session.cpp
  ${host}/common/run_file.cpp
  ${host}/common/scaler_choice.cpp
  ${host}/common/settings_file.cpp
  ${host}/common/sharp_scaler.cpp
  ${host}/common/stale_files.cpp
  ${host}/common/stale_files_posix.cpp
  ${host}/common/stale_files_windows.cpp
  ${host}/common/stop_requests_posix.cpp
  ${host}/common/stop_requests_windows.cpp
  ${host}/common/subtitles.cpp
  ${host}/common/system_errors_windows.cpp
  ${host}/common/terminal_dump.cpp
  ${host}/common/text_raster.cpp
  ${host}/common/time_text.cpp
  ${host}/common/trace_json.cpp
  ${host}/common/video_frame.cpp
  ${host}/common/watching/frame_rate.cpp
  ${host}/common/watching/presentation.cpp
  ${host}/common/watching/refresh_meter.cpp
  ${host}/common/viewer.cpp
  ${host}/common/whole_file.cpp
  ${host}/common/whole_file_posix.cpp
  ${host}/common/whole_file_windows.cpp)
# The screen as a PNG file (with formats/png_file.cpp and libpng): the window's and the capture
# tool's, not the page's, whose pictures the browser makes.
set(ROVURUVA_HOST_SHOT_SOURCES ${host}/common/screen_shot.cpp)

# The capture tool's host: the key script's run without a window, its recorders and outputs.
set(ROVURUVA_HOST_HEADLESS_SOURCES
  ${host}/headless/animated_picture.cpp
  ${host}/headless/capture_host.cpp
  ${host}/headless/capture_options.cpp
  ${host}/headless/capture_run.cpp
  ${host}/headless/clip_range.cpp
  ${host}/headless/ffmpeg_pipe.cpp
  ${host}/headless/ffmpeg_pipe_posix.cpp
  ${host}/headless/ffmpeg_pipe_windows.cpp
  ${host}/headless/frame_shape.cpp
  ${host}/headless/mp4_tracks.cpp
  ${host}/headless/progress_line.cpp
  ${host}/headless/temp_folder.cpp
  ${host}/headless/temp_folder_posix.cpp
  ${host}/headless/temp_folder_windows.cpp
  ${host}/headless/trace_watch.cpp
  ${host}/headless/video_check.cpp
  ${host}/headless/video_recorder.cpp
  ${host}/headless/viewer_host.cpp
  ${host}/headless/wav_recorder.cpp)

# The window's host (SDL2).
set(ROVURUVA_HOST_SDL_SOURCES
  ${host}/sdl/display_rate.cpp
  ${host}/sdl/fullscreen_mode.cpp
  ${host}/sdl/graphics_device_posix.cpp
  ${host}/sdl/graphics_device_windows.cpp
  ${host}/sdl/pictures_folder_posix.cpp
  ${host}/sdl/pictures_folder_windows.cpp
  ${host}/sdl/quiet_sound_library_posix.cpp
  ${host}/sdl/quiet_sound_library_windows.cpp
  ${host}/sdl/renderer_choice.cpp
  ${host}/sdl/saved_run.cpp
  ${host}/sdl/sdl_audio.cpp
  ${host}/sdl/sdl_host.cpp
  ${host}/sdl/sdl_presenter.cpp
  ${host}/sdl/video_start_posix.cpp
  ${host}/sdl/video_start_windows.cpp
  ${host}/sdl/viewer_controls.cpp
  ${host}/sdl/wall_sleep_posix.cpp
  ${host}/sdl/wall_sleep_windows.cpp
  ${host}/sdl/window_icon_posix.cpp
  ${host}/sdl/window_icon_windows.cpp
  ${host}/sdl/window_options.cpp)

# The page's host: its logic (keys, sound stream), which the native build tests too, and its
# machine outside, built with emscripten only (the page's program is app/web_main.cpp).
set(ROVURUVA_HOST_WEB_LOGIC_SOURCES ${host}/web/web_keys.cpp ${host}/web/web_sound.cpp)
set(ROVURUVA_HOST_WEB_SOURCES ${ROVURUVA_HOST_WEB_LOGIC_SOURCES} ${host}/web/web_host.cpp)
unset(host)
