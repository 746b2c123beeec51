#include "host/sdl/graphics_device.h"

#include <windows.h>

#include <cwctype>
#include <string>

namespace {

bool IsBasicAdapter(const wchar_t* name) {
  std::wstring lower(name);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower.find(L"basic display") != std::wstring::npos || lower.find(L"basic render") != std::wstring::npos;
}

}  // namespace

// A display adapter on the desktop other than Windows' own basic one (which draws on the CPU),
// and not a remote desktop's (which does too).
bool HasGraphicsDevice() {
  if (GetSystemMetrics(SM_REMOTESESSION)) return false;
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
    if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) && !IsBasicAdapter(device.DeviceString)) return true;
    device.cb = sizeof device;
  }
  return false;
}
