// The calls the page's JavaScript makes into the program (app/web_main.cpp defines each, kept
// alive for the page), and the C library's it needs beside them. The link's list of exported
// functions is made from this one (tools/option_docs), and a test holds it to the program.
#pragma once

inline constexpr const char* PageCalls[] = {
    "rovuruva_run",
    "rovuruva_rejected_keys",
    "rovuruva_find_pages",
    "rovuruva_use_pages",
    "rovuruva_scan_code",
    "rovuruva_text_memory",
    "rovuruva_pause",
    "rovuruva_step",
    "rovuruva_seek",
    "rovuruva_use_card",
    "rovuruva_frame",
    "rovuruva_page_count",
    "rovuruva_page_start",
    "rovuruva_esc_at",
    "rovuruva_moment_frame",
    "rovuruva_run_text",
    "rovuruva_viewer_key",
    "rovuruva_act",
    "rovuruva_sound",
    "rovuruva_time",
    "rovuruva_paused",
    "rovuruva_sound_level",
    "rovuruva_volume",
    "rovuruva_muted",
    "rovuruva_play_label",
    "rovuruva_length",
    "rovuruva_seeking",
    "rovuruva_output",
    "rovuruva_prepare_music",
    "rovuruva_present",
    "rovuruva_refresh",
};

// The standard library's, for the page's strings and buffers.
inline constexpr const char* PageLibraryCalls[] = {"malloc", "free"};
