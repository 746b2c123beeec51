// compress: writes IN as OUT.gz with the best compression and no name or time in its header,
// so the same input always gives the same bytes (as gzip -9n does).
//
//   compress IN OUT.gz
#include <zlib.h>

#include <cstdio>
#include <string>

#include "tools/common/diagnostics.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compress IN OUT.gz\n");
    return 2;
  }
  const std::string text = toolkit::ReadFile(argv[1]);
  const std::string out = argv[2];
  gzFile file = gzopen(out.c_str(), "wb9");
  if (!file) toolkit::Fail(out, "cannot create the file");
  const bool written = text.empty() || gzwrite(file, text.data(), static_cast<unsigned>(text.size())) ==
                                           static_cast<int>(text.size());
  if (gzclose(file) != Z_OK || !written) toolkit::Fail(out, "cannot write the file");
  return 0;
}
