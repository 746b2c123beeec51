# Compiling for the browser (emscripten), included by the root project before any target.
# The core ends a run by throwing: exceptions are caught in the browser too. Built for size,
# whole program: the page's download is mostly this WebAssembly, and nothing in the browser
# needs the last bit of speed (a frame is a small part of its 14 ms).
add_compile_options(-fexceptions -Oz -flto)
# WebAssembly's size_t is 32 bits: the sound tape's 64-bit frame counts, held to the memory's
# size by the browser, narrow to it everywhere they index. The 64-bit builds check every other
# narrowing of pc/ and the intro.
list(APPEND ROVURUVA_EXACT_WIDTHS -Wno-shorten-64-to-32)
