#include "host/sdl/pictures_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "pc/wide_text.h"

// The user's Pictures folder as the shell knows it (moved or redirected included), in UTF-8,
// the program's code page.
std::string PicturesFolder() {
  PWSTR wide = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &wide))) folder = pc::Utf8FromWide(wide);
  CoTaskMemFree(wide);
  std::error_code error;
  if (!folder.empty() && std::filesystem::is_directory(std::filesystem::u8path(folder), error)) return folder;
  // Else the folder the program was started from, by its full name (never DOS's folder).
  std::error_code here;
  const std::filesystem::path started = std::filesystem::current_path(here);
  return here ? std::string(".") : pc::Utf8FromWide(started.wstring().c_str());
}
