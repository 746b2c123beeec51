// Windows' UTF-16 names and the UTF-8 the programs use everywhere else (Windows only:
// wide_text_windows.cpp).
#pragma once

#include <string>

namespace pc {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const wchar_t* text);

}  // namespace pc
