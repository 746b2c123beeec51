/*
 * Turns palette indices into 32-bit pixels through a table that Update must have filled first.
 */
#include "host/common/pictures/dac_colours.h"

bool DacColours::Update(const pc::DisplayView& view) {
  // Without built_, a first view of version 0 would match and leave the table empty.
  if (built_ && view.DacVersion == version_) return false;
  for (int i = 0; i < 256; ++i)
    table_[i] = PackColour(WidenDacComponent(view.Dac[i][0] & 63),
                           WidenDacComponent(view.Dac[i][1] & 63),
                           WidenDacComponent(view.Dac[i][2] & 63));
  version_ = view.DacVersion;
  built_ = true;
  return true;
}

void DacColours::Convert(const uint8_t* indices, size_t count, uint32_t* out) const {
  for (size_t i = 0; i < count; ++i) out[i] = table_[indices[i]];
}

