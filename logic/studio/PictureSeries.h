#pragma once
// The names of a clip split into pictures: the zero-padded suffixes of the split.
#include <cstdint>
#include <string>

namespace kinovia {

// The index, zero-padded to the number of digits of `count` (150 pictures give 000 ... 149).
std::string PictureSuffix(std::int64_t index, std::int64_t count);

// base + "_" + the suffix + ".bmp".
std::string SeriesPictureName(const std::string& base, std::int64_t index, std::int64_t count);

// The name without its extension, as the base of a split.
std::string WithoutExtension(const std::string& name);

}  // namespace kinovia
