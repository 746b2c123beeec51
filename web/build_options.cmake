# Compiling for the browser (emscripten), included by the root project before any target.
# The core ends a run by throwing: exceptions are caught in the browser too. Built for size,
# whole program: the page's download is mostly this WebAssembly, and nothing in the browser
# needs the last bit of speed (a frame is a small part of its 14 ms).
add_compile_options(-fexceptions -Oz -flto)
