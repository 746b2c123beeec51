# Compiling for 64-bit Windows (the windows preset: mingw-w64 through windows/mingw-w64.cmake),
# included by the root project before any target.
enable_language(RC)
# Optimised as the native build is; the scaler's and the video frames' pixel loops fully
# (host/).
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Our own main(), not SDL's WinMain wrapper; Windows XP's names are not wanted.
add_compile_definitions(SDL_MAIN_HANDLED WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# One file each, with nothing beside it: the C, C++ and thread run-times linked in; no
# symbols (three quarters of the size).
add_link_options(-static -static-libgcc -static-libstdc++ -s)
# The unpacked folder holds the programs and a data folder with ROVURUVA.EXE, out of the way of
# a double click: it is looked for in the current folder, then in data beside the program,
# then beside the program itself.
set(ROVURUVA_DATA_FROM_BIN "data")
