// The one table of keys: the bytes a PC keyboard sends for each key, and a table without two
// keys in one place.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/common/keys/pc_keys.h"

namespace {

std::vector<uint8_t> Bytes(const char* code, bool down) {
  const PcKey* key = PcKeyByCode(code);
  if (!key) return {};
  uint8_t out[PcKeyMaxBytes] = {};
  return std::vector<uint8_t>(out, out + PcKeyBytes(*key, down, out));
}

}  // namespace

TEST(PcKeys, SendTheBytesTheKeyboardSends) {
  struct Case {
    const char* Code;
    bool Down;
    std::vector<uint8_t> Expected;
  };
  const Case cases[] = {
      {"Escape", true, {0x01}},
      {"Escape", false, {0x81}},
      {"KeyQ", true, {0x10}},
      {"KeyM", false, {0xB2}},
      {"Backquote", true, {0x29}},
      {"ShiftRight", true, {0x36}},
      {"NumpadMultiply", true, {0x37}},
      {"Numpad0", false, {0xD2}},
      {"NumpadEnter", true, {0xE0, 0x1C}},
      {"NumpadDivide", false, {0xE0, 0xB5}},
      {"ArrowLeft", true, {0xE0, 0x4B}},
      {"PageDown", false, {0xE0, 0xD1}},
      {"MetaLeft", true, {0xE0, 0x5B}},
      {"ContextMenu", true, {0xE0, 0x5D}},
      {"F11", true, {0x57}},
      {"F12", true, {0x58}},
      {"KeyA", true, {0x1E}},
      {"Space", false, {0xB9}},
      {"Enter", true, {0x1C}},
      {"ArrowUp", true, {0xE0, 0x48}},
      {"ArrowUp", false, {0xE0, 0xC8}},
      {"ControlRight", false, {0xE0, 0x9D}},
      {"IntlBackslash", true, {0x56}},
      {"PrintScreen", true, {0xE0, 0x2A, 0xE0, 0x37}},
      {"PrintScreen", false, {0xE0, 0xB7, 0xE0, 0xAA}},
      {"Pause", true, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"Pause", false, {}},
      {"NumLock", true, {0x45}},  // the make code Pause's sequence borrows
      {"Lang1", true, {}},        // no such key on a PC keyboard
      {"", true, {}},
      {"escape", true, {}},       // names are matched exactly
  };
  for (const Case& c : cases)
    EXPECT_EQ(Bytes(c.Code, c.Down), c.Expected) << c.Code << (c.Down ? " down" : " up");
  EXPECT_EQ(PcKeyByCode(nullptr), nullptr);
  EXPECT_EQ(PcKeyByUsage(0), nullptr);
}

TEST(PcKeys, EachPlaceAndEachCodeBelongToOneKey) {
  std::set<int> usages;
  std::map<uint16_t, std::string> scans;
  for (const PcKey& key : PcKeys()) {
    EXPECT_TRUE(usages.insert(key.Usage).second) << "usage " << key.Usage << " twice";
    EXPECT_LT(key.Scan & 0xFF, 0x80) << key.Code << ": a make code has bit 7 clear";
    const auto [at, fresh] = scans.emplace(key.Scan, key.Code);
    // Only the ISO key beside Enter shares its code and name with Backslash.
    if (!fresh) {
      EXPECT_EQ(at->second, std::string("Backslash")) << key.Code;
    }
  }
  // 104 keys and the two of the ISO layout.
  EXPECT_EQ(PcKeys().size(), 106u);
  EXPECT_EQ(scans.size(), 105u);
}
