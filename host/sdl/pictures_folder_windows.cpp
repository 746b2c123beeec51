#include "host/sdl/pictures_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

// The user's Pictures folder as the shell knows it (moved or redirected included), in UTF-8,
// the program's code page.
std::string PicturesFolder() {
  PWSTR wide = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &wide))) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length > 1) {
      folder.resize(static_cast<size_t>(length));
      WideCharToMultiByte(CP_UTF8, 0, wide, -1, folder.data(), length, nullptr, nullptr);
      folder.resize(static_cast<size_t>(length - 1));
    }
  }
  CoTaskMemFree(wide);
  std::error_code error;
  if (!folder.empty() && std::filesystem::is_directory(std::filesystem::u8path(folder), error)) return folder;
  return ".";
}
