/*
 * Turns DAC entries into contrast ratios: 6-bit components are looked up as linear light, weighted
 * into a luminance, and two luminances give the ratio. Mode 13h compares two fixed entries; the
 * text screen takes the median over its letter cells, so a few oddly coloured letters do not
 * decide the result.
 */
#include "host/common/text/legibility.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/vga_colours.h"

namespace {

// The linear light of each 6-bit component, widened to 8 bits as a picture shows it.
struct LinearTable {
  double Value[64];
  LinearTable() {
    for (int i = 0; i < 64; ++i) {
      const double s = formats::WidenDacComponent(static_cast<uint8_t>(i)) / 255.0;
      Value[i] = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    }
  }
};

double Luminance(const uint8_t rgb[3]) {
  static const LinearTable linear;
  // The mask keeps each index within the 64 table entries even if a component has higher bits set.
  return 0.2126 * linear.Value[rgb[0] & 63] + 0.7152 * linear.Value[rgb[1] & 63] +
         0.0722 * linear.Value[rgb[2] & 63];
}

bool IsLetter(uint8_t code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }

}  // namespace

double DacContrast(const uint8_t a[3], const uint8_t b[3]) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double PageTextContrast(const pc::DisplayView& view) {
  return DacContrast(view.Dac[PageTextFillEntry], view.Dac[PagePanelEntry]);
}

double TextScreenContrast(const pc::DisplayView& view) {
  std::vector<double> contrasts;
  for (int cell = 0; cell < pc::TextColumns * pc::TextRows; ++cell) {
    if (!IsLetter(view.Text[cell * 2])) continue;
    const uint8_t attribute = view.Text[cell * 2 + 1];
    // Bit 7 of the attribute plays no part: 0x9F is foreground 15 on background 1.
    contrasts.push_back(DacContrast(view.Dac[formats::TextColourDacEntry[attribute & 0x0F]],
                                    view.Dac[formats::TextColourDacEntry[(attribute >> 4) & 0x07]]));
  }
  if (contrasts.empty()) return 1.0;
  // The upper median: of 4 contrasts, index 2, the third smallest.
  std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
  return contrasts[contrasts.size() / 2];
}
