// ROVURUVA.EXE for DOS: an MZ header and a small load image of our own, with the resource
// area appended right behind the load image, where the intro's MZ arithmetic finds it.
#pragma once

#include <cstdint>
#include <vector>

namespace resources {

// The header and load image; its length is where the resource area begins.
std::vector<uint8_t> BuildLoadImage();

}  // namespace resources
