// rovuruva-resources MODULE.gdm OUTPUT.EXE: writes ROVURUVA.EXE with its resource area:
// the Ultrasound image at 0, the Sound Blaster image at 12,278, the module at 22,708.
#include <cstdio>
#include <string>

#include "tools/common/diagnostics.h"
#include "tools/resources/dos_executable.h"
#include "tools/resources/driver_image.h"
#include "tools/resources/module_check.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rovuruva-resources MODULE.gdm OUTPUT.EXE\n");
    return 2;
  }
  std::string module = toolkit::ReadFile(argv[1]);
  // The length test comes first, so a file under 157 bytes is refused before its tag is compared
  // or ModuleDamage follows its header.
  if (module.size() < 157 || module.compare(0, 4, "GDM\xFE") != 0)
    toolkit::Fail(argv[1], "not a GDM module");
  const std::string damage = resources::ModuleDamage(module);
  if (!damage.empty()) toolkit::Fail(argv[1], damage);
  std::vector<uint8_t> exe = resources::BuildLoadImage();
  // Order fixes the offsets: each image is exactly its StoredSize long, so the module lands at
  // 12,278 + 10,430 = 22,708 past the load image. The MZ header's page count was set before these
  // appends and covers the load image alone.
  for (const resources::CardModel* card : {&resources::UltrasoundCard(), &resources::BlasterCard()}) {
    std::vector<uint8_t> image = resources::BuildDriverImage(*card);
    exe.insert(exe.end(), image.begin(), image.end());
  }
  exe.insert(exe.end(), module.begin(), module.end());
  toolkit::WriteFileIfChanged(argv[2], std::string(exe.begin(), exe.end()));
  return 0;
}
