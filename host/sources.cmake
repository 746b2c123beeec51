# The hosts' source files, named once for every build of them: the native one (host/), the
# one for Windows (windows/) and the one for the browser (web/). A pair name_posix.cpp and
# name_windows.cpp is named whole; rovuruva_platform_sources keeps the half for the system.
set(host ${CMAKE_CURRENT_LIST_DIR})

# The table of options, kept settings and keys, with the words its rows take: every host's,
# and the build-time tool's that writes the manual pages and the page's table from it.
set(ROVURUVA_HOST_TABLE_SOURCES
  ${host}/common/options/card_choice.cpp
  ${host}/common/options/option_table.cpp
  ${host}/common/options/option_text.cpp
  ${host}/common/options/window_size.cpp
  ${host}/common/pictures/scaler_choice.cpp
  ${host}/common/watching/presentation.cpp
  ${host}/common/watching/viewer_keys.cpp)

# What more than one host shares, by feature: watching/ (the viewer, its host, the replay
# session, the clocks), pictures/ (the scalers, colours, the text raster, shots), text/ (the
# pages as cues), files/ (the readers and writers, the guard, the run file, DOS's folder),
# options/ (the command line and its words), keys/ (the PC's keys, scripted keys), and the
# stop requests.
set(ROVURUVA_HOST_COMMON_SOURCES
  ${ROVURUVA_HOST_TABLE_SOURCES}
  ${host}/common/files/dos_folder.cpp
  ${host}/common/files/input_file.cpp
  ${host}/common/files/input_file_posix.cpp
  ${host}/common/files/input_file_windows.cpp
  ${host}/common/files/output_file.cpp
  ${host}/common/files/output_file_posix.cpp
  ${host}/common/files/output_file_windows.cpp
  ${host}/common/files/output_guard.cpp
  ${host}/common/files/output_guard_posix.cpp
  ${host}/common/files/output_guard_windows.cpp
  ${host}/common/files/run_file.cpp
  ${host}/common/files/stale_files.cpp
  ${host}/common/files/stale_files_posix.cpp
  ${host}/common/files/stale_files_windows.cpp
  ${host}/common/files/system_errors_windows.cpp
  ${host}/common/keys/key_script.cpp
  ${host}/common/keys/pc_keys.cpp
  ${host}/common/options/command_line.cpp
  ${host}/common/pictures/crt_scaler.cpp
  ${host}/common/pictures/dac_colours.cpp
  ${host}/common/pictures/picture_scaler.cpp
  ${host}/common/pictures/sharp_scaler.cpp
  ${host}/common/pictures/text_raster.cpp
  ${host}/common/stop_requests_posix.cpp
  ${host}/common/stop_requests_windows.cpp
  ${host}/common/text/legibility.cpp
  ${host}/common/text/readable_lines.cpp
  ${host}/common/text/subtitles.cpp
  ${host}/common/watching/frame_rate.cpp
  ${host}/common/watching/on_screen.cpp
  ${host}/common/watching/refresh_meter.cpp
  ${host}/common/watching/replay_session.cpp
  ${host}/common/watching/time_text.cpp
  ${host}/common/watching/viewer.cpp
  ${host}/common/watching/viewer_host.cpp)
# The screen as a PNG file (with formats/png_file.cpp and libpng): the window's and the capture
# tool's, not the page's, whose pictures the browser makes.
set(ROVURUVA_HOST_SHOT_SOURCES ${host}/common/pictures/screen_shot.cpp)

# The capture tool's host: the key script's run without a window, its recorders and outputs.
set(ROVURUVA_HOST_HEADLESS_SOURCES
  ${host}/headless/animated_picture.cpp
  ${host}/headless/capture_host.cpp
  ${host}/headless/capture_options.cpp
  ${host}/headless/capture_presets.cpp
  ${host}/headless/capture_run.cpp
  ${host}/headless/chapters.cpp
  ${host}/headless/clip_range.cpp
  ${host}/headless/ffmpeg_pipe.cpp
  ${host}/headless/ffmpeg_pipe_posix.cpp
  ${host}/headless/ffmpeg_pipe_windows.cpp
  ${host}/headless/frame_shape.cpp
  ${host}/headless/loudness.cpp
  ${host}/headless/mp4_tracks.cpp
  ${host}/headless/progress_line.cpp
  ${host}/headless/scripted_viewer.cpp
  ${host}/headless/temp_folder.cpp
  ${host}/headless/temp_folder_posix.cpp
  ${host}/headless/temp_folder_windows.cpp
  ${host}/headless/thumbnail.cpp
  ${host}/headless/trace_json.cpp
  ${host}/headless/trace_watch.cpp
  ${host}/headless/video_check.cpp
  ${host}/headless/video_frame.cpp
  ${host}/headless/video_recorder.cpp
  ${host}/headless/wav_recorder.cpp)

# The window's host (SDL2).
set(ROVURUVA_HOST_SDL_SOURCES
  ${host}/sdl/display_rate.cpp
  ${host}/sdl/full_screen.cpp
  ${host}/sdl/fullscreen_mode.cpp
  ${host}/sdl/graphics_device_posix.cpp
  ${host}/sdl/graphics_device_windows.cpp
  ${host}/sdl/key_overlay.cpp
  ${host}/sdl/on_screen_images.cpp
  ${host}/sdl/pictures_folder_posix.cpp
  ${host}/sdl/pictures_folder_windows.cpp
  ${host}/sdl/quiet_sound_library_posix.cpp
  ${host}/sdl/quiet_sound_library_windows.cpp
  ${host}/sdl/renderer_choice.cpp
  ${host}/sdl/saved_run.cpp
  ${host}/sdl/sdl_audio.cpp
  ${host}/sdl/sdl_presenter.cpp
  ${host}/sdl/sdl_window.cpp
  ${host}/sdl/settings_file.cpp
  ${host}/sdl/terminal_dump.cpp
  ${host}/sdl/video_start_posix.cpp
  ${host}/sdl/video_start_windows.cpp
  ${host}/sdl/wall_sleep_posix.cpp
  ${host}/sdl/wall_sleep_windows.cpp
  ${host}/sdl/whole_file.cpp
  ${host}/sdl/whole_file_posix.cpp
  ${host}/sdl/whole_file_windows.cpp
  ${host}/sdl/window_icon_posix.cpp
  ${host}/sdl/window_icon_windows.cpp
  ${host}/sdl/window_options.cpp
  ${host}/sdl/window_pictures.cpp)

# The page's host: its logic (keys, sound stream), which the native build tests too, and its
# machine outside, built with emscripten only (the page's program is app/web_main.cpp).
set(ROVURUVA_HOST_WEB_LOGIC_SOURCES ${host}/web/web_keys.cpp ${host}/web/web_sound.cpp)
set(ROVURUVA_HOST_WEB_SOURCES ${ROVURUVA_HOST_WEB_LOGIC_SOURCES} ${host}/web/web_page.cpp)
unset(host)
