# The browser host's keys and sound stream, natively; the page itself is tested in a browser
# by scripts/ci-web.sh (the *_test.mjs beside this file).
target_link_libraries(rovuruva_tests PRIVATE rovuruva_host_web_logic)
target_sources(rovuruva_sdl_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/web_keys_match_sdl.cpp)
target_link_libraries(rovuruva_sdl_tests PRIVATE rovuruva_host_web_logic)
